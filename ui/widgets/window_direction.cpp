/*
 * Makes line views and plain labels follow the window's layout direction through one event filter
 * on the application. Views are handled by state: their document's default text option is
 * rewritten on polish and on changes of direction or read-only. Labels are handled at paint time:
 * when laid_here finds that Qt would choose another direction, the filter draws frame and text
 * itself and swallows the event. Properties on the widgets carry what must be remembered between
 * events.
 */
#include "ui/widgets/window_direction.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextEdit>

namespace orvex {

namespace {

// Names the filter object, which is how a second install finds the first.
constexpr const char* FILTER_NAME = "_orvex_window_direction";
// Set on a line view whose document option this filter wrote.
constexpr const char* LINES_SET_PROPERTY = "_orvex_lines_follow_window";
// Set on a label laid in the window's direction whatever its letters.
constexpr const char* ALWAYS_PROPERTY = "_orvex_window_direction_always";

// Null for a widget that is no line view, and `read_only` is then left as the caller set it.
QTextDocument* lines_of(const QWidget* w, bool* read_only) {
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
        *read_only = p->isReadOnly();
        return p->document();
    }
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) {
        *read_only = t->isReadOnly();
        return t->document();
    }
    return nullptr;
}

// Left to right gives AlignLeft and right to left AlignRight, both with AlignAbsolute added by
// visualAlignment.
Qt::Alignment leading_edge(Qt::LayoutDirection dir) {
    // Absolute: the plain-text layout would otherwise mirror a line whose
    // first letter runs the other way.
    return QStyle::visualAlignment(dir, Qt::AlignLeading);
}

void follow_in_lines(QWidget* w) {
    bool read_only = false;
    QTextDocument* doc = lines_of(w, &read_only);
    if (!doc) return;
    QTextOption o = doc->defaultTextOption();
    if (read_only) {
        const Qt::LayoutDirection dir = w->layoutDirection();
        // Setting the option lays the whole document out again, so a view that already matches is
        // left alone.
        if (o.textDirection() == dir && o.alignment() == leading_edge(dir)) return;
        o.setTextDirection(dir);
        o.setAlignment(leading_edge(dir));
        w->setProperty(LINES_SET_PROPERTY, true);
    } else {
        // Made editable again: what is typed takes its own direction.
        if (!w->property(LINES_SET_PROPERTY).toBool()) return;
        // Only a view marked by the read-only branch gets here, so an editor's own option is never
        // overwritten.
        o.setTextDirection(Qt::LayoutDirectionAuto);
        o.setAlignment(Qt::AlignLeft);
        w->setProperty(LINES_SET_PROPERTY, false);
    }
    doc->setDefaultTextOption(o);
}

// A label Qt would lay out in its text's direction where the window's
// differs: a plain text without a text control (rich text and selectable
// labels have one and draw through it), a QLabel itself (a subclass
// paints itself).
bool laid_here(const QLabel* l) {
    // Compares the exact meta object, so a subclass is told apart only when it declares Q_OBJECT.
    if (l->metaObject() != &QLabel::staticMetaObject) return false;
    const QString& t = l->text();
    if (t.isEmpty()) return false;
    if (l->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) return false;
    const Qt::TextFormat f = l->textFormat();
    if (f == Qt::RichText || f == Qt::MarkdownText || (f == Qt::AutoText && Qt::mightBeRichText(t))) return false;
    // isRightToLeft goes by the first strong letter and is false without one: "123" in a
    // right-to-left window is drawn here, in a left-to-right one by Qt.
    return t.isRightToLeft() != (l->layoutDirection() == Qt::RightToLeft);
}

// QFrame::drawFrame, from what the frame tells of itself.
void draw_label_frame(QLabel& l, QPainter& p) {
    QStyleOptionFrame opt;
    opt.initFrom(&l);
    const int shape = l.frameStyle() & QFrame::Shape_Mask;
    const int shadow = l.frameStyle() & QFrame::Shadow_Mask;
    opt.frameShape = QFrame::Shape(int(opt.frameShape) | shape);
    opt.rect = l.frameRect();
    // The line shapes and panels take their own line widths; the other shapes have only the total
    // frame width to give.
    switch (shape) {
        case QFrame::Box:
        case QFrame::HLine:
        case QFrame::VLine:
        case QFrame::StyledPanel:
        case QFrame::Panel:
            opt.lineWidth = l.lineWidth();
            opt.midLineWidth = l.midLineWidth();
            break;
        default:
            opt.lineWidth = l.frameWidth();
            break;
    }
    if (shadow == QFrame::Sunken) opt.state |= QStyle::State_Sunken;
    else if (shadow == QFrame::Raised) opt.state |= QStyle::State_Raised;
    l.style()->drawControl(QStyle::CE_ShapedFrame, &opt, &p, &l);
}

class WindowDirectionFilter : public QObject {
public:
    explicit WindowDirectionFilter(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(FILTER_NAME)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Paint:
                // Seen before the label gets the event; returning true keeps QLabel from painting
                // its own text over this one.
                if (auto* l = qobject_cast<QLabel*>(watched); l && laid_here(l)) {
                    QPainter p(l);
                    draw_label_frame(*l, p);
                    draw_label_text(*l, p, l->text());
                    return true;
                }
                break;
            case QEvent::Polish:
            case QEvent::LayoutDirectionChange:
            case QEvent::ReadOnlyChange:
                if (watched->isWidgetType()) {
                    auto* w = static_cast<QWidget*>(watched);
                    follow_in_lines(w);
                    // A new direction can change laid_here's answer, so the label is painted
                    // again.
                    if (event->type() == QEvent::LayoutDirectionChange && qobject_cast<QLabel*>(w)) w->update();
                }
                break;
            default:
                break;
        }
        // Polish and the change events go on to the widget, which still needs them.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void follow_window_direction() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication nothing is installed, and a later call can still do it.
    if (!app || app->findChild<QObject*>(QLatin1String(FILTER_NAME), Qt::FindDirectChildrenOnly)) return;
    app->installEventFilter(new WindowDirectionFilter(app));
    // Views polished before the install would get no further event to set them. Labels need no
    // such step, as they are judged at each paint.
    for (QWidget* w : QApplication::allWidgets()) follow_in_lines(w);
}

Qt::LayoutDirection label_text_direction(const QString& text, Qt::LayoutDirection window) {
    const bool rtl = window == Qt::RightToLeft;
    // One letter of the window's direction anywhere decides. In a right-to-left window "Demo1"
    // followed by an Arabic word is laid right to left, while "[GM]Hero" holds no such letter and
    // falls to its own direction, left to right.
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (rtl ? (d == QChar::DirR || d == QChar::DirAL) : d == QChar::DirL) return window;
    }
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void draw_label_text(QLabel& label, QPainter& painter, const QString& text, Qt::Alignment alignment) {
    const Qt::LayoutDirection window = label.layoutDirection();
    const Qt::LayoutDirection dir =
        label.property(ALWAYS_PROPERTY).toBool() ? window : label_text_direction(text, window);
    const int margin = label.margin();
    QRect r = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    // Aligned by the window's direction, not the text's: a Latin name laid left to right still
    // stands at the right edge of an Arabic window.
    int flags = int(QStyle::visualAlignment(window, alignment));
    // The indent as QLabel takes it: half an "x" inside a frame unless set.
    int indent = label.indent();
    // With an "x" 8 pixels wide and a margin of 2 the indent is 8 / 2 - 2 = 2. An unset indent
    // without a frame stays negative and moves nothing.
    if (indent < 0 && label.frameWidth()) indent = label.fontMetrics().horizontalAdvance(u'x') / 2 - margin;
    if (indent > 0) {
        if (flags & Qt::AlignLeft) r.setLeft(r.left() + indent);
        if (flags & Qt::AlignRight) r.setRight(r.right() - indent);
        if (flags & Qt::AlignTop) r.setTop(r.top() + indent);
        if (flags & Qt::AlignBottom) r.setBottom(r.bottom() - indent);
    }
    // Forced, since the text layout would otherwise go by the first strong letter again.
    flags |= dir == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    if (label.wordWrap()) flags |= Qt::TextWordWrap;
    QStyleOption opt;
    opt.initFrom(&label);
    // Without a buddy an "&" is an ordinary character and is drawn as written.
    if (label.buddy() && text.contains(u'&')) {
        flags |= Qt::TextShowMnemonic;
        if (!label.style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, &label)) flags |= Qt::TextHideMnemonic;
    }
    label.style()->drawItemText(&painter, r, flags, opt.palette, label.isEnabled(), text, label.foregroundRole());
}

void draw_label_text(QLabel& label, QPainter& painter, const QString& text) {
    draw_label_text(label, painter, text, label.alignment());
}

void lay_in_window_direction(QLabel* label) {
    // Read at the next paint and asks for none itself, so it belongs before the label is first
    // shown.
    if (label) label->setProperty(ALWAYS_PROPERTY, true);
}

bool lines_follow_window(const QWidget* w) {
    bool read_only = false;
    const QTextDocument* doc = lines_of(w, &read_only);
    if (!doc) return false;
    const QTextOption o = doc->defaultTextOption();
    // Compares with the same leading_edge that follow_in_lines writes, absolute flag included; a
    // plain AlignRight would not match.
    return o.textDirection() == w->layoutDirection() && o.alignment() == leading_edge(w->layoutDirection());
}

}  // namespace orvex
