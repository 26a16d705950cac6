// The real protection tab in the real window: the page row builds it, the
// engine reads it in place of its defaults, the bridge's inventory signal
// reaches its counts, and a person's edit reaches the client's own potion
// fields within the turn after it.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/ui/window_fixture.h"
#include "ui/bridge_signals.h"
#include "ui/tabs/protection/protection_tab.h"

namespace orvex::test {
namespace {

TEST(ProtectionTabInWindow, TheEngineReadsTheTabAndTheClientFollowsItsEdits) {
    ScopedUserDir home;
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_protect");
    OrvexMainWindow w(std::move(o));
    auto* tab = dynamic_cast<ProtectionTab*>(w.page_protect);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->ws(), w.ws.get());
    EXPECT_EQ(w.bot_engine->page_protect, static_cast<ProtectionInputs*>(tab));

    // The client's own rules start from the tab's values, not their 70 %.
    EXPECT_EQ(w.ws->hp_pot_threshold, 70);
    ASSERT_TRUE(wait_until([&] {
        QCoreApplication::processEvents();
        return w.ws->hp_pot_threshold == 50;
    }));

    tab->build_pages();  // the window is not shown here
    tab->ui.spn_hp->setValue(37);
    EXPECT_EQ(w.bot_engine->page_protect->spn_hp(), 37);  // the same turn

    // After a person's edit the client holds the tab's value.
    QTest::keyClick(tab->ui.spn_mp, Qt::Key_Up);
    ASSERT_TRUE(wait_until([&] {
        QCoreApplication::processEvents();
        return w.ws->hp_pot_threshold == 37 && w.ws->mp_pot_threshold == 31;
    }));

    w.signals->inventory_signal(boost::json::parse(R"({"bag": {"0": {"itemId": "hp_potion_05", "count": 30}}})")
                                    .as_object());
    ASSERT_TRUE(wait_until([&] {
        QCoreApplication::processEvents();
        return tab->ui.lbl_hp_count->text() == "(30)";
    }));
    w.close();
}

// At the window's first size every page gets at least the room its rows
// need (it scrolls instead): squeezed, the town loop's buttons sat on the
// plan table and the purchase combos were clipped.
TEST(ProtectionTabInWindow, AtTheWindowsFirstSizeNoPageIsSqueezed) {
    ScopedUserDir home;
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_protect");
    OrvexMainWindow w(std::move(o));
    auto* tab = dynamic_cast<ProtectionTab*>(w.page_protect);
    ASSERT_NE(tab, nullptr);
    w.show();
    w.stacked_pages->setCurrentWidget(w.page_protect);
    for (int i = 0; i < tab->ui.tabs->count(); ++i) {
        tab->ui.tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        // The page's scroll area, built at its first show.
        auto* area = tab->ui.tabs->widget(i)->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr) << "page " << i;
        QWidget* page = area->widget();
        EXPECT_GE(page->height(), page->minimumSizeHint().height()) << "page " << i;
    }
    const QWidget* table = tab->ui.tbl_town_plan;
    const QWidget* start = tab->ui.btn_start_town_loop;
    const int table_bottom = table->mapTo(tab, QPoint(0, table->height())).y();
    EXPECT_LE(table_bottom, start->mapTo(tab, QPoint(0, 0)).y());
    w.close();
}

}  // namespace
}  // namespace orvex::test
