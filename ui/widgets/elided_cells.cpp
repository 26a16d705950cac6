#include "ui/widgets/elided_cells.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPointer>
#include <QString>
#include <QStyleOptionViewItem>
#include <QToolTip>

#include "core/text.h"
#include "ui/outside_tip.h"

namespace orvex {

namespace {

constexpr const char* TIPPED_PROP = "_orvex_elided_tips";

// Shows the whole text of an elided cell; lives as the viewport's child.
class ElidedTip : public QObject {
public:
    ElidedTip(QAbstractItemView* view) : QObject(view->viewport()), view_(view) {
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::ToolTip || !view_ || o != view_->viewport()) return QObject::eventFilter(o, e);
        auto* help = static_cast<QHelpEvent*>(e);
        const QString whole = elided_cell_text(view_, help->pos());
        if (whole.isEmpty()) return QObject::eventFilter(o, e);  // the view's own tip, if any
        // The cell's text is data, often a server's name: a tip reads text
        // that merely looks like markup as markup (a heading, an image
        // loaded from a path it names), so it goes escaped.
        QToolTip::showText(help->globalPos(), plain_tip(whole), view_->viewport(),
                           view_->visualRect(view_->indexAt(help->pos())));
        return true;
    }

private:
    QPointer<QAbstractItemView> view_;
};

}  // namespace

QString elided_cell_text(const QAbstractItemView* view, const QPoint& pos) {
    if (!view || !view->model()) return {};
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid()) return {};
    if (!index.data(Qt::ToolTipRole).toString().isEmpty()) return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return {};
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    if (!delegate) return {};
    QStyleOptionViewItem opt;
    opt.initFrom(view->viewport());
    opt.font = view->font();
    opt.fontMetrics = view->fontMetrics();
    opt.decorationSize = view->iconSize();
    opt.rect = view->visualRect(index);
    opt.features = QStyleOptionViewItem::HasDisplay;
    // The width the delegate asks for the text against the column's. A
    // cell may hold a server's name: the tip shows it as one plain line, at
    // most a tip's bound of it.
    return delegate->sizeHint(opt, index).width() > opt.rect.width()
               ? text::shown_line(text, text::SHOWN_TIP_CHARS)
               : QString();
}

void tip_elided_cells(QAbstractItemView* view) {
    if (!view || view->property(TIPPED_PROP).toBool()) return;
    view->setProperty(TIPPED_PROP, true);
    new ElidedTip(view);
}

void tip_all_elided_cells(QWidget* root) {
    if (!root) return;
    if (auto* self = qobject_cast<QAbstractItemView*>(root)) tip_elided_cells(self);
    for (QAbstractItemView* v : root->findChildren<QAbstractItemView*>()) tip_elided_cells(v);
}

}  // namespace orvex
