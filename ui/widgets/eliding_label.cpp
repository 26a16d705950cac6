#include "ui/widgets/eliding_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include "core/text.h"
#include "ui/outside_tip.h"
#include "ui/widgets/window_direction.h"

namespace orvex {

namespace {
// What the label asks for at least: the ellipsis and a few characters.
constexpr int MIN_CHARS = 6;
}  // namespace

ElidingLabel::ElidingLabel(QWidget* parent) : ElidingLabel(QString(), parent) {}

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);  // outside text is never markup
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

bool ElidingLabel::elided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * margin();
}

QString ElidingLabel::shown_text() const {
    if (!elided()) return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, contentsRect().width() - 2 * margin()));
}

QSize ElidingLabel::minimumSizeHint() const {
    const QSize full = QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    const int few = fontMetrics().averageCharWidth() * MIN_CHARS + 2 * margin() + m.left() + m.right();
    return QSize(qMin(full.width(), few), full.height());
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
    if (textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()))) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    // In the window's direction, as every label; the elided run keeps the
    // start of the text, so it stands at the leading edge whatever the
    // label's own alignment.
    if (!elided()) draw_label_text(*this, p, text());
    else draw_label_text(*this, p, shown_text(), (alignment() & Qt::AlignVertical_Mask) | Qt::AlignLeading);
}

bool ElidingLabel::event(QEvent* event) {
    // A label with a tool tip of its own shows that one.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The whole text is outside words (a guild's name): a tip reads what
        // looks like markup as markup, so it goes as one escaped line.
        if (elided())
            QToolTip::showText(help->globalPos(), plain_tip(text::shown_line(text(), text::SHOWN_TIP_CHARS)), this);
        else QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

}  // namespace orvex
