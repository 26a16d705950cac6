// A server's names in every kind of widget that shows them: a cell, a list
// and a tree row, a combo entry, the tool tip of a cut cell in each kind of
// item view, the rankings page's name column, the tip of a cut label, the
// character page's name label, a label of our markup around a name (the
// weapon slot's among them), a tip set through the text path (an item's
// card among them) and the tray's notification. Each shows the name as one
// plain line:
// markup shows its brackets, no image or link it names is loaded, a
// direction override or line separator turns or breaks nothing, places
// stay as given and a long name is cut to its bound (a tip's, a name's).
// Beside them, the shipped reference data's own markup (a skill's
// description, the series tip, an item's card) is drawn as markup.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>
#include <QTabWidget>
#include <boost/json.hpp>
#include <functional>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/game_data/item_tooltip_text.h"
#include "core/i18n/i18n.h"
#include "core/i18n/joined_text.h"
#include "core/text.h"
#include "tests/ui/page_walk.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "core/world/character_stats.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/skills/party_buff_catalog.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/main_window.h"
#include "ui/theme.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/rankings/rankings_tab.h"
#include "ui/widgets/inventory/item_slot_rules.h"
#include "ui/widgets/inventory/paperdoll_rules.h"
#include "ui/tabs/skills/gear_detection.h"
#include "ui/tabs/skills/series_badge_widget.h"
#include "ui/tabs/skills/skill_detail_panel.h"
#include "ui/tabs/skills/skill_slot_widget.h"
#include "ui/tabs/skills/skill_tree_rules.h"
#include "ui/tabs/skills/weapon_combo.h"
#include "ui/outside_tip.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/text_fit.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// A picture on the user's disk a name may point at.
const QString& picture_path() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("picture.png"));
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(p);
        return p;
    }();
    return path;
}

struct Hostile {
    const char* what;
    QString name;
};

// Long enough for a column of 80 pixels to cut each of them.
const QString TAIL = QStringLiteral(" WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");

std::vector<Hostile> hostile_names() {
    return {
        {"an image", QStringLiteral("<img src=\"file://%1\" width=400 height=300>UUU").arg(picture_path()) + TAIL},
        {"a heading", QStringLiteral("<h1><font color=\"red\">BIG RED TIP</font></h1>") + TAIL},
        {"a link", QStringLiteral("<a href=\"https://example.invalid/\">click</a>") + TAIL},
        {"a table", QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table>") + TAIL},
        {"an override", QStringLiteral("\u202E evil") + TAIL},
        {"a line separator", QStringLiteral("live\u2028[!] forged") + TAIL},
        {"a place", QStringLiteral("{1}") + TAIL},
        {"a percent place", QStringLiteral("%1") + TAIL},
        {"100 kB", QString(100 * 1024, u'N')},
    };
}

// What a reader sees of `shown` as the widget draws it: a tip reads text
// that looks like markup as markup (a cell, a row and a combo entry draw
// their text as it is); the images and links it holds then.
struct Drawn {
    QString text;
    int images = 0;
    int links = 0;
};

// A label draws as its format says; a tip reads markup when it looks like it.
enum class Surface { AsIs, Tip, Markup };

Drawn as_drawn(const QString& shown, Surface surface) {
    Drawn out;
    if (surface == Surface::AsIs || (surface == Surface::Tip && !Qt::mightBeRichText(shown))) {
        out.text = shown;
        return out;
    }
    QTextDocument doc;
    doc.setHtml(shown);
    out.text = doc.toPlainText();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            out.images += f.isImageFormat();
            out.links += f.isAnchor();
        }
    return out;
}

// How `label` draws its text.
Surface label_surface(const QLabel& label) {
    const Qt::TextFormat f = label.textFormat();
    return f == Qt::RichText || (f == Qt::AutoText && Qt::mightBeRichText(label.text())) ? Surface::Markup
                                                                                       : Surface::AsIs;
}

// `shown` draws exactly `before`, the name as one plain line of at most
// `cap` characters and `after` (blanks count as one: markup collapses
// them); the only line breaks are the `own_breaks` of our words.
void expect_plain_within(const QString& shown, const Hostile& h, const char* where, Surface surface, qsizetype cap,
                         const QString& before, const QString& after, qsizetype own_breaks = 0) {
    const QString want = before + text::shown_line(h.name, cap) + after;
    const Drawn d = as_drawn(shown, surface);
    EXPECT_EQ(d.text.simplified(), want.simplified()) << where << ", " << h.what << ": " << shown.left(120).toStdString();
    EXPECT_EQ(d.images, 0) << where << ", " << h.what;
    EXPECT_EQ(d.links, 0) << where << ", " << h.what;
    EXPECT_FALSE(d.text.contains(QChar(0x202E))) << where << ", " << h.what;
    EXPECT_EQ(d.text.count(QChar(0x2028)) + d.text.count(QChar(0x2029)) + d.text.count(u'\n'), own_breaks)
        << where << ", " << h.what;
}

// `shown` draws exactly the name as one plain line of at most `cap`
// characters.
void expect_plain(const QString& shown, const Hostile& h, const char* where, Surface surface = Surface::AsIs,
                  qsizetype cap = text::SHOWN_TIP_CHARS) {
    expect_plain_within(shown, h, where, surface, cap, {}, {});
}

// The tip a hover at `at` over `w` shows.
QString hovered_tip(QWidget* w, const QPoint& at) {
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    drain();
    return tip;
}

// One kind of item view holding the name in its first cell, 80 pixels wide
// (a list 100).
struct ViewKind {
    const char* kind;
    bool elides;  // a list row takes the width its text needs: never cut
    std::function<std::unique_ptr<QAbstractItemView>(const QString&)> make;
};

std::vector<ViewKind> view_kinds() {
    return {
        {"table cell", true,
         [](const QString& name) {
             auto t = std::make_unique<QTableWidget>(1, 2);
             auto* it = new QTableWidgetItem;
             set_source_text(it, as_given(name));
             t->setItem(0, 0, it);
             t->horizontalHeader()->resizeSection(0, 80);
             return std::unique_ptr<QAbstractItemView>(std::move(t));
         }},
        {"tree row", true,
         [](const QString& name) {
             auto t = std::make_unique<QTreeWidget>();
             t->setColumnCount(2);
             auto* it = new QTreeWidgetItem(t.get());
             set_source_text(it, 0, as_given(name));
             t->header()->resizeSection(0, 80);
             return std::unique_ptr<QAbstractItemView>(std::move(t));
         }},
        {"list row", false,
         [](const QString& name) {
             auto l = std::make_unique<QListWidget>();
             auto* it = new QListWidgetItem(l.get());
             set_source_text(it, as_given(name));
             l->setFixedWidth(100);
             return std::unique_ptr<QAbstractItemView>(std::move(l));
         }},
        {"model cell", true,
         [](const QString& name) {
             // A page's own model: its text as it holds it, the view's tip
             // the only filter.
             auto v = std::make_unique<QTableView>();
             auto* m = new QStandardItemModel(1, 2, v.get());
             m->setItem(0, 0, new QStandardItem(text::shown_line(name, text::SHOWN_TIP_CHARS)));
             v->setModel(m);
             v->horizontalHeader()->resizeSection(0, 80);
             return std::unique_ptr<QAbstractItemView>(std::move(v));
         }},
    };
}

QString first_cell_text(QAbstractItemView* v) { return v->model()->index(0, 0).data(Qt::DisplayRole).toString(); }

TEST(ServerTextPlain, EveryKindOfItemViewShowsANameAndItsCutTipAsPlainText) {
    set_language_code("tr");
    for (const ViewKind& k : view_kinds()) {
        for (const Hostile& h : hostile_names()) {
            std::unique_ptr<QAbstractItemView> view = k.make(h.name);
            view->resize(view->minimumWidth() > 0 ? view->minimumWidth() : 400, 200);
            tip_all_elided_cells(view.get());
            view->show();
            drain();
            expect_plain(first_cell_text(view.get()), h, k.kind);
            if (!k.elides) continue;
            const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
            const QString tip = hovered_tip(view->viewport(), at);
            ASSERT_FALSE(tip.isEmpty()) << k.kind << ", " << h.what;
            expect_plain(tip, h, k.kind, Surface::Tip);
        }
    }
}

TEST(ServerTextPlain, AComboEntryShowsANameAsPlainText) {
    set_language_code("tr");
    for (const Hostile& h : hostile_names()) {
        QComboBox box;
        add_source_item(&box, as_given(h.name));
        expect_plain(box.itemText(0), h, "combo entry");
        set_source_text(&box, 0, as_given(h.name));
        expect_plain(box.itemText(0), h, "combo entry set again");
    }
}

// A page at a window's size, shown.
void show_page(QWidget& page) {
    page.resize(900, 600);
    page.show();
}

// The rankings page as a user meets it: a board whose names are hostile,
// each cut to a name's bound, its column narrow, hovered: the tip holds
// the whole name.
TEST(ServerTextPlain, TheRankingsNameColumnShowsEachNameAndItsTipAsPlainText) {
    set_language_code("tr");
    VavUvoWsClient ws;
    RankingsTab tab(&ws, RankingsTab::Hooks{});
    show_page(tab);
    tip_all_elided_cells(&tab);
    bj::array rows;
    const std::vector<Hostile> names = hostile_names();
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back(bj::object{{"rank", i + 1}, {"name", names[i].name.toStdString()}, {"level", 40}});
    tab.update_rankings(bj::object{{"type", "player"}, {"rows", std::move(rows)}});
    drain();
    ASSERT_EQ(tab.table->rowCount(), int(names.size()));
    tab.table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    tab.table->horizontalHeader()->resizeSection(1, 80);
    drain();
    for (int r = 0; r < tab.table->rowCount(); ++r) {
        const Hostile& h = names[std::size_t(r)];
        expect_plain(tab.table->item(r, 1)->text(), h, "rankings cell", Surface::AsIs, text::SHOWN_NAME_CHARS);
        const QString tip = hovered_tip(tab.table->viewport(), tab.table->visualRect(tab.table->model()->index(r, 1)).center());
        ASSERT_FALSE(tip.isEmpty()) << h.what;
        expect_plain(tip, h, "rankings tip", Surface::Tip);
    }
}

// A label too narrow for the name (the guild page's title is one): its tip
// holds the whole name.
TEST(ServerTextPlain, ACutLabelsTipShowsTheNameAsPlainText) {
    set_language_code("tr");
    for (const Hostile& h : hostile_names()) {
        QWidget top;
        auto* label = new ElidingLabel(&top);
        set_source_text(label, as_given(h.name));
        label->setGeometry(0, 0, 80, 24);
        top.resize(120, 40);
        top.show();
        drain();
        const QString tip = hovered_tip(label, QPoint(10, 10));
        ASSERT_FALSE(tip.isEmpty()) << h.what;
        expect_plain(tip, h, "cut label tip", Surface::Tip);
    }
}

// The character page's name, as the server's stats give it.
TEST(ServerTextPlain, TheCharacterPagesNameLabelShowsTheNameAsPlainText) {
    set_language_code("tr");
    VavUvoWsClient ws;
    CharacterTab tab(&ws, CharacterTab::Hooks{});
    show_page(tab);
    for (const Hostile& h : hostile_names()) {
        CharacterStats st;
        st.name = h.name;
        st.level = 40;
        tab.update_stats(st);
        drain();
        expect_plain(tab.lbl_name->text(), h, "character name", label_surface(*tab.lbl_name), text::SHOWN_NAME_CHARS);
    }
}

// Rich labels whose text holds a name: our markup around it (in the
// template or as markup parts, the weapon slot's), a label built as rich
// text. The label shows the name as given, before and after the
// whole-window pass.
TEST(ServerTextPlain, ALabelShowsANameAsPlainTextWhateverMarkupSurroundsIt) {
    set_language_code("tr");
    struct Kind {
        const char* what;
        Qt::TextFormat format;
        std::function<SourceText(const QString&)> text;
        const char* before;
        const char* after;
    };
    const std::vector<Kind> kinds = {
        {"our markup in the template", Qt::AutoText,
         [](const QString& n) { return SourceText(QStringLiteral("Hedef: <b style='color:#38BDF8;'>{1}</b>"), {plain(n)}); },
         "Hedef: ", ""},
        {"our markup in parts", Qt::AutoText,
         [](const QString& n) {
             return concat({markup(QStringLiteral("<i>")), plain(n), markup(QStringLiteral("</i> <b>")), plain(QStringLiteral("x")),
                            markup(QStringLiteral("</b>"))});
         },
         "", " x"},
        {"a label built as rich text", Qt::RichText, [](const QString& n) { return as_given(n); }, "", ""},
        {"the weapon slot", Qt::AutoText,
         [](const QString& n) {
             skills::GearEntry g;
             g.name = n;
             g.source = QStringLiteral("bag");
             return skills::chosen_weapon_label(skills::gear_label(g, false), QStringLiteral("sword"));
         },
         "", " [Çanta #1]"},
    };
    for (const Kind& k : kinds) {
        for (const Hostile& h : hostile_names()) {
            QWidget top;
            auto* label = new QLabel(&top);
            label->setTextFormat(k.format);
            set_source_text(label, k.text(h.name));
            expect_plain_within(label->text(), h, k.what, label_surface(*label), text::SHOWN_TIP_CHARS,
                                QString::fromUtf8(k.before), QString::fromUtf8(k.after));
            apply_language(&top, QStringLiteral("tr"));
            expect_plain_within(label->text(), h, k.what, label_surface(*label), text::SHOWN_TIP_CHARS,
                                QString::fromUtf8(k.before), QString::fromUtf8(k.after));
        }
    }
}

// Tips set through the text path: a widget's and a tree row's tip of our
// plain words around a name (the buffs table's rows are such), and an
// item's card (the market's, the trade's, the bag's and alchemy's tips).
TEST(ServerTextPlain, ATipSetThroughTheTextPathShowsANameAsPlainText) {
    set_language_code("tr");
    for (const Hostile& h : hostile_names()) {
        const SourceText words(QStringLiteral("{1}\n{2}"), {as_given(h.name), SourceText(QStringLiteral("İptal"))});
        QWidget w;
        set_source_text(&w, words, TextRole::ToolTip);
        expect_plain_within(w.toolTip(), h, "widget tip", Surface::Tip, text::SHOWN_TIP_CHARS, {}, QStringLiteral(" İptal"), 1);
        QTreeWidget tree;
        auto* row = new QTreeWidgetItem(&tree);
        set_source_text(row, 0, words, TextRole::ToolTip);
        expect_plain_within(row->toolTip(0), h, "row tip", Surface::Tip, text::SHOWN_TIP_CHARS, {}, QStringLiteral(" İptal"), 1);
        // The card: the name heads it, the rest is our markup.
        const SourceText card = item_tooltip_text(GAME_DATA(), bj::value(bj::object{{"name", h.name.toStdString()}}));
        QWidget tile;
        set_source_text(&tile, card, TextRole::ToolTip);
        const Drawn d = as_drawn(tile.toolTip(), Surface::Tip);
        EXPECT_TRUE(d.text.simplified().startsWith(text::shown_line(h.name, text::SHOWN_TIP_CHARS).simplified()))
            << h.what << ": " << d.text.left(120).toStdString();
        EXPECT_EQ(d.images, 0) << "card, " << h.what;
        EXPECT_EQ(d.links, 0) << "card, " << h.what;
    }
}

// The tray's notification of a notice that carries a server's words, with
// the window hidden: a notification server that reads markup shows the
// words as plain text.
TEST(ServerTextPlain, TheTrayNotificationShowsANameAsPlainText) {
    set_language_code("tr");
    QStringList tray;
    MainWindowOptions o = fake_window_options();
    o.tray_message = [&tray](const QString&, const QString& text) { tray << text; };
    OrvexMainWindow w{o};
    int n = 0;
    for (const Hostile& h : hostile_names()) {
        tray.clear();
        w.show_notice(QStringLiteral("hostile%1").arg(++n), SourceText(QStringLiteral("Sunucu: {1}"), {plain(h.name)}));
        ASSERT_EQ(tray.size(), 1) << h.what;
        const QString& message = tray.front();
        EXPECT_FALSE(message.contains(u'<') || message.contains(u'>')) << h.what << ": " << message.left(120).toStdString();
        const Drawn d = as_drawn(message, Surface::Markup);
        EXPECT_EQ(d.images, 0) << h.what;
        EXPECT_EQ(d.links, 0) << h.what;
        // The start of the name, as given; a long one cut.
        const QString start = text::shown_line(h.name, 20).chopped(1).simplified();
        EXPECT_TRUE(d.text.simplified().startsWith(QStringLiteral("Sunucu: ") + start)) << h.what << ": " << d.text.left(120).toStdString();
        EXPECT_LT(d.text.size(), 400) << h.what;
        EXPECT_FALSE(d.text.contains(QChar(0x202E)) || d.text.contains(QChar(0x2028)) || d.text.contains(u'\n')) << h.what;
    }
}

// The shipped reference data's own markup is the program's: a skill's
// description and story on its card, the series badge's tip, the skill
// slot's tip and an item's card draw their tags as rich text (bold,
// italic), never as the characters "<b>". A server's name stays plain (the
// tables above).
TEST(ServerTextPlain, TheReferenceDatasOwnMarkupIsDrawnAsMarkup) {
    set_language_code("tr");
    const bj::object raw = bj::parse(R"({"g": "s_howl", "n": "Howling Shout", "row": 1, "col": 1,
        "d": "<b>Howling Shout</b> stuns around", "st": "An old <i>war</i> cry",
        "lv": [{"rm": 1, "sp": 10, "eff": ["<b>Stun</b> 2 s"]}, {"rm": 1, "sp": 10, "eff": ["<b>Stun</b> 3 s"]}]})")
                                 .as_object();
    const skills::Cell cell = skills::read_cell(raw);
    SkillDetailPanel card{SkillDetailPanel::Callbacks{}};
    card.set_skill(cell, 1, 10, 0, 40);
    SeriesBadgeWidget badge(1, QString(), QStringLiteral("Final Edge"), QStringLiteral("<b>Final Edge</b> opens the series"));
    SkillSlotWidget slot(cell, 1, 10, 40, 0, 80, SkillSlotWidget::Callbacks{});
    QWidget tile;
    set_source_text(&tile,
                    item_tooltip_text(GAME_DATA(), bj::value(bj::object{{"name", "Sword"}, {"plus", 3}})),
                    TextRole::ToolTip);
    const struct {
        const char* what;
        QString shown;
        Surface surface;
        std::vector<QString> words;  // each drawn, in this order
        QString bold;                // drawn in bold
        QString italic;              // drawn in italics; empty: none asked
    } rows[] = {
        {"the skill's description", card.lbl_desc->text(), label_surface(*card.lbl_desc),
         {QStringLiteral("Howling Shout stuns around"), QStringLiteral("An old war cry")}, QStringLiteral("Howling Shout"),
         QStringLiteral("war")},
        {"the series tip", badge.toolTip(), Surface::Tip,
         {QStringLiteral("Seri 1: Final Edge"), QStringLiteral("Final Edge opens the series")}, QStringLiteral("Final Edge"), {}},
        {"the slot's tip", slot.toolTip(), Surface::Tip, {QStringLiteral("Howling Shout"), QStringLiteral("Etki: Stun 3 s")},
         QStringLiteral("Stun"), {}},
        {"the item card", tile.toolTip(), Surface::Tip, {QStringLiteral("Sword (+3)")}, QStringLiteral("Sword (+3)"), {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Drawn as rich text: the label by its format, a tip as Qt reads it.
        EXPECT_TRUE(r.surface == Surface::Markup || (r.surface == Surface::Tip && Qt::mightBeRichText(r.shown)))
            << r.shown.left(200).toStdString();
        QTextDocument doc;
        doc.setHtml(r.shown);
        const QString drawn = doc.toPlainText().simplified();
        EXPECT_FALSE(drawn.contains(u'<') || drawn.contains(u'>')) << drawn.toStdString();
        qsizetype from = 0;
        for (const QString& w : r.words) {
            const qsizetype at = drawn.indexOf(w, from);
            EXPECT_GE(at, 0) << w.toStdString() << " in " << drawn.toStdString();
            if (at >= 0) from = at + w.size();
        }
        QString bold;
        QString italic;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.fontWeight() >= QFont::Bold) bold += it.fragment().text();
                if (f.fontItalic()) italic += it.fragment().text();
            }
        EXPECT_TRUE(bold.contains(r.bold)) << "bold: " << bold.toStdString();
        if (!r.italic.isEmpty()) {
            EXPECT_TRUE(italic.contains(r.italic)) << "italic: " << italic.toStdString();
        }
    }
}

// The Inventory page's character card and the window's title: the name as
// one plain line within a name's bound, the level after it as written.
TEST(ServerTextPlain, TheCharacterCardAndTheWindowTitleShowTheNameAsPlainText) {
    set_language_code("tr");
    OrvexMainWindow w{fake_window_options()};
    for (const Hostile& h : hostile_names()) {
        expect_plain_within(inventory::card_top_line(h.name, 12), h, "character card", Surface::AsIs, text::SHOWN_NAME_CHARS, {},
                            QStringLiteral("  Lv.12"));
        w.ws->stats.name = h.name;
        w._update_auth_window_title();
        expect_plain_within(w.windowTitle(), h, "window title", Surface::AsIs, text::SHOWN_NAME_CHARS,
                            QStringLiteral("ORVEX v1.0 — Clientless [VavUVO]  |  "), {});
    }
}

// A bag cell without an icon: its three letters as one plain line, no pair
// of a character outside the basic plane cut.
TEST(ServerTextPlain, ABagCellsShortLabelIsPlain) {
    for (const Hostile& h : hostile_names()) {
        const QString label = inventory::name_fallback(bj::object{{"name", h.name.toStdString()}}, nullptr);
        EXPECT_EQ(label, text::first_code_points(text::plain_line(h.name).trimmed(), 3).toUpper()) << h.what;
        EXPECT_EQ(label, text::plain_line(label)) << h.what;
    }
    EXPECT_EQ(inventory::name_fallback(bj::object{{"name", "\u202E\u2028ab"}}, nullptr), QStringLiteral("AB"));
    EXPECT_EQ(inventory::name_fallback(bj::object{{"name", "\U0001F600\U0001F600x"}}, nullptr).size(), 5);
}

// A column that holds one name a row keeps within its bound whatever the
// name: the table fits the page, the cell is elided and its tip holds the
// whole cell, or with `whole_tip` the whole name where the cell cut it.
void expect_bounded_column(QAbstractItemView* view, int column, int row, int most_chars, const Hostile& h,
                           const QString& before, const QString& after, const char* where, bool whole_tip = false) {
    QHeaderView* header = nullptr;
    if (auto* t = qobject_cast<QTableView*>(view)) header = t->horizontalHeader();
    if (auto* t = qobject_cast<QTreeView*>(view)) header = t->header();
    ASSERT_TRUE(header) << where;
    const QModelIndex at = view->model()->index(row, column);
    const QString cell = at.data().toString();
    expect_plain_within(cell, h, where, Surface::AsIs, text::SHOWN_NAME_CHARS, before, after);
    const int bound = std::max(header->sectionSizeHint(column), view->fontMetrics().averageCharWidth() * most_chars);
    EXPECT_LE(header->sectionSize(column), bound) << where << ", " << h.what;
    EXPECT_LE(view->minimumWidth(), 900) << where << ", " << h.what;
    if (view->fontMetrics().horizontalAdvance(cell) + 16 <= header->sectionSize(column)) return;
    const QString tip = hovered_tip(view->viewport(), view->visualRect(at).center());
    ASSERT_FALSE(tip.isEmpty()) << where << ", " << h.what;
    if (whole_tip && text::cut_when_shown(h.name))
        expect_plain(tip, h, where, Surface::Tip);
    else
        expect_plain_within(tip, h, where, Surface::Tip, text::SHOWN_NAME_CHARS, before, after);
}

TEST(ServerTextPlain, TheRankingsDetailsColumnKeepsItsBoundAndTipsTheWhole) {
    set_language_code("tr");
    VavUvoWsClient ws;
    RankingsTab tab(&ws, RankingsTab::Hooks{});
    show_page(tab);
    tip_all_elided_cells(&tab);
    for (const Hostile& h : hostile_names()) {
        bj::array rows{bj::object{{"rank", 1}, {"name", "Ayla"}, {"level", 40}, {"guildName", h.name.toStdString()}}};
        tab.update_rankings(bj::object{{"type", "player"}, {"rows", std::move(rows)}});
        drain();
        ASSERT_EQ(tab.table->rowCount(), 1);
        expect_bounded_column(tab.table, 2, 0, 40, h, QStringLiteral("["), QStringLiteral("]"), "rankings details");
    }
}

TEST(ServerTextPlain, PartyMatchsLeaderColumnKeepsItsBoundAndTipsTheWhole) {
    set_language_code("tr");
    VavUvoWsClient ws;
    PartyTab tab(&ws);
    show_page(tab);
    tab.tabs->setCurrentIndex(1);
    tip_all_elided_cells(&tab);
    for (const Hostile& h : hostile_names()) {
        bj::array rows{bj::object{{"id", 1}, {"title", "Av"}, {"leaderName", h.name.toStdString()}, {"memberCount", 2},
                                  {"maxMembers", 8}}};
        tab.update_party_match(bj::object{{"rows", std::move(rows)}});
        drain();
        ASSERT_EQ(tab.table_match->rowCount(), 1);
        expect_bounded_column(tab.table_match, 2, 0, NAME_COLUMN_CHARS, h, QStringLiteral("👑 "), {}, "party match leader", true);
    }
}

TEST(ServerTextPlain, TheBuffTableKeepsItsNameColumnWithinThePage) {
    set_language_code("tr");
    VavUvoWsClient ws;
    CharacterTab tab(&ws, CharacterTab::Hooks{});
    show_page(tab);
    tip_all_elided_cells(&tab);
    for (const Hostile& h : hostile_names()) {
        tab.update_active_buffs(bj::array{bj::object{{"groupId", "g1"}, {"remainingMs", 30000}, {"name", h.name.toStdString()}}});
        drain();
        QTreeWidget* t = tab.tree_active_buffs;
        ASSERT_EQ(t->topLevelItemCount(), 1) << h.what;
        EXPECT_LE(t->header()->sectionSize(0), 900) << h.what;
        EXPECT_LE(t->minimumSizeHint().width(), 900) << h.what;
        EXPECT_LE(t->minimumWidth(), 900) << h.what;
        EXPECT_LE(tab.minimumSizeHint().width(), 900) << h.what;
    }
}

// A server's texts in the pages' tables as a user meets them: each page
// built at a window's width and kept fitting as the window keeps its pages,
// the text in every server field of one row (and the row selected). Each
// cell shows it as one plain line within the cell's bound, a cut cell's tip
// holds the whole (up to a tip's bound), and the page keeps the window's
// width.
struct ServerCells {
    const char* where;
    std::function<std::unique_ptr<QWidget>(VavUvoWsClient*)> page;
    std::function<void(QWidget*, const std::string&)> fill;
    std::function<QAbstractItemView*(QWidget*)> view;
    std::vector<std::pair<int, qsizetype>> cells;  // column of row 0, its bound
};

constexpr int PAGE_WIDTH = 1000;

GuildTab* guild(QWidget* p) { return static_cast<GuildTab*>(p); }

std::unique_ptr<QWidget> guild_page(VavUvoWsClient* ws) { return std::make_unique<GuildTab>(ws); }

// Ayla in a guild she leads, the other records given.
void in_guild(QWidget* p, bj::object extra) {
    bj::object state{{"guild", bj::object{{"id", 7}, {"name", "Ejderha"}, {"level", 3}, {"masterId", "c-ayla"}}},
                     {"members", bj::array{bj::object{{"charId", "c-ayla"}, {"name", "Ayla"}, {"level", 40}}}},
                     {"myPerms", 0xFFFF}};
    for (auto& [k, v] : extra) state[k] = v;
    guild(p)->update_guild_state(state);
}

std::vector<ServerCells> server_cell_sites() {
    return {
        {"guild directory", guild_page,
         [](QWidget* p, const std::string& t) {
             guild(p)->update_guild_directory(
                 bj::object{{"guilds", bj::array{bj::object{{"id", 1}, {"name", t}, {"masterName", t}, {"intro", t},
                                                            {"level", 3}, {"memberCount", 2}, {"memberCap", 15},
                                                            {"open", true}}}},
                            {"page", 0},
                            {"total", 1}});
             guild(p)->tbl_directory->selectRow(0);
         },
         [](QWidget* p) -> QAbstractItemView* { return guild(p)->tbl_directory; },
         {{0, text::SHOWN_NAME_CHARS}, {3, text::SHOWN_NAME_CHARS}, {4, text::SHOWN_TEXT_CHARS}}},
        {"guild own applications", guild_page,
         [](QWidget* p, const std::string& t) {
             guild(p)->noguild_tabs->setCurrentIndex(1);
             guild(p)->update_my_applications(
                 bj::object{{"mine", bj::array{bj::object{{"guildId", 1}, {"guildName", t}, {"message", t}}}}});
             guild(p)->tbl_my_apps->selectRow(0);
         },
         [](QWidget* p) -> QAbstractItemView* { return guild(p)->tbl_my_apps; },
         {{0, text::SHOWN_NAME_CHARS}, {1, text::SHOWN_TEXT_CHARS}}},
        {"guild incoming applications", guild_page,
         [](QWidget* p, const std::string& t) {
             in_guild(p, bj::object{{"applications", bj::array{bj::object{{"charId", "c-x"}, {"name", t}, {"level", 30},
                                                                            {"race", t}, {"message", t}}}}});
             guild(p)->inner_tabs->setCurrentIndex(2);
             guild(p)->tbl_inc_apps->selectRow(0);
         },
         [](QWidget* p) -> QAbstractItemView* { return guild(p)->tbl_inc_apps; },
         {{0, text::SHOWN_NAME_CHARS}, {2, text::SHOWN_NAME_CHARS}, {3, text::SHOWN_TEXT_CHARS}}},
        {"guild members", guild_page,
         [](QWidget* p, const std::string& t) {
             in_guild(p, bj::object{{"members", bj::array{bj::object{{"charId", "c-x"}, {"name", t}, {"rank", t},
                                                                        {"level", 30}}}}});
             guild(p)->inner_tabs->setCurrentIndex(1);
             guild(p)->tbl_members->selectRow(0);
         },
         // The rank (column 4) shows the server's word title-cased.
         [](QWidget* p) -> QAbstractItemView* { return guild(p)->tbl_members; },
         {{1, text::SHOWN_NAME_CHARS}}},
        {"guild log", guild_page,
         [](QWidget* p, const std::string& t) {
             in_guild(p, {});
             guild(p)->inner_tabs->setCurrentIndex(3);
             guild(p)->update_guild_log(
                 bj::object{{"entries", bj::array{bj::object{{"at", t}, {"actorName", t}, {"action", t}}}}, {"page", 0}, {"total", 1}});
         },
         // The action (column 2) shows the server's key lower-cased.
         [](QWidget* p) -> QAbstractItemView* { return guild(p)->tbl_log; },
         {{0, text::SHOWN_NAME_CHARS}, {1, text::SHOWN_NAME_CHARS}}},
        {"party applications", [](VavUvoWsClient* ws) -> std::unique_ptr<QWidget> { return std::make_unique<PartyTab>(ws); },
         [](QWidget* p, const std::string& t) {
             static_cast<PartyTab*>(p)->cmb_accept_who->setCurrentIndex(0);  // every player's kept for an answer
             static_cast<PartyTab*>(p)->on_party_application_received(
                 bj::object{{"applicantCharId", "c-x"}, {"name", t}, {"level", 30}, {"race", t}});
         },
         [](QWidget* p) -> QAbstractItemView* { return static_cast<PartyTab*>(p)->table_applications; },
         {{0, text::SHOWN_NAME_CHARS}, {2, text::SHOWN_NAME_CHARS}}},
    };
}

TEST(ServerTextPlain, EveryTableOfAServersTextsCutsItsCellsAndKeepsThePageWidth) {
    set_language_code("tr");
    for (const ServerCells& site : server_cell_sites()) {
        for (const Hostile& h : hostile_names()) {
            SCOPED_TRACE(std::string(site.where) + ", " + h.what);
            VavUvoWsClient ws;
            std::unique_ptr<QWidget> page = site.page(&ws);
            page->resize(PAGE_WIDTH, 700);
            keep_texts_fitting(page.get());
            page->show();
            drain();
            site.fill(page.get(), h.name.toStdString());
            drain();
            QAbstractItemView* view = site.view(page.get());
            ASSERT_TRUE(view->isVisible());
            ASSERT_GT(view->model()->rowCount(), 0);
            for (const auto& [column, cap] : site.cells) {
                const QModelIndex at = view->model()->index(0, column);
                expect_plain(at.data().toString(), h, site.where, Surface::AsIs, cap);
                const QString tip = hovered_tip(view->viewport(), view->visualRect(at).center());
                if (text::cut_when_shown(h.name, cap)) {
                    EXPECT_FALSE(tip.isEmpty()) << "column " << column;
                }
                if (!tip.isEmpty()) expect_plain(tip, h, site.where, Surface::Tip);
            }
            EXPECT_LE(page->minimumSizeHint().width(), PAGE_WIDTH);
            EXPECT_LE(page->width(), PAGE_WIDTH);
        }
    }
}

// The guild invitation without a sender's name: the client's own word, in
// the reader's language; a name given shows as given.
TEST(ServerTextPlain, TheGuildInvitationsBannerNamesAMissingSenderInTheReadersLanguage) {
    set_language_code("en");
    VavUvoWsClient ws;
    GuildTab tab(&ws);
    tab.on_guild_invite_received(bj::object{{"guildId", 7}});
    EXPECT_TRUE(tab.lbl_invite_text->text().contains(QStringLiteral("Unknown"))) << tab.lbl_invite_text->text().toStdString();
    EXPECT_FALSE(tab.lbl_invite_text->text().contains(QStringLiteral("Bilinmeyen")));
    EXPECT_FALSE(tab.lbl_invite_text->text().contains(QStringLiteral("Lonca")));
    for (const Hostile& h : hostile_names()) {
        tab.on_guild_invite_received(bj::object{{"guildId", 7}, {"fromName", h.name.toStdString()}, {"guildName", "Ejderha"}});
        const Drawn d = as_drawn(tab.lbl_invite_text->text(), label_surface(*tab.lbl_invite_text));
        EXPECT_TRUE(d.text.simplified().contains(text::shown_line(h.name).simplified())) << h.what;
        EXPECT_EQ(d.images + d.links, 0) << h.what;
        EXPECT_FALSE(d.text.contains(QChar(0x202E)) || d.text.contains(QChar(0x2028)) || d.text.contains(u'\n')) << h.what;
        EXPECT_LT(d.text.size(), 200) << h.what;
    }
    set_language_code("tr");
}


// A server's names on the window's pages as a user meets them, in the
// window at its default size and in its own look: the own-guild chip, the
// incoming trade request, the Party Buff members' combo, the Job page's
// cargo names and the guild directory under a reply whose total is short
// of its rows. Each name shows as one plain line within its site's bound,
// its whole (to a tip's bound) in the tip where that cut it, and no page
// scrolls sideways.
class ServerTextInTheWindow : public AcceleratedWorldTest {
protected:
    ServerTextInTheWindow() : AcceleratedWorldTest(4.0, false) {}
};

// What a site shows of a name: the text, how it is drawn, its tip.
struct SeenName {
    QString text;
    Surface surface = Surface::AsIs;
    QString tip;
    qsizetype cap = text::SHOWN_NAME_CHARS;
};

struct WindowSite {
    const char* where;
    std::function<SeenName(OrvexMainWindow&, const QString&)> show;
};

GuildTab* guild_of(OrvexMainWindow& w) {
    auto* chr = dynamic_cast<CharacterTab*>(w.page_char);
    return chr ? dynamic_cast<GuildTab*>(chr->guild_tab()) : nullptr;
}

std::vector<WindowSite> window_sites() {
    return {
        {"the own-guild chip",
         [](OrvexMainWindow& w, const QString& n) {
             auto* chr = dynamic_cast<CharacterTab*>(w.page_char);
             bring_forward(chr->btn_sub_char);
             guild_of(w)->update_guild_state(
                 bj::object{{"guild", bj::object{{"id", 7}, {"name", n.toStdString()}, {"level", 3}, {"masterId", "c-ayla"}}},
                            {"members", bj::array{bj::object{{"charId", "c-ayla"}, {"name", "Ayla"}, {"level", 40}}}},
                            {"myPerms", 0xFFFF}});
             return SeenName{chr->btn_sub_guild->text(), Surface::AsIs, chr->btn_sub_guild->toolTip(), CHIP_NAME_CHARS};
         }},
        {"the incoming trade request",
         [](OrvexMainWindow& w, const QString& n) {
             auto* c = dynamic_cast<CommerceTab*>(w.page_commerce);
             bring_forward(c->lbl_trade_status);
             c->on_p2p_trade_event(QStringLiteral("trade.incoming"), bj::value(bj::object{{"fromName", n.toStdString()}}));
             return SeenName{c->lbl_trade_status->text(), label_surface(*c->lbl_trade_status), c->lbl_trade_status->toolTip()};
         }},
        {"the Party Buff members",
         [](OrvexMainWindow& w, const QString& n) {
             auto* s = dynamic_cast<SkillsTab*>(w.page_skills);
             QComboBox* box = s->pb.cmb_pb_member_input;
             bring_forward(box);
             s->update_party(bj::object{{"members", bj::array{bj::object{{"name", n.toStdString()}}}}});
             EXPECT_EQ(box->count(), 2);  // the whole party, then the member
             EXPECT_EQ(box->itemData(1).toString(), n);  // the name a pick adds
             const QString whole = box->itemData(1, WHOLE_TEXT_ROLE).toString();
             return SeenName{box->itemText(1), Surface::AsIs, whole.isEmpty() ? QString() : plain_tip(whole),
                             skills::MAX_MEMBER_NAME};
         }},
        {"the Job page's cargo",
         [](OrvexMainWindow& w, const QString& n) {
             auto* j = dynamic_cast<JobTab*>(w.page_job);
             bring_forward(j->tbl_pet_bag);
             w.ws->stats.mount_bag = {CargoSlot{bj::value(1), n, 3}};
             j->update_stats(w.ws->stats);
             drain();
             const QModelIndex at = j->tbl_pet_bag->model()->index(0, 1);
             return SeenName{at.data().toString(), Surface::AsIs,
                             hovered_tip(j->tbl_pet_bag->viewport(), j->tbl_pet_bag->visualRect(at).center())};
         }},
        {"the guild directory under a negative total",
         [](OrvexMainWindow& w, const QString& n) {
             GuildTab* g = guild_of(w);
             bring_forward(g->tbl_directory);
             bj::array guilds;
             for (int i = 0; i < 20; ++i)
                 guilds.push_back(bj::object{{"id", i + 1}, {"name", n.toStdString()}, {"masterName", "Ayla"}, {"level", 3}});
             g->update_guild_directory(bj::object{{"guilds", std::move(guilds)}, {"page", 0}, {"total", -5}});
             drain();
             EXPECT_EQ(g->lbl_dir_page->text(),
                       orvex::render(SourceText(QStringLiteral("Sayfa {1} / {2} ({3} lonca)"),
                                                {plain(QStringLiteral("1")), plain(QStringLiteral("1")), plain(QStringLiteral("20"))})));
             const QModelIndex at = g->tbl_directory->model()->index(0, 0);
             return SeenName{at.data().toString(), Surface::AsIs,
                             hovered_tip(g->tbl_directory->viewport(), g->tbl_directory->visualRect(at).center())};
         }},
    };
}

TEST_F(ServerTextInTheWindow, EachNameIsCutToItsBoundWithItsWholeInTheTipAndNoPageScrollsSideways) {
    test::ScopedLook look;
    set_application_look(qApp, false);
    for (const char* lang : {"en", "ar"})
    for (const WindowSite& site : window_sites()) {
        MainWindowOptions o = accelerated_options();
        o.page_factories.clear();
        o.hosted_page_factories.clear();
        w.emplace(std::move(o));
        w->resize(1220, 650);
        w->show();
        w->_apply_language_mode(QString::fromLatin1(lang), false);
        drain();
        for (const Hostile& h : hostile_names()) {
            SCOPED_TRACE(std::string(lang) + ", " + site.where + ", " + h.what);
            const SeenName seen = site.show(*w, h.name);
            drain();
            const Drawn d = as_drawn(seen.text, seen.surface);
            EXPECT_TRUE(d.text.simplified().contains(text::shown_line(h.name, seen.cap).simplified()))
                << d.text.left(200).toStdString();
            EXPECT_LE(d.text.size(), seen.cap + 40) << d.text.left(200).toStdString();
            EXPECT_EQ(d.images + d.links, 0);
            EXPECT_FALSE(d.text.contains(QChar(0x202E)) || d.text.contains(QChar(0x2028)) || d.text.contains(u'\n'));
            if (text::cut_when_shown(h.name, seen.cap)) {
                EXPECT_FALSE(seen.tip.isEmpty());
                const Drawn t = as_drawn(seen.tip, Surface::Tip);
                EXPECT_TRUE(t.text.simplified().contains(text::shown_line(h.name, text::SHOWN_TIP_CHARS).simplified()))
                    << t.text.left(200).toStdString();
                EXPECT_EQ(t.images + t.links, 0);
            }
            EXPECT_EQ(sideways_lines(*w, QString::fromUtf8(site.where)), QStringList());
            EXPECT_EQ(w->size(), QSize(1220, 650));
        }
        stop();
    }
    set_language_code("tr");
}

}  // namespace
