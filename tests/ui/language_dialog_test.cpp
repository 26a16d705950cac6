#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "tests/ui/layout_check.h"
#include "ui/language_dialog.h"

using namespace orvex;

TEST(LanguageDialog, LayoutAndStartingChoice) {
    FirstLaunchLanguageDialog d;
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("ORVEX — Language / Dil"));
    EXPECT_EQ(d.size(), QSize(560, 210));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_EQ(d.selection(), "en");

    const auto labels = d.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), QString::fromUtf8("🌐 ORVEX — Dil Seçimi / Select Language"));
    EXPECT_EQ(labels[1]->text(),
              QString::fromUtf8("Ayarlar sekmesinden dilediğiniz zaman değiştirebilirsiniz  •  Changeable anytime in Settings"));

    QStringList names;
    for (const Language& l : LANGUAGES) {
        QPushButton* p = d.pill(l.code.toString());
        ASSERT_TRUE(p);
        names << p->text();
        EXPECT_TRUE(p->isCheckable());
        EXPECT_EQ(p->isChecked(), l.code == u"en");
        EXPECT_EQ(p->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(names, QStringList({"English", "العربية", "Türkçe", "Tiếng Việt", "Español"}));
    EXPECT_EQ(d.continue_button()->text(), QString::fromUtf8("Devam Et / Continue  →"));
    EXPECT_EQ(d.continue_button()->height(), 36);
}

// Its fixed size holds every text whole in the faces found (ctest runs this
// under both test font sets), and is at least the drawn 560 x 210.
TEST(LanguageDialog, EveryTextIsWholeInTheFacesFound) {
    FirstLaunchLanguageDialog d;
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(orvex::test::clipped_lines(orvex::test::clipped_texts(&d)), QStringList());
    EXPECT_GE(d.width(), 560);
    EXPECT_GE(d.height(), 210);
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
}

TEST(LanguageDialog, PillsChooseAndOnlyTheButtonCloses) {
    _reset_i18n_for_tests();
    FirstLaunchLanguageDialog d;
    d.show();
    d.pill("tr")->click();
    d.pill("es")->click();
    EXPECT_EQ(d.selection(), "es");
    EXPECT_TRUE(d.pill("es")->isChecked());
    EXPECT_FALSE(d.pill("tr")->isChecked());
    EXPECT_FALSE(d.pill("en")->isChecked());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(get_language(), "en");  // the dialog sets no language
    d.continue_button()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(LanguageDialog, ModalCallReturnsTheChoiceHoweverItCloses) {
    struct Case {
        QStringList clicks;
        bool with_button;
        const char* expected;
    } cases[] = {
        {{}, false, "en"},
        {{}, true, "en"},
        {{"tr", "es"}, true, "es"},
        {{"tr", "es"}, false, "es"},
        {{"ar"}, false, "ar"},
    };
    for (const auto& c : cases) {
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* d = qobject_cast<FirstLaunchLanguageDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            timer.stop();
            for (const QString& code : c.clicks) d->pill(code)->click();
            if (c.with_button)
                d->continue_button()->click();
            else
                d->close();  // the window's close box
        });
        timer.start();
        EXPECT_EQ(show_first_launch_language_dialog(), c.expected);
    }
}
