#include "ui/page_sight.h"

#include <QEvent>
#include <QWidget>
#include <utility>

#include "ui/widgets/text_fit.h"
#include "ui/window_translator.h"

namespace orvex {

bool in_sight(const QWidget* w) {
    if (!w) return false;
    const QWidget* win = w->window();
    if (win == w) return true;
    return w->isVisible() && !win->isMinimized();
}

void follow_window_sight(QWidget* window) {
    if (!window) return;
    // A window with no window manager (offscreen, a headless bot) is
    // exposed while minimised: without this every label's change would
    // still be painted where nobody sees it.
    // A hidden window paints nothing of itself.
    const bool seen = !window->isMinimized();
    if (window->updatesEnabled() != seen) window->setUpdatesEnabled(seen);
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

}  // namespace orvex
