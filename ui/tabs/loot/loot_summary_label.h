#pragma once

// The pick-up filter's summary line. It looks like a rich-text label of
// `summary_source` in the current language (the figures bold, two of them
// coloured) and keeps that text as its `text()`, but it never lays that
// text out: the fixed pieces
// (with their emoji, whose colour glyphs are decoded on every layout) are
// laid out once per font, when first needed, and only the changing figures
// are measured again.

#include <QLabel>
#include <QTextLayout>
#include <array>
#include <memory>

#include "ui/tabs/loot/loot_filter.h"

namespace orvex {

class LootSummaryLabel : public QLabel {
    Q_OBJECT
public:
    explicit LootSummaryLabel(QWidget* parent = nullptr);

    // Keeps the line's text on the text path (the window's language pass
    // renders `text()` anew); the pieces follow the current language when
    // next measured or painted.
    void set_summary(const LootSummary& s);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int PIECES = 6;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Lays the pieces out when the font changed since (or they never were).
    void _ensure_pieces() const;
    void _measure_figures();
    int _text_width() const;
    // The line's ascent and height over the pieces (their emoji may stand
    // higher than the font) and the bold figures.
    qreal _ascent() const;
    int _line_height() const;
    // The label's indent as QLabel takes it: its own, else half an "x"
    // inside a frame.
    int _indent() const;

    struct Piece {
        std::unique_ptr<QTextLayout> layout;
        qreal width = 0;
        qreal ascent = 0;
    };
    struct Figure {
        QString text;
        qreal width = 0;
    };
    mutable std::array<Piece, PIECES> pieces_;
    mutable bool pieces_ready_ = false;
    mutable QString pieces_lang_;  // the language the pieces were laid out in
    mutable qreal ascent_ = 0;
    mutable qreal descent_ = 0;
    std::array<Figure, PIECES> figures_;
    QFont bold_;
};

}  // namespace orvex
