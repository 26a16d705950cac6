/*
 * Switches the language of real main windows while they run and checks what follows at once:
 * texts, the saved setting, title and sidebar geometry, and layout direction. The Turkish text
 * serves as the source, and expected strings come from looking it up with a language code or are
 * written out. Language and layout direction belong to the process, not to a window, so the tests
 * call the i18n reset at both ends to keep one from leaking into the next. The user folder is
 * declared before the window, so the window is destroyed first.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"
#include "ui/tabs/character/character_tab.h"
#include <QGuiApplication>

using namespace orvex;

TEST(MainWindowLanguage, SetsTranslatesAndSavesOnlyWhenAsked) {
    _reset_i18n_for_tests();
    test::ScopedUserDir home;
    OrvexMainWindow w;
    // Parented to the window, so the window's translation pass reaches it and its destructor frees
    // it.
    auto* label = new QLabel("Ayarlar", &w);
    const QString config = home.file("data/account_config.json");

    // Blanks and capitals in the code must not matter: " ES " counts as "es". The false argument
    // means the choice is applied without being saved.
    w._apply_language_mode(" ES ", false);
    EXPECT_EQ(w.language(), "es");
    EXPECT_EQ(get_language(), "es");
    EXPECT_EQ(label->text(), orvex::tr("Ayarlar", "es"));
    EXPECT_TRUE(_msgbox_hooked());
    EXPECT_FALSE(QFileInfo::exists(config));  // start-up saves nothing

    // An unsupported code falls back to English, and the fallback is what gets saved: "en", not
    // "fr".
    w._apply_language_mode("fr");
    EXPECT_EQ(w.language(), "en");
    EXPECT_EQ(label->text(), "Settings");
    EXPECT_EQ(load_saved_language(config), "en");

    // The label reads "Settings" by now, so getting "Ayarlar" back shows that the source text
    // outlives a translation.
    w._apply_language_mode("tr");
    EXPECT_EQ(label->text(), "Ayarlar");
    EXPECT_EQ(load_saved_language(config), "tr");
    _reset_i18n_for_tests();
}

// The About box's title and text follow the language; the window's title
// stays as it is in every language.
TEST(MainWindowLanguage, TheAboutBoxIsTranslated) {
    _reset_i18n_for_tests();
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    const QString title = w.windowTitle();
    const struct {
        const char* lang;
        const char* box_title;
    } cases[] = {{"en", "About"}, {"ar", "حول"}, {"vi", "Giới thiệu"}, {"es", "Acerca de"}, {"tr", "Hakkında"}};
    for (const auto& c : cases) {
        w._apply_language_mode(QString::fromLatin1(c.lang), false);
        // Cleared for each language, so an action found in the previous round cannot hide a failed
        // lookup in this one.
        QAction* about = nullptr;
        for (QAction* a : w.findChildren<QAction*>())
            if (a->text() == orvex::tr(QStringLiteral("Hakkında (ORVEX)"), QString::fromLatin1(c.lang))) about = a;
        ASSERT_NE(about, nullptr) << c.lang;
        // Must exist before the trigger to record the box; a new one per language keeps the
        // expected count at 1.
        test::BoxCloser boxes;
        about->trigger();
        ASSERT_EQ(boxes.seen.size(), 1) << c.lang;
        // The separator makes the whole title count: "About|..." passes, "About us|..." would not.
        EXPECT_TRUE(boxes.seen[0].startsWith(QString::fromUtf8(c.box_title) + "|")) << boxes.seen[0].toStdString();
        EXPECT_EQ(w.windowTitle(), title) << c.lang;
    }
    _reset_i18n_for_tests();
}

// In both looks and every language, each group box's title lies inside the
// box with its full height (stacked marks included), and the sidebar is as
// wide as its widest item, so no horizontal scroll bar covers its last one.
TEST(MainWindowLanguage, GroupBoxTitlesAndTheSidebarFitEveryLanguage) {
    test::ScopedLook look;  // both looks are measured
    _reset_i18n_for_tests();
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    w.resize(1100, 760);
    // Children of a hidden window are not visible, so without this the loop below would skip every
    // group box.
    w.show();
    QScrollArea* scroll = nullptr;
    // Climbs from a sidebar button through its parents to the nearest scroll area, the one holding
    // the items.
    for (QWidget* p = w.nav_group->buttons().first(); p && !scroll; p = p->parentWidget())
        scroll = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(scroll, nullptr);
    QFont title_font(QStringLiteral("Segoe UI"));
    title_font.setPixelSize(11);
    title_font.setBold(true);
    const QFontMetrics title_fm(title_font);
    for (const bool light : {false, true}) {
        w._apply_theme_mode(light ? QStringLiteral("light") : QStringLiteral("dark"), false);
        for (const char* lang : {"tr", "en", "ar", "vi", "es"}) {
            w._apply_language_mode(QString::fromLatin1(lang), false);
            // Layout changes arrive as posted events; sizes read before they are handled would
            // belong to the previous language.
            test::drain();
            // Counts the boxes measured, so a round that skips them all fails instead of passing
            // unseen.
            int checked = 0;
            for (QGroupBox* box : w.findChildren<QGroupBox*>()) {
                if (!box->isVisible() || box->title().isEmpty()) continue;
                // Filled by hand because QGroupBox keeps its own initStyleOption protected.
                QStyleOptionGroupBox opt;
                opt.initFrom(box);
                opt.text = box->title();
                opt.textAlignment = box->alignment();
                opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
                opt.lineWidth = 1;
                // The rectangle is in the box's own coordinates, so a negative top means the title
                // is cut off above the frame.
                const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
                EXPECT_GE(label.top(), 0) << lang << " " << box->title().toStdString();
                EXPECT_GE(label.height(), title_fm.boundingRect(box->title()).height())
                    << lang << " " << box->title().toStdString();
                ++checked;
            }
            EXPECT_GT(checked, 0) << lang;
            int widest = 0;
            for (QAbstractButton* b : w.nav_group->buttons()) widest = std::max(widest, b->sizeHint().width());
            const QWidget* side = scroll->parentWidget();
            // Together with the next check this also limits translations: an item wider than
            // SIDEBAR_MAX_WIDTH fails one of the two.
            EXPECT_GE(side->width(), widest) << lang;
            EXPECT_LE(side->width(), OrvexMainWindow::SIDEBAR_MAX_WIDTH) << lang;
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << lang << (light ? " light" : " dark");
        }
    }
    // A look changed after the language, with any page current (its item
    // drawn bold): still no horizontal scroll bar.
    for (const bool light : {false, true}) {
        w._apply_language_mode(QStringLiteral("es"), false);
        // The opposite look goes first so that the second call is a real change: for dark, the
        // calls are light, then dark.
        w._apply_theme_mode(light ? QStringLiteral("dark") : QStringLiteral("light"), false);
        w._apply_theme_mode(light ? QStringLiteral("light") : QStringLiteral("dark"), false);
        for (QAbstractButton* b : w.nav_group->buttons()) {
            b->click();
            test::drain();
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
                << b->text().toStdString() << (light ? " light" : " dark");
        }
    }
    _reset_i18n_for_tests();
}

// Arabic mirrors the whole application at once and a left-to-right
// language turns it back, without a restart; the Character page's position
// keeps x before z as one left-to-right run inside the Arabic line.
TEST(MainWindowLanguage, ArabicMirrorsTheWindowAndKeepsCoordinatesInOrder) {
    _reset_i18n_for_tests();
    test::ScopedUserDir home;
    OrvexMainWindow w;
    auto* tab = dynamic_cast<CharacterTab*>(w.page_char);
    ASSERT_NE(tab, nullptr);
    // The window's status tick writes the record's position too.
    w.ws->stats.position.x = 1523.47;
    w.ws->stats.position.z = -80.06;
    // Set before the switch, so the Arabic text below must be rebuilt from the known position. One
    // decimal is shown: 1523.47 becomes 1523.5 and -80.06 becomes -80.1.
    tab->update_position(1523.47, -80.06);
    w._apply_language_mode(QStringLiteral("ar"), false);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(tab->layoutDirection(), Qt::RightToLeft);
    // U+2066 and U+2069 open and close a left-to-right isolate; without them the right-to-left
    // line would show z to the left of x.
    EXPECT_EQ(tab->lbl_pos->text(), QStringLiteral("الموقع <b style='color:#CBD5E1;'>\u20661523.5, -80.1\u2069</b>"));
    for (const char* lang : {"en", "es"}) {
        w._apply_language_mode(QString::fromLatin1(lang), false);
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight) << lang;
        EXPECT_EQ(w.layoutDirection(), Qt::LeftToRight) << lang;
        EXPECT_FALSE(tab->lbl_pos->text().contains(QChar(0x2066))) << lang;
    }
    // Spanish was the loop's last language, and its text carries the plain pair without isolate
    // marks.
    EXPECT_EQ(tab->lbl_pos->text(), QStringLiteral("Posición <b style='color:#CBD5E1;'>1523.5, -80.1</b>"));
    w._apply_language_mode(QStringLiteral("tr"), false);
    _reset_i18n_for_tests();
}
