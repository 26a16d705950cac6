/*
 * Makes a hidden error label and, when a refusal is written on it, shows it and resizes its window
 * to the height the layout asks for. Making the label also puts one event filter on the window,
 * marked by a dynamic property so that further labels in the same window add no second one. From
 * then on each layout request of that window runs the same measure.
 */
#include "ui/widgets/refusal_line.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

#include "core/theme/theme_colors.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

const char* const HOLDS_LINES = "_orvex_holds_lines";

// Grows the window at each layout request (a line written since wraps onto
// more lines: the refusal, a preview beside it), once its layout has
// taken the change in.
class HoldsLines : public QObject {
public:
    explicit HoldsLines(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == window_ && e->type() == QEvent::LayoutRequest) grow_to_hold(window_);
        return QObject::eventFilter(o, e);
    }

private:
    QWidget* window_;
};

void hold_lines(QWidget* window) {
    if (!window || window->property(HOLDS_LINES).toBool()) return;
    window->setProperty(HOLDS_LINES, true);
    new HoldsLines(window);
}

void fit_to(QLabel* line) {
    line->show();
    grow_to_hold(line->window());
}

}  // namespace

QLabel* new_refusal_line(QWidget* parent, const QString& name, QSpinBox* box) {
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(QLatin1String(ERROR_TEXT)));
    line->hide();
    // The window is looked up here, once, so `parent` should already sit in the window that will
    // show the line.
    hold_lines(parent ? parent->window() : nullptr);
    if (box) {
        QPointer<QLabel> at(line);
        const auto hide = [at] {
            if (at) at->hide();
        };
        QObject::connect(box, &QSpinBox::valueChanged, line, hide);
        // Typing can change the text and leave the value as it was, so the inner edit is watched
        // too.
        if (auto* edit = box->findChild<QLineEdit*>()) QObject::connect(edit, &QLineEdit::textEdited, line, hide);
    }
    return line;
}

void show_refusal(QLabel* line, const SourceText& why) {
    if (!line) return;
    set_source_text(line, why);
    fit_to(line);
}

void show_refusal(QLabel* line, const QString& shown) {
    if (!line) return;
    line->setText(shown);
    fit_to(line);
}

void grow_to_hold(QWidget* window) {
    QLayout* l = window ? window->layout() : nullptr;
    if (!l || !window->isVisible()) return;
    // Settles pending layout changes first, or the height below could be that of the old text.
    l->activate();
    const int width = window->width();
    // Wrapped text needs more height the narrower it is: a window 300 high that needs 340 grows to
    // 340, one that needs 280 stays.
    const int need = l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalSizeHint().height();
    if (need > window->height()) window->resize(width, need);
}

}  // namespace orvex
