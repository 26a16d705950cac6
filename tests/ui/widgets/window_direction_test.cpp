#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/i18n/i18n.h"
#include "tests/drawn_text.h"
#include "tests/test_support.h"
#include "tests/ui/leading_edge.h"
#include "tests/ui/tabs/loot/loot_fixture.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/tabs/loot/loot_item_table_model.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/window_direction.h"

using namespace orvex;

namespace {

struct DirectionCase {
    const char* how;
    const char* start;  // the language the program starts in
    const char* then;  // the language switched to at run time, or none
    Qt::LayoutDirection direction;
};

const DirectionCase CASES[] = {{"Arabic at a fresh start", "ar", nullptr, Qt::RightToLeft},
                               {"Arabic after a switch", "en", "ar", Qt::RightToLeft},
                               {"English at a fresh start", "en", nullptr, Qt::LeftToRight},
                               {"English after a switch", "ar", "en", Qt::LeftToRight}};

}  // namespace

// Every read-only line view (the log console, the taxi's history, the live
// chat, the events' and the alchemy's logs, the lure's log, the guild's
// chat, the alchemy's card) and every plain label of the window (the
// status bar's tiles and every page's status line) stands at the window's
// leading edge whatever letter its line starts with: the right in Arabic,
// the left in English, at a fresh start and after a switch at run time.
TEST(WindowDirection, EveryLineViewAndLabelOfTheWindowStandsAtTheLeadingEdge) {
    for (const DirectionCase& c : CASES) {
        SCOPED_TRACE(c.how);
        _reset_i18n_for_tests();
        test::ScopedUserDir home;
        // As start-up does: the saved language first, the window then.
        set_language_code(QString::fromLatin1(c.start));
        OrvexMainWindow w;
        w._apply_language_mode(QString::fromLatin1(c.start), false);
        w.resize(1280, 800);
        w.show();
        test::drain();
        if (c.then) {
            w._apply_language_mode(QString::fromLatin1(c.then), false);
            test::drain();
        }
        ASSERT_EQ(w.layoutDirection(), c.direction);
        int views = 0, labels = 0;
        // Lines that begin with a Latin letter (a name, "m1") and with an
        // Arabic one alike.
        for (const QString& line : {QStringLiteral("m1"), QStringLiteral(u"ملف m1")}) {
            const QStringList off_views = test::line_views_off_the_leading_edge(&w, c.direction, line, &views);
            EXPECT_TRUE(off_views.isEmpty()) << off_views.join(u'\n').toStdString();
            const QStringList off_labels = test::labels_off_the_leading_edge(&w, c.direction, line, &labels);
            EXPECT_TRUE(off_labels.isEmpty()) << off_labels.size() << " labels, first: "
                                              << off_labels.mid(0, 8).join(u'\n').toStdString();
        }
        // The eight views the window builds, and its many labels.
        EXPECT_GE(views, 2 * 8);
        EXPECT_GE(labels, 2 * 70);
    }
    _reset_i18n_for_tests();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// An editor the user types into keeps the direction of what is typed; made
// read-only it follows the window, and editable again it is let go.
TEST(WindowDirection, OnlyReadOnlyViewsFollowTheWindow) {
    follow_window_direction();
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    auto* edit = new QPlainTextEdit(&host);
    host.show();
    test::drain();
    EXPECT_FALSE(lines_follow_window(edit));
    edit->setReadOnly(true);
    EXPECT_TRUE(lines_follow_window(edit));
    EXPECT_EQ(edit->document()->defaultTextOption().alignment(), Qt::AlignRight | Qt::AlignAbsolute);
    host.setLayoutDirection(Qt::LeftToRight);
    EXPECT_TRUE(lines_follow_window(edit));
    EXPECT_EQ(edit->document()->defaultTextOption().alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
    edit->setReadOnly(false);
    EXPECT_EQ(edit->document()->defaultTextOption().textDirection(), Qt::LayoutDirectionAuto);
    // New lines keep the option: the log's own appends and a refill alike.
    edit->setReadOnly(true);
    host.setLayoutDirection(Qt::RightToLeft);
    edit->setPlainText(QStringLiteral("Demo1: a\nb"));
    edit->appendPlainText(QStringLiteral("c"));
    EXPECT_TRUE(lines_follow_window(edit));
}

// A label drawn by the filter keeps what Qt draws around its text: its
// frame, its margin and indent, its word wrap; an eliding label leads too.
TEST(WindowDirection, ALabelKeepsItsFrameAndMarginsInTheWindowsDirection) {
    follow_window_direction();
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    auto* v = new QVBoxLayout(&host);
    auto* framed = new QLabel(QStringLiteral("Demo1 stopped"), &host);
    framed->setFrameShape(QFrame::Box);
    framed->setMargin(6);
    auto* wrapped = new QLabel(QStringLiteral("Demo1 stopped"), &host);
    wrapped->setWordWrap(true);
    auto* eliding = new ElidingLabel(QStringLiteral("Demo1"), &host);
    auto* arabic = new QLabel(QStringLiteral(u"ملف"), &host);  // drawn by Qt itself: the same edge
    for (QWidget* l : std::initializer_list<QWidget*>{framed, wrapped, eliding, arabic}) v->addWidget(l);
    host.show();
    test::drain();
    for (QLabel* l : {framed, wrapped, static_cast<QLabel*>(eliding), arabic}) {
        const auto gaps = test::ink_gaps(*l);
        ASSERT_TRUE(gaps) << l->text().toStdString();
        EXPECT_GT(gaps->first, gaps->second + 20) << l->text().toStdString();
        if (l == framed) EXPECT_GE(gaps->second, 6) << "the margin stays";
    }
    // The frame is drawn: its box reaches the label's edges.
    const QImage img = framed->grab().toImage();
    EXPECT_NE(img.pixel(0, img.height() / 2), img.pixel(img.width() / 2, img.height() / 2));
    host.setLayoutDirection(Qt::LeftToRight);
    test::drain();
    for (QLabel* l : {framed, wrapped, static_cast<QLabel*>(eliding), arabic}) {
        const auto gaps = test::ink_gaps(*l);
        ASSERT_TRUE(gaps);
        EXPECT_GT(gaps->second, gaps->first + 20) << l->text().toStdString();
    }
}

// A label's words are laid in the window's direction when they hold a
// letter written that way (an Arabic line starting with a Latin name reads
// in order); a text wholly of the other direction's letters keeps its own
// order (a Latin name alone, brackets and all, at the leading edge).
TEST(WindowDirection, ALabelIsLaidInTheWindowsDirectionWhenItHoldsItsLetters) {
    const struct {
        const char16_t* text;
        Qt::LayoutDirection window, laid;
    } cases[] = {
        {u"✖ Demo1: توقف (العملية 27474)", Qt::RightToLeft, Qt::RightToLeft},
        {u"[GM]Hero", Qt::RightToLeft, Qt::LeftToRight},
        {u"970 / 1,200", Qt::RightToLeft, Qt::LeftToRight},
        {u"ملف", Qt::LeftToRight, Qt::RightToLeft},
        {u"ملف m1", Qt::LeftToRight, Qt::LeftToRight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(label_text_direction(QString::fromUtf16(c.text), c.window), c.laid)
            << QString::fromUtf16(c.text).toStdString();
}

// In the Arabic window every figure of a page reads as the reader means it,
// read glyph by glyph as drawn: a fixed text's signs and ranges ("(+1 →
// +10)", "3–16") and a Qt format's ("+%v / +%m") each one unit, an arrow
// between two figures pointing the reader's way, the degree cell the
// Pick-up Filter's model builds one value in the order of its Latin header
// ("DG / Lv"), the kills and deaths under their words of "القتل / الموت",
// the kills right.
TEST(WindowDirection, RightToLeftEveryFigureOfAPageReadsWithItsWordInTheReadersOrder) {
    _reset_i18n_for_tests();
    test::ScopedUserDir home;
    set_language_code(QStringLiteral("ar"));
    OrvexMainWindow w;
    w._apply_language_mode(QStringLiteral("ar"), false);
    test::drain();
    auto* alchemy = dynamic_cast<AlchemyTab*>(w.page_alchemy);
    auto* character = dynamic_cast<CharacterTab*>(w.page_char);
    auto* guild = w.findChild<GuildTab*>();
    ASSERT_TRUE(alchemy && character && guild);
    alchemy->prg_enhance->setValue(5);
    character->record_death();
    character->record_death();
    character->record_death();
    LootRules rules;
    const auto catalog = test::catalog_of(R"({"items": {"sun_blade": {"name": "Sun Blade", "type": "weapon",
        "degree": 3, "reqLevel": 40}, "stone": {"name": "Stone", "type": "material", "reqLevel": 7}}})");
    const LootItemTableModel loot(*catalog, rules, [](const QString&) { return QPixmap(); });
    const auto degree_cell = [&](const char* name) {
        for (int r = 0; r < loot.rowCount(); ++r)
            if (loot.data(loot.index(r, 0)).toString() == QLatin1String(name)) return loot.data(loot.index(r, 2)).toString();
        return QString();
    };
    const struct {
        const char* where;
        QString shown;
        std::vector<QString> units;
        QString drawn;
        bool label = false;  // laid as a label lays it (label_text_direction)
    } cases[] = {
        {"Alchemy's first tab", alchemy->tabs->tabText(0), {"+1", "+10"}, "+10 ← +1"},
        {"Alchemy's progress", alchemy->prg_enhance->text(), {"+5", "+10"}, {}},
        {"the guild name's placeholder", guild->txt_create_name->placeholderText(), {"3–16"}, {}},
        {"the guild creation's hint", guild->lbl_create_hint->text(), {"3–16"}, {}, true},
        // A cell is one line: its order is what counts.
        {"the Pick-up Filter's degree cell", degree_cell("Sun Blade"), {}, "3 DG · Lv.40"},
        {"the Pick-up Filter's level cell", degree_cell("Stone"), {}, "Lv.7"},
        {"the character's kills and deaths", character->lbl_stat_kd->text(), {}, "3 / 0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_FALSE(c.shown.isEmpty());
        test::expect_read_right_to_left(c.shown, c.units, c.drawn,
                                        c.label ? label_text_direction(c.shown, Qt::RightToLeft) : Qt::RightToLeft);
    }
    // Left to right the same sites read as written.
    w._apply_language_mode(QStringLiteral("en"), false);
    test::drain();
    EXPECT_EQ(alchemy->prg_enhance->text(), QStringLiteral("Current: +5 / Target: +10"));
    EXPECT_EQ(character->lbl_stat_kd->text(), QStringLiteral("0 / 3"));
    EXPECT_EQ(degree_cell("Sun Blade"), QStringLiteral("3 DG · Lv.40"));
    _reset_i18n_for_tests();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}
