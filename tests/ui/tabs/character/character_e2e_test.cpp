// The character page over the real socket: the real window with the real
// page in the simulator's demo world (its character page demo: Arena
// Coins, two running buffs, friends and a blocked name, three stat points
// a level), on an accelerated clock. World entry, stat points by hand and
// by rule (kept for the next start), the buffs with their cancel, the
// session statistics of a hunt, and the hosted sub-pages.

#include <gtest/gtest.h>

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <optional>

#include "bot/bot_engine.h"
#include "core/assets/asset_pack.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/settings/settings_files.h"
#include "core/text.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/fake_save_timers.h"
#include "core/world/death_record.h"
#include "tests/test_support.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/window_fixture.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_town.h"
#include "core/i18n/i18n.h"
#include "ui/tabs/character/buff_names.h"
#include "ui/login_page.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/item_logs/item_logs_tab.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/unavailable_page.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class ListPage : public QWidget, public SocialListView {
public:
    using QWidget::QWidget;
    int syncs = 0;
    void sync_from_ws() override { ++syncs; }
};

class CharacterFlows : public AcceleratedWorldTest {
protected:
    CharacterFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.add_character_page_demo();
        if (on_the_field) world.spawn = {demo::JANGAN_HUNTING_GROUND.x, demo::JANGAN_HUNTING_GROUND.z};
        ASSERT_TRUE(start_sim(std::move(world)));
        build_window();
    }
    void build_window() {
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_char");
        if (with_party) o.page_factories.erase("page_party");
        if (with_item_logs) o.page_factories.erase("page_item_logs");
        if (with_commerce) o.page_factories.erase("page_commerce");
        if (with_job) o.page_factories.erase("page_job");
        if (with_pages) {
            o.hosted_page_factories["page_char.friends_tab"] = [this](OrvexMainWindow&, QWidget* p) {
                return friends = new ListPage(p);
            };
            o.hosted_page_factories["page_char.block_tab"] = [this](OrvexMainWindow&, QWidget* p) {
                return blocks = new ListPage(p);
            };
        } else {
            // Without them: the placeholders, not the rows' real pages.
            o.hosted_page_factories["page_char.guild_tab"] = {};
            o.hosted_page_factories["page_char.friends_tab"] = {};
            o.hosted_page_factories["page_char.block_tab"] = {};
            o.hosted_page_factories["page_char.guild_tab"] = {};
        }
        w.emplace(std::move(o));
        w->api = std::make_shared<net::VavUvoApiClient>(sim_->endpoints());
        w->select_dialog_factory = [](OrvexMainWindow&, const bj::array& chars) {
            return CharSelectOutcome{false, chars, std::nullopt};
        };
        tab = dynamic_cast<CharacterTab*>(w->page_char);
        ASSERT_NE(tab, nullptr);
        tab->_session_timer->setInterval(std::max(1, int(std::lround(1000.0 / K))));
        accelerate_and_show(*w, K, tab);
    }
    void enter_ayla() {
        ASSERT_NO_THROW(w->api->login("demo", "demo"));
        w->_enter_character_world(bj::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}, {"race", "chinese"}});
        ASSERT_TRUE(settle([&] {
            return w->ws->state.load() == BotState::IDLE && w->session_workers_running() == 0 &&
                   src(tab->lbl_name) == "Ayla";
        }));
        sim_->clear_records();
    }
    static QString src(QWidget* l) { return l->property(I18N_TEXT_PROP).toString(); }
    // The name the page gives a buff of the process's reference data.
    static QString name_of(const char* gid) {
        return charpage::resolve_buff_name_and_icon(charpage::game_buff_reference(), QLatin1String(gid)).name;
    }
    std::vector<bj::value> sent(const char* type) const {
        std::vector<bj::value> out;
        for (const auto& f : sim_->frames(QLatin1String(type))) out.push_back(f.message.as_object().at("d"));
        return out;
    }
    int server_points() const {
        const auto ps = sim_->players();
        return ps.empty() ? -1 : ps.back().stat_points;
    }

    bool on_the_field = false;
    bool with_pages = false;
    bool with_party = false;
    bool with_item_logs = false;
    bool with_commerce = false;
    bool with_job = false;
    CharacterTab* tab = nullptr;
    ListPage* friends = nullptr;
    ListPage* blocks = nullptr;
};

class CharacterFieldFlows : public CharacterFlows {
protected:
    CharacterFieldFlows() { on_the_field = true; }
};

class CharacterPagesFlows : public CharacterFlows {
protected:
    CharacterPagesFlows() { with_pages = true; }
};

// With the real party, item log and market pages beside it.
class CharacterSwitchFlows : public CharacterFlows {
protected:
    CharacterSwitchFlows() {
        with_party = true;
        with_item_logs = true;
        with_commerce = true;
        with_job = true;
    }
    // The login page holds the account, so the automatic reconnect can log
    // in again after a drop, soon.
    void let_reconnect() {
        auto* login = qobject_cast<LoginPage*>(w->page_login);
        ASSERT_NE(login, nullptr);
        login->txt_username->setText(QStringLiteral("demo"));
        login->txt_password->setText(QStringLiteral("demo"));
        login->chk_reconnect->setChecked(true);
        w->reconnect_timings.delays_ms = {100};
    }
    // The connection drops; waits until the automatic reconnect has the
    // character in the world again.
    void drop_and_reconnect() {
        const std::uint64_t entries = w->ws->stats.zone_entries;
        sim_->drop_all();
        ASSERT_TRUE(settle(
            [&] {
                return w->ws->stats.zone_entries > entries && w->ws->state.load() == BotState::IDLE &&
                       !w->_in_auto_reconnect && w->session_workers_running() == 0;
            },
            60000))
            << kept_console_text(*w).toStdString();
    }
    ItemLogsTab& logs() const {
        auto* page = dynamic_cast<ItemLogsTab*>(w->page_item_logs);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Enters `rec` and waits until the character page shows `name` from a
    // new zone entry.
    void enter(const bj::object& rec, const char* name) {
        const CharacterStats& st = w->ws->stats;
        const std::uint64_t entries_before = st.zone_entries;
        w->_enter_character_world(rec);
        ASSERT_TRUE(settle([&] {
            return w->ws->state.load() == BotState::IDLE && w->session_workers_running() == 0 &&
                   st.zone_entries > entries_before && st.name == QLatin1String(name) &&
                   src(tab->lbl_name) == QLatin1String(name);
        }));
    }
    const bj::object ayla{{"id", 11}, {"name", "Ayla"}, {"level", 42}, {"race", "chinese"}};
    const bj::object kaan{{"id", 12}, {"name", "Kaan"}, {"level", 17}, {"race", "european"}};
};

}  // namespace

// The connection word reads the client's live state: "Connected" while the
// socket is open, "Disconnected" as soon as the server drops it (no record
// arrives then to rewrite it).
TEST_F(CharacterFlows, TheConnectionWordFollowsTheLiveConnection) {
    enter_ayla();
    EXPECT_TRUE(src(tab->lbl_level).contains("Bağlı"));
    sim_->drop_all();
    ASSERT_TRUE(settle([&] {
        tab->_tick_session_statistics();
        return src(tab->lbl_level).contains("Bağlantı Kesildi");
    })) << src(tab->lbl_level).toStdString();
    EXPECT_FALSE(w->ws->requests_reach_server());
}

TEST_F(CharacterFlows, WorldEntryShowsAylaHerCurrenciesPointsBuffsAndPortrait) {
    enter_ayla();
    EXPECT_TRUE(src(tab->lbl_level).contains("42</b> (CH)")) << src(tab->lbl_level).toStdString();
    EXPECT_TRUE(src(tab->lbl_level).contains("Bağlı"));
    EXPECT_EQ(src(tab->lbl_gold), "125,000");
    EXPECT_EQ(src(tab->lbl_silk), "2,500");
    EXPECT_EQ(src(tab->lbl_gift_silk), "120");
    EXPECT_EQ(src(tab->lbl_stat_pts), "5");
    EXPECT_TRUE(tab->lbl_stat_pts->styleSheet().contains("#4ADE80"));
    for (QPushButton* b : {tab->btn_str_1, tab->btn_int_1, tab->btn_str_3, tab->btn_int_3}) EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(tab->lbl_char_portrait->pixmap().isNull());
    EXPECT_FALSE(tab->lbl_char_portrait->toolTip().isEmpty());
    // The Arena Coins of bag and storage.
    EXPECT_TRUE(settle([&] { return src(tab->lbl_arena_coin) == "125"; }));
    EXPECT_EQ(tab->lbl_arena_coin->property("_orvex_i18n_tt").toString(),
              "Envanter: 25  |  Banka (Depo): 100  |  Toplam: 125");
    // The two buffs running at world entry, counting down.
    QTreeWidget* t = tab->tree_active_buffs;
    ASSERT_TRUE(settle([&] { return t->topLevelItemCount() == 2; }));
    EXPECT_EQ(t->topLevelItem(0)->text(0), name_of("scroll_speed_up"));
    EXPECT_EQ(t->topLevelItem(1)->text(0), name_of("cold_frost_guard"));
    const QString before = t->topLevelItem(1)->text(2);
    EXPECT_TRUE(before.startsWith("9 min ") || before == "10 min") << before.toStdString();
    ASSERT_TRUE(settle([&] { return t->topLevelItem(1)->text(2) != before; }));
}

TEST_F(CharacterFlows, PointsSpentByHandFollowTheServer) {
    enter_ayla();
    tab->btn_str_3->click();
    ASSERT_TRUE(settle([&] { return src(tab->lbl_stat_pts) == "2" && server_points() == 2; }));
    const auto asked = sent("stats.allocate");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], bj::parse(R"({"str": 3, "int": 0})"));
    EXPECT_EQ(src(tab->lbl_str_int), "23 / 20");
    EXPECT_FALSE(tab->btn_str_3->isEnabled());
    EXPECT_FALSE(tab->btn_int_3->isEnabled());
    EXPECT_TRUE(tab->btn_int_1->isEnabled());
    // Three more than there are: the tool tip with 2, nothing sent.
    tab->_on_add_stat(0, 3);
    for (int i = 0; i < 5; ++i) drain();
    EXPECT_EQ(sent("stats.allocate").size(), 1u);
}

TEST_F(CharacterFlows, TheRuleSpendsThePointsIsSavedAndComesBackAfterARestart) {
    enter_ayla();
    tab->cmb_auto_stat->setCurrentIndex(3);  // "Oto Stat: 1:1 Hibrit"
    ASSERT_TRUE(settle([&] { return server_points() == 0 && src(tab->lbl_stat_pts) == "0"; }));
    const auto asked = sent("stats.allocate");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], bj::parse(R"({"str": 3, "int": 2})"));
    EXPECT_EQ(src(tab->lbl_str_int), "23 / 22");
    // One save, a second after the choice.
    ASSERT_TRUE(w->edit_save()->pending());
    timers.advance(999);
    EXPECT_TRUE(w->edit_save()->pending());
    timers.advance(1);
    EXPECT_FALSE(w->edit_save()->pending());
    const bj::object rec = read_json_object(settings::char_profile_path("Ayla"));
    ASSERT_TRUE(rec.contains("char")) << bj::serialize(rec);
    EXPECT_EQ(rec.at("char").at("auto_stat_mode"), "Oto Stat: 1:1 Hibrit");
    EXPECT_EQ(rec.at("char").at("auto_stat_index"), 3);
    w->close();
    w.reset();

    build_window();
    enter_ayla();
    EXPECT_EQ(tab->cmb_auto_stat->currentIndex(), 3);
    EXPECT_EQ(w->ws->auto_stat_mode, "1:1 Hibrit");
    EXPECT_TRUE(w->ws->auto_stat_enabled);
}

TEST_F(CharacterFlows, BuffsListCountDownCancelAndRunOut) {
    enter_ayla();
    const double now = clock();
    const auto ms = [&](double s) { return std::int64_t(std::llround((now + s) * 1000.0)); };
    sim_->set_buffs(bj::array{bj::object{{"groupId", "sword_shield_wall"}, {"expiresAt", ms(300)}},
                              bj::object{{"groupId", "spear_iron_skin"}, {"expiresAt", ms(20)}},
                              bj::object{{"groupId", "rog_stealth"}}});
    QTreeWidget* t = tab->tree_active_buffs;
    // The new list in place of the world entry's two buffs.
    ASSERT_TRUE(settle([&] {
        return t->topLevelItemCount() == 2 &&
               t->topLevelItem(0)->data(0, Qt::UserRole).toString() == QLatin1String("sword_shield_wall");
    }));
    EXPECT_EQ(t->topLevelItem(0)->text(0), name_of("sword_shield_wall"));
    EXPECT_EQ(t->topLevelItem(1)->text(0), name_of("spear_iron_skin"));
    // Right-click, "❌ Buff'ı Kapat — Shield Wall": "buff.cancel" with the id.
    QString offered;
    tab->set_menu_runner([&](QMenu&, QAction* a) {
        offered = a->text();
        return a;
    });
    tab->_on_buff_context_menu(t->visualItemRect(t->topLevelItem(0)).center());
    EXPECT_EQ(offered, orvex::tr("❌ Buff'ı Kapat — ") + name_of("sword_shield_wall"));
    EXPECT_EQ(t->topLevelItemCount(), 1);  // at once
    ASSERT_TRUE(settle([&] { return !sent("buff.cancel").empty(); }));
    EXPECT_EQ(sent("buff.cancel")[0], bj::parse(R"({"groupId": "sword_shield_wall"})"));
    // The server's next list agrees.
    ASSERT_TRUE(settle([&] { return w->ws->active_buffs.size() == 2; }));
    EXPECT_EQ(t->topLevelItemCount(), 1);
    // The last one runs out.
    ASSERT_TRUE(settle([&] { return t->topLevelItemCount() == 0; }, 15000));
    EXPECT_TRUE(tab->server_buffs().empty());
}

TEST_F(CharacterFieldFlows, AHuntCountsKillsExperienceGoldAndTheRuleSpendsLevelPoints) {
    enter_ayla();
    tab->cmb_auto_stat->setCurrentIndex(1);  // all to STR
    ASSERT_TRUE(settle([&] { return server_points() == 0; }));
    tab->btn_reset_stats->click();
    // Stopped: the running time does not move.
    const auto secs = [&] { return tab->session().bot_running_seconds; };
    ASSERT_TRUE(settle([&] { return src(tab->lbl_stat_entities) != "0"; }));
    EXPECT_EQ(secs(), 0);
    const int str_before = w->ws->stats.str_stat;
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    // A level-up: its three points go to STR; the gain is kept across it.
    const int level0 = w->ws->stats.level;
    ASSERT_TRUE(settle([&] { return w->ws->stats.level > level0 && server_points() == 0 && w->ws->stats.str_stat >= str_before + 3; },
                       90000));
    EXPECT_GT(tab->session().kills, 0);
    const std::int64_t gained = tab->session().gained_exp;
    EXPECT_GT(gained, w->ws->stats.exp);  // the level's experience joins what came after
    EXPECT_NE(src(tab->lbl_stat_gained_gold), "0");
    EXPECT_TRUE(src(tab->lbl_stat_kd).startsWith(QString::number(tab->session().kills) + " / "));
    EXPECT_GT(secs(), 0);
    w->_action_stop_bot();
    const std::int64_t stopped_at = secs();
    const double until = clock() + 3.0;
    settle([&] { return clock() >= until; });
    EXPECT_LE(secs(), stopped_at + 1);
    // A death, recorded once.
    DeathRecord rec;
    rec.ts = "2026-12-28 04:00:00";
    w->_on_player_death(rec);
    EXPECT_TRUE(src(tab->lbl_stat_kd).endsWith(" / 1"));
    tab->btn_reset_stats->click();
    EXPECT_EQ(src(tab->lbl_stat_kd), "0 / 0");
    EXPECT_EQ(src(tab->lbl_stat_gained_exp), "0");
}

// The session figures, the item log's run and the party book are the
// character's in the world: a relogin of Ayla keeps hers, Kaan starts his
// own, Ayla after him hers afresh. The difference between two characters'
// figures is no gain, and the party Kaan leads invites none of Ayla's
// members as dropped ones.
TEST_F(CharacterSwitchFlows, EachCharacterEntersWithItsOwnSessionFiguresAndPartyBook) {
    enter_ayla();
    auto* party = dynamic_cast<PartyTab*>(w->page_party);
    ASSERT_NE(party, nullptr);
    ASSERT_TRUE(party->chk_auto_reinvite->isChecked());
    const auto members = [&] { return party->table_members->rowCount(); };
    // Ayla leads a party with Bora, earns 300 EXP, 40 SP and 1,000 gold,
    // kills two, picks up one drop and hunts two seconds.
    ASSERT_TRUE(w->ws->create_party(true, true));
    ASSERT_TRUE(settle([&] { return members() == 1; }));
    w->ws->invite_party(bj::value("Bora"));
    ASSERT_TRUE(settle([&] { return members() == 2; }));
    const CharacterStats& st = w->ws->stats;
    sim_->push(bj::object{{"t", "progress.update"},
                          {"d", bj::object{{"xp", st.exp + 300}, {"xpToNext", st.exp_to_next}, {"sp", st.sp + 40}}}});
    sim_->push(bj::object{{"t", "inv.update"}, {"d", bj::object{{"gold", st.gold + 1000}}}});
    ASSERT_TRUE(settle([&] {
        return tab->session().gained_gold == 1000 && tab->session().gained_sp == 40 &&
               logs().counters().total_exp_gained == 300 && logs().counters().total_gold_gained == 1000;
    }));
    // Kills and drops as the window books them, on every page that counts.
    const auto hunt = [&](int kills, int drops, int seconds) {
        for (int i = 0; i < kills; ++i) w->_on_kill_counted();
        for (int i = 0; i < drops; ++i)
            w->_on_drop_logged(QStringLiteral("Iron Sword"), SourceText(QStringLiteral("Eşya")),
                               SourceText(QStringLiteral("Normal")), SourceText(QStringLiteral("Karakter Topluyor")));
        w->is_bot_running = true;
        for (int i = 0; i < seconds; ++i) tab->_tick_session_statistics();
        w->is_bot_running = false;
    };
    hunt(2, 1, 2);

    struct Entry {
        const char* what;
        const bj::object* rec;
        const char* name;
        // The character page.
        std::int64_t exp, sp, gold, kills, seconds;
        int members;
        // The item log: a run begun at this entry, its figures and drop rows.
        bool new_run;
        qint64 log_exp, log_gold, log_kills;
        int log_drops;
        // What the character does before the next entry.
        std::function<void()> then;
    };
    const Entry entries[] = {
        {"Ayla -> Ayla (relogin)", &ayla, "Ayla", 300, 40, 1000, 2, 2, 2, false, 300, 1000, 2, 1, {}},
        {"Ayla -> Kaan", &kaan, "Kaan", 0, 0, 0, 0, 0, 0, true, 0, 0, 0, 0,
         [&] {
             // Kaan spends most of his gold, kills one and leads a party:
             // Ayla and Bora, the last party's members, are not invited.
             sim_->push(bj::object{{"t", "inv.update"}, {"d", bj::object{{"gold", 1000}}}});
             ASSERT_TRUE(settle([&] { return st.gold == 1000; }));
             hunt(1, 1, 1);
             ASSERT_TRUE(w->ws->create_party(true, true));
             ASSERT_TRUE(settle([&] { return members() == 1; }));
             run_for(2.0);
             EXPECT_TRUE(sent("party.invite").empty()) << sent("party.invite").size();
         }},
        {"Kaan -> Ayla", &ayla, "Ayla", 0, 0, 0, 0, 0, 0, true, 0, 0, 0, 0, {}},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.what);
        const double entered_at = w->ws->now();
        enter(*e.rec, e.name);
        run_for(1.0);
        sim_->clear_records();
        const charpage::SessionStats& s = tab->session();
        EXPECT_EQ(s.gained_exp, e.exp);
        EXPECT_EQ(s.gained_sp, e.sp);
        EXPECT_EQ(s.gained_gold, e.gold);
        EXPECT_EQ(src(tab->lbl_stat_gained_gold), text::grouped(e.gold));
        EXPECT_EQ(s.kills, e.kills);
        EXPECT_EQ(s.bot_running_seconds, e.seconds);
        EXPECT_EQ(members(), e.members);
        const item_logs::RunCounters& run = logs().counters();
        EXPECT_EQ(run.start_time >= entered_at, e.new_run);
        EXPECT_EQ(run.total_exp_gained, e.log_exp);
        EXPECT_EQ(run.total_gold_gained, e.log_gold);
        EXPECT_EQ(run.total_kills, e.log_kills);
        EXPECT_EQ(logs().table_drops->rowCount(), e.log_drops);
        if (e.then) e.then();
    }
}

// Kills count in the window, the item log and the manager's record on
// every session: a death reported twice counts once, but monster ids are
// the session's (the demo world numbers each session's monsters from the
// same ids) and an id seen alive again is another monster. A relogin or
// another character that ends the running session says so, not that the
// connection dropped.
TEST_F(CharacterSwitchFlows, EverySessionCountsItsKillsOnEveryPage) {
    enter_ayla();
    const auto push_death = [&](qint64 id) {
        sim_->push(bj::object{{"t", "combat.death"}, {"d", bj::object{{"id", id}}}});
    };
    const auto seen_alive = [&](qint64 id) {
        const Vector3& at = w->ws->stats.position;
        return bj::object{{"t", "state.delta"},
                          {"d", bj::object{{"add", bj::array{bj::object{{"id", id},
                                                                      {"name", "Mangyang"},
                                                                      {"kind", "monster"},
                                                                      {"x", at.x + 3.0},
                                                                      {"y", 0.0},
                                                                      {"z", at.z},
                                                                      {"hp", 100},
                                                                      {"maxHp", 100}}}}}}};
    };
    const auto spawn = [&](qint64 id) {
        sim_->push(seen_alive(id));
        ASSERT_TRUE(settle([&] { return w->ws->entities.contains(id); }));
    };
    // One frame: the monster seen alive and dying, twice over.
    const auto two_lives_in_one_frame = [&](qint64 id) {
        const bj::object death{{"t", "combat.death"}, {"d", bj::object{{"id", id}}}};
        sim_->push(bj::object{{"t", "batch"}, {"d", bj::array{seen_alive(id), death, seen_alive(id), death}}});
    };
    struct Row {
        const char* what;
        const bj::object* enter;  // null: the session goes on
        const char* name;
        const char* stop_line;    // what the bot's stop by the entry logs
        bool spawn_first;         // the monster is seen alive before it dies
        bool one_frame;           // alive, dead, alive, dead: all in one frame
        std::vector<qint64> deaths;
        std::int64_t kills;       // the character's count after the deaths
    };
    const char* relogin_line = "[*] Yeniden giriş için oturum kapatıldı; bot motoru durduruldu.";
    const char* another_line = "[*] Başka bir karaktere geçmek için oturum kapatıldı; bot motoru durduruldu.";
    const Row rows[] = {
        {"one death reported twice", nullptr, "Ayla", nullptr, false, false, {9001, 9001}, 1},
        {"Ayla relogs: the id the last session booked dies", &ayla, "Ayla", relogin_line, false, false, {9001}, 2},
        {"the id seen alive again dies, reported twice", nullptr, "Ayla", nullptr, true, false, {9001, 9001}, 3},
        {"two lives of the id in one frame", nullptr, "Ayla", nullptr, false, true, {}, 5},
        {"Ayla -> Kaan: Kaan kills the id Ayla killed", &kaan, "Kaan", another_line, false, false, {9001, 9001}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.enter) {
            w->is_bot_running = true;  // the bot hunts when the entry ends the session
            enter(*r.enter, r.name);
            const QString console = kept_console_text(*w);
            EXPECT_TRUE(console.contains(QString::fromUtf8(r.stop_line))) << console.toStdString();
            EXPECT_FALSE(console.contains(QStringLiteral("koptuğu için bot motoru"))) << console.toStdString();
            EXPECT_FALSE(w->is_bot_running);
        }
        if (r.spawn_first) spawn(9001);
        if (r.one_frame) two_lives_in_one_frame(9001);
        for (qint64 id : r.deaths) push_death(id);
        const auto counted = [&] {
            return tab->session().kills == r.kills && logs().total_kills() == r.kills &&
                   w->manager_telemetry_record({}).kills == r.kills;
        };
        settle(counted, 4000);
        run_for(1.0);  // no late second count
        EXPECT_EQ(tab->session().kills, r.kills);
        EXPECT_TRUE(src(tab->lbl_stat_kd).startsWith(QString::number(r.kills) + " / "));
        EXPECT_EQ(logs().total_kills(), r.kills);
        EXPECT_EQ(w->manager_telemetry_record({}).kills, r.kills);
        EXPECT_FALSE(w->ws->entities.contains(9001));
    }
}

// The Market page's stall and its earnings, the trade, the own listings and
// the balances are the character's: Kaan starts them empty, and his stall
// sells his ring at his price. His connection drops and the server closes
// his stall with it: back in the world the page says so, keeps his list,
// and the automatic reopen opens what his bag still holds.
TEST_F(CharacterSwitchFlows, TheMarketPageIsTheCharactersAndItsStallFollowsTheWorld) {
    enter_ayla();
    auto* market = dynamic_cast<CommerceTab*>(w->page_commerce);
    ASSERT_NE(market, nullptr);
    market->build_market_views();
    market->_auto_timer->setInterval(100);  // its passes stay 12 s of game time apart
    w->stacked_pages->setCurrentWidget(market);  // its bag tables are drawn in sight
    market->tabs->setCurrentIndex(1);
    const auto stall_line = [](bool open, const char* earned) {
        return render(SourceText(QStringLiteral("Durum: {1}  ·  Oturum Kazancı: {2} Gold"),
                                 {SourceText(open ? QStringLiteral("🟢 AÇIK") : QStringLiteral("⚪ Kapalı")),
                                  plain(QString::fromLatin1(earned))}));
    };
    const auto row_of_slot = [](QTableWidget* t, int slot) {
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0) && t->item(r, 0)->text() == QString::number(slot)) return r;
        return -1;
    };
    // True once the bag's `slot` is on the list (an open of an empty list
    // would ask with a box).
    const auto add_to_stall = [&](int slot, int qty, int price) {
        market->refresh_bag_tables_now();
        const int row = row_of_slot(market->tbl_stall_bag, slot);
        if (row < 0) return false;
        market->tbl_stall_bag->setCurrentCell(row, 1);
        market->spn_stall_qty->setValue(qty);
        market->spn_stall_price->setValue(price);
        market->btn_stall_add->click();
        return std::any_of(market->_stall_items.begin(), market->_stall_items.end(),
                           [slot](const commerce::StallItem& e) { return e.bagSlot == slot; });
    };
    const auto open_market = [&] {
        market->on_enter_tab();
        ASSERT_TRUE(settle([&] {
            return market->market.mine_replies > 0 && market->market.box_replies > 0 && market->market_balance;
        }));
    };

    // Ayla: the market's records and her balance, her ring sold from her
    // stall for 100,000, and a trade with Bora holding four of her potions.
    open_market();
    ASSERT_TRUE(add_to_stall(2, 1, 100000));
    market->btn_stall_open->click();
    ASSERT_TRUE(settle([&] { return market->_stall_earned == 100000; }));
    EXPECT_EQ(market->lbl_stall_state->text(), stall_line(true, "100,000"));
    market->refresh_nearby_players();
    const int bora = market->cmb_trade_players->findText(QStringLiteral("Bora (#10021)"));
    ASSERT_GE(bora, 0);
    market->cmb_trade_players->setCurrentIndex(bora);
    market->btn_trade_request->click();
    ASSERT_TRUE(settle([&] { return market->_trade_active(); }));
    market->tabs->setCurrentIndex(2);
    market->refresh_bag_tables_now();
    ASSERT_GE(row_of_slot(market->tbl_tr_bag, 0), 0);
    market->tbl_tr_bag->setCurrentCell(row_of_slot(market->tbl_tr_bag, 0), 1);
    market->spn_tr_qty->setValue(4);
    market->btn_tr_offer->click();
    ASSERT_TRUE(settle([&] { return market->tbl_tr_mine->rowCount() == 1; }));

    // Kaan: none of it is his.
    market->tabs->setCurrentIndex(1);
    enter(kaan, "Kaan");
    run_for(1.0);  // what Ayla's session still sent is not his
    EXPECT_TRUE(market->_stall_items.empty());
    EXPECT_EQ(market->tbl_stall_list->rowCount(), 0);
    EXPECT_FALSE(market->_stall_active());
    EXPECT_EQ(market->_stall_earned, 0);
    EXPECT_EQ(market->lbl_stall_state->text(), stall_line(false, "0"));
    EXPECT_FALSE(market->_trade_active());
    EXPECT_EQ(market->tbl_tr_mine->rowCount(), 0);
    EXPECT_EQ(market->tbl_tr_other->rowCount(), 0);
    EXPECT_EQ(market->lbl_trade_status->text(), render(SourceText(QStringLiteral("Durum: Aktif takas yok"))));
    // The balance line reads his own purse (Ayla's holds her sale).
    EXPECT_FALSE(market->market_balance);
    market->refresh_bag_tables_now();
    EXPECT_EQ(market->lbl_balance->text(),
              render(SourceText(QStringLiteral("💰 Gold: {1}  ·  💎 Silk: {2}"),
                                {plain(text::grouped(w->ws->stats.gold)), plain(text::grouped(w->ws->stats.silk))})));
    EXPECT_EQ(w->ws->stats.gold, 125000);
    EXPECT_TRUE(market->market.mine.empty());
    EXPECT_TRUE(market->market.box.empty());
    // His own stall: his ring at his price (the buyer takes it) and a potion.
    open_market();
    sim_->clear_records();
    ASSERT_TRUE(add_to_stall(2, 1, 700));
    ASSERT_TRUE(add_to_stall(0, 1, 50));
    market->btn_stall_open->click();
    ASSERT_TRUE(settle([&] { return market->_stall_earned == 700; }));
    std::vector<bj::value> opens = sent("stall.open");
    ASSERT_EQ(opens.size(), 1u);
    const bj::array& offered = opens[0].at("items").as_array();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].at("bagSlot"), 2);
    EXPECT_EQ(offered[0].at("price"), 700);
    EXPECT_EQ(offered[1].at("bagSlot"), 0);

    // The ring sold: its entry left the list, the potion's stays.
    ASSERT_TRUE(settle([&] { return market->_stall_items.size() == 1u; }));
    EXPECT_EQ(market->_stall_items[0].qty, 1);
    // His connection drops with the stall open and its reopen ticked.
    sim_->change_town([](sim::SimTown& t) { t.market.stall_buyer_delay = -1.0; });
    market->chk_stall_auto_reopen->setChecked(true);
    let_reconnect();
    sim_->clear_records();
    w->_clear_logs();
    drop_and_reconnect();
    EXPECT_EQ(w->ws->stats.name, QStringLiteral("Kaan"));
    ASSERT_TRUE(settle([&] { return market->_stall_active(); }, 20000)) << kept_console_text(*w).toStdString();
    const QString console = kept_console_text(*w);
    const qsizetype closed = console.indexOf(QStringLiteral("[⛺ Tezgâh] Oturum bittiği için tezgâh kapandı."));
    EXPECT_GE(closed, 0) << console.toStdString();
    opens = sent("stall.open");
    ASSERT_EQ(opens.size(), 1u);
    const bj::array& reopened = opens[0].at("items").as_array();
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].at("bagSlot"), 0);
    EXPECT_EQ(reopened[0].at("price"), 50);
    EXPECT_EQ(market->_stall_items.size(), 1u);
    EXPECT_EQ(market->lbl_stall_state->text(), stall_line(true, "0"));
}

// The job is the character's: Ayla is a trader, Kaan has no job. After
// her, his Job page shows none, his suit cannot be worn and his caravan is
// refused where it was pressed; nothing goes out for any of it, no trader
// channel, no suit, no trip.
TEST_F(CharacterSwitchFlows, AnotherCharacterWithoutAJobHasNoneOfTheLastOnesJob) {
    auto* job = dynamic_cast<JobTab*>(w->page_job);
    ASSERT_NE(job, nullptr);
    const auto job_line = [&] { return src(job->lbl_job_type_val); };
    const QString none_line = SourceText(QStringLiteral("Meslek: <b style='color:#38BDF8;'>{1}</b>"),
                                         {SourceText(QStringLiteral("Yok"))})
                                  .turkish();
    enter_ayla();
    w->stacked_pages->setCurrentWidget(job);
    ASSERT_TRUE(settle([&] { return w->ws->stats.job_type == QLatin1String("trader"); }));
    ASSERT_TRUE(settle([&] { return job_line().contains(QStringLiteral("Tüccar (Trader)")); })) << job_line().toStdString();
    EXPECT_TRUE(job->btn_job_wear->isEnabled());

    enter(kaan, "Kaan");
    run_for(1.0);  // what Ayla's session still sent is not his
    sim_->clear_records();
    w->_clear_logs();
    const int channel = w->api->current_channel();
    const CharacterStats& st = w->ws->stats;
    EXPECT_EQ(st.job_type, QString());
    EXPECT_EQ(st.job_name, QString());
    EXPECT_EQ(job_line(), none_line);
    EXPECT_EQ(src(job->lbl_job_alias),
              SourceText(QStringLiteral("Takma Ad: <b style='color:#F8FAFC;'>{1}</b>"), {plain(QStringLiteral("-"))})
                  .turkish());
    EXPECT_FALSE(job->btn_job_wear->isEnabled());
    EXPECT_FALSE(job->btn_job_remove->isEnabled());
    // The caravan: refused where it was pressed, with the line that says why.
    job->btn_auto_caravan->click();
    const QString refused = QStringLiteral("İptal: Oto kervan için Tüccar (Trader) mesleği gerekli.");
    EXPECT_FALSE(job->_auto_caravan_running());
    EXPECT_TRUE(src(job->lbl_caravan_route).contains(refused)) << src(job->lbl_caravan_route).toStdString();
    EXPECT_TRUE(kept_console_text(*w).contains(refused)) << kept_console_text(*w).toStdString();
    run_for(3.0);
    EXPECT_FALSE(job->_auto_caravan_running());
    // The line stays beside the idle status through the statistics' redraws.
    EXPECT_TRUE(src(job->lbl_caravan_route).contains(refused)) << src(job->lbl_caravan_route).toStdString();
    EXPECT_EQ(w->api->current_channel(), channel);
    std::vector<QString> asked;
    for (const auto& f : sim_->frames()) {
        const QString t = qtext_of(json::get(f.message.as_object(), "t"));
        if (t != QLatin1String("ping")) asked.push_back(t);
    }
    EXPECT_TRUE(asked.empty()) << asked.front().toStdString();
    EXPECT_EQ(w->ws->state.load(), BotState::IDLE);
}

// Only the run's first world entry is its first: a relogin, another
// character and a reconnect enter again, and the automatic start's line
// says so.
TEST_F(CharacterSwitchFlows, OnlyTheRunsFirstWorldEntryIsItsFirstLogin) {
    let_reconnect();
    auto* login = qobject_cast<LoginPage*>(w->page_login);
    login->chk_auto_start_bot->setChecked(true);
    w->reconnect_timings.auto_start_ms = 600000;  // its line, not the start itself
    const QString first_start =
        QStringLiteral("[⚡ Oto Başlat] İlk giriş tamamlandı, bot 1.2 saniye içinde otomatik başlatılıyor...");
    const QString again_start =
        QStringLiteral("[⚡ Oto Başlat] Giriş tamamlandı, bot 1.2 saniye içinde otomatik başlatılıyor...");
    const struct Row {
        const char* what;
        std::function<void()> act;
        const char* entry;
        bool first;
    } rows[] = {
        {"the run's first entry", [&] { enter_ayla(); }, "İlk giriş", true},
        {"a relogin", [&] { enter(ayla, "Ayla"); }, "Yeniden giriş", false},
        {"another character", [&] { enter(kaan, "Kaan"); }, "Yeniden giriş", false},
        {"a dropped connection and the reconnect", [&] { drop_and_reconnect(); }, "Yeniden giriş", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        w->_clear_logs();
        r.act();
        const QString& start = r.first ? first_start : again_start;
        ASSERT_TRUE(settle([&] { return kept_console_text(*w).contains(start); })) << kept_console_text(*w).toStdString();
        const QString console = kept_console_text(*w);
        EXPECT_EQ(console.count(QStringLiteral("[+] Karakter Dünyada! (")), 1) << console.toStdString();
        EXPECT_EQ(console.count(QStringLiteral("[+] Karakter Dünyada! (%1)").arg(QString::fromUtf8(r.entry))), 1)
            << console.toStdString();
        EXPECT_EQ(console.count(start), 1);
        EXPECT_FALSE(console.contains(r.first ? again_start : first_start)) << console.toStdString();
    }
}

TEST_F(CharacterPagesFlows, TheFriendsPageAsksAndTheButtonCounts) {
    enter_ayla();
    tab->btn_sub_friends->click();
    ASSERT_TRUE(settle([&] { return src(tab->btn_sub_friends) == "👥 Arkadaşlar (1/2)"; }));
    EXPECT_EQ(sent("friend.list").size(), 1u);
    EXPECT_GE(friends->syncs, 2);  // on the switch and on the answer
    tab->btn_sub_block->click();
    ASSERT_TRUE(settle([&] { return src(tab->btn_sub_block) == "🚫 Engelliler (1)"; }));
}

TEST_F(CharacterFlows, WithoutTheHostedPagesNoRequestGoesOut) {
    enter_ayla();
    tab->btn_sub_friends->click();
    tab->btn_sub_block->click();
    tab->btn_sub_guild->click();
    EXPECT_NE(dynamic_cast<UnavailablePage*>(tab->char_sub_stack->currentWidget()), nullptr);
    for (int i = 0; i < 10; ++i) drain();
    EXPECT_TRUE(sent("friend.list").empty());
    EXPECT_TRUE(sent("block.list").empty());
    EXPECT_TRUE(sent("guild.query").empty());
}
