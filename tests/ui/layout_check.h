#pragma once

// The layout check: every visible text below a widget that its widget
// cuts. A text is cut when
//  - a button, check box, radio button or group box is smaller than its
//    sizeHint() (a group box: than its minimum, which holds its title; a
//    button whose caption wraps: shorter than its height at its width, or
//    narrower than its longest word);
//  - a label's text at its ideal width (rich text laid out alone) is wider
//    than the label's contents rect, or, when the label wraps, taller at
//    the label's width than the label is;
//  - a combo box or spin box is narrower than the style's CT_ComboBox or
//    CT_SpinBox size for the text it shows now;
//  - a line edit's placeholder, shown while the edit is empty, is wider
//    than the edit's text area;
//  - a tab is narrower than its tabSizeHint(), or a tab strip's tabs need
//    more than its length (it scrolls, the last tabs behind its arrows),
//    unless its tab widget is marked "_orvex_scrolling_strip";
//  - a header section is below its CT_HeaderSection size;
//  - a menu is wider than its screen's available width.
// An ElidingLabel (ui/widgets/eliding_label.h: outside text, elided with
// the whole text in its tool tip) is not cut.
// Apart from the cut texts, sideways_scrolls() names every shown scroll
// area that scrolls sideways: a page wider than the window, a table whose
// columns pass its width.
//
// Header only: the bot's and the manager's test programs both use it.
// Interface thread only.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <cmath>
#include <vector>

#include "ui/widgets/eliding_label.h"
#include "ui/window_translator.h"

namespace orvex::test {

struct ClippedText {
    QString where;  // object path (and the tab or section it names)
    QString text;
    QSize needed;
    QSize given;
};

namespace layout_detail {

// Protected measures read through pointers to members of a derived class
// that makes them public (no object of that class is made).
struct TabBarHint : QTabBar {
    using QTabBar::tabSizeHint;
};
struct HeaderHint : QHeaderView {
    using QHeaderView::sectionSizeFromContents;
};

inline void add(std::vector<ClippedText>& out, const QWidget* w, const QString& suffix, const QString& text,
                QSize needed, QSize given) {
    out.push_back({object_path(w) + suffix, text, needed, given});
}

inline void button(std::vector<ClippedText>& out, const QAbstractButton* b) {
    if (b->text().trimmed().isEmpty()) return;
    if (b->hasHeightForWidth()) {
        // A wrapping caption: the height it takes at the button's width,
        // and its longest word.
        const int need_h = b->heightForWidth(b->width());
        const int min_w = b->minimumSizeHint().width();
        if (need_h > b->height() || min_w > b->width()) add(out, b, {}, b->text(), QSize(min_w, need_h), b->size());
        return;
    }
    const QSize hint = b->sizeHint();
    if (b->width() < hint.width() || b->height() < hint.height()) add(out, b, {}, b->text(), hint, b->size());
}

inline void group(std::vector<ClippedText>& out, const QGroupBox* g) {
    if (g->title().trimmed().isEmpty()) return;
    // The title's width is in the minimum hint (the size hint is the
    // contents' alone); what the contents would like beyond their minimum
    // (a table's rows) is theirs to scroll.
    QSize hint = g->minimumSizeHint();
    // A box whose contents wrap (its height follows its width) needs the
    // height its width takes, not the height at its narrowest.
    if (g->hasHeightForWidth() && g->width() >= hint.width())
        hint.setHeight(std::min(hint.height(), g->heightForWidth(g->width())));
    if (g->width() < hint.width() || g->height() < hint.height()) add(out, g, {}, g->title(), hint, g->size());
}

inline void label(std::vector<ClippedText>& out, const QLabel* l) {
    const QString text = l->text();
    if (text.trimmed().isEmpty() || !l->pixmap().isNull()) return;
    if (qobject_cast<const ElidingLabel*>(l) && (l->toolTip().isEmpty() || l->toolTip() == text)) return;
    // A label class of its own that draws its text itself is measured by
    // its own size hint.
    if (l->metaObject() != &QLabel::staticMetaObject && !l->wordWrap()) {
        const QSize hint = l->sizeHint();
        if (l->width() < hint.width() || l->height() < hint.height()) add(out, l, {}, text, hint, l->size());
        return;
    }
    const QRect cr = l->contentsRect();
    const int margins = 2 * l->margin() + (l->indent() > 0 ? l->indent() : 0);
    const int room = cr.width() - margins;
    const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!l->wordWrap()) {
        int ideal = 0;
        int tall = 0;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            ideal = int(std::ceil(doc.idealWidth()));
            tall = int(std::ceil(doc.size().height()));
        } else {
            const QRect r = l->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, text);
            ideal = r.width();
            tall = r.height();
        }
        if (ideal > room || tall > cr.height())
            add(out, l, {}, text, QSize(ideal + margins, tall), QSize(room + margins, cr.height()));
        return;
    }
    // Wrapping: the height the text takes at the label's width, and no word
    // wider than that width.
    const int need_h = l->heightForWidth(l->width());
    const int min_w = l->minimumSizeHint().width();
    if ((need_h > 0 && need_h > l->height()) || min_w > l->width())
        add(out, l, {}, text, QSize(min_w, need_h), l->size());
}

// The room the style gives a combo's or spin box's text against what the
// text takes: the widget is as much too narrow as the text is too wide.
inline void combo(std::vector<ClippedText>& out, const QComboBox* cb) {
    const QString text = cb->currentText();
    if (text.trimmed().isEmpty()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(cb);
    opt.editable = cb->isEditable();
    opt.frame = cb->hasFrame();
    opt.currentText = text;
    opt.currentIcon = cb->itemIcon(cb->currentIndex());
    opt.iconSize = cb->iconSize();
    opt.subControls = QStyle::SC_All;
    const QRect field = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
    int need = cb->fontMetrics().horizontalAdvance(text);
    if (!opt.currentIcon.isNull()) need += opt.iconSize.width() + 4;
    if (cb->isEditable() && cb->lineEdit()) need += 4;  // the edit's own margins
    if (need > field.width())
        add(out, cb, {}, text, QSize(cb->width() + need - field.width(), cb->height()), cb->size());
}

inline void spin(std::vector<ClippedText>& out, const QAbstractSpinBox* sb) {
    const QString text = sb->text();
    const QLineEdit* edit = sb->findChild<QLineEdit*>();
    if (text.trimmed().isEmpty() || !edit) return;
    // The edit draws the text with two pixels each side and its margins.
    const QMargins tm = edit->textMargins();
    const int room = edit->width() - 4 - tm.left() - tm.right();
    const int need = sb->fontMetrics().horizontalAdvance(text);
    if (need > room) add(out, sb, {}, text, QSize(sb->width() + need - room, sb->height()), sb->size());
}

inline void placeholder(std::vector<ClippedText>& out, const QLineEdit* e) {
    const QString text = e->placeholderText();
    if (text.trimmed().isEmpty() || !e->text().isEmpty()) return;
    if (qobject_cast<const QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<const QComboBox*>(e->parentWidget()))
        return;
    // The edit's text area as the line edit lays it out (its frame, its
    // margins and two pixels each side).
    const QMargins tm = e->textMargins();
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    const int room = e->width() - 2 * frame - tm.left() - tm.right() - 4 - e->contentsMargins().left() -
                     e->contentsMargins().right();
    int actions = 0;  // clear button and other actions take room at the side
    for (QAction* a : e->actions())
        if (a->isVisible()) actions += e->height();
    const int need = e->fontMetrics().horizontalAdvance(text);
    if (need > room - actions)
        add(out, e, QStringLiteral(" [placeholder]"), text, QSize(need + e->width() - room + actions, e->height()),
            e->size());
}

inline void tabs(std::vector<ClippedText>& out, const QTabBar* bar) {
    const auto hint = &TabBarHint::tabSizeHint;
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i) || bar->tabText(i).trimmed().isEmpty()) continue;
        const QSize need = (bar->*hint)(i);
        const QSize given = bar->tabRect(i).size();
        const bool vertical = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast ||
                              bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
        if (vertical ? given.height() < need.height() : given.width() < need.width())
            add(out, bar, QStringLiteral(" [tab %1]").arg(i), bar->tabText(i), need, given);
    }
    // A strip whose tabs need more than its length scrolls: the tabs past
    // its end hide behind the arrows. A tab widget marked as scrolling by
    // design ("_orvex_scrolling_strip": many tabs, captions whole) is not
    // cut.
    if (bar->parentWidget() && bar->parentWidget()->property("_orvex_scrolling_strip").toBool()) return;
    const bool vertical = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast ||
                          bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
    int length = 0;
    QStringList captions;
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;
        const QSize size = bar->tabRect(i).size();
        length += vertical ? size.height() : size.width();
        captions << bar->tabText(i);
    }
    const int room = vertical ? bar->height() : bar->width();
    if (length > room)
        add(out, bar, QStringLiteral(" [tab strip]"), captions.join(QStringLiteral(" | ")),
            vertical ? QSize(bar->width(), length) : QSize(length, bar->height()), bar->size());
}

inline void header(std::vector<ClippedText>& out, const QHeaderView* h) {
    if (!h->model()) return;
    const auto measure = &HeaderHint::sectionSizeFromContents;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i)) continue;
        const QString text = h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty()) continue;
        const QSize need = (h->*measure)(i);
        const int size = h->sectionSize(i);
        const bool cut = h->orientation() == Qt::Horizontal ? size < need.width() : size < need.height();
        if (cut) {
            const QSize given = h->orientation() == Qt::Horizontal ? QSize(size, h->height()) : QSize(h->width(), size);
            add(out, h, QStringLiteral(" [section %1]").arg(i), text, need, given);
        }
    }
}

inline void menu(std::vector<ClippedText>& out, const QMenu* m) {
    const QScreen* screen = m->screen() ? m->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize hint = m->sizeHint();
    const int room = screen->availableGeometry().width();
    if (hint.width() > room || m->width() > room)
        add(out, m, {}, m->title(), hint, QSize(qMin(m->width(), room), m->height()));
}

}  // namespace layout_detail

// The texts cut below `root` (root included), visible widgets only.
inline std::vector<ClippedText> clipped_texts(QWidget* root) {
    using namespace layout_detail;
    std::vector<ClippedText> out;
    if (!root || !root->isVisible()) return out;
    // Layouts asked for since the last pass of the event loop (a text
    // written by a timer just now) are done first: the check measures
    // what the next paint shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget*> all{root};
    all << root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisible()) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            button(out, b);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            group(out, g);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            label(out, l);
        } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            combo(out, cb);
        } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) {
            spin(out, sb);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            placeholder(out, e);
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            tabs(out, bar);
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            header(out, h);
        } else if (auto* m = qobject_cast<QMenu*>(w)) {
            menu(out, m);
        }
    }
    return out;
}

// The cut texts of `root` and of every visible top-level widget beside it
// (menus and dialogs open over it).
inline std::vector<ClippedText> clipped_texts_with_popups(QWidget* root) {
    std::vector<ClippedText> out = clipped_texts(root);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == root || !top->isVisible() || (root && root->isAncestorOf(top))) continue;
        const std::vector<ClippedText> more = clipped_texts(top);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// The scroll areas below `root` (root included) that scroll sideways: a
// shown area whose horizontal range is not empty, so that part of what it
// holds (a page, a table's columns, a line) stands past its right edge
// until the user scrolls. An area whose bar is turned off counts too: its
// content is cut there instead. A page area is measured as if its
// vertical bar were shown (a page grows taller with its rows). Each: where,
// the width its content takes and the room it has.
inline std::vector<ClippedText> sideways_scrolls(QWidget* root) {
    std::vector<ClippedText> out;
    if (!root || !root->isVisible()) return out;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QAbstractScrollArea*> areas = root->findChildren<QAbstractScrollArea*>();
    if (auto* self = qobject_cast<QAbstractScrollArea*>(root)) areas.prepend(self);
    for (QAbstractScrollArea* a : areas) {
        if (!a->isVisible() || !a->viewport()->isVisible()) continue;
        const QScrollBar* bar = a->horizontalScrollBar();
        int room = a->viewport()->width();
        const int over = std::max(0, bar->maximum() - bar->minimum());
        int need = over > 0 ? room + over : 0;
        // A page that fits only while it is short: once it grows a row the
        // vertical bar takes its width from the page.
        const QScrollBar* down = a->verticalScrollBar();
        if (const auto* sa = qobject_cast<const QScrollArea*>(a);
            sa && sa->widget() && sa->widgetResizable() && !down->isVisible() &&
            a->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            room -= down->sizeHint().width();
            need = std::max(need, sa->widget()->minimumSizeHint().expandedTo(sa->widget()->minimumSize()).width());
        }
        if (need > room)
            layout_detail::add(out, a, {}, QStringLiteral("scrolls sideways"), QSize(need, a->viewport()->height()),
                               QSize(room, a->viewport()->height()));
    }
    return out;
}

// One line per cut text: "where: text (needs WxH, has WxH)".
inline QStringList clipped_lines(const std::vector<ClippedText>& cut, const QString& context = {}) {
    QStringList lines;
    for (const ClippedText& c : cut)
        lines << (context.isEmpty() ? QString() : context + QStringLiteral(": ")) + c.where + QStringLiteral(": ") +
                     c.text.left(80) + QStringLiteral(" (needs %1x%2, has %3x%4)")
                                           .arg(c.needed.width())
                                           .arg(c.needed.height())
                                           .arg(c.given.width())
                                           .arg(c.given.height());
    return lines;
}

}  // namespace orvex::test
