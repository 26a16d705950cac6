// The events panel in the real window over the real socket, in the
// simulator's world on an accelerated clock: automatic registration only
// while the bot runs and given up after three refused attempts until the
// event opens again; the solo room answered once per question; the world
// uniques counting down from the server's own time, a spawn announced
// once and the final damage board with her own row; the event AI's options
// reaching the engine's next tick; both tabs' sections saved and brought
// back by a new window, unknown keys kept.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <boost/json.hpp>
#include <optional>
#include <vector>

#include "bot/bot_engine.h"
#include "bot/event_ai.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/settings/settings_files.h"
#include "core/world/qjson.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/tabs/events/events_tab.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/kept_lines_view.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 8.0;

class EventFlows : public AcceleratedWorldTest {
protected:
    EventFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.monsters.clear();  // the bot stands; the panel is what moves
        ASSERT_TRUE(start_sim(std::move(world)));
        build_window();
    }
    void build_window() {
        AcceleratedWorldTest::build_window({"page_events", "page_quests"}, &OrvexMainWindow::page_events);
        tab = dynamic_cast<EventsTab*>(w->page_events);
        ASSERT_NE(tab, nullptr);
        tab->build_pages();  // the flows look into sub-pages before they are shown
    }
    void enter_world() {
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        ASSERT_TRUE(wait_until([&] { return lists_seen() >= 1; }, 10000));
    }
    // The event lists the panel asked for.
    int lists_seen() const { return int(sim_->frames(QStringLiteral("event.list")).size()); }
    std::vector<bj::value> sent(const char* type) const { return sent_data(*sim_, type); }
    // The history as kept, in Turkish (the window shows it in English).
    QString history() const {
        QString out;
        if (const KeptLinesView* v = KeptLinesView::of(tab->txt_event_log))
            for (const LogLine& l : v->lines()) out += l.stamp + l.text.turkish() + u'\n';
        return out;
    }
    // Asks for the list and waits until the panel shows it.
    void refresh_list() {
        tab->_action_refresh_events();  // the label says it asked
        ASSERT_TRUE(wait_until([&] { return kept_source(tab->lbl_event_live_state).turkish().contains(QStringLiteral("Güncel")); }, 5000));
    }
    int row_of_unique(const char* id) const { return int(tab->schedule().unique_order().indexOf(QLatin1String(id))); }
    QString cell(QTableWidget* t, int row, int col) const {
        const QTableWidgetItem* it = t->item(row, col);
        return it ? it->text() : QString();
    }

    EventsTab* tab = nullptr;
};

// ---- Flow 5: automatic registration ------------------------------------------------------

TEST_F(EventFlows, AnOpenEventIsRegisteredForByItselfOnlyWhileTheBotRuns) {
    // Capture the Flag starts long after the registration: the character
    // stays in the town.
    sim_->change_town([](sim::SimTown& t) { t.events.at(0).as_object()["startsIn"] = 3600; });
    enter_world();
    EXPECT_EQ(lists_seen(), 1);  // world entry asked once
    QTest::mouseClick(tab->chk_auto_ctf, Qt::LeftButton, {}, QPoint(8, tab->chk_auto_ctf->height() / 2));
    ASSERT_TRUE(tab->chk_auto_ctf->isChecked());
    // Stopped: the open event is listed and nothing is sent.
    refresh_list();
    ASSERT_NE(tab->schedule().event(QStringLiteral("ctf")), nullptr);
    EXPECT_EQ(tab->schedule().event(QStringLiteral("ctf"))->state, QStringLiteral("open"));
    EXPECT_EQ(tab->schedule().event(QStringLiteral("ctf"))->registered, 12);
    run_for(2.0);
    EXPECT_TRUE(sent("event.register").empty());
    EXPECT_FALSE(history().contains(QStringLiteral("OTOMATİK KAYIT")));

    // Running: the panel's timer asks for a list and registers once, with
    // the wire id, its line and the server's queue update.
    ASSERT_TRUE(start_bot());
    ASSERT_TRUE(wait_until([&] { return !sent("event.register").empty(); }, 10000)) << history().toStdString();
    EXPECT_EQ(qtext_of(json::get(sent("event.register").front(), "id")), QStringLiteral("sook_ctf"));
    ASSERT_TRUE(wait_until([&] { return tab->schedule().event(QStringLiteral("ctf"))->registeredMe; }, 5000));
    EXPECT_TRUE(history().contains(QStringLiteral("OTOMATİK KAYIT: 'Capture the Flag' etkinliğine başvuruldu!")));
    EXPECT_TRUE(history().contains(QStringLiteral("Kuyruk güncellemesi [ctf]: durum=kayıtlı")));
    EXPECT_EQ(tab->schedule().event(QStringLiteral("ctf"))->registered, 13);
    refresh_list();  // registered: not asked again
    run_for(2.0);
    EXPECT_EQ(sent("event.register").size(), 1u);
}

TEST_F(EventFlows, ARefusedRegistrationIsTriedThreeTimesAndAgainOnlyOnceTheEventReopens) {
    sim_->change_town([](sim::SimTown& t) { t.refused_registrations = 1000; });
    enter_world();
    tab->chk_auto_ctf->setChecked(true);
    ASSERT_TRUE(start_bot());
    ASSERT_TRUE(wait_until([&] { return sent("event.register").size() == 1u; }, 10000));
    ASSERT_TRUE(wait_until([&] { return history().contains(QStringLiteral("[Hata] err.event.full")); }, 5000))
        << history().toStdString();
    // Each list after the 45 s gate brings one more attempt, up to three.
    for (int i = 0; i < 3; ++i) {
        run_for(46.0);
        refresh_list();
    }
    EXPECT_EQ(sent("event.register").size(), 3u);
    const QString line = QStringLiteral("OTOMATİK KAYIT: 'Capture the Flag' 3 denemede kabul edilmedi; etkinlik yeniden açılınca denenecek.");
    EXPECT_EQ(history().count(line), 1) << history().toStdString();
    run_for(46.0);
    refresh_list();
    EXPECT_EQ(sent("event.register").size(), 3u);
    EXPECT_EQ(history().count(line), 1);

    // Closed, then announced open again: a new round of attempts.
    sim_->change_town([](sim::SimTown& t) { t.events.at(0).as_object()["state"] = "waiting"; });
    refresh_list();
    sim_->announce_event(QStringLiteral("ctf"), QStringLiteral("Capture the Flag kaydı açıldı!"));
    ASSERT_TRUE(wait_until([&] { return sent("event.register").size() == 4u; }, 10000)) << history().toStdString();
    EXPECT_TRUE(history().contains(QStringLiteral("[event.announce] Capture the Flag kaydı açıldı!")));
}

// ---- Flow 6: the solo room ---------------------------------------------------------------

TEST_F(EventFlows, TheSoloRoomGoesOutOncePerQuestionAndTheResultEndsTheEvent) {
    enter_world();
    // The solo unique opens (announced), the user registers with its button.
    sim_->announce_event(QStringLiteral("solo_unique"), QStringLiteral("Solo Unique kaydı açıldı"));
    ASSERT_TRUE(wait_until([&] {
        const events::EventEntry* e = tab->schedule().event(QStringLiteral("solo_unique"));
        return e && e->state == QLatin1String("open");
    }, 5000));
    tab->_action_event_button(QStringLiteral("solo_unique"));
    // Its transfer asks one question (answered after the room timer), the
    // following "solo.state" with "awaitingRoom" another (answered at once).
    ASSERT_TRUE(wait_until([&] { return sent("solo.choose_room").size() == 2u; }, 10000)) << history().toStdString();
    for (const bj::value& d : sent("solo.choose_room")) EXPECT_EQ(qtext_of(json::get(d, "room")), QStringLiteral("str"));
    EXPECT_TRUE(history().contains(QStringLiteral("Solo Unique oda seçildi: STR")));
    EXPECT_EQ(w->ws->zone_id, QStringLiteral("solo_unique_room"));
    run_for(3.0 * K);  // well past the room timer: nothing more
    EXPECT_EQ(sent("solo.choose_room").size(), 2u);

    // A transfer the server sends twice in quick succession is one question.
    const bj::value transfer = bj::parse(R"({"t": "event.transfer", "d": {"eventId": "solo_unique", "myTeam": "red"}})");
    sim_->push(transfer);
    sim_->push(transfer);
    ASSERT_TRUE(wait_until([&] { return sent("solo.choose_room").size() == 3u; }, 10000));
    run_for(3.0 * K);
    EXPECT_EQ(sent("solo.choose_room").size(), 3u);

    // The result and the end of the event.
    sim_->finish_event(QStringLiteral("win"));
    ASSERT_TRUE(wait_until([&] { return history().contains(QStringLiteral("[event.end]")); }, 5000));
    EXPECT_TRUE(history().contains(QStringLiteral("[arena.result] solo_unique: win")));
    EXPECT_TRUE(kept_source(tab->lbl_event_live_state).turkish().contains(QStringLiteral("Etkinlik tamamlandı")));
    ASSERT_TRUE(wait_until([&] { return w->ws->zone_id == QStringLiteral("jangan"); }, 5000));
}

// ---- Flow 7: uniques and the damage board ------------------------------------------------

TEST_F(EventFlows, UniquesCountDownFromTheServersTimeASpawnIsAnnouncedOnceAndTheBoardMarksHerRow) {
    enter_world();
    // Uruchi is due 80 s from now on the server's clock.
    sim_->change_town([](sim::SimTown& t) {
        t.uniques.at(1).alive = false;
        t.uniques.at(1).spawn_at = 0.0;
        t.uniques.at(1).spawn_in = 80.0;
    });
    tab->tabs->setCurrentIndex(9);  // the uniques sub-page asks for the timers
    ASSERT_TRUE(wait_until([&] { return row_of_unique("uruchi") >= 0 && tab->table_unique_damage->rowCount() > 0; }, 5000));
    const int row = row_of_unique("uruchi");
    // The report's times are on a server clock two hours ahead of the
    // machine's: the countdown is the time left by the server's clock.
    const QRegularExpression mmss(QStringLiteral("^0[01]:[0-5][0-9]$"));
    ASSERT_TRUE(wait_until([&] { return mmss.match(cell(tab->table_uniques, row, 3)).hasMatch(); }, 5000))
        << cell(tab->table_uniques, row, 3).toStdString();
    const QString first = cell(tab->table_uniques, row, 3);
    ASSERT_TRUE(wait_until([&] { return cell(tab->table_uniques, row, 3) != first; }, 5000));  // it ticks down
    EXPECT_LT(cell(tab->table_uniques, row, 3), first);
    // The spawn: announced once, however often the timers come again.
    const QString spawn_line = QStringLiteral("👑 UNIQUE DOĞDU: Uruchi (Tarim Basin)!");
    ASSERT_TRUE(wait_until([&] { return history().contains(spawn_line); }, 30000)) << history().toStdString();
    EXPECT_EQ(tab->table_uniques->item(row, 3)->data(I18N_CELL_ROLE).toString(), QStringLiteral("00:00 (ÇIKTI!)"));
    tab->_action_refresh_uniques();
    ASSERT_TRUE(wait_until([&] { return sent("unique.status").size() >= 2u; }, 5000));
    run_for(2.0 * K);
    EXPECT_EQ(history().count(spawn_line), 1);

    // The final board: ranked, her row marked.
    sim_->finish_unique_fight();
    ASSERT_TRUE(wait_until([&] { return kept_source(tab->lbl_unique_dmg_status).turkish().startsWith(QStringLiteral("🏁 FİNAL HASAR — Tiger Girl")); }, 5000));
    ASSERT_EQ(tab->table_unique_damage->rowCount(), 4);
    EXPECT_EQ(cell(tab->table_unique_damage, 0, 0), QStringLiteral("🥇 1"));
    EXPECT_EQ(cell(tab->table_unique_damage, 0, 1), QStringLiteral("Cem"));
    EXPECT_EQ(cell(tab->table_unique_damage, 1, 1),
              render(SourceText(QStringLiteral("★ {1} (Sen)"), {plain(QStringLiteral("Ayla"))})));
    EXPECT_EQ(cell(tab->table_unique_damage, 1, 2), QStringLiteral("9.5K  (9,500)"));
}

// ---- Flow 8: the event AI's options --------------------------------------------------------

// Inside an event, it records what the engine hands it at each tick.
struct RecordingEventAI : EventAI {
    std::vector<EventAIConfig> seen;
    bool is_event_active() const override { return true; }
    bool tick(EventAIHost&, const EventAIConfig& cfg) override {
        seen.push_back(cfg);
        return true;
    }
};

TEST_F(EventFlows, AnUntickedOptionIsWhatTheEnginesNextTickHandsTheEventAI) {
    enter_world();
    auto recorder = std::make_unique<RecordingEventAI>();
    RecordingEventAI* ai = recorder.get();
    w->bot_engine->event_ai = std::move(recorder);
    tab->tabs->setCurrentIndex(1);  // the CTF sub-page
    ASSERT_TRUE(start_bot());
    ASSERT_TRUE(wait_until([&] { return !ai->seen.empty(); }, 5000));
    EXPECT_TRUE(ai->seen.back().ctf_take_flag);
    QTest::mouseClick(tab->chk_ctf_take_flag, Qt::LeftButton, {}, QPoint(8, tab->chk_ctf_take_flag->height() / 2));
    ASSERT_FALSE(tab->chk_ctf_take_flag->isChecked());
    const std::size_t at = ai->seen.size();
    ASSERT_TRUE(wait_until([&] { return ai->seen.size() > at; }, 5000));
    EXPECT_FALSE(ai->seen[at].ctf_take_flag);
    EXPECT_TRUE(ai->seen[at].ctf_carry_home);  // the others as they were
    w->_action_stop_bot();
    w->bot_engine->event_ai.reset();
}

// ---- Flow 9: persistence -------------------------------------------------------------------

TEST_F(EventFlows, BothSectionsAreSavedASecondLaterAndComeBackInANewWindowWithUnknownKeys) {
    const QString account = home.file("data/account_config.json");
    const auto enter_ayla = [&](OrvexMainWindow& win) { ASSERT_TRUE(enter_ayla_through_window(*sim_, win)); };
    auto* quests = dynamic_cast<QuestsTab*>(w->page_quests);
    ASSERT_NE(quests, nullptr);
    enter_ayla(*w);
    tab->chk_auto_ctf->setChecked(true);
    tab->chk_ctf_take_flag->setChecked(false);
    quests->chk_auto_goto_slot_box->setChecked(true);
    quests->chk_auto_accept->setChecked(false);
    timers.advance(999);
    EXPECT_FALSE(stored_ayla_section(account, "events").contains("auto_ctf"));
    timers.advance(1);
    ASSERT_TRUE(stored_ayla_section(account, "events").contains("auto_ctf")) << read_all(account).toStdString();
    ASSERT_EQ(stored_ayla_section(account, "events").at("auto_ctf"), bj::value(true));
    EXPECT_EQ(stored_ayla_section(account, "events").at("ctf_take_flag"), bj::value(false));
    EXPECT_EQ(stored_ayla_section(account, "quests").at("auto_goto_slot"), bj::value(true));
    EXPECT_EQ(stored_ayla_section(account, "quests").at("auto_accept"), bj::value(false));
    w->close();
    w.reset();

    // A later version's key in Ayla's stored events section (her own
    // profile file, which her world entry reads first).
    const QString profile = settings::char_profile_path(QStringLiteral("Ayla"));
    {
        bj::object rec = read_json_object(profile);
        ASSERT_TRUE(rec.contains("events")) << read_all(profile).toStdString();
        rec["events"].as_object()["future_option"] = 7;
        write_all(profile, QByteArray::fromStdString(bj::serialize(rec)));
    }
    build_window();
    quests = dynamic_cast<QuestsTab*>(w->page_quests);
    ASSERT_NE(quests, nullptr);
    enter_ayla(*w);
    EXPECT_TRUE(tab->chk_auto_ctf->isChecked());
    EXPECT_FALSE(tab->chk_ctf_take_flag->isChecked());
    EXPECT_TRUE(tab->chk_ctf_carry_home->isChecked());
    EXPECT_TRUE(quests->chk_auto_goto_slot());
    EXPECT_FALSE(quests->chk_auto_accept->isChecked());
    // The next save writes the unknown key back.
    tab->chk_auto_arena->setChecked(true);
    timers.advance(1000);
    const bj::object rec = read_json_object(profile);
    const bj::object* events = json::as_object(json::get(rec, "events"));
    ASSERT_NE(events, nullptr) << read_all(profile).toStdString();
    for (const char* key : {"auto_arena", "future_option", "auto_ctf"})
        ASSERT_TRUE(events->contains(key)) << key << " " << bj::serialize(*events);
    EXPECT_EQ(events->at("auto_arena"), bj::value(true));
    EXPECT_EQ(events->at("future_option"), bj::value(7));
    EXPECT_EQ(events->at("auto_ctf"), bj::value(true));
}

}  // namespace
