#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>

#include "core/app_paths.h"
#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "ui/main_window.h"

using namespace orvex;

TEST(MainWindowLanguage, SetsTranslatesAndSavesOnlyWhenAsked) {
    _reset_i18n_for_tests();
    test::ScopedUserDir home;
    OrvexMainWindow w;
    auto* label = new QLabel("Ayarlar", &w);
    const QString config = home.file("data/account_config.json");

    w._apply_language_mode(" ES ", false);
    EXPECT_EQ(w.language(), "es");
    EXPECT_EQ(get_language(), "es");
    EXPECT_EQ(label->text(), orvex::tr("Ayarlar", "es"));
    EXPECT_TRUE(_msgbox_hooked());
    EXPECT_FALSE(QFileInfo::exists(config));  // start-up saves nothing

    w._apply_language_mode("fr");
    EXPECT_EQ(w.language(), "en");
    EXPECT_EQ(label->text(), "Settings");
    EXPECT_EQ(load_saved_language(config), "en");

    w._apply_language_mode("tr");
    EXPECT_EQ(label->text(), "Ayarlar");
    EXPECT_EQ(load_saved_language(config), "tr");
    _reset_i18n_for_tests();
}
