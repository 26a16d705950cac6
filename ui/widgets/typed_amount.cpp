#include "ui/widgets/typed_amount.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

#include "core/text.h"

namespace orvex {

namespace {

const QString KEEPER_NAME = QStringLiteral("_orvex_refused_typing");

// Sees the box's focus leave and its Enter before the box puts its last
// value back; forgets on an edit, a step, a click or the wheel.
class RefusedTyping : public QObject {
public:
    explicit RefusedTyping(QSpinBox* box) : QObject(box), box_(box) {
        setObjectName(KEEPER_NAME);
        box->installEventFilter(this);
        if (auto* edit = box->findChild<QLineEdit*>())
            connect(edit, &QLineEdit::textEdited, this, [this] { forget(); });
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        // A box being taken apart (its focus cleared as a plain widget) is
        // no spin box any more.
        if (o != box_ || !qobject_cast<QSpinBox*>(o)) return QObject::eventFilter(o, e);
        switch (e->type()) {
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

    std::optional<QString> refused() const {
        // A value set since (by a step the filter did not see) ends it too.
        if (typed_ && box_->value() != value_) return std::nullopt;
        return typed_;
    }
    void forget() { typed_.reset(); }

private:
    void keep() {
        if (box_->hasAcceptableInput()) return;
        typed_ = box_->cleanText();
        value_ = box_->value();
    }
    QSpinBox* box_;
    std::optional<QString> typed_;
    int value_ = 0;
};

RefusedTyping* keeper(const QSpinBox* box) {
    return box ? box->findChild<RefusedTyping*>(KEEPER_NAME, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void keep_refused_typing(QSpinBox* box) {
    if (box && !keeper(box)) new RefusedTyping(box);
}

std::optional<QString> refused_typing(const QSpinBox* box) {
    const RefusedTyping* k = keeper(box);
    if (!k) return std::nullopt;
    // Still in the box (no focus change has come: an inactive window, a
    // shortcut): refused as it stands.
    if (!box->hasAcceptableInput()) return box->cleanText();
    return k->refused();
}

SourceText refused_typing_line(const QSpinBox* box, const QString& typed) {
    const PlainArg least = plain(text::grouped(box->minimum()));
    const PlainArg most = plain(text::grouped(box->maximum()));
    const QString shown = typed.trimmed();
    if (shown.isEmpty()) return SourceText(QStringLiteral("Miktar girilmedi: {1} ile {2} arasında bir sayı girin."), {least, most});
    return SourceText(QStringLiteral("'{1}' kabul edilmedi: {2} ile {3} arasında bir sayı girin."),
                      {plain(text::plain_line(shown)), least, most});
}

void take_value(QSpinBox* box, int value) {
    if (RefusedTyping* k = keeper(box)) k->forget();
    box->setValue(value);
}

}  // namespace orvex
