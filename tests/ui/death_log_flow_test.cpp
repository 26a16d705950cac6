// A death reported over the real socket reaches death_logs.json, the table
// and the summary line; a second report within the client's 3.5 s is not
// recorded.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>

#include "core/settings/death_log.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "ui/death_log_view.h"
#include "ui/window_translator.h"

namespace orvex {
namespace {

namespace bj = boost::json;

TEST(DeathLogFlow, DeathsOverTheSocketReachTheFileAndTheTable) {
    // Declared first so that it is destroyed last, after the harness and the log that work within
    // it.
    orvex::test::ScopedUserDir dir;
    test::ActionHarness h;
    QStringList lines;
    settings::DeathLog death_log([&](const QString& l) { lines << l; });
    death_log.load();
    QTableWidget table(0, 7);
    QLabel summary;
    DeathLogView::setup_table(&table);
    DeathLogView view(&table, &summary);
    int deaths = 0;
    h.ws->on_player_death = [&](const DeathRecord& r) {
        ++deaths;
        // The counter rises for each reported death, before the log decides whether to store it;
        // the table is redrawn only when record() accepts.
        if (death_log.record(r.to_json())) view.render(death_log.records());
    };
    // The id must equal the 77 in the combat.death frames below, and hp starts above zero so that
    // the first frame is a change from alive to dead.
    h.ws->stats.entity_id = 77;
    h.ws->stats.name = QStringLiteral("Kim");
    h.ws->stats.current_hp = 100;

    h.peer.push(bj::parse(R"({"t": "vitals.update", "d": {"hp": 0}})"));
    ASSERT_TRUE(test::wait_until([&] { return deaths == 1; }));
    // Alive again, and killed again within 3.5 s: not recorded.
    h.peer.push(bj::parse(R"({"t": "vitals.update", "d": {"hp": 50}})"));
    h.peer.push(bj::parse(R"({"t": "combat.death", "d": {"id": 77, "killerName": "Ork"}})"));
    h.sent();  // both frames handled
    // Checked only after both frames were handled; earlier, a count of 1 would prove nothing.
    EXPECT_EQ(deaths, 1);
    // Moves the harness clock past the 3.5 s window without waiting.
    h.clock += 5;
    h.peer.push(bj::parse(R"({"t": "combat.death", "d": {"id": 77, "killerName": "Ork"}})"));
    ASSERT_TRUE(test::wait_until([&] { return deaths == 2; }));

    const QByteArray file = orvex::test::read_all(dir.file("data/death_logs.json"));
    const bj::value stored = bj::parse(std::string_view(file.constData(), std::size_t(file.size())));
    ASSERT_EQ(stored.as_array().size(), 2u);
    EXPECT_EQ(stored.as_array()[1].at("killer"), bj::value("Ork"));
    EXPECT_EQ(stored.as_array()[0].at("char_name"), bj::value("Kim"));
    ASSERT_EQ(table.rowCount(), 2);
    // The file keeps the oldest death first and the table shows the newest first, so stored index
    // 1 is row 0.
    EXPECT_EQ(table.item(0, 2)->text(), "Ork");
    EXPECT_TRUE(kept_source(&summary).turkish().startsWith("💀 Toplam Ölüm: 2 "));
    EXPECT_TRUE(lines.isEmpty());
}

}  // namespace
}  // namespace orvex
