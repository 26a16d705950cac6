#include "ui/page_sight.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

#include "core/platform/heap_settings.h"
#include "ui/widgets/text_fit.h"
#include "ui/window_translator.h"

namespace orvex {

bool in_sight(const QWidget* w) {
    if (!w) return false;
    const QWidget* win = w->window();
    if (win == w) return true;
    return w->isVisible() && !win->isMinimized();
}

namespace {

// After the window leaves sight: once the start or the page switch of the
// moment has settled, and once more after what a slow world entry builds.
constexpr int CACHE_DROP_FIRST_MS = 5000;
constexpr int CACHE_DROP_AGAIN_MS = 60000;
constexpr const char* CACHE_DROP_TIMER = "orvex_style_cache_drop";

QTimer* cache_drop_timer(QWidget* window, bool create) {
    auto* t = window->findChild<QTimer*>(QString::fromLatin1(CACHE_DROP_TIMER), Qt::FindDirectChildrenOnly);
    if (t || !create) return t;
    t = new QTimer(window);
    t->setObjectName(QString::fromLatin1(CACHE_DROP_TIMER));
    t->setSingleShot(true);
    QObject::connect(t, &QTimer::timeout, t, [t] {
        drop_style_sheet_caches();
        if (t->interval() == CACHE_DROP_FIRST_MS) t->start(CACHE_DROP_AGAIN_MS);
    });
    return t;
}

}  // namespace

void drop_style_sheet_caches() {
    QStyle* style = QApplication::style();
    if (!qApp || qApp->styleSheet().isEmpty() || !style || !style->inherits("QStyleSheetStyle")) return;
    // The application style's own letting go (as at a change of style): the
    // cached rules of every widget, and the parsed application sheet; what
    // the sheet set on the widgets (palettes, fonts) stays.
    style->unpolish(qApp);
    // What was freed goes back to the system, not only to the heap.
    give_back_free_heap();
}

void follow_window_sight(QWidget* window) {
    if (!window) return;
    // A window with no window manager (offscreen, a headless bot) is
    // exposed while minimised: without this every label's change would
    // still be painted where nobody sees it.
    // A hidden window paints nothing of itself.
    const bool seen = !window->isMinimized();
    if (window->updatesEnabled() != seen) window->setUpdatesEnabled(seen);
    // Out of sight nothing is drawn: the style sheet's caches go a little
    // after, and once more a minute later.
    if (seen) {
        if (QTimer* t = cache_drop_timer(window, false)) t->stop();
    } else if (QTimer* t = cache_drop_timer(window, true); !t->isActive()) {
        t->start(CACHE_DROP_FIRST_MS);
    }
}

namespace {

// Holds the pending build of its parent and runs it at the parent's first
// show; goes once it has run.
class FirstShowBuild : public QObject {
public:
    FirstShowBuild(QWidget* part, std::function<void()> build) : QObject(part), build_(std::move(build)) {
        setObjectName(QStringLiteral("orvex_first_show_build"));
        part->installEventFilter(this);
    }
    void run() {
        auto* part = static_cast<QWidget*>(parent());
        part->removeEventFilter(this);
        // Taken first: a build that shows the part does not come back here.
        std::function<void()> build = std::move(build_);
        build_ = nullptr;
        setParent(nullptr);
        deleteLater();
        if (!build) return;
        build();
        // What was built joins the window's rules as the widgets built at
        // start did: the current language, and texts that fit.
        translate_new(part);
        keep_texts_fitting(part);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Show) run();
        return false;
    }

private:
    std::function<void()> build_;
};

FirstShowBuild* pending_build(const QWidget* part) {
    return part ? part->findChild<FirstShowBuild*>(QStringLiteral("orvex_first_show_build"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

}  // namespace

void build_at_first_show(QWidget* part, std::function<void()> build) {
    if (!part || !build) return;
    auto* pending = new FirstShowBuild(part, std::move(build));
    if (part->isVisible()) pending->run();
}

void build_now(QWidget* part) {
    while (FirstShowBuild* b = pending_build(part)) b->run();
}

bool is_built(const QWidget* part) { return pending_build(part) == nullptr; }

namespace {

QSet<const QWidget*>& held_pages() {
    static QSet<const QWidget*> pages;
    return pages;
}

// On the application: the polish Qt asks for on a held page's widgets (the
// window's first show polishes every widget below it, shown or not, and
// each new widget asks for its own) is not passed on; the page's release
// gives it.
class PolishHold : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Polish || held_pages().isEmpty() || !o->isWidgetType()) return false;
        return styling_held(static_cast<QWidget*>(o));
    }
};

void ensure_polish_hold() {
    static QPointer<PolishHold> hold;
    if (hold || !qApp) return;
    hold = new PolishHold(qApp);
    qApp->installEventFilter(hold);
}

// The widgets below `w` that share its window, `w` first, each before its
// children: the order of Qt's own polish.
void collect_in_window(QWidget* w, std::vector<QPointer<QWidget>>& out) {
    out.emplace_back(w);
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && !c->isWindow()) collect_in_window(c, out);
    }
}

// Holds its parent page's styling until the page's first show.
class StylingHold : public QObject {
public:
    explicit StylingHold(QWidget* page) : QObject(page), page_(page) {
        setObjectName(QStringLiteral("orvex_styling_hold"));
        held_pages().insert(page);
        page->installEventFilter(this);
    }
    ~StylingHold() override { held_pages().remove(page_); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == page_ && event->type() == QEvent::Show) release();
        return false;
    }

private:
    void release() {
        QWidget* page = page_;
        page->removeEventFilter(this);
        held_pages().remove(page);
        // What Qt does for a widget whose sheet changes: each widget
        // polished, then told of the change (size hints measured before
        // are dropped, layouts done again).
        std::vector<QPointer<QWidget>> widgets;
        collect_in_window(page, widgets);
        for (const QPointer<QWidget>& w : widgets) {
            if (!w) continue;
            QEvent polish(QEvent::Polish);
            QCoreApplication::sendEvent(w, &polish);
            if (QWidget* parent = w->parentWidget()) {
                QChildEvent polished(QEvent::ChildPolished, w);
                QCoreApplication::sendEvent(parent, &polished);
            }
        }
        for (const QPointer<QWidget>& w : widgets) {
            if (!w) continue;
            QEvent change(QEvent::StyleChange);
            QCoreApplication::sendEvent(w, &change);
        }
        keep_texts_fitting(page);
        setParent(nullptr);
        deleteLater();
    }

    QWidget* page_;
};

}  // namespace

void hold_styling_until_first_show(QWidget* page) {
    if (!page || page->isVisible()) return;
    if (page->findChild<StylingHold*>(QStringLiteral("orvex_styling_hold"), Qt::FindDirectChildrenOnly)) return;
    ensure_polish_hold();
    new StylingHold(page);
}

bool styling_held(const QWidget* w) {
    const QSet<const QWidget*>& held = held_pages();
    if (held.isEmpty()) return false;
    for (; w; w = w->parentWidget()) {
        if (held.contains(w)) return true;
        if (w->isWindow()) return false;
    }
    return false;
}

}  // namespace orvex
