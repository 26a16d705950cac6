#include "ui/widgets/elided_cells.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListWidgetItem>
#include <QPointer>
#include <QString>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTableWidgetItem>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidgetItem>
#include <algorithm>

#include "core/text.h"
#include "ui/outside_tip.h"
#include "ui/window_translator.h"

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

// Keeps one column of a view within its bound; lives as the view's child.
class ColumnFit : public QObject {
public:
    ColumnFit(QAbstractItemView* view, QHeaderView* header, int column, int most_chars)
        : QObject(view), view_(view), header_(header), column_(column), most_chars_(most_chars) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        view->installEventFilter(this);
        watch(view->model());
        fit();
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::Show:
            case QEvent::LanguageChange: later(); break;
            default: break;
        }
        return QObject::eventFilter(o, e);
    }

private:
    void watch(QAbstractItemModel* m) {
        if (!m) return;
        const auto refit = [this] { later(); };
        connect(m, &QAbstractItemModel::rowsInserted, this, refit);
        connect(m, &QAbstractItemModel::rowsRemoved, this, refit);
        connect(m, &QAbstractItemModel::modelReset, this, refit);
        connect(m, &QAbstractItemModel::layoutChanged, this, refit);
        connect(m, &QAbstractItemModel::dataChanged, this, refit);
    }
    // A fill writes many cells: the column is measured once, after it.
    void later() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            fit();
        });
    }
    void fit() {
        if (!view_ || !header_ || column_ >= header_->count()) return;
        const int title = header_->sectionSizeHint(column_);
        const int most = std::max(title, view_->fontMetrics().averageCharWidth() * most_chars_);
        const int want = std::clamp(view_->sizeHintForColumn(column_), title, most);
        if (header_->sectionSize(column_) != want) header_->resizeSection(column_, want);
    }
    QPointer<QAbstractItemView> view_;
    QPointer<QHeaderView> header_;
    int column_;
    int most_chars_;
    bool pending_ = false;
};

}  // namespace

void fit_column_within(QAbstractItemView* view, int column, int most_chars) {
    QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view)) header = table->horizontalHeader();
    else if (auto* tree = qobject_cast<QTreeView*>(view)) header = tree->header();
    if (!header) return;
    new ColumnFit(view, header, column, most_chars);
}

QString elided_cell_text(const QAbstractItemView* view, const QPoint& pos) {
    if (!view || !view->model()) return {};
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid()) return {};
    if (!index.data(Qt::ToolTipRole).toString().isEmpty()) return {};
    // A server's text the cell shows cut: its whole, elided or not.
    if (const QString whole = index.data(WHOLE_TEXT_ROLE).toString(); !whole.isEmpty()) return whole;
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

void set_outside_text(QTableWidgetItem* item, const QString& text, qsizetype cap) {
    if (!item) return;
    set_source_text(item, as_given(text::shown_line(text, cap)));
    item->setData(WHOLE_TEXT_ROLE, whole_for_tip(text, cap));
}

void set_outside_text(QTreeWidgetItem* item, int column, const QString& text, qsizetype cap) {
    if (!item || column < 0) return;
    set_source_text(item, column, as_given(text::shown_line(text, cap)));
    item->setData(column, WHOLE_TEXT_ROLE, whole_for_tip(text, cap));
}

void set_outside_text(QListWidgetItem* item, const QString& text, qsizetype cap) {
    if (!item) return;
    set_source_text(item, as_given(text::shown_line(text, cap)));
    item->setData(WHOLE_TEXT_ROLE, whole_for_tip(text, cap));
}

void add_outside_item(QComboBox* combo, const QString& text, const QVariant& data, qsizetype cap) {
    if (!combo) return;
    add_source_item(combo, as_given(text::shown_line(text, cap)), data);
    combo->setItemData(combo->count() - 1, whole_for_tip(text, cap), WHOLE_TEXT_ROLE);
}

namespace {

// Set on a widget whose tool tip set_outside_line wrote: only that tip goes
// when its text shows whole again.
constexpr const char* OUTSIDE_TIP_PROP = "_orvex_outside_tip";

// `text` with each outside word one plain line of at most `cap`
// characters; `cut` tells whether that left part of one out.
SourceText outside_words_within(const SourceText& text, qsizetype cap, bool& cut) {
    if (!text.has_args()) return text;
    std::vector<SourceText::Arg> args;
    args.reserve(text.args().size());
    for (const SourceText::Arg& a : text.args()) {
        if (a.is_markup()) {
            args.push_back(a);
        } else if (a.is_plain()) {
            cut = cut || text::cut_when_shown(a.plain_text(), cap);
            args.emplace_back(plain(text::shown_line(a.plain_text(), cap)));
        } else {
            args.emplace_back(outside_words_within(a.nested(), cap, cut));
        }
    }
    return text.with_args(std::move(args));
}

}  // namespace

void set_outside_line(QObject* target, const SourceText& text, qsizetype cap) {
    if (!target) return;
    bool cut = false;
    set_source_text(target, outside_words_within(text, cap, cut));
    if (cut) {
        bool whole_cut = false;
        set_source_text(target, outside_words_within(text, text::SHOWN_TIP_CHARS, whole_cut), TextRole::ToolTip);
        target->setProperty(OUTSIDE_TIP_PROP, true);
    } else if (target->property(OUTSIDE_TIP_PROP).toBool()) {
        set_source_text(target, SourceText(), TextRole::ToolTip);
        target->setProperty(OUTSIDE_TIP_PROP, QVariant());
    }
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
