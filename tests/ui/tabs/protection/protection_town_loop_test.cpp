// The start and stop of the town supply trip from the protection tab, with
// a tab that records what it hands the trip: where it walks back to, the
// arrival hook that restarts the bot, the navigation and status hooks, and
// what the status line says.

#include "tests/ui/tabs/protection/protection_tab_fixture.h"

#include <QPushButton>

namespace orvex::test {
namespace {

using Spot = ProtectionTab::Spot;

// The tab's hooks read the members below at call time, so a test changes the bot's situation by
// assigning to them between trips, and the clear and navigate hooks write back what the tab did.
class TownLoopStartTest : public ProtectionTabFixture {
protected:
    // The hooks are filled in before make() and capture `this`, not values, so an assignment made
    // later in a test still reaches the tab.
    TownLoopStartTest() : ProtectionTabFixture(true) {
        hooks.training_center = [this] { return centre; };
        hooks.saved_spot_before_town = [this] { return saved; };
        hooks.returned_from_spot = [this] { return returned; };
        hooks.resume_bot_after_town = [this] { return resume; };
        hooks.clear_returned_from_spot = [this] { returned = false; };
        hooks.clear_resume_bot_after_town = [this] { resume = false; };
        hooks._action_navigate_to = [this](double x, double z) { walks.emplace_back(x, z); };
        make();
    }
    // Needs at least one recorded start, and the reference ends with the next starts.clear().
    const ProtectionTab::TripStart& last() { return tab->starts.back(); }

    // Unset means there is no such spot; the training centre goes before the saved spot when both
    // are set.
    std::optional<Spot> centre, saved;
    bool returned = false, resume = false;
    std::vector<Spot> walks;
};

// The button gives a spot to walk back to only if the bot runs or a return was made; the engine's
// hand-over gives one only if it wishes so and the switch is on. For example, the button after a
// return with no centre and saved {3, 4} yields {3, 4}, while a stopped bot with no return yields
// none although both spots are set.
TEST_F(TownLoopStartTest, WhereTheTripWalksBackTo) {
    struct Case {
        const char* name;
        bool button;          // else the engine's hand-over
        bool from_spot;       // the hand-over's wish
        bool running, came_back, to_spot_box;
        std::optional<Spot> centre, saved;
        std::optional<Spot> want;
    };
    const Case cases[] = {
        {"button, bot stopped, no return made", true, false, false, false, true, Spot{1, 2}, Spot{3, 4}, std::nullopt},
        {"button, bot running, a centre", true, false, true, false, true, Spot{1, 2}, Spot{3, 4}, Spot{1, 2}},
        {"button after a return, no centre", true, false, false, true, true, std::nullopt, Spot{3, 4}, Spot{3, 4}},
        {"button after a return, neither", true, false, false, true, true, std::nullopt, std::nullopt, std::nullopt},
        {"engine wish, switch off", false, true, true, true, false, Spot{1, 2}, Spot{3, 4}, std::nullopt},
        {"engine wish, switch on", false, true, false, false, true, Spot{1, 2}, std::nullopt, Spot{1, 2}},
        // A death with the walk-back switch off: taken as given, even while
        // the bot counts as running.
        {"engine without the wish", false, false, true, true, true, Spot{1, 2}, Spot{3, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A trip still marked as running would keep the next case from starting one.
        ws()._town_loop_running = false;
        bot_running = c.running;
        returned = c.came_back;
        centre = c.centre;
        saved = c.saved;
        tab->ui.chk_town_return_to_spot->setChecked(c.to_spot_box);
        // The count goes on across the cases, so each compares with its own starting value.
        const int sent = transfers;
        if (c.button)
            QTest::mouseClick(tab->ui.btn_start_town_loop, Qt::LeftButton);
        else
            tab->_on_start_town_loop(c.from_spot);
        ASSERT_FALSE(tab->starts.empty());
        EXPECT_EQ(last().return_spot, c.want);
        // The arrival hook exists exactly when there is a spot to arrive at.
        EXPECT_EQ(bool(last().arrived), c.want.has_value());
        EXPECT_EQ(transfers, sent + 1);  // the client holds the settings first
        EXPECT_EQ(tab->ui.lbl_town_loop_status->text(), "Durum: 🏰 Şehir döngüsü başlatıldı...");
        // Emptied so that the next case's check cannot pass on this case's record.
        tab->starts.clear();
    }
}

TEST_F(TownLoopStartTest, TheHooksWalkThePlannedRouteAndWriteTheStatusLine) {
    tab->_on_start_town_loop(false);
    // Calling an empty std::function throws, so the test stops here if the hook is missing.
    ASSERT_TRUE(last().nav);
    last().nav(10.5, -3.0);
    EXPECT_EQ(walks, (std::vector<Spot>{{10.5, -3.0}}));
    last().status("Potçuya yürünüyor");
    EXPECT_EQ(tab->ui.lbl_town_loop_status->text(), "Durum: Potçuya yürünüyor");

    // Without hooks there is no route planner and no source for a spot, so even the wish to walk
    // back, passed as true below, leaves the return spot empty.
    ProtectionTab::Hooks none;
    RecordingProtectionTab bare(harness.ws.get(), none);
    ws()._town_loop_running = false;
    bare._on_start_town_loop(true);
    ASSERT_EQ(bare.starts.size(), 1u);
    EXPECT_FALSE(bare.starts.back().nav);  // the trip walks straight
    EXPECT_FALSE(bare.starts.back().return_spot);
}

TEST_F(TownLoopStartTest, ArrivalRestartsOnlyABotTheUserStillRuns) {
    centre = Spot{1, 2};
    for (bool running : {false, true}) {
        SCOPED_TRACE(running);
        ws()._town_loop_running = false;
        bot_running = true;
        returned = resume = true;
        tab->_on_start_town_loop(true);
        ASSERT_TRUE(last().arrived);
        // Changed after the start and before the arrival, so a running state remembered from the
        // start would fail the false round.
        bot_running = running;  // the user may stop the bot on the walk back
        bot_starts = 0;
        last().arrived();
        EXPECT_FALSE(returned);
        // The restart waits for a later turn of the event loop. With running true, turn() brings
        // bot_starts from 0 to 1 and clears resume; with false it stays 0 and resume stays set.
        EXPECT_EQ(bot_starts, 0);  // never inside the trip's task
        turn();
        EXPECT_EQ(bot_starts, running ? 1 : 0);
        EXPECT_EQ(resume, !running);
    }
}

TEST_F(TownLoopStartTest, TheStatusLineSaysOnlyWhatHappened) {
    // A loop under way: the client logs its own line, the status stays.
    ws()._town_loop_running = true;
    // A text the tab would not write here itself, so any write by the two starts below would show.
    tab->ui.lbl_town_loop_status->setText("Durum: Demirciye yürünüyor");
    tab->_on_start_town_loop(false);
    EXPECT_EQ(tab->ui.lbl_town_loop_status->text(), "Durum: Demirciye yürünüyor");
    // A client that refuses.
    ws()._town_loop_running = false;
    tab->client_accepts = false;
    tab->_on_start_town_loop(false);
    EXPECT_EQ(tab->ui.lbl_town_loop_status->text(), "Durum: Demirciye yürünüyor");
    // Stop, with a client.
    tab->_on_stop_town_loop();
    EXPECT_EQ(tab->ui.lbl_town_loop_status->text(), "Durum: ⏹️ Durduruldu");
}

// Uses the fixture's default, which has no connection, unlike the classes that pass true.
class OfflineTownLoopTest : public ProtectionTabFixture {};

TEST_F(OfflineTownLoopTest, WithoutAConnectionNothingStartsAndStopStillSaysStopped) {
    const int sent = transfers;
    QTest::mouseClick(tab->ui.btn_start_town_loop, Qt::LeftButton);
    EXPECT_TRUE(tab->starts.empty());
    EXPECT_EQ(transfers, sent);
    EXPECT_EQ(tab->ui.lbl_town_loop_status->text(), "Durum: Oyuna bağlı değil");
    // No client at all, and its pages are not built yet when the start is refused.
    RecordingProtectionTab bare(nullptr, {});
    bare._on_start_town_loop(true);
    bare.build_pages();  // the line written before shows in the page built after
    EXPECT_EQ(bare.ui.lbl_town_loop_status->text(), "Durum: Oyuna bağlı değil");
    QTest::mouseClick(bare.ui.btn_stop_town_loop, Qt::LeftButton);
    EXPECT_EQ(bare.ui.lbl_town_loop_status->text(), "Durum: ⏹️ Durduruldu");
}

TEST_F(OfflineTownLoopTest, UseNowSendsNothingWithoutAConnection) {
    // Drops earlier lines, so the comparison below sees just the one this call logs.
    harness.take_logs();
    tab->_on_use_scroll_now("speed_105");
    EXPECT_EQ(harness.take_logs(), std::vector<QString>{"[-] Oyuna bağlı olmadan parşömen kullanılamaz."});
}

class UseNowTest : public ProtectionTabFixture {
protected:
    UseNowTest() : ProtectionTabFixture(true) {}
};

// Slot 2 matches but holds 0 and is passed over; slot 5's "gift_speed_105" counts as "speed_105"
// once its prefix is gone, so it wins over the exact id in slot 8. The log names the cleaned id.
TEST_F(UseNowTest, UseNowTakesTheFirstStackWithAQuantityCleanedOfItsPrefixes) {
    ws().inventory = js(R"({"bag": {"2": {"itemId": "speed_105", "qty": 0},
                                    "5": {"itemId": "gift_speed_105", "qty": 3},
                                    "8": {"itemId": "speed_105", "qty": 9}}})").as_object();
    // Empties the record of sent frames, so the single frame expected below can only come from
    // this use.
    harness.sent();
    harness.take_logs();
    tab->_on_use_scroll_now("speed_105");
    const auto frames = harness.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, "inv.use");
    EXPECT_EQ(frames[0].data.at("slot"), boost::json::value(5));
    EXPECT_EQ(harness.take_logs().back(), "[📜 Parşömen] speed_105 (Slot 5) kullanıldı!");
    // An item the bag lacks sends no frame and only logs that it was not found.
    tab->_on_use_scroll_now("damage_scroll_01");
    EXPECT_TRUE(harness.sent().empty());
    EXPECT_EQ(harness.take_logs().back(), "[-] Çantada 'damage_scroll_01' bulunamadı.");
}

}  // namespace
}  // namespace orvex::test
