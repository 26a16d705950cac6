#pragma once

// The typed-amount walk of both programs: over every number box shown,
// found from the widget tree as the wheel walk finds its fields, texts a
// box's first keys fit but which it cannot take whole (one past its
// greatest, 3000000000, "-3", "1.000", twenty digits pasted) are typed as
// a person types them: the box given the focus as a Tab gives it, then the
// keys, with nothing selected first. Each must stay shown as typed, the
// number in force from before the typing stays (nothing a save writes
// moves, with the caret still in the box or after it), the box's line
// shows as a tip once Tab leaves it, and the box's action, where it has
// one, sends nothing and shows the line. What the walk left in each box is
// checked again after the window's hides, restores and language switches;
// then a whole number typed and Enter must be in force, saved or sent.
// Only Qt's own boxes are read, so the walk runs on any build. Interface
// thread only.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QAbstractSpinBox;
class QWidget;

namespace orvex::test {

// What the box shows, without prefix or suffix.
QString shown_text(const QAbstractSpinBox* box);
// Its number in force, as the box writes it.
QString number_in_force(const QAbstractSpinBox* box);
// The texts (and whether each is pasted) the box's prefix takes but the box
// does not take whole, as the walk types them.
QList<std::pair<QString, bool>> refused_texts(const QAbstractSpinBox* box);
// A whole number in the box's range other than the one it holds.
QString whole_text(const QAbstractSpinBox* box);
// The line refusing `typed` in `box`, in the current language.
QString refusal_line(const QAbstractSpinBox* box, const QString& typed);
// The box focused as a Tab focuses it, then `text` typed (or pasted).
void type_into(QAbstractSpinBox* box, const QString& text, bool paste = false);
// The box and its field's place among the window's widgets: the names (or
// classes and places among siblings) from its window down, alike in two
// windows built alike.
QString box_path(const QWidget* box);
// Every text shown under `roots` (labels, text edits, the tip), one a line.
QString shown_texts(const QList<QWidget*>& roots);
// Whether the box is one of the program's own (NumberBox, DecimalBox).
bool is_own_box(const QAbstractSpinBox* box);

struct TypedWalk {
    // What a save would write, as one text.
    std::function<QString()> state;
    // The texts a refusal may show in besides the box's window (its
    // message boxes, its page's log): all of them, as one text.
    std::function<QString()> elsewhere;
    // A box's action: pressed as a person presses it; how many times it has
    // acted (requests sent, rows added); whether a whole number can act here.
    struct Action {
        std::function<void()> press;
        std::function<int()> acted;
        bool acts_whole = true;
        QString name;  // one press acts for every box of the name
    };
    QMap<const QAbstractSpinBox*, Action> actions;

    struct Kept {
        QString where;   // page: path
        QString text;    // what was left typed in it
        QString number;  // its number in force
        bool paste = false;
    };
    QMap<QAbstractSpinBox*, Kept> kept;
    QSet<const QAbstractSpinBox*> done;
    QStringList failures;
    QStringList skipped;  // shown but not open to typing (disabled)
    int typed = 0;

    // Walks every box shown below `root` not walked yet: each refused
    // text, its checks, its action; then its own number typed back.
    void over_boxes(QWidget* root, const QString& where);
    // The last refused text typed again in every box walked and left by Tab.
    void leave_refused(const std::function<void(QAbstractSpinBox*)>& bring_to_sight);
    // Each box walked still shows what leave_refused left in it, with its number in
    // force as before (`after`: what happened since).
    void still_kept(const QString& after);
    // Each box's action refuses again with the line.
    void actions_refuse_again(const QString& after, const std::function<void(QAbstractSpinBox*)>& bring_to_sight);
    // A whole number typed in each box, then Enter: in force, and saved or
    // (pressing its action) used; the boxes where it was neither.
    QList<QAbstractSpinBox*> take_whole(const std::function<void(QAbstractSpinBox*)>& bring_to_sight);

private:
    void act_refused(QAbstractSpinBox* box, const Action& a, const QString& at, const QString& line, bool again);
    QString all_shown(QAbstractSpinBox* box) const;
};

}  // namespace orvex::test
