// A server's names in every kind of widget that shows them: a cell, a list
// and a tree row, a combo entry, the tool tip of a cut cell in each kind of
// item view, the rankings page's name column, the tip of a cut label and the
// character page's name label. Each shows the name as one plain line:
// markup shows its brackets, no image or link it names is loaded, a
// direction override or line separator turns or breaks nothing, places
// stay as given and a long name is cut to its bound (a tip's, a name's).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>
#include <boost/json.hpp>
#include <functional>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "tests/ui/window_fixture.h"
#include "core/world/character_stats.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/rankings/rankings_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/eliding_label.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// A picture on the user's disk a name may point at.
const QString& picture_path() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("some.png"));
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

// `shown` draws exactly the name as one plain line of at most `cap`
// characters (blanks count as one: markup collapses them).
void expect_plain(const QString& shown, const Hostile& h, const char* where, Surface surface = Surface::AsIs,
                  qsizetype cap = text::SHOWN_TIP_CHARS) {
    const QString want = text::shown_line(h.name, cap);
    const Drawn d = as_drawn(shown, surface);
    EXPECT_EQ(d.text.simplified(), want.simplified()) << where << ", " << h.what << ": " << shown.left(120).toStdString();
    EXPECT_EQ(d.images, 0) << where << ", " << h.what;
    EXPECT_EQ(d.links, 0) << where << ", " << h.what;
    EXPECT_FALSE(d.text.contains(QChar(0x202E)) || d.text.contains(QChar(0x2028)) || d.text.contains(u'\n'))
        << where << ", " << h.what;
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
// its name column cut, hovered.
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
        expect_plain(tab.table->item(r, 1)->text(), h, "rankings cell");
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

}  // namespace
