// Two bot windows sharing one data folder, each with its own file locks,
// each in the simulator's world with its own character: saves and deaths
// of both interleave, and afterwards both characters' profiles and every
// death are in the files, which a window started later reads back.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <atomic>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/settings/settings_files.h"
#include "core/settings/settings_registry.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/bridge_signals.h"
#include "ui/settings_controller.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// The automation clock of one window (the socket thread reads it too).
struct SharedClock {
    std::atomic<double> t{5000.0};
};

MainWindowOptions clocked(const std::shared_ptr<SharedClock>& clock) {
    MainWindowOptions o = fake_window_options();
    net::WsSessionOptions ws;
    ws.monotonic_now = [clock] { return clock->t.load(); };
    o.ws_options = ws;
    return o;
}

struct BotWindow {
    BotWindow(const char* id, const char* name)
        : clock(std::make_shared<SharedClock>()), w(clocked(clock)), char_id(id), char_name(name) {
        // This session's own deaths, whatever the file held before.
        QObject::connect(w.signals.get(), &BridgeSignals::player_death_signal, &w, [this] { ++deaths; });
    }
    // Signs in and enters the world the window's own way (the profile load
    // of the entry makes the window the owner of the character's profile).
    bool enter() {
        w.api->login("demo", "demo");
        w._enter_character_world(bj::object{{"id", char_id.toInt()}, {"name", char_name.toStdString()}, {"level", 10}});
        return wait_until(
            [&] {
                drain();
                return w.ws->state.load() == BotState::IDLE && w.session_workers_running() == 0;
            },
            8000);
    }
    // The character's own settings, as its tabs would give them.
    void set_protection(int hp_pct) {
        w.settings_ctl->registry().apply("protection", bj::object{{"hp_pct", hp_pct}, {"owner", char_name.toStdString()}});
    }
    QString log_text() const { return w.log_console ? orvex::test::kept_console_text(w) : QString(); }

    std::shared_ptr<SharedClock> clock;
    OrvexMainWindow w;
    int deaths = 0;
    QString char_id;
    QString char_name;
};

bj::value read_json(const QString& path) {
    const auto v = json::read_file(path.toStdString());
    return v ? *v : bj::value();
}

// "name:killer" of every record in the death log file.
QStringList deaths_in_file(const ScopedUserDir& home) {
    QStringList out;
    const bj::value v = read_json(home.file("data/death_logs.json"));
    if (!v.is_array()) return {"not a list"};
    for (const bj::value& r : v.as_array())
        out << QString::fromStdString(json::text_of(json::get(r.as_object(), "char_name")) + ":" +
                                      json::text_of(json::get(r.as_object(), "killer")));
    out.sort();
    return out;
}

}  // namespace

TEST(MainWindowSharedFolder, TwoWindowsKeepBothProfilesAndEveryDeath) {
    ScopedUserDir home;
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    ScopedGameEndpoints endpoints(sim.endpoints());

    BotWindow ayla("11", "Ayla");
    BotWindow kaan("12", "Kaan");
    ASSERT_TRUE(ayla.enter());
    ASSERT_TRUE(kaan.enter());
    ayla.set_protection(40);
    kaan.set_protection(70);

    const auto die = [&](BotWindow& b, const char* killer) {
        const int before = b.deaths;
        sim.push(bj::object{{"t", "combat.death"}, {"d", {{"id", b.w.ws->stats.entity_id}, {"killerName", killer}}}});
        return wait_until([&] { return b.deaths > before; }, 3000);
    };

    // Saves and deaths of the two sessions, one after the other.
    EXPECT_TRUE(ayla.w._save_account());
    EXPECT_TRUE(kaan.w._save_account());
    ASSERT_TRUE(die(ayla, "Ork"));
    EXPECT_TRUE(kaan.w._save_account());
    ASSERT_TRUE(die(kaan, "Kurt"));
    EXPECT_TRUE(ayla.w._save_account());

    // Later both die at once: each merges its death into the file the other
    // has just written.
    for (BotWindow* b : {&ayla, &kaan}) b->clock->t = b->clock->t.load() + 10.0;
    sim.push(bj::object{{"t", "vitals.update"}, {"d", {{"hp", 50}}}});
    ASSERT_TRUE(wait_until([&] { return ayla.w.ws->stats.current_hp == 50 && kaan.w.ws->stats.current_hp == 50; }));
    sim.push(bj::object{{"t", "vitals.update"}, {"d", {{"hp", 0}}}});
    ASSERT_TRUE(wait_until([&] { return ayla.deaths == 2 && kaan.deaths == 2; }));
    drain();
    EXPECT_TRUE(kaan.w._save_account());
    EXPECT_TRUE(ayla.w._save_account());

    // Every death of both sessions, each once.
    const QStringList deaths = deaths_in_file(home);
    ASSERT_EQ(deaths.size(), 4) << deaths.join(", ").toStdString();
    EXPECT_EQ(deaths.filter("Ayla:").size(), 2);
    EXPECT_EQ(deaths.filter("Kaan:").size(), 2);
    EXPECT_TRUE(deaths.contains("Ayla:Ork"));
    EXPECT_TRUE(deaths.contains("Kaan:Kurt"));
    EXPECT_EQ(std::max(ayla.w.death_count(), kaan.w.death_count()), 4u);
    // Each bot's record for the manager counts its own character's deaths.
    EXPECT_EQ(ayla.w.manager_telemetry_record({}).deaths, 2);
    EXPECT_EQ(kaan.w.manager_telemetry_record({}).deaths, 2);

    // Both characters' profiles, each with its own settings, in the account
    // file and in its own profile file.
    const bj::value account = read_json(home.file("data/account_config.json"));
    ASSERT_TRUE(account.is_object());
    const bj::value* profiles = json::get(account.as_object(), "profiles");
    ASSERT_TRUE(profiles && profiles->is_object());
    for (const auto& [name, pct] : {std::pair{"Ayla", 40}, std::pair{"Kaan", 70}}) {
        SCOPED_TRACE(name);
        const bj::value* entry = profiles->as_object().if_contains(name);
        ASSERT_TRUE(entry && entry->is_object());
        const bj::value* prot = entry->as_object().if_contains("protection");
        ASSERT_TRUE(prot && prot->is_object());
        EXPECT_EQ(json::to_int(json::get(prot->as_object(), "hp_pct"), -1), pct);
        EXPECT_EQ(json::text_of(json::get(prot->as_object(), "owner")), name);
        const bj::value file = read_json(settings::char_profile_path(QString::fromUtf8(name)));
        ASSERT_TRUE(file.is_object());
        EXPECT_EQ(file.as_object().at("protection"), *prot);
    }
    for (BotWindow* b : {&ayla, &kaan}) {
        EXPECT_FALSE(b->log_text().contains("[-] Ayarlar kaydedilirken hata") || b->log_text().contains("[-] Error while saving the settings")) << b->log_text().toStdString();
        EXPECT_FALSE(b->log_text().contains("Bozuk dosya"));
        EXPECT_FALSE(b->log_text().contains("yazılamadı"));
    }
    ayla.w.close();
    kaan.w.close();

    // A window started later in the same folder reads it all back.
    OrvexMainWindow later(fake_window_options());
    EXPECT_EQ(later.death_count(), 4u);
    later._load_character_profile("Kaan");
    const std::optional<bj::value> prot = later.settings_ctl->registry().get("protection");
    ASSERT_TRUE(prot && prot->is_object());
    EXPECT_EQ(json::to_int(json::get(prot->as_object(), "hp_pct"), -1), 70);
}
