#include "ui/widgets/wrapping_check_box.h"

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

QSize WrappingCheckBox::sizeHint() const {
    // One line when there is room; the layout narrows it down to the
    // minimum, taller.
    return QCheckBox::sizeHint();
}

QSize WrappingCheckBox::minimumSizeHint() const {
    int longest = 0;
    const QFontMetrics fm = fontMetrics();
    for (const QString& word : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longest = qMax(longest, fm.horizontalAdvance(QString(word).remove(u'&')));
    return QSize(overhead().width() + longest, QCheckBox::sizeHint().height());
}

int WrappingCheckBox::heightForWidth(int width) const {
    const QSize pad = overhead();
    const int room = qMax(1, width - pad.width());
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, room, 100000), TEXT_FLAGS, text());
    return qMax(QCheckBox::sizeHint().height(), r.height() + pad.height());
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    opt.text.clear();
    p.drawControl(QStyle::CE_CheckBox, opt);
    opt.text = caption;
    const QRect area = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
    p.drawItemText(area, int(Qt::AlignLeading | Qt::AlignVCenter) | TEXT_FLAGS, opt.palette, isEnabled(), caption,
                   foregroundRole());
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace orvex
