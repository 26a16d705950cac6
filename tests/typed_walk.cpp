/*
 * Types texts into number boxes with simulated keys and pastes, then compares what each box shows,
 * holds and sets off; a mismatch in a walk becomes a line in `failures`, and the walk goes on. The
 * free functions read a box, choose the texts and build the expected refusal line, and TypedWalk
 * applies them over a widget tree. `actions` has to be filled before over_boxes, which fills
 * `kept` for the later passes. leave_refused then puts the refused texts back for still_kept and
 * actions_refuse_again to check. take_whole belongs last, as it replaces texts and numbers without
 * updating `kept`.
 */
#include "tests/typed_walk.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>
#include <cmath>

#include "core/i18n/source_text.h"
#include "core/text.h"

namespace orvex::test {

namespace {

// Several rounds, since handling one event can post another. It does not wait for a timer that has
// yet to run out.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

const QSpinBox* whole_box(const QAbstractSpinBox* box) { return qobject_cast<const QSpinBox*>(box); }
const QDoubleSpinBox* decimal_box(const QAbstractSpinBox* box) { return qobject_cast<const QDoubleSpinBox*>(box); }

// Whether the box takes `text` whole: a number of its locale, in its
// range, with no more decimals than it shows.
bool taken_whole(const QAbstractSpinBox* box, const QString& text) {
    bool ok = false;
    if (const QSpinBox* i = whole_box(box)) {
        // Parsed in 64 bits, so 3000000000 is read as a number and refused by the range, while
        // twenty digits overflow and clear `ok`. The locale decides on "1.000": where the dot
        // groups digits it is 1000 and may well be taken.
        const qlonglong n = box->locale().toLongLong(text, &ok);
        return ok && n >= i->minimum() && n <= i->maximum();
    }
    const QDoubleSpinBox* d = decimal_box(box);
    const double v = box->locale().toDouble(text, &ok);
    if (!ok || !d || v < d->minimum() || v > d->maximum()) return false;
    // Decimals are counted as characters after the point: with a point as separator, "1.000" has 5
    // - 1 - 1 = 3, too many for a box showing two, although its value is a plain 1.
    const qsizetype dot = text.indexOf(box->locale().decimalPoint());
    return dot < 0 || text.size() - dot - 1 <= d->decimals();
}

}  // namespace

// cleanText comes from the editor's text and not from value(), so a refused text is read back as
// typed while the number in force stays another.
QString shown_text(const QAbstractSpinBox* box) {
    if (const QSpinBox* i = whole_box(box)) return i->cleanText();
    if (const QDoubleSpinBox* d = decimal_box(box)) return d->cleanText();
    return box->text();
}

// Written with the box's own count of decimals, so that readings taken before and after a step can
// be compared as strings. A box of neither type gives an empty string.
QString number_in_force(const QAbstractSpinBox* box) {
    if (const QSpinBox* i = whole_box(box)) return QString::number(i->value());
    if (const QDoubleSpinBox* d = decimal_box(box)) return text::fixed(d->value(), d->decimals());
    return {};
}

// Candidates are filtered by taken_whole, so the list differs by box: "-3" drops out where the
// range goes below zero. The order matters to over_boxes, which keeps the last text that remains,
// usually the pasted twenty digits.
QList<std::pair<QString, bool>> refused_texts(const QAbstractSpinBox* box) {
    QString past;
    // Widened before adding one, since a box whose maximum is 2147483647 would overflow an int;
    // here it gives 2147483648.
    if (const QSpinBox* i = whole_box(box)) past = QString::number(qint64(i->maximum()) + 1);
    else if (const QDoubleSpinBox* d = decimal_box(box)) past = QString::number(qint64(std::floor(d->maximum())) + 1);
    const std::pair<QString, bool> all[] = {{past, false},
                                            {QStringLiteral("3000000000"), false},
                                            {QStringLiteral("-3"), false},
                                            {QStringLiteral("1.000"), false},
                                            {QStringLiteral("12345678901234567890"), true}};
    QList<std::pair<QString, bool>> out;
    for (const auto& t : all) {
        if (taken_whole(box, t.first)) continue;
        bool again = false;
        // The same text can come up twice: a decimal box with a maximum of 2999999999 has
        // 3000000000 both as its own limit plus one and as the fixed candidate.
        for (const auto& o : out) again = again || o.first == t.first;
        if (!again) out << t;
    }
    return out;
}

// Steps up by one, or down when there is no room above: at 100 of 100 it gives 99. The range must
// have room for a step of one in either direction, as the lower bound is not checked.
QString whole_text(const QAbstractSpinBox* box) {
    if (const QSpinBox* i = whole_box(box)) {
        const int v = i->value() < i->maximum() ? i->value() + 1 : i->value() - 1;
        return QString::number(v);
    }
    const QDoubleSpinBox* d = decimal_box(box);
    if (!d) return {};
    const double v = d->value() + 1.0 <= d->maximum() ? d->value() + 1.0 : d->value() - 1.0;
    return text::fixed(v, d->decimals());
}

// The line is rebuilt from the box's range rather than read from the program, so comparing it with
// a tip or a label checks both the wording and the limits. Text of spaces alone is trimmed to
// nothing and gets the line for a missing amount.
QString refusal_line(const QAbstractSpinBox* box, const QString& typed) {
    QString least, most;
    if (const QSpinBox* i = whole_box(box)) {
        least = text::grouped(i->minimum());
        most = text::grouped(i->maximum());
    } else if (const QDoubleSpinBox* d = decimal_box(box)) {
        least = text::fixed(d->minimum(), d->decimals());
        most = text::fixed(d->maximum(), d->decimals());
    }
    const QString shown = typed.trimmed();
    if (shown.isEmpty())
        return render(SourceText(QStringLiteral("Miktar girilmedi: {1} ile {2} arasında bir sayı girin."), {plain(least), plain(most)}));
    return render(SourceText(QStringLiteral("'{1}' kabul edilmedi: {2} ile {3} arasında bir sayı girin."),
                             {as_given_ltr(text::shown_line(QStringView(shown))), plain(least), plain(most)}));
}

// Leaves the caret in the box, so callers can check the state before they send Tab or Enter
// themselves.
void type_into(QAbstractSpinBox* box, const QString& text, bool paste) {
    // A widget receives keyboard focus only while its window is the active one.
    if (QWidget* top = box->window(); QApplication::activeWindow() != top) {
        QApplication::setActiveWindow(top);
        settle();
    }
    // A Tab into the box, also where the window gave the focus back to it
    // already (its caret where it was left, nothing selected).
    if (box->hasFocus()) box->clearFocus();
    // Qt's spin boxes select their content when focused by Tab, so the keys that follow replace
    // the old number. A box that already has the focus would get no focus event from this call,
    // hence the clearing before it.
    box->setFocus(Qt::TabFocusReason);
    if (paste) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(box, text);
    }
}

// Climbs from the box and stops below the window, whose own name is left out. An unnamed box that
// is the second QSpinBox in a widget named "panel" gives "panel/QSpinBox[1]".
QString box_path(const QWidget* box) {
    QStringList parts;
    for (const QWidget* w = box; w && !w->isWindow(); w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            parts.prepend(w->objectName());
            continue;
        }
        const QWidget* parent = w->parentWidget();
        int index = 0;
        if (parent)
            for (const QObject* c : parent->children()) {
                // Stopping at the widget itself makes the index the number of earlier siblings of
                // exactly the same class, so the first one is 0.
                if (c == w) break;
                if (c->metaObject() == w->metaObject()) ++index;
            }
        parts.prepend(QStringLiteral("%1[%2]").arg(QString::fromLatin1(w->metaObject()->className())).arg(index));
    }
    return parts.join(u'/');
}

// Labels count only while visible and not windows, so a refusal standing in a tip alone is not
// found here. Text edits count even when hidden, and null roots are passed over.
QString shown_texts(const QList<QWidget*>& roots) {
    QStringList out;
    for (QWidget* r : roots) {
        if (!r) continue;
        // A tip is a window of its own (a child of the widget it shows at).
        for (const QLabel* l : r->findChildren<QLabel*>())
            if (l->isVisible() && !l->isWindow()) out << l->text();
        for (const QPlainTextEdit* e : r->findChildren<QPlainTextEdit*>()) out << e->toPlainText();
        for (const QTextEdit* e : r->findChildren<QTextEdit*>()) out << e->toPlainText();
    }
    return out.join(u'\n');
}

// Compares class names, so the program's box types need not be included here. A subclass with its
// own meta-object does not count.
bool is_own_box(const QAbstractSpinBox* box) {
    const QLatin1String cls(box->metaObject()->className());
    return cls == QLatin1String("orvex::NumberBox") || cls == QLatin1String("orvex::DecimalBox");
}

QString TypedWalk::all_shown(QAbstractSpinBox* box) const {
    QList<QWidget*> roots{box->window()};
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != box->window()) roots << modal;
    return shown_texts(roots) + u'\n' + (elsewhere ? elsewhere() : QString());
}

// Takes the text, the number and the count of acts before the press and compares them after it: a
// refusal must change none of them and must show its line.
void TypedWalk::act_refused(QAbstractSpinBox* box, const Action& a, const QString& at, const QString& line, bool again) {
    const QString text = shown_text(box);
    const QString number = number_in_force(box);
    const int acted = a.acted();
    // A log may hold the same line from an earlier refusal, so only a higher count after the press
    // proves that it was said anew.
    const qsizetype said = elsewhere ? elsewhere().count(line) : 0;
    a.press();
    settle();
    if (a.acted() != acted) failures << at + QStringLiteral(": the action acted on '%1'").arg(text);
    // The line stands beside the box (a label, a preview) or was said anew
    // (a message box, a log line); again, with every box refusing, it may
    // be the line of the first box the action reads.
    const QString shown = all_shown(box);
    bool ok = false;
    if (again) {
        for (auto it = kept.cbegin(); it != kept.cend() && !ok; ++it) ok = shown.contains(refusal_line(it.key(), it->text));
    } else {
        QList<QWidget*> roots{box->window()};
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != box->window()) roots << modal;
        ok = shown_texts(roots).contains(line) || (elsewhere && elsewhere().count(line) > said);
    }
    if (!ok) failures << at + QStringLiteral(": the action showed no '%1'").arg(line);
    if (shown_text(box) != text)
        failures << at + QStringLiteral(": '%1' shows '%2' after the action").arg(text, shown_text(box));
    if (number_in_force(box) != number)
        failures << at + QStringLiteral(": the action put %1 in force (was %2)").arg(number_in_force(box), number);
}

void TypedWalk::over_boxes(QWidget* root, const QString& where) {
    QList<QAbstractSpinBox*> boxes;
    // findChildren does not return the root itself, so a root that is a box is added by hand.
    if (auto* own = qobject_cast<QAbstractSpinBox*>(root)) boxes << own;
    boxes << root->findChildren<QAbstractSpinBox*>();
    for (QAbstractSpinBox* box : boxes) {
        // Boxes out of sight are passed over without entering `done`, so a later call can still
        // walk them once their page is shown. Disabled ones do enter it and are listed as skipped
        // only once.
        if (done.contains(box) || !box->isVisible() || box->visibleRegion().isEmpty()) continue;
        done.insert(box);
        const QString at = where + QStringLiteral(": ") + box_path(box);
        if (!box->isEnabled() || box->isReadOnly()) {
            skipped << at;
            continue;
        }
        if (!is_own_box(box)) failures << at + QStringLiteral(": a box of Qt's own, not the program's");
        const QString number = number_in_force(box);
        const QString saved = state ? state() : QString();
        // Every check compares with the number and save text from before the first typing, so a
        // change by any refused text shows up, not just one by the latest.
        const auto same_state = [&](const QString& text, const char* when) {
            if (number_in_force(box) != number)
                failures << at + QStringLiteral(": '%1' %2 put %3 in force (was %4)")
                                     .arg(text, QLatin1String(when), number_in_force(box), number);
            if (state && state() != saved) failures << at + QStringLiteral(": '%1' %2 changed what a save writes").arg(text, QLatin1String(when));
        };
        Kept k{at, QString(), number, false};
        for (const auto& [text, paste] : refused_texts(box)) {
            type_into(box, text, paste);
            ++typed;
            if (shown_text(box) != text) failures << at + QStringLiteral(": '%1' typed shows '%2'").arg(text, shown_text(box));
            same_state(text, "typed, the caret in the box,");
            QTest::keyClick(box, Qt::Key_Tab);
            settle();
            const QString line = refusal_line(box, text);
            if (shown_text(box) != text)
                failures << at + QStringLiteral(": '%1' left by Tab shows '%2'").arg(text, shown_text(box));
            same_state(text, "left by Tab");
            if (!QToolTip::isVisible() || QToolTip::text() != line)
                failures << at + QStringLiteral(": after Tab the tip shows '%1', not '%2'")
                                     .arg(QToolTip::isVisible() ? QToolTip::text() : QString(), line);
            // Hidden so that this tip cannot pass for the one the next text should bring up.
            QToolTip::hideText();
            if (const auto a = actions.constFind(box); a != actions.constEnd()) act_refused(box, *a, at, line, false);
            k.text = text;
            k.paste = paste;
        }
        // Its own number typed back (left by Tab: Enter would press a
        // dialog's answer), so the next box's action reads only that box's
        // text: nothing moves.
        type_into(box, number);
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
        same_state(number, "typed back");
        kept.insert(box, k);
    }
}

// `kept` holds plain pointers, so the walked boxes must live until the last pass. It is ordered by
// address and not by place on screen, and bring_to_sight must be callable, as it runs for each box
// before the typing.
void TypedWalk::leave_refused(const std::function<void(QAbstractSpinBox*)>& bring_to_sight) {
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        bring_to_sight(it.key());
        type_into(it.key(), it->text, it->paste);
        QTest::keyClick(it.key(), Qt::Key_Tab);
        settle();
    }
    QToolTip::hideText();
}

void TypedWalk::still_kept(const QString& after) {
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (shown_text(it.key()) != it->text)
            failures << it->where + QStringLiteral(" (%1): shows '%2', not '%3'").arg(after, shown_text(it.key()), it->text);
        if (number_in_force(it.key()) != it->number)
            failures << it->where + QStringLiteral(" (%1): %2 in force, not %3").arg(after, number_in_force(it.key()), it->number);
    }
}

// Needs leave_refused first: with a refused text in each box, an action that reads several may
// name another box's text, which the last argument allows.
void TypedWalk::actions_refuse_again(const QString& after, const std::function<void(QAbstractSpinBox*)>& bring_to_sight) {
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const auto a = actions.constFind(it.key());
        if (a == actions.constEnd()) continue;
        bring_to_sight(it.key());
        act_refused(it.key(), *a, it->where + QStringLiteral(" (%1)").arg(after), refusal_line(it.key(), it->text), true);
    }
}

QList<QAbstractSpinBox*> TypedWalk::take_whole(const std::function<void(QAbstractSpinBox*)>& bring_to_sight) {
    // Every box first (an action reads all its boxes), then the actions.
    QMap<QAbstractSpinBox*, bool> used;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        QAbstractSpinBox* box = it.key();
        bring_to_sight(box);
        const QString n = whole_text(box);
        const QString saved = state ? state() : QString();
        type_into(box, n);
        // whole_text never returns the number the box holds, so an early commit is visible here as
        // a change.
        if (number_in_force(box) != it->number)
            failures << it->where + QStringLiteral(": '%1' typed, the caret in the box, is in force already").arg(n);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
        QString shown = shown_text(box);
        // The box may group its digits, "1,234" for 1234, while the typed text has no separators.
        shown.remove(box->locale().groupSeparator());
        if (number_in_force(box) != n || shown != n)
            failures << it->where + QStringLiteral(": '%1' then Enter: %2 in force, '%3' shown").arg(n, number_in_force(box), shown);
        // A changed save text already counts as use; without a `state` function only an action can
        // mark the box as used.
        used[box] = state && state() != saved;
    }
    QMap<QString, bool> pressed;  // by the action's name: whether it acted
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const auto a = actions.constFind(it.key());
        if (a == actions.constEnd() || !a->acts_whole) continue;
        // Boxes that share a name share one press: the first presses, and the others take over its
        // result instead of acting a second time. An empty name is never shared, so such a box
        // gets its own press.
        if (!a->name.isEmpty() && pressed.contains(a->name)) {
            used[it.key()] = used[it.key()] || pressed[a->name];
            continue;
        }
        bring_to_sight(it.key());
        const int acted = a->acted();
        a->press();
        settle();
        const bool did = a->acted() != acted;
        if (!did) failures << it->where + QStringLiteral(": the action did not act on '%1'").arg(shown_text(it.key()));
        used[it.key()] = used[it.key()] || did;
        if (!a->name.isEmpty()) pressed[a->name] = did;
    }
    QList<QAbstractSpinBox*> unused;
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        if (!*it) unused << it.key();
    return unused;
}

}  // namespace orvex::test
