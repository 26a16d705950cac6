#include "ui/widgets/wrapping_check_box.h"

#include <QEvent>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace orvex {

namespace {
constexpr int TEXT_FLAGS = Qt::TextWordWrap | Qt::TextShowMnemonic;
}

WrappingCheckBox::WrappingCheckBox(QWidget* parent) : WrappingCheckBox(QString(), parent) {}

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Minimum);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

QSize WrappingCheckBox::overhead() const {
    const QSize one = QCheckBox::sizeHint();
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    return QSize(qMax(0, one.width() - text.width()), qMax(0, one.height() - text.height()));
}

// Qt breaks a right-to-left line as if the blank that ends it took no room,
// then draws that blank beside the text at the aligned edge: a line that
// just fits stands a blank's width past the far edge, its first letters
// cut. A right-to-left caption keeps a blank's width free for it.
int WrappingCheckBox::rtl_slack() const {
    return layoutDirection() == Qt::RightToLeft ? fontMetrics().horizontalAdvance(u' ') : 0;
}

int WrappingCheckBox::caption_room(int width) const { return qMax(1, width - overhead().width() - rtl_slack()); }

QSize WrappingCheckBox::sizeHint() const {
    // One line when there is room; the layout narrows it down to the
    // minimum, taller.
    return QCheckBox::sizeHint() + QSize(rtl_slack(), 0);
}

QSize WrappingCheckBox::minimumSizeHint() const {
    int longest = 0;
    const QFontMetrics fm = fontMetrics();
    for (const QString& word : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longest = qMax(longest, fm.horizontalAdvance(QString(word).remove(u'&')));
    return QSize(overhead().width() + rtl_slack() + longest, QCheckBox::sizeHint().height());
}

int WrappingCheckBox::heightForWidth(int width) const {
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, caption_room(width), 100000), TEXT_FLAGS, text());
    return qMax(QCheckBox::sizeHint().height(), r.height() + overhead().height());
}

void WrappingCheckBox::changeEvent(QEvent* event) {
    QCheckBox::changeEvent(event);
    // Right to left its measures take a blank more.
    if (event->type() == QEvent::LayoutDirectionChange) updateGeometry();
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    opt.text.clear();
    p.drawControl(QStyle::CE_CheckBox, opt);
    opt.text = caption;
    // The caption's lines break where the measures broke them, at its
    // leading side.
    QRect area = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
    const int room = qMin(area.width(), caption_room(width()));
    if (layoutDirection() == Qt::RightToLeft)
        area.setLeft(area.right() + 1 - room);
    else
        area.setWidth(room);
    p.drawItemText(area, int(Qt::AlignLeading | Qt::AlignVCenter) | TEXT_FLAGS, opt.palette, isEnabled(), caption,
                   foregroundRole());
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace orvex
