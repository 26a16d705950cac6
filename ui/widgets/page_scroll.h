#pragma once

// The window's pages in a scroll area: the page shown gets at least its own
// minimum size (every widget at its size hint, every text whole), and when
// the window is smaller the page scrolls instead of squeezing its widgets.
// Only the shown page counts: a wide page elsewhere in the stack does not
// make a narrow one scroll. Pages may be added before or after; a stack
// handed over empty leaves the styling of each page to its first show or
// measure (handed over full, the area's size hint styles every page at
// once).
// Interface thread only.

#include <QPointer>
#include <QStackedWidget>
#include <vector>

class QScrollArea;
class QWidget;

namespace orvex {

// The window's page stack: a page is styled when it is first shown.
//
// The application sheet keeps rules, a palette and a font for each widget
// it styles, and a window's first show styles every widget below it, shown
// or not: every page of the window, most of which a hunting bot never
// shows. Here the styling of a page that is not current waits until it
// first becomes current: what its widgets were given while the page was
// built (page constructors measure) is let go at the stack's first show,
// and the polish Qt asks for meanwhile is held and sent when the page comes
// into sight, before it paints. A window of its own inside such a page (a
// dialog, a menu) is styled as usual, except a combo box's list, which only
// opens over a page in sight. `page_styled` tells when a page has just been
// styled, so that measures taken on it while it waited can be taken again.
// While a page waits, an application event filter looks at each event's
// type (one comparison for all but polish events).
//
// The stack's hints are its current page's: a plain stack asks every page
// for its size (the scroll area asks on each layout request).
class PageStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageStack(QWidget* parent = nullptr);
    ~PageStack() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // Whether `page` has not been current yet, so waits to be styled.
    bool styling_waits(const QWidget* page) const;
    // Styles every page that waits (a look at all pages at once: a grab of
    // the whole window's widgets, a check of every page's colours).
    void style_every_page();

Q_SIGNALS:
    void page_styled(QWidget* page);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Waiting {
        QPointer<QWidget> page;
        std::vector<QPointer<QWidget>> held;  // in the order Qt polished them: parents first
    };
    Waiting* waiting_for(const QWidget* page);
    // Whether `w` is on a page not in sight, no window of its own between
    // (a combo box's list aside).
    bool holds_back(const QWidget* w) const;
    void release_waiting_styles();
    void style_page(QWidget* page);
    void watch(bool on);

    std::vector<Waiting> waiting_;
    bool watching_ = false;
    bool shown_once_ = false;
};

// Puts `stack` into a new scroll area under `parent` (the caller lays the
// scroll area out where the stack would have gone) and keeps the stack's
// minimum at that of its current page from now on.
QScrollArea* scroll_current_page(QStackedWidget* stack, QWidget* parent);

}  // namespace orvex
