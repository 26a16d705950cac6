#pragma once

// A label for text the server sent (a guild's or a player's name): when the
// text is wider than the label it is drawn elided at the right, and the tool
// tip shows it whole. It never asks for more than a few characters of width,
// so an outside text of any length cannot widen its page. Its text is set
// through the one text path like any label's (set_source_text); only the
// drawing differs. Interface thread only.

#include <QLabel>

namespace orvex {

class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget* parent = nullptr);
    explicit ElidingLabel(const QString& text, QWidget* parent = nullptr);

    // The text does not fit the contents rect and is drawn elided.
    bool elided() const;
    // The text as drawn now.
    QString shown_text() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace orvex
