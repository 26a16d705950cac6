#pragma once

// The page walk: what a person sees of the real window, looked at page by
// page, and the rules every text of it keeps in the language shown. A look
// collects every visible text the window's widgets show (labels, buttons,
// group and tab titles, placeholders, combo items, table, tree and list
// headers and shown cells, spin-box affixes, tool tips, menus and their
// actions, the status bar, the console's lines, the map's painted texts,
// the blocks of read-only rich texts)
// and of any pop-up open beside it.
//
// The rules (in `lang`):
//  1. a kept text shows its render;
//  2. a kept template (and each nested one) has a row for the language,
//     texts without a word of two letters excepted;
//  3. no text is, after tr's icon and count rules, a Turkish key or the
//     translation of another language while the current one differs;
//  4. no Turkish-only letter (ı İ ğ Ğ ş Ş) is left once the outside
//     content (what the simulator sent: plain arguments, widgets marked as
//     showing outside text, the names the test gives) is taken out;
//  5. the translator left nothing alone (untracked_texts is empty), and
//     every word of a read-only rich text is one of the kept texts its
//     page gave it;
//  6. a theme switch changes no text (compare two looks);
//  7. in Arabic a pair of figures ("970 / 1,200", "(x, z)", "2/8") is
//     one left-to-right isolate: never bare with blanks around its
//     separator, never split into two isolates (a list in the reader's
//     order, one right-to-left isolate, aside: kills / deaths);
//  8. no text uses the English word where the reader's language has its
//     own: in Spanish, Arabic and Vietnamese the game's money ("Gold"); in
//     Arabic the taxi, the alchemy's
//     elixir and its blue and white stats (the items' and places' names
//     aside), and no Arabic text points to the left, where the mirrored
//     window's lists stand right (the outside content aside).
//  9. in Arabic a word glued to a figure ("Lv.38", "1DG", "1 DG", "0/9",
//     "Lv.?") is one left-to-right isolate with it: no isolate of the
//     figure alone beside its word, no bare "?" after one; where no Latin
//     word leads them, no bare sign before a figure ("+1"), range with a
//     dash ("3–16") or figure before its Latin word ("3 DG"); no arrow
//     between two figures pointing the writer's way ("→").
// The server's own content is aside by rules that name it: plain
// arguments, widgets marked as showing outside text, the names the test
// gives, a chat line's body and its sender where a player sends it (not
// on the system and notice lines, whose sender is the program's word).
// Cells no source stands behind in a table marked as the server's are
// read too: one that is a Turkish key of the table and not a name fails
// rule 3 (a name never does).
//
// Interface thread only.

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>

#include "core/i18n/source_text.h"

class QWidget;

namespace orvex {
class OrvexMainWindow;
namespace sim {
struct SimConfig;
}
}  // namespace orvex

namespace orvex::test {

// One look: each text by where it shows ("object path [role]"), and the
// outside texts (plain arguments and texts of widgets that show only what
// the server sent) met on the way.
struct Look {
    std::map<QString, QString> texts;
    std::map<QString, bool> kept;  // where -> the text is kept by the text path
    std::map<QString, SourceText> sources;  // where -> the kept text (kept ones only)
    QStringList outside;
    // Kept texts not on a widget (the console's lines), by where they show.
    std::map<QString, SourceText> kept_lines;
    // Cells of tables marked as the server's that no source stands behind,
    // by where they show: checked by rule 3 with the names aside.
    std::map<QString, QString> server_cells;
    // Blocks of read-only rich texts holding words no kept text of the
    // widget (ui/kept_lines_view.h, RICH_TEXTS_PROP) stands behind.
    std::map<QString, QString> rich_untracked;
};

// Adds what `root` and its visible children show to `look`.
void look_at(QWidget* root, Look& look);

// Adds the window's visible page, status bar, console lines and the map's
// painted texts (when the map is shown), and every visible pop-up or
// dialog beside the window.
void look_at_window(OrvexMainWindow& w, Look& look);

// Shows `widget` by making each stacked or tabbed level above it current
// (its page, sub-page and tab).
void bring_forward(QWidget* widget);

// Shows every page of the window and every tab of each page's tab widgets
// in turn, calling `at_each` with where it stands once the shown page has
// settled; with `sub_pages`, also every page of each page's own stacks
// (the character page's guild, friend and block pages) and their tabs.
// Ends on the page it started on.
void visit_pages(OrvexMainWindow& w, const std::function<void(const QString& where)>& at_each,
                 bool sub_pages = false);

// visit_pages, looking at each (and calling `at_each`, when given, with the
// page shown).
Look walk_pages(OrvexMainWindow& w, const std::function<void()>& at_each = {});

// The failures of rules 1 to 5, 8 and (in Arabic) 7 and 9 for `look` taken in `lang` over `root`
// (and, with `with_popups`, the pop-ups open beside it), `names` being
// outside content the test knows. Each: "rule N: where: text (why)".
QStringList rule_failures(const Look& look, QWidget* root, const QString& lang, const QStringList& names = {},
                          bool with_popups = true);

// Looks at every menu, dialog and message box that opens while it lives
// (menus and dialogs shown modally at run time included), adds what each
// shows to `look` and the failures of rules 1 to 5 over it to `failures`,
// and the texts it cuts to `cut`, then closes it: a box as BoxCloser does (Ok), a dialog by rejecting it,
// a menu by closing it, unless a pick is queued for it (`pick`: the next
// menu takes its entry with this object name or text start; the dialog
// opened from it is looked at and rejected in turn). Checks every 5 ms of
// the event loop, so it serves nested modal loops too.
class PopupWalk {
public:
    PopupWalk(Look& look, QString lang, std::function<QStringList()> names);
    void pick(const QString& entry) { picks_.push_back(entry); }
    QStringList failures;
    QStringList seen;  // one line per pop-up looked at: its kind and title
    QStringList cut;   // the texts each pop-up cuts (tests/ui/layout_check.h)

private:
    void tick();
    Look& look_;
    QString lang_;
    std::function<QStringList()> names_;
    std::deque<QString> picks_;
    QPointer<QWidget> last_;
    QTimer timer_;
};

// Rule 7 for `look` taken in Arabic: each text whose pair of figures is
// bare or split. "rule 7: where: text".
QStringList arabic_pair_failures(const Look& look);

// Rule 9 for `look` taken in Arabic: each text whose word and figure an
// isolate splits. "rule 9: where: text".
QStringList arabic_unit_failures(const Look& look);

// Rule 3 for the cells of tables marked as the server's: a Turkish key of
// the table shown in `lang` that is none of `names` (nor outside content).
QStringList server_cell_failures(const Look& look, const QString& lang, const QStringList& names);

// Adds the chat page's lines (`chat_page`: the window's chat page) to
// `look`: each line as shown, its body and a player's sender as outside.
void look_at_chat(QWidget* chat_page, Look& look);

// Opens the context menu of every shown widget below `root` that asks for
// one of its own (a view on its first row, another widget at its centre)
// and has not been opened yet (`opened`), as a right click would: a
// PopupWalk alive looks at each and closes it. The number opened.
int open_context_menus(QWidget* root, QSet<const QWidget*>& opened);

// Rule 6: the texts of `after` that differ from those `before` shows at
// the same place (a kept text whose source changed between the two looks
// is a live change, not the theme's).
QStringList theme_changes(const Look& before, const Look& after);

// The failures not named in `allowed` (each entry a part of a failure's
// text); a failure matches the first entry it contains.
QStringList not_allowed(const QStringList& failures, const QStringList& allowed);

// The scroll areas of the window's shown page that scroll sideways
// (tests/ui/layout_check.h, sideways_scrolls), one line each after `at`
// and the page's class, less the pages still too wide for the default
// window that SIDEWAYS_ALLOWED (page_walk.cpp) names with their reasons.
QStringList sideways_lines(OrvexMainWindow& w, const QString& at);

// The simulator's settings as ./scripts/run starts it: the demo world
// over the demo data set at `assets` (a pack or a loose tree).
sim::SimConfig run_script_sim_config(const QString& assets);

}  // namespace orvex::test
