#include "ui/widgets/text_fit.h"

#include <QAbstractItemModel>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>

#include "ui/page_sight.h"
#include "ui/widgets/elided_cells.h"

namespace orvex {

namespace {

constexpr const char* FITTING_PROP = "_orvex_sections_fit";
// The minimum width the fit gave a table or a line edit (to lower it again
// when the texts get shorter, never below what the code set).
constexpr const char* FIT_MIN_PROP = "_orvex_fit_min";
constexpr const char* CODE_MIN_PROP = "_orvex_code_min";

void refit(QWidget* w);

// Measures a fitted widget again once its style sheet is polished anew (a
// sheet's min-width puts the sheet's own minimum back at each polish: the
// light look's restyle after a page's first show would leave a combo
// narrower than its longest item). Lives as the widget's child.
class RefitOnRestyle : public QObject {
public:
    explicit RefitOnRestyle(QWidget* w) : QObject(w), widget_(w) { w->installEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget_ && e->type() == QEvent::StyleChange && !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                if (widget_) refit(widget_);
            });
        }
        return QObject::eventFilter(o, e);
    }

private:
    QPointer<QWidget> widget_;
    bool pending_ = false;
};

// Sets `w`'s minimum width to `need`, or back to what the code had set when
// that is more; a maximum below it is raised. From the first fit on, a new
// polish of its sheet measures it again.
void fit_minimum_width(QWidget* w, int need) {
    if (!w->property(CODE_MIN_PROP).isValid()) {
        w->setProperty(CODE_MIN_PROP, w->minimumWidth());
        new RefitOnRestyle(w);
    }
    const int want = qMax(need, w->property(CODE_MIN_PROP).toInt());
    if (w->maximumWidth() < want) w->setMaximumWidth(want);
    if (w->minimumWidth() != want) w->setMinimumWidth(want);
    w->setProperty(FIT_MIN_PROP, want);
}

// Watches one header; lives as its child.
class SectionFit : public QObject {
public:
    explicit SectionFit(QHeaderView* header) : QObject(header), header_(header) {
        header->installEventFilter(this);
        connect(header, &QHeaderView::sectionResized, this, [this] { refit(); });
        connect(header, &QHeaderView::sectionCountChanged, this, [this] { refit(); });
        watch_model();
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::Show:
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::LanguageChange:
            case QEvent::Polish:
                watch_model();
                refit();
                break;
            default: break;
        }
        return QObject::eventFilter(o, e);
    }

private:
    void watch_model() {
        QAbstractItemModel* m = header_ ? header_->model() : nullptr;
        if (m == model_) return;
        if (model_) disconnect(model_, nullptr, this, nullptr);
        model_ = m;
        if (m) {
            connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { refit(); });
            connect(m, &QAbstractItemModel::modelReset, this, [this] { refit(); });
        }
    }
    void refit() {
        if (busy_ || !header_) return;
        busy_ = true;
        fit_sections(header_);
        busy_ = false;
    }
    QPointer<QHeaderView> header_;
    QPointer<QAbstractItemModel> model_;
    bool busy_ = false;
};

}  // namespace

bool fit_sections(QHeaderView* header) {
    if (!header || !header->model()) return false;
    bool changed = false;
    bool stretched_cut = false;
    int total = 0;  // every section at least at its title
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) continue;
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(i);
        const int need = header->sectionSizeHint(i);
        total += qMax(need, mode == QHeaderView::Stretch ? 0 : header->sectionSize(i));
        if (mode == QHeaderView::Stretch) {
            stretched_cut = stretched_cut || header->sectionSize(i) < need;
            continue;
        }
        if (mode != QHeaderView::Interactive && mode != QHeaderView::Fixed) continue;
        if (need > 0 && header->sectionSize(i) < need) {
            header->resizeSection(i, need);
            changed = true;
        }
    }
    // A stretched section takes only the room left: the table as a whole
    // must leave it its title.
    auto* view = qobject_cast<QAbstractItemView*>(header->parentWidget());
    if (view && header->orientation() == Qt::Horizontal && (stretched_cut || view->property(FIT_MIN_PROP).isValid())) {
        int around = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
        for (QHeaderView* h : view->findChildren<QHeaderView*>(QString(), Qt::FindDirectChildrenOnly))
            if (h->orientation() == Qt::Vertical && h->isVisible()) around += h->width();
        fit_minimum_width(view, total + around);
    }
    return changed;
}

void keep_sections_fitting(QHeaderView* header) {
    if (!header || header->property(FITTING_PROP).toBool()) return;
    header->setProperty(FITTING_PROP, true);
    new SectionFit(header);
    fit_sections(header);
}

void keep_all_sections_fitting(QWidget* root) {
    if (!root) return;
    for (QHeaderView* h : root->findChildren<QHeaderView*>())
        if (h->orientation() == Qt::Horizontal && !styling_held(h)) keep_sections_fitting(h);
}

void follow_combo_contents(QWidget* root) {
    if (!root) return;
    for (QComboBox* c : root->findChildren<QComboBox*>()) {
        if (c->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow)
            c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // A layout short of room may take a combo down to its minimum hint,
        // below its text: its measure is its least width.
        QSizePolicy p = c->sizePolicy();
        if (p.horizontalPolicy() == QSizePolicy::Preferred) p.setHorizontalPolicy(QSizePolicy::Minimum);
        else if (p.horizontalPolicy() == QSizePolicy::Expanding) p.setHorizontalPolicy(QSizePolicy::MinimumExpanding);
        c->setSizePolicy(p);
    }
}

namespace {

void fit_combo(QComboBox* c) {
    c->ensurePolished();
    if (c->isEditable() || c->count() == 0) return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    opt.rect = QRect(0, 0, 1000, qMax(c->height(), c->sizeHint().height()));
    const int around = 1000 - c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    int widest = 0;
    const QFontMetrics fm = c->fontMetrics();
    for (int i = 0; i < c->count(); ++i) {
        int w = fm.horizontalAdvance(c->itemText(i));
        if (!c->itemIcon(i).isNull()) w += c->iconSize().width() + 4;
        widest = qMax(widest, w);
    }
    // A style sheet's min-width is an explicit minimum, below which a
    // layout short of room may take the combo even under its own measure.
    const int need = qMax(widest + around, c->sizeHint().width());
    if (need > c->sizeHint().width() || (c->minimumWidth() > 0 && c->minimumWidth() < need) ||
        c->property(FIT_MIN_PROP).isValid())
        fit_minimum_width(c, need);
}

void fit_edit(QLineEdit* e) {
    e->ensurePolished();
    // The text, the edit's two pixels each side, its margins and frame.
    const QMargins tm = e->textMargins();
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    const QMargins cm = e->contentsMargins();
    int need = e->fontMetrics().horizontalAdvance(e->placeholderText()) + 4 + tm.left() + tm.right() + 2 * frame +
               cm.left() + cm.right();
    for (QAction* a : e->actions())
        if (a->isVisible()) need += e->sizeHint().height();
    fit_minimum_width(e, e->placeholderText().isEmpty() ? 0 : need);
}

void refit(QWidget* w) {
    if (styling_held(w)) return;  // measured at its page's first show
    if (auto* c = qobject_cast<QComboBox*>(w)) fit_combo(c);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) fit_edit(e);
}

}  // namespace

void fit_text_widths(QWidget* root) {
    if (!root) return;
    // A page not styled yet is measured at its first show, styled.
    for (QComboBox* c : root->findChildren<QComboBox*>())
        if (!styling_held(c)) fit_combo(c);
    // A button held at a height its language's glyphs outgrow (Arabic
    // lines are taller) takes the height its caption needs.
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (b->minimumHeight() != b->maximumHeight() || b->text().isEmpty() || styling_held(b)) continue;
        b->ensurePolished();
        const int need = b->sizeHint().height();
        if (need > b->maximumHeight()) b->setFixedHeight(need);
    }
    for (QLineEdit* e : root->findChildren<QLineEdit*>()) {
        // An edit inside a spin or combo box is measured by its owner.
        if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<QComboBox*>(e->parentWidget())) continue;
        if (e->placeholderText().isEmpty() && !e->property(FIT_MIN_PROP).isValid()) continue;
        if (styling_held(e)) continue;
        fit_edit(e);
    }
}

void keep_texts_fitting(QWidget* root) {
    keep_all_sections_fitting(root);
    follow_combo_contents(root);
    fit_text_widths(root);
    tip_all_elided_cells(root);
}

}  // namespace orvex
