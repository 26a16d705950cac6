// The window's teardown deletes its pages where they stand: no page is
// reparented on the way out, so none is polished against a new style sheet
// again (fonts, text layout and icons redone for every widget, which cost a
// bot most of its exit CPU).

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <map>
#include <memory>

#include "tests/ui/window_fixture.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// Counts the events of the kinds a reparented widget tree gets.
class RestyleCounter : public QObject {
public:
    std::map<QEvent::Type, int> seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::ParentChange:
            case QEvent::ParentAboutToChange:
            case QEvent::StyleChange:
            case QEvent::Polish:
            case QEvent::FontChange:
                if (o->isWidgetType()) ++seen[e->type()];
                break;
            default: break;
        }
        return false;
    }
};

TEST(MainWindowTeardown, PagesAreDeletedWhereTheyStand) {
    ScopedUserDir home;
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "never shown");
        auto w = std::make_unique<OrvexMainWindow>(fake_window_options());
        if (shown) {
            w->show();
            drain();
        }
        ASSERT_NE(w->centralWidget(), nullptr);
        RestyleCounter counter;
        qApp->installEventFilter(&counter);
        w.reset();
        qApp->removeEventFilter(&counter);
        EXPECT_TRUE(counter.seen.empty()) << "events of kind " << (counter.seen.empty() ? 0 : counter.seen.begin()->first)
                                          << ": " << (counter.seen.empty() ? 0 : counter.seen.begin()->second);
    }
}

}  // namespace
