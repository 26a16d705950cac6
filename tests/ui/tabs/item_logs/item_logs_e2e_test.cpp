// The item drop log in the real window with the engine hunting in the
// simulator's demo world over the real socket, on an accelerated clock:
// kills, ground items and pick-ups reach the page, the run's experience and
// gold rates move, a seal drop raises one alert, the manager's telemetry
// counts the page's kills and the reset empties the page.

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QLabel>
#include <boost/json.hpp>
#include <chrono>
#include <optional>

#include "bot/bot_engine.h"
#include "core/assets/asset_pack.h"
#include "core/async/task_wait.h"
#include "core/client/item_definitions.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/i18n/source_text.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/fake_save_timers.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/item_logs/item_logs_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;
constexpr double CX = 9651.0;  // the default training area's centre
constexpr double CZ = 1445.0;

// The client's item definitions read from the demo data set below the
// test's home (written and read in by the fixture's base).
class DemoItemDefinitions {
public:
    explicit DemoItemDefinitions(const QString& root) {
        const AssetPack store(QString(), root);
        auto defs = std::make_shared<bj::object>();
        if (const auto file = store.read_json(QStringLiteral("data/vavuvo_extracted/assets/data/item_defs.json")))
            if (const bj::value* items = json::get(*file, "items"); items && items->is_object())
                *defs = items->get_object();
        set_item_definition_source([defs](std::string_view key) -> std::optional<bj::object> {
            const bj::value* d = json::get(*defs, key);
            if (!d || !d->is_object()) return std::nullopt;
            return d->get_object();
        });
    }
    ~DemoItemDefinitions() { set_item_definition_source({}); }
};

class ItemLogFlows : public AcceleratedWorldTest {
protected:
    ItemLogFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        shape(world);
        world.spawn = {CX, CZ};
        world.bag_capacity = 60;
        ASSERT_TRUE(start_sim(std::move(world)));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_item_logs");  // the real page
        w.emplace(std::move(o));
        tab = dynamic_cast<ItemLogsTab*>(w->page_item_logs);
        ASSERT_NE(tab, nullptr);
        accelerate_and_show(*w, K, tab);
    }
    // What a fixture of its own changes in the demo world.
    virtual void shape(sim::SimWorld&) {}
    void enter_world() {
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
    }
    std::string top_rows() const {
        std::string out;
        for (int r = 0; r < std::min(6, tab->table_drops->rowCount()); ++r) {
            for (int c = 1; c < 5; ++c) out += tab->table_drops->item(r, c)->text().toStdString() + " | ";
            out += "\n";
        }
        return out;
    }
    // A cell showing `text`: a name as given, or the page's own Turkish
    // word as the window's language renders it.
    bool cell_is(int r, int col, const QString& text) const {
        const QTableWidgetItem* it = tab->table_drops->item(r, col);
        return it && (it->text() == text || it->text() == orvex::render(orvex::SourceText(text)));
    }
    int rows_with(int col, const QString& text) const {
        int n = 0;
        for (int r = 0; r < tab->table_drops->rowCount(); ++r) n += cell_is(r, col, text) ? 1 : 0;
        return n;
    }

    DemoItemDefinitions item_definitions{home.path()};
    ItemLogsTab* tab = nullptr;
};

TEST_F(ItemLogFlows, TheHuntFillsTheCountersAndTheTableAndASealDropAlertsOnce) {
    std::vector<DesktopAlert> alerts;
    tab->set_alert_seam([&](const DesktopAlert& a, QSystemTrayIcon* tray, QWidget* window) {
        alerts.push_back(a);
        EXPECT_EQ(tray, nullptr);  // no tray offscreen
        EXPECT_EQ(window, &*w);
        return DesktopAlertSteps{};
    });
    enter_world();
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    ASSERT_TRUE(wait_until(
        [&] {
            return tab->total_kills() >= 3 && rows_with(4, QStringLiteral("Yere Düştü")) > 0 &&
                   rows_with(4, QStringLiteral("Karakter Topluyor")) > 0;
        },
        90000))
        << tab->total_kills() << " kills, " << tab->table_drops->rowCount() << " rows";
    tab->update_tick();
    EXPECT_GT(tab->counters().total_exp_gained, 0);
    EXPECT_GT(tab->counters().total_gold_gained, 0);
    EXPECT_FALSE(tab->lbl_exp_h->text().contains(QStringLiteral(">0 EXP/s")));
    EXPECT_FALSE(tab->lbl_gold_h->text().contains(QStringLiteral(">0 Gold/s")));
    EXPECT_TRUE(tab->lbl_kills_h->text().contains(QString::number(tab->total_kills()) + QStringLiteral(" (")));
    EXPECT_EQ(w->manager_telemetry_record({}).kills, tab->total_kills());
    // A ground item is reported with its name, type and degree.
    const int before = tab->table_drops->rowCount();
    sim_->add_drop(QStringLiteral("blade_seal_08"), CX + 1.0, CZ, w->ws->stats.entity_id);
    ASSERT_TRUE(wait_until(
        [&] { return rows_with(3, QStringLiteral("Seal of Star (SOS)")) > 0; }, 10000))
        << top_rows();
    int seal_row = -1;
    for (int r = 0; r < tab->table_drops->rowCount(); ++r)
        if (cell_is(r, 4, QStringLiteral("Yere Düştü")) && cell_is(r, 3, QStringLiteral("Seal of Star (SOS)")))
            seal_row = r;
    ASSERT_GE(seal_row, 0);
    EXPECT_GT(tab->table_drops->rowCount(), before);
    EXPECT_EQ(tab->table_drops->item(seal_row, 1)->text(), "Blade of the Star");
    // The data's type code reads as our word, in the window's language.
    EXPECT_EQ(tab->table_drops->item(seal_row, 2)->text(), "Weapon (8 DG)");
    EXPECT_TRUE(tab->table_drops->item(seal_row, 1)->font().bold());
    ASSERT_EQ(alerts.size(), 1u);
    // The alert speaks the window's language (English here).
    EXPECT_EQ(alerts[0].title, "✨ Seal of Star (SOS) Item Dropped!");
    EXPECT_EQ(alerts[0].message, "Blade of the Star (Weapon (8 DG))\nStatus: Dropped on the Ground");

    w->_action_stop_bot();
    tab->btn_reset->click();
    EXPECT_EQ(tab->table_drops->rowCount(), 0);
    EXPECT_EQ(tab->total_kills(), 0);
    EXPECT_EQ(w->manager_telemetry_record({}).kills, 0);
}

// The demo program's world with its seal switch on (here at every Lang
// drop): the hunt itself, with no drop placed by the test, brings a seal
// item that shows as a bold gold row and raises the alert.
class ItemLogSealFlows : public ItemLogFlows {
protected:
    void shape(sim::SimWorld& world) override { world.add_seal_drops(1); }
};

TEST_F(ItemLogSealFlows, TheHuntItselfDropsASealItemNowAndThen) {
    std::vector<DesktopAlert> alerts;
    tab->set_alert_seam([&](const DesktopAlert& a, QSystemTrayIcon*, QWidget*) {
        alerts.push_back(a);
        return DesktopAlertSteps{};
    });
    enter_world();
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    const auto seal_row = [&] {
        for (int r = 0; r < tab->table_drops->rowCount(); ++r)
            if (cell_is(r, 4, QStringLiteral("Yere Düştü")) && cell_is(r, 3, QStringLiteral("Seal of Star (SOS)")))
                return r;
        return -1;
    };
    ASSERT_TRUE(wait_until([&] { return seal_row() >= 0; }, 180000))
        << tab->total_kills() << " kills\n" << top_rows();
    const int r = seal_row();
    EXPECT_EQ(tab->table_drops->item(r, 1)->text(), "Blade of the Star");
    EXPECT_TRUE(tab->table_drops->item(r, 1)->font().bold());
    EXPECT_EQ(tab->table_drops->item(r, 1)->foreground().color(), QColor(QStringLiteral("#FACC15")));
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts[0].title, "✨ Seal of Star (SOS) Item Dropped!");
    // Other kinds keep their own drops.
    EXPECT_GT(rows_with(3, QStringLiteral("Normal")), 0) << top_rows();
    w->_action_stop_bot();
}

}  // namespace
