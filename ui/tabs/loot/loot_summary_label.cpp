#include "ui/tabs/loot/loot_summary_label.h"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QtMath>
#include <algorithm>

#include "core/i18n/i18n.h"
#include "ui/window_translator.h"
#include "core/text.h"

namespace orvex {

namespace {

// The words before each figure of the summary's kept text in the current
// language: its rendering with a mark for each figure (a private-use
// character: a figure inside markup shows as one plain line, a control
// character as a blank), without its tags, with its runs of spaces
// collapsed as rich text shows them.
std::array<QString, LootSummaryLabel::PIECES> piece_texts() {
    const QString mark(QChar(0xE000));
    std::array<QString, 6> marks;
    marks.fill(mark);
    QString t = render(summary_source(marks));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    t.remove(tags);
    t.replace(spaces, QStringLiteral(" "));
    const QStringList parts = t.split(mark);
    std::array<QString, LootSummaryLabel::PIECES> out;
    for (int i = 0; i < LootSummaryLabel::PIECES && i < parts.size(); ++i) out[std::size_t(i)] = parts[i];
    return out;
}
// The figures' own colours (none: the label's text colour).
const char* const FIGURE_COLORS[LootSummaryLabel::PIECES] = {nullptr, "#38BDF8", nullptr, nullptr, "#4ADE80", "#FBBF24"};

}  // namespace

LootSummaryLabel::LootSummaryLabel(QWidget* parent) : QLabel(parent) {
    // Kept as the plain text of the label: QLabel builds no document.
    setTextFormat(Qt::PlainText);
    bold_ = font();
    bold_.setBold(true);
}

void LootSummaryLabel::set_summary(const LootSummary& s) {
    const std::array<QString, 6> f = summary_figures(s);
    for (int i = 0; i < PIECES; ++i) figures_[std::size_t(i)].text = f[std::size_t(i)];
    _measure_figures();
    set_source_text(this, summary_source(f));
}

void LootSummaryLabel::_ensure_pieces() const {
    // Laid out again after a language switch as well as a font change.
    if (pieces_ready_ && pieces_lang_ == get_language()) return;
    pieces_ready_ = true;
    pieces_lang_ = get_language();
    const std::array<QString, PIECES> texts = piece_texts();
    const QFontMetricsF fm(font());
    const QFontMetricsF bold(bold_);
    ascent_ = std::max(fm.ascent(), bold.ascent());
    descent_ = std::max(fm.descent(), bold.descent());
    for (int i = 0; i < PIECES; ++i) {
        Piece& p = pieces_[std::size_t(i)];
        p.layout = std::make_unique<QTextLayout>(texts[std::size_t(i)], font());
        p.layout->setCacheEnabled(true);
        p.layout->beginLayout();
        QTextLine line = p.layout->createLine();
        p.layout->endLayout();
        // The advance counts the trailing blank before the figure.
        p.width = line.isValid() ? line.horizontalAdvance() : 0;
        p.ascent = line.isValid() ? line.ascent() : fm.ascent();
        ascent_ = std::max(ascent_, p.ascent);
        if (line.isValid()) descent_ = std::max(descent_, line.descent());
    }
}

void LootSummaryLabel::_measure_figures() {
    const QFontMetricsF fm(bold_);
    for (Figure& fig : figures_) fig.width = fm.horizontalAdvance(fig.text);
    updateGeometry();
    update();
}

int LootSummaryLabel::_text_width() const {
    _ensure_pieces();
    qreal w = 0;
    for (int i = 0; i < PIECES; ++i) w += pieces_[std::size_t(i)].width + figures_[std::size_t(i)].width;
    return qCeil(w);
}

qreal LootSummaryLabel::_ascent() const {
    _ensure_pieces();
    return ascent_;
}

int LootSummaryLabel::_line_height() const {
    _ensure_pieces();
    return qCeil(ascent_ + descent_);
}

int LootSummaryLabel::_indent() const {
    if (indent() >= 0) return indent();
    return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

QSize LootSummaryLabel::sizeHint() const {
    // The frame and the style's padding around the line, and the indent
    // on the side the text starts.
    const QSize around = size() - contentsRect().size();
    return QSize(_text_width() + _indent(), _line_height()) + around;
}

QSize LootSummaryLabel::minimumSizeHint() const { return sizeHint(); }

void LootSummaryLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    const QRect frame = contentsRect();
    p.setClipRect(frame);
    const int indent = _indent();
    const QRect cr = layoutDirection() == Qt::RightToLeft ? frame.adjusted(0, 0, -indent, 0)
                                                           : frame.adjusted(indent, 0, 0, 0);
    const QColor text_color = palette().color(foregroundRole());
    const int width = _text_width();
    const qreal baseline = cr.top() + (cr.height() - _line_height()) / 2 + _ascent();
    qreal x = layoutDirection() == Qt::RightToLeft ? cr.right() + 1 - width : cr.left();
    p.setFont(bold_);
    for (int i = 0; i < PIECES; ++i) {
        const Piece& piece = pieces_[std::size_t(i)];
        p.setPen(text_color);
        // A layout draws its line with the top at the given point.
        piece.layout->draw(&p, QPointF(x, baseline - piece.ascent));
        x += piece.width;
        const Figure& fig = figures_[std::size_t(i)];
        p.setPen(FIGURE_COLORS[i] ? QColor(QString::fromLatin1(FIGURE_COLORS[i])) : text_color);
        p.drawText(QPointF(x, baseline), fig.text);
        x += fig.width;
    }
}

void LootSummaryLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        bold_ = font();
        bold_.setBold(true);
        pieces_ready_ = false;
        _measure_figures();
    }
    if (e->type() == QEvent::LanguageChange) {
        updateGeometry();
        update();
    }
}

}  // namespace orvex
