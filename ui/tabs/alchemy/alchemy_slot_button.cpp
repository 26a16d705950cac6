/*
 * Builds one finished item tile and wraps the text of its tool tip. The constructor does all the
 * work in a single pass: icon or "?", colours for the plain or selected look, then up to three
 * corner badges made by one helper and placed by their measured size. The class keeps no data of
 * its own; the badge labels, as child widgets, are the record that the text getter reads back.
 */
#include "ui/tabs/alchemy/alchemy_slot_button.h"

#include <QLabel>

#include "ui/window_translator.h"

namespace orvex {

// Index 0 is a filler, so a degree is its own index: degree 4 reads "IV".
const char* const _AlchemySlotButton::ROMAN[14] = {"",  "I",  "II",  "III", "IV", "V",   "VI",
                                                   "VII", "VIII", "IX", "X",   "XI", "XII", "XIII"};

QString plain_tooltip(const QString& text) {
    // An empty text has to stay empty, because the paragraph wrapped around it would count as a
    // tool tip.
    if (text.isEmpty()) return text;
    // Escaping comes before the line breaks are put in; the other way round the break tags would
    // be escaped too and show as text.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

_AlchemySlotButton::_AlchemySlotButton(const QPixmap& pix, int plus, int qty, const QString& border_col, bool selected,
                                       const QString& tooltip, QWidget* parent, int stone_degree)
    : QToolButton(parent) {
    setProperty(NO_I18N_PROP, true);
    // Fixed before the badges are made, since they are placed from width() and height(). A plus
    // badge 20 px wide lands at x = 56 - 20 - 3 = 33.
    setFixedSize(56, 56);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tooltip);
    if (!pix.isNull()) {
        setIcon(QIcon(pix));
        setIconSize(QSize(40, 40));
    } else {
        setText(QStringLiteral("?"));
    }
    const QString bg = selected ? QStringLiteral("#13294B") : QStringLiteral("#0A1020");
    const QString bc = selected ? QStringLiteral("#38BDF8") : border_col;
    const QString bw = selected ? QStringLiteral("2px") : QStringLiteral("1px");
    setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: %2 solid %3; border-radius: 8px; "
                                 "color: #CBD5E1; font-weight: bold; } "
                                 "QToolButton:hover { background-color: #162544; border: 2px solid #38BDF8; }")
                      .arg(bg, bw, bc));
    // The badges' chips are opaque: a see-through chip takes the icon's
    // colours under it, which the light look cannot weigh its text against.
    if (stone_degree >= 1 && stone_degree <= 13) {
        QWidget* b = badge(QString::fromLatin1(ROMAN[stone_degree]),
                           "background: #0F172A; color: #FEF08A; font-size: 9px; font-weight: 900; "
                           "padding: 0px 3px; border-radius: 3px; border: none;");
        b->move(3, 2);
    }
    if (plus > 0) {
        QWidget* b = badge(QStringLiteral("+") + QString::number(plus),
                           "background: #0F172A; color: #FACC15; font-size: 10px; font-weight: bold; "
                           "padding: 0px 3px; border-radius: 3px; border: none;");
        b->move(width() - b->width() - 3, 2);
    }
    if (qty > 1) {
        QWidget* b = badge(QString::number(qty),
                           "background: #0F172A; color: #E2E8F0; font-size: 10px; font-weight: bold; "
                           "padding: 0px 3px; border-radius: 3px; border: none;");
        b->move(width() - b->width() - 3, height() - b->height() - 2);
    }
}

QWidget* _AlchemySlotButton::badge(const QString& text, const char* sheet) {
    auto* l = new QLabel(text, this);
    l->setProperty(NO_I18N_PROP, true);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setStyleSheet(QString::fromLatin1(sheet));
    // Must follow the style sheet, whose font and padding change the size; the caller places the
    // badge by the size set here.
    l->adjustSize();
    return l;
}

QStringList _AlchemySlotButton::badge_texts() const {
    QStringList out;
    for (QObject* c : children())
        if (auto* l = qobject_cast<QLabel*>(c)) out << l->text();
    return out;
}

}  // namespace orvex
