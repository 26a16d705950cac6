// Whole passes of the engine's tick (`_do_bot_tick`) on one core, the
// session up against a loopback peer that drops what it receives. The
// character stands inside the training circle among 30 or 300 objects
// (monsters of mixed rarities inside and outside the circle, players,
// drops); the ground is open (no zone loaded), so route searches stay out
// (bench/engine_tick_walk.cpp times the tick of a walk with them).
// Every protection rule is on over a bag with potions, grains, vigour
// items, pills and two timed scrolls; a rotation of 6 skills and the basic
// attack, 3 debuffs with target switching, quest hints of 2 names and one
// level band, the monster preferences at their defaults. The buff step has
// 6 self buffs and 2 switch buffs (one needs a shield, one another weapon),
// the imbue, 2 emergency skills, 4 party members (2 of them nearby) with 3
// party-buff tasks (one for the whole party), and the character's buff
// list holds 8 entries. The fake clock advances 0.08 s per pass; between
// passes hit points and positions change.
//
// Reports p50 and p99 per pass and heap allocations per pass (the memory
// manager) at 30 and 300 objects, then one "target NAME: FIGURE (BOUND)
// met|missed" line per target. Release build. Allocations are counted in a
// world built and warmed up afresh, so every kind of world counts the same
// passes whatever the machine's speed let the timed world run before.
//
// The skills page alone runs the 300-object pass too ("engine_tick_with_tab_
// ratio": its mean at most 1.05 times the defaults table's;
// "engine_tick_tab_allocs": no more allocations).
//
// The same passes also run with the real pages in place of the defaults
// (`RealPages`: the window's training area with the real training tab
// built over it, the real pick-up filter tab, the real protection tab, the
// real quests tab with 40 quests (10 active) and the real events panel;
// further tabs join that struct), side by side in one run: the real pages
// add no allocation and at most a tenth to the p99.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "bench/engine_bench_session.h"
#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/loopback_peer.h"
#include "ui/tabs/events/events_tab.h"
#include "ui/tabs/loot/loot_tab.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/tabs/training/training_tab.h"
#include "ui/training_area.h"

#include "bench/alloc_count.h"

namespace {

using namespace orvex;
namespace bj = boost::json;
using Clock = std::chrono::steady_clock;

struct Rng {
    std::uint64_t s;
    double next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return double(s >> 11) * (1.0 / 9007199254740992.0);
    }
};

class QuestHints : public DefaultQuestsInputs {
public:
    QuestMobHints hints;
    const QuestMobHints& get_active_quest_mob_hints() const override { return hints; }
};

constexpr double CX = 9651.0;
constexpr double CZ = 1445.0;

// The real pages the engine reads in the program, each built as the window
// builds it; a tab that joins adds its page here and hands it over in
// `attach`.
// The skills page holding the defaults table's lists and options (its
// party-buff, lure and resurrection getters give the built pages' values).
std::unique_ptr<SkillsTab> skills_tab_like(VavUvoWsClient& ws, const SkillsDefaults& s) {
    auto tab = std::make_unique<SkillsTab>(&ws, SkillsTab::Hooks{});
    const auto fill = [](skills::SkillListModel& list, const std::vector<SkillRow>& rows) {
        for (const SkillRow& r : rows) {
            skills::SkillMeta m;
            m.gid = r.data;
            m.name = r.text;
            list.insert_or_refresh(m);
        }
    };
    fill(tab->rotation, s.list_active_rotation);
    fill(tab->debuffs, s.list_debuff_skills);
    fill(tab->buffs, s.list_active_buffs);
    fill(tab->switch_buffs, s.list_switch_buffs);
    fill(tab->emergency, s.list_emergency_skills);
    tab->atk.chk_debuff_enable->setChecked(s.chk_debuff_enable);
    tab->atk.chk_debuff_switch_mob->setChecked(s.chk_debuff_switch_mob);
    tab->atk.chk_emergency_buff->setChecked(s.chk_emergency_buff);
    tab->atk.cmb_attack_imbue->addItem(s.cmb_imbue.text, s.cmb_imbue.data);
    tab->atk.cmb_attack_imbue->setCurrentIndex(s.cmb_imbue.index);
    return tab;
}

// The skills page with the party-buff getters of the defaults table: those
// sub-pages are not built on the page yet, and the pass should do the same
// party work in both worlds.
class SkillsPageWithParty : public SkillsInputs {
public:
    SkillsPageWithParty(std::unique_ptr<SkillsTab> tab, const DefaultSkillsInputs& d) : tab_(std::move(tab)), d_(d) {}
    const MonsterPrefInputs* tab_monster_pref() const override { return tab_->tab_monster_pref(); }
    bool chk_debuff_enable() const override { return tab_->chk_debuff_enable(); }
    bool chk_debuff_switch_mob() const override { return tab_->chk_debuff_switch_mob(); }
    int spn_debuff_count() const override { return tab_->spn_debuff_count(); }
    bool chk_debuff_no_attack() const override { return tab_->chk_debuff_no_attack(); }
    const std::vector<SkillRow>& list_debuff_skills() const override { return tab_->list_debuff_skills(); }
    const std::vector<SkillRow>& list_active_rotation() const override { return tab_->list_active_rotation(); }
    bool chk_range_dash() const override { return tab_->chk_range_dash(); }
    bool chk_buff_during_attack() const override { return tab_->chk_buff_during_attack(); }
    bool chk_auto_rebuff() const override { return tab_->chk_auto_rebuff(); }
    bool chk_emergency_buff() const override { return tab_->chk_emergency_buff(); }
    QString cmb_emergency_hp() const override { return tab_->cmb_emergency_hp(); }
    const std::vector<SkillRow>& list_emergency_skills() const override { return tab_->list_emergency_skills(); }
    bool chk_imbue_enable() const override { return tab_->chk_imbue_enable(); }
    ComboState cmb_imbue() const override { return tab_->cmb_imbue(); }
    const std::vector<SkillRow>& list_active_buffs() const override { return tab_->list_active_buffs(); }
    const std::vector<SkillRow>& list_switch_buffs() const override { return tab_->list_switch_buffs(); }
    std::optional<boost::json::object> cmb_buff_weapon() const override { return tab_->cmb_buff_weapon(); }
    const std::vector<PartyBuffTask>& get_active_party_buff_tasks() const override { return d_.get_active_party_buff_tasks(); }
    std::pair<double, bool> get_party_buff_range() const override { return d_.get_party_buff_range(); }
    const boost::json::array* _live_party_members() const override { return d_._live_party_members(); }
    bool chk_pb_auto_weapon_switch() const override { return d_.chk_pb_auto_weapon_switch(); }
    bool chk_pb_no_attack() const override { return d_.chk_pb_no_attack(); }
    bool chk_lure_enable() const override { return tab_->chk_lure_enable(); }
    bool _lure_running() const override { return tab_->_lure_running(); }
    void start_lure_loop() override { tab_->start_lure_loop(); }
    void tick_lure_engine() override { tab_->tick_lure_engine(); }
    void stop_lure_loop() override { tab_->stop_lure_loop(); }
    bool chk_auto_ress() const override { return tab_->chk_auto_ress(); }
    QString cmb_ress_skill() const override { return tab_->cmb_ress_skill(); }

private:
    std::unique_ptr<SkillsTab> tab_;
    const DefaultSkillsInputs& d_;
};

// The quests page's book: 40 quests, 10 of them active and short of their
// count (hunting the defaults table's two hint names, one with its level
// band), 20 claimed once and 10 above the level, so the automation's pass
// finds nothing to send.
void fill_quests(QuestsTab& tab) {
    bj::array defs, states;
    for (int i = 0; i < 40; ++i) {
        const std::string id = "q" + std::to_string(i);
        bj::object objective{{"mobName", i % 2 == 0 ? "wolf" : "bandit"}, {"count", 10}};
        if (i == 0) {
            objective["bandMin"] = 10;
            objective["bandMax"] = 20;
        }
        bj::object def{{"id", id}, {"title", "Quest " + std::to_string(i)}, {"objective", objective},
                       {"targetUnits", 10}, {"rewards", bj::object{{"gold", 100}}}};
        if (i >= 30) def["minLevel"] = 90;
        defs.push_back(std::move(def));
        if (i < 10)
            states.push_back(bj::object{{"questId", id}, {"state", "active"}, {"units", 2}});
        else if (i < 30)
            states.push_back(bj::object{{"questId", id}, {"state", "claimed"}, {"units", 0}});
    }
    tab.update_quests(bj::object{{"_pkt", "quest.catalog"}, {"quests", std::move(defs)}});
    tab.update_quests(bj::object{{"_pkt", "quest.state"}, {"quests", std::move(states)}});
}

struct RealPages {
    TrainingArea training_area;
    std::unique_ptr<TrainingTab> training_tab;
    std::unique_ptr<LootTab> loot_tab;
    std::unique_ptr<SkillsPageWithParty> skills_tab;
    std::unique_ptr<ProtectionTab> protection_tab;
    std::unique_ptr<QuestsTab> quests_tab;
    std::unique_ptr<EventsTab> events_tab;

    RealPages(VavUvoWsClient& ws, const DefaultSkillsInputs& s) {
        training_tab = std::make_unique<TrainingTab>(&ws, training_area, TrainingTab::Hooks{});
        training_tab->show();
        // Icons are not what the tick measures.
        loot_tab = std::make_unique<LootTab>(&ws, TabHooks{}, nullptr,
                                             LootTab::Sources{LootCatalog::load(), [](const QString&) { return QPixmap(); }});
        skills_tab = std::make_unique<SkillsPageWithParty>(skills_tab_like(ws, s.values), s);
        protection_tab = std::make_unique<ProtectionTab>(&ws, ProtectionTab::Hooks{});
        quests_tab = std::make_unique<QuestsTab>(&ws, QuestsTab::Hooks{});
        fill_quests(*quests_tab);
        events_tab = std::make_unique<EventsTab>(&ws, EventsTab::Hooks{});
    }
    void attach(EngineInputs& in) {
        in.page_training = &training_area;
        in.page_loot = loot_tab.get();
        in.page_skills = skills_tab.get();
        in.page_protect = protection_tab.get();
        in.page_quests = quests_tab.get();
        in.page_events = events_tab.get();
    }
};

// One world: client, peer, pages and engine.
struct World {
    double clock = 1.7e9;
    sim::LoopbackPeer peer{false};
    std::unique_ptr<VavUvoWsClient> ws;
    DefaultTabPages pages;
    DefaultSkillsInputs& skills = pages.skills;
    DefaultProtectionInputs& protect = pages.protect;
    QuestHints quests;
    std::unique_ptr<BotEngine> engine;
    Rng rng{12345};
    std::vector<qint64> mobs;
    bool frozen = false;  // only the clock and the target's HP move (the allocation count)

    std::unique_ptr<RealPages> real;
    std::unique_ptr<SkillsPageWithParty> skills_only;

    // `pages`: 0 the defaults tables, 1 the real pages, 2 the real skills
    // page alone.
    explicit World(int objects, int pages_kind = 0) {
        ws = bench::connected_client(peer, clock);

        CharacterStats& st = ws->stats;
        bench::full_vitals(st);
        st.position = {CX, 0.0, CZ};
        st.skills.insert_or_assign(QStringLiteral("lightning_gyeonggong_d"), 1);
        ws->inventory["bag"] = json::parse(R"({
            "0": {"itemId": "hp_potion_05", "count": 50}, "1": {"itemId": "mp_potion_05", "count": 50},
            "2": {"itemId": "hp_grain_03", "count": 20}, "3": {"itemId": "mp_grain_03", "count": 20},
            "4": {"itemId": "vigor_potion_03", "count": 20}, "5": {"itemId": "vigor_grain_03", "count": 20},
            "6": {"itemId": "pill_purification_02", "count": 20}, "7": {"itemId": "cos_cure_all_02", "count": 20},
            "8": {"itemId": "scroll_speed_01", "count": 5}, "9": {"itemId": "scroll_exp_01", "count": 5}})");
        ws->auto_scroll_ids = {QStringLiteral("scroll_speed_01"), QStringLiteral("scroll_exp_01")};

        ProtectionDefaults& p = protect.values;
        p.chk_hp = p.chk_hp_grain = p.chk_mp = p.chk_mp_grain = true;
        p.chk_vigor = p.chk_vigor_mp = p.chk_vigor_grain = true;
        p.chk_purif_pill = p.chk_pet_cure = true;

        SkillsDefaults& s = skills.values;
        for (const char* id : {"blade_a", "blade_b", "blade_c", "normal_attack", "spear_a", "spear_b", "spear_c"})
            s.list_active_rotation.push_back({QString::fromLatin1(id), QString::fromLatin1(id)});
        for (const char* id : {"debuff_a", "debuff_b", "debuff_c"})
            s.list_debuff_skills.push_back({QString::fromLatin1(id), QString::fromLatin1(id)});
        s.chk_debuff_enable = true;
        s.chk_debuff_switch_mob = true;
        quests.hints.mob_names = {QStringLiteral("wolf"), QStringLiteral("bandit")};
        quests.hints.bands = {{10, 20}};

        // Monsters, players, drops in the ratio 250 : 30 : 20.
        const int monsters = objects * 250 / 300;
        const int players = objects * 30 / 300;
        const int drops = objects - monsters - players;
        const char* rarities[] = {"", "", "", "champion", "giant", "elite", "unique"};
        const char* names[] = {"Gray Wolf", "Bandit Archer", "Tiger Woman", "Ghost", "Snake"};
        qint64 id = 1000;
        const auto place = [&](const QString& type, const QString& name, const QString& rarity) {
            Entity e;
            e.entity_id = id++;
            e.entity_type = type;
            e.name = name;
            e.rarity = rarity;
            // Inside and outside the 45 m circle.
            const double r = 80.0 * rng.next();
            const double a = 6.283185307179586 * rng.next();
            e.position = {CX + r * std::cos(a), 0.0, CZ + r * std::sin(a)};
            e.hp = e.max_hp = 500;
            ws->entities.insert_or_assign(std::move(e));
        };
        for (int i = 0; i < monsters; ++i) {
            place(QStringLiteral("monster"), QString::fromLatin1(names[i % 5]), QString::fromLatin1(rarities[i % 7]));
            mobs.push_back(id - 1);
        }
        // One monster within reach in both worlds, so that the allocation
        // count compares the same work.
        Entity* near = ws->entities.find(mobs.front());
        near->position = {CX + 1.0, 0.0, CZ};
        near->name = QStringLiteral("Gray Wolf");
        for (int i = 0; i < players; ++i) place(QStringLiteral("player"), QStringLiteral("Player"), {});
        for (int i = 0; i < drops; ++i) place(QStringLiteral("drop"), QStringLiteral("Drop"), {});
        ws->stats.mount_entity_id = 1000;  // a monster stands in for the pet

        // Buffs: the lists, the imbue, the emergency skills, the character's
        // own buff list (half of the buffs on, half running out), the party.
        for (const char* id : {"buff_a", "buff_b", "buff_c", "buff_d", "fire_shield_a", "buff_e"})
            s.list_active_buffs.push_back({QString::fromLatin1(id), QString::fromLatin1(id)});
        for (const char* id : {"cleric_buff_x", "buff_f"})
            s.list_switch_buffs.push_back({QString::fromLatin1(id), QString::fromLatin1(id)});
        s.cmb_imbue = {QStringLiteral("fire_gigongta_a"), 1, QStringLiteral("Ateş")};
        s.chk_emergency_buff = true;
        for (const char* id : {"heal_emg_a", "heal_emg_b"}) s.list_emergency_skills.push_back({QString::fromLatin1(id), {}});
        bj::array own;
        for (const char* id : {"buff_a", "buff_b", "buff_c", "buff_d", "other_a", "other_b", "other_c", "other_d"})
            own.push_back(bj::object{{"groupId", id}, {"expiresAt", (clock + 1e6) * 1000.0}});
        ws->active_buffs = own;
        ws->active_buffs_at = clock;
        ws->inventory["equip"] = json::parse(R"({"weapon": {"itemId": "sword_01"}})");
        // Two of the four members stand within casting range.
        bj::array members;
        qint64 pid = 1000 + monsters;
        for (int i = 0; i < 4; ++i, ++pid) {
            const QString name = QStringLiteral("Member%1").arg(i);
            members.push_back(bj::object{{"name", to_json_string(name)}, {"entityId", pid}, {"hp", 800}, {"maxHp", 1000},
                                         {"buffs", bj::array{"party_buff_a"}}, {"statuses", bj::array{}}});
            if (Entity* e = ws->entities.find(pid); e && i < 2) {
                e->name = name;
                e->position = {CX + 4.0 + i, 0.0, CZ};
            }
        }
        s.live_party_members = members;
        s.party_buff_tasks = {{QStringLiteral("party_buff_a"), QStringLiteral("★ Tüm Parti (Otomatik)")},
                              {QStringLiteral("party_buff_b"), QStringLiteral("Member0")},
                              {QStringLiteral("party_cure"), QStringLiteral("Member1")}};

        EngineInputs in = pages.inputs();
        in.page_quests = &quests;
        if (pages_kind == 1) {
            real = std::make_unique<RealPages>(*ws, skills);
            real->attach(in);
            // Warm as after its first target choice: the quest page builds
            // its hints on their first read and keeps a key per monster
            // name it has seen; the counted passes measure the steady state.
            (void)real->quests_tab->get_active_quest_mob_hints();
            for (const auto& [eid, e] : ws->entities)
                if (e.entity_type == QLatin1String("monster"))
                    real->quests_tab->record_seen_mob(e.name, e.position.x, e.position.z);
        } else if (pages_kind == 2) {
            skills_only = std::make_unique<SkillsPageWithParty>(skills_tab_like(*ws, s), skills);
            in.page_skills = skills_only.get();
        }
        engine = std::make_unique<BotEngine>(*ws, in);
        engine->start();
        engine->timer->stop();  // passes are driven by hand
    }

    ~World() {
        engine.reset();
        real.reset();
        skills_only.reset();
        ws->on_log = nullptr;
        ws.reset();
    }

    // Between passes: the clock, hit points and positions move on. The
    // monster within reach loses HP to the attacks as the server would
    // report them, and is whole again before it would die: the hunt gives
    // up a target whose HP does not fall.
    void change() {
        Entity* near = ws->entities.find(mobs.front());
        near->hp = near->hp > 100 ? near->hp - 1 : 500;
        if (frozen) {
            clock += 0.08;
            return;
        }
        clock += 0.08;
        CharacterStats& st = ws->stats;
        st.report_hp(200 + qint64(rng.next() * 800));
        st.current_mp = 100 + qint64(rng.next() * 400);
        st.active_statuses = rng.next() < 0.1 ? bj::array{"poison"} : bj::array{};
        for (int i = 0; i < 8; ++i) {
            // The monster within reach keeps its place.
            Entity* e = ws->entities.find(mobs[1 + std::size_t(rng.next() * double(mobs.size() - 1))]);
            e->hp = rng.next() < 0.05 ? 0 : 50 + qint64(rng.next() * 450);
            e->position.x += (rng.next() - 0.5) * 2.0;
            e->position.z += (rng.next() - 0.5) * 2.0;
        }
    }

    void pass() { engine->_do_bot_tick(); }

    // Lets the socket thread's reports in, outside the timed pass.
    static void settle() { QCoreApplication::processEvents(); }
};

struct Figures {
    std::size_t samples = 0;
    double p50_us = 0.0;
    double p99_us = 0.0;
    double mean_us = 0.0;
    double allocs = 0.0;
};
std::map<int, Figures> g_figures;
std::map<int, Figures> g_real_figures;    // with the real pages
std::map<int, Figures> g_skills_figures;  // with the real skills page alone

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

// Allocations per pass over the same objects (only the clock and the
// target's HP move),
// after a warm-up pass, with the monster within reach as the target.
double allocations_per_pass(World& w, int passes) {
    w.frozen = true;
    w.ws->stats.report_hp(1000);
    w.ws->stats.current_mp = 500;
    w.ws->stats.active_statuses = {};
    w.engine->current_target_id = w.mobs.front();
    w.pass();
    std::int64_t total = 0;
    for (int i = 0; i < passes; ++i) {
        w.change();
        World::settle();
        t_allocs = 0;
        t_counting = true;
        w.pass();
        t_counting = false;
        total += t_allocs;
    }
    return double(total) / double(passes);
}

// Caches and first choices.
void warm_up(World& w) {
    for (int i = 0; i < 50; ++i) {
        w.change();
        w.pass();
    }
}

void run_ticks(benchmark::State& state, int pages_kind) {
    const int objects = int(state.range(0));
    World w(objects, pages_kind);
    warm_up(w);
    std::vector<double> samples;
    samples.reserve(100000);
    for (auto _ : state) {
        state.PauseTiming();
        w.change();
        if (samples.size() % 64 == 0) World::settle();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        w.pass();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    Figures f;
    f.samples = samples.size();
    f.p50_us = percentile(samples, 0.50);
    f.p99_us = percentile(samples, 0.99);
    double sum = 0.0;
    for (double s : samples) sum += s;
    f.mean_us = sum / double(samples.size());
    // The memory manager's extra run is short: the main run's figures stay.
    std::map<int, Figures>& figures =
        pages_kind == 1 ? g_real_figures : (pages_kind == 2 ? g_skills_figures : g_figures);
    if (f.samples >= figures[objects].samples) {
        // Counted in a world of its own with the same short past in every
        // kind of world: the timed world has run as many passes as the
        // machine's speed allowed, and the buffs, casts and walks due in
        // the counted passes would differ with that.
        World counted(objects, pages_kind);
        warm_up(counted);
        f.allocs = allocations_per_pass(counted, 2000);
        figures[objects] = f;
    }
    state.counters["p50_us"] = f.p50_us;
    state.counters["p99_us"] = f.p99_us;
    state.counters["allocs_per_pass"] = figures[objects].allocs;
}

void BM_EngineTick(benchmark::State& state) { run_ticks(state, 0); }
void BM_EngineTickRealPages(benchmark::State& state) { run_ticks(state, 1); }
void BM_EngineTickSkillsPage(benchmark::State& state) { run_ticks(state, 2); }
BENCHMARK(BM_EngineTick)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_EngineTickRealPages)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_EngineTickSkillsPage)->Arg(300)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The memory manager's view: allocations of the benchmark thread per run.
class CountingMemoryManager : public benchmark::MemoryManager {
public:
    void Start() override {
        t_allocs = 0;
        t_counting = true;
    }
    void Stop(Result& result) override {
        t_counting = false;
        result.num_allocs = t_allocs;
        result.max_bytes_used = 0;
    }
    // The older form this library version still requires.
    void Stop(Result* result) override { Stop(*result); }
};

void target(const char* name, double figure, double bound, const char* unit, bool met) {
    std::printf("target %s: %.3f %s (%.3f %s) %s\n", name, figure, unit, bound, unit, met ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    // One core for the whole process (the socket thread inherits it).
    orvex::bench::run_on_one_core();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir user_dir;  // error files, if any, go here
    set_user_dir_override(user_dir.path());
    CountingMemoryManager mm;
    benchmark::RegisterMemoryManager(&mm);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::RegisterMemoryManager(nullptr);
    benchmark::Shutdown();

    const auto small = g_figures.find(30);
    const auto large = g_figures.find(300);
    if (small == g_figures.end() || large == g_figures.end()) return 0;
    for (const auto& [n, f] : g_figures)
        std::printf("%d objects: p50 %.1f us, p99 %.1f us, mean %.1f us, %.1f allocations per pass\n", n, f.p50_us,
                    f.p99_us, f.mean_us, f.allocs);
    const Figures& s = small->second;
    const Figures& l = large->second;
    target("tick_p99_300", l.p99_us / 1000.0, 1.0, "ms", l.p99_us <= 1000.0);
    target("tick_growth_300_vs_30", l.mean_us / s.mean_us, 12.0, "x", l.mean_us <= 12.0 * s.mean_us);
    target("allocs_300_vs_30", s.allocs > 0 ? l.allocs / s.allocs : (l.allocs > 0 ? 1e9 : 1.0), 1.1, "x",
           l.allocs <= 1.1 * s.allocs);
    // The real pages beside the defaults.
    for (const auto& [n, f] : g_real_figures) {
        std::printf("%d objects, real pages: p50 %.1f us, p99 %.1f us, mean %.1f us, %.1f allocations per pass\n", n,
                    f.p50_us, f.p99_us, f.mean_us, f.allocs);
        const auto d = g_figures.find(n);
        if (d == g_figures.end()) continue;
        const std::string a = "real_pages_allocs_minus_defaults_" + std::to_string(n);
        const std::string p = "real_pages_p99_vs_defaults_" + std::to_string(n);
        target(a.c_str(), f.allocs - d->second.allocs, 0.0, "allocs", f.allocs - d->second.allocs <= 0.0);
        target(p.c_str(), f.p99_us / d->second.p99_us, 1.1, "x", f.p99_us <= 1.1 * d->second.p99_us);
    }
    // The skills page alone beside the defaults table: the 300-object pass.
    if (const auto t = g_skills_figures.find(300); t != g_skills_figures.end()) {
        const Figures& f = t->second;
        std::printf("300 objects, skills page: p50 %.1f us, p99 %.1f us, mean %.1f us, %.1f allocations per pass\n",
                    f.p50_us, f.p99_us, f.mean_us, f.allocs);
        target("engine_tick_with_tab_ratio", f.mean_us / l.mean_us, 1.05, "x", f.mean_us <= 1.05 * l.mean_us);
        target("engine_tick_tab_allocs", f.allocs - l.allocs, 0.0, "allocs", f.allocs - l.allocs <= 0.0);
    }
    return 0;
}
