#pragma once

// A check box whose caption wraps onto further lines when its row is
// narrower than the caption: its narrowest width is the indicator and the
// caption's longest word, its height follows its width. For the long
// captions of the settings pages, so that a language with longer words
// keeps the whole sentence. A plain QCheckBox otherwise (its text, state,
// signals and text path are the same). Interface thread only.

#include <QCheckBox>

namespace orvex {

class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrappingCheckBox(QWidget* parent = nullptr);
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    // The check box's room beside its caption (indicator, spacing, frame).
    QSize overhead() const;
    // The width the caption's lines break at in a box `width` wide; the
    // measures and the paint share it.
    int caption_room(int width) const;
    // Kept free beside a right-to-left caption's lines (see the .cpp).
    int rtl_slack() const;
};

}  // namespace orvex
