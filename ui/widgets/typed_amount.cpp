#include "ui/widgets/typed_amount.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QToolTip>
#include <QValidator>

#include "core/text.h"

namespace orvex {

namespace {

const QString KEEPER_NAME = QStringLiteral("_orvex_refused_typing");
const QString WATCH_NAME = QStringLiteral("_orvex_typed_amounts");

// The box's own validator, with one change: a text it would drop (Invalid)
// stays in the line edit as unfinished, so the key or paste is kept and the
// action refuses it, never a shorter or older number in its place.
class KeepEveryKey : public QValidator {
public:
    KeepEveryKey(const QValidator* inner, QObject* parent) : QValidator(parent), inner_(inner) {}

    State validate(QString& input, int& pos) const override {
        if (!inner_) return Intermediate;
        QString copy = input;
        int at = pos;
        const State s = inner_->validate(copy, at);
        if (s == Invalid) return Intermediate;
        input = copy;
        pos = at;
        return s;
    }
    void fixup(QString& input) const override {
        if (inner_) inner_->fixup(input);
    }

private:
    QPointer<const QValidator> inner_;
};

// Selects the box's text where the program shows or focuses it, and puts
// a refused text back after Qt has put the previous value in its place.
class RefusedTyping : public QObject {
public:
    RefusedTyping(QSpinBox* box, std::function<void(const SourceText&)> say)
        : QObject(box), box_(box), say_(std::move(say)) {
        setObjectName(KEEPER_NAME);
        box->installEventFilter(this);
        if (auto* edit = box->findChild<QLineEdit*>()) {
            edit_ = edit;
            edit->setValidator(new KeepEveryKey(edit->validator(), this));
            connect(edit, &QLineEdit::textEdited, this, [this](const QString& typed) {
                // Still the value from before the key (the box takes it
                // after this signal): the one in force when typing began.
                if (!editing_) before_ = box_->value();
                editing_ = true;
                fresh_ = false;
                typed_ = typed;
                forget();
            });
        }
        connect(box, &QAbstractSpinBox::editingFinished, this, [this] { show_kept(); });
        // A value the program sets while the user is elsewhere is a new
        // default: selected, like the one the box opened with.
        connect(box, &QSpinBox::valueChanged, this, [this] {
            if (box_->hasFocus() || (edit_ && edit_->text() == typed_)) return;
            editing_ = false;
            fresh_ = true;
            box_->selectAll();
        });
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        // A box being taken apart (its focus cleared as a plain widget) is
        // no spin box any more.
        if (o != box_ || !qobject_cast<QSpinBox*>(o)) return QObject::eventFilter(o, e);
        switch (e->type()) {
            case QEvent::Show:
                fresh_ = true;
                box_->selectAll();
                break;
            case QEvent::FocusIn: {
                const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
                // A click places the caret where it lands; a window coming
                // back keeps the caret the user left, unless nothing was
                // typed since the box was shown.
                if (why == Qt::MouseFocusReason || why == Qt::PopupFocusReason) break;
                if (why == Qt::ActiveWindowFocusReason && !fresh_) break;
                box_->selectAll();
                break;
            }
            case QEvent::FocusOut: keep(); break;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(e)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter)
                    keep();
                else if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
                    forget();
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::Wheel: forget(); break;
            default: break;
        }
        return QObject::eventFilter(o, e);
    }

    void forget() { shown_.reset(); }

private:
    // Before Qt interprets the text (focus out, Enter): what does not stand
    // for a value in the box's range is kept.
    void keep() {
        const bool typing = editing_;
        editing_ = false;
        if (!edit_ || box_->hasAcceptableInput()) return;
        const bool again = shown_ == edit_->text();
        shown_ = edit_->text();
        value_ = box_->value();
        // A box taken as it changes took the numbers on the way ("1" of
        // "1.000"): the value in force when typing began comes back.
        if (say_ && typing && value_ != before_) value_ = before_;
        if (say_ && !again) say_(refused_typing_line(box_, box_->cleanText()));
    }
    // After: the kept text goes back into the box, selected, as long as no
    // value has been set since.
    void show_kept() {
        if (!shown_ || !edit_) return;
        if (say_ && box_->value() != value_) box_->setValue(value_);
        if (box_->value() != value_) {
            forget();
            return;
        }
        if (edit_->text() != *shown_) edit_->setText(*shown_);
        box_->selectAll();
    }
    QSpinBox* box_;
    std::function<void(const SourceText&)> say_;
    QPointer<QLineEdit> edit_;
    std::optional<QString> shown_;
    QString typed_;  // the line edit's text after the user's last edit
    int value_ = 0;
    int before_ = 0;        // the value when the user's typing began
    bool editing_ = false;  // typed into since the box was last left
    bool fresh_ = true;
};

RefusedTyping* keeper(const QSpinBox* box) {
    return box ? box->findChild<RefusedTyping*>(KEEPER_NAME, Qt::FindDirectChildrenOnly) : nullptr;
}

// The line of a box no action reads, shown where the box stands.
void tip_at(QSpinBox* box, const SourceText& why) {
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), text::shown_line(render(why), text::SHOWN_TIP_CHARS),
                       box);
}

// Puts every spin box under watch as it is polished (before its first
// show), so a box made by any page or dialog of the program is one.
class TypedAmounts : public QObject {
public:
    explicit TypedAmounts(QApplication* app) : QObject(app) {
        setObjectName(WATCH_NAME);
        app->installEventFilter(this);
        for (QWidget* w : QApplication::allWidgets()) watch(w);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Polish && o->isWidgetType()) watch(static_cast<QWidget*>(o));
        return QObject::eventFilter(o, e);
    }

private:
    static void watch(QWidget* w) {
        auto* box = qobject_cast<QSpinBox*>(w);
        if (!box) return;
        QPointer<QSpinBox> at(box);
        keep_refused_typing(box, [at](const SourceText& why) {
            if (at) tip_at(at, why);
        });
    }
};

}  // namespace

QObject* install_typed_amounts(QApplication* app) {
    if (!app) return nullptr;
    if (auto* there = app->findChild<TypedAmounts*>(WATCH_NAME, Qt::FindDirectChildrenOnly)) return there;
    return new TypedAmounts(app);
}

void keep_refused_typing(QSpinBox* box, std::function<void(const SourceText&)> on_refused) {
    if (box && !keeper(box)) new RefusedTyping(box, std::move(on_refused));
}

std::optional<QString> refused_typing(const QSpinBox* box) {
    // The box shows what it checks: a text kept after Qt put the previous
    // value back is in the box again by now.
    if (!box || box->hasAcceptableInput()) return std::nullopt;
    return box->cleanText();
}

SourceText refused_typing_line(const QSpinBox* box, const QString& typed) {
    const PlainArg least = plain(text::grouped(box->minimum()));
    const PlainArg most = plain(text::grouped(box->maximum()));
    const QString shown = typed.trimmed();
    if (shown.isEmpty()) return SourceText(QStringLiteral("Miktar girilmedi: {1} ile {2} arasında bir sayı girin."), {least, most});
    return SourceText(QStringLiteral("'{1}' kabul edilmedi: {2} ile {3} arasında bir sayı girin."),
                      {as_given_ltr(text::shown_line(QStringView(shown))), least, most});
}

std::optional<SourceText> refused_typing_line(std::initializer_list<const QSpinBox*> boxes) {
    for (const QSpinBox* box : boxes) {
        if (const std::optional<QString> typed = refused_typing(box)) return refused_typing_line(box, *typed);
    }
    return std::nullopt;
}

void take_value(QSpinBox* box, int value) {
    if (RefusedTyping* k = keeper(box)) k->forget();
    box->setValue(value);
}

}  // namespace orvex
