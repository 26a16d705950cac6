#pragma once

// The bench of the engine tests: a client connected to a recording
// loopback peer with a fake clock (tests/action_harness.h), every tab page
// as a default implementation whose values a case changes, and the
// engine's signals recorded.

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"

namespace orvex::test {

// The frames of one type among `frames`.
inline std::vector<SentFrame> frames_of_type(const std::vector<SentFrame>& frames, const char* type) {
    std::vector<SentFrame> out;
    for (const auto& f : frames)
        if (f.type == QLatin1String(type)) out.push_back(f);
    return out;
}

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        engine = std::make_unique<BotEngine>(ws(), inputs());
        QObject::connect(engine.get(), &BotEngine::log_signal, [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); lines.push_back(l); });
        QObject::connect(engine.get(), &BotEngine::target_changed, [this](qint64 id) { targets.push_back(id); });
        QObject::connect(engine.get(), &BotEngine::kill_counted, [this] { ++kills; });
        // The deaths the client reads are counted there (ws.count_monster_death).
        ws().on_kill_counted = [this] { ++kills; };
    }

    // Every tab page of this fixture; no map, no main window.
    EngineInputs inputs() { return pages.inputs(); }

    VavUvoWsClient& ws() { return *h.ws; }
    double now() const { return h.clock; }
    void advance(double seconds) { h.clock += seconds; }

    // Vitals as the server reports them.
    void vitals(qint64 hp, qint64 max_hp, qint64 mp = 100, qint64 max_mp = 100) {
        ws().stats.max_hp = max_hp;
        ws().stats.report_hp(hp);
        ws().stats.max_mp = max_mp;
        ws().stats.current_mp = mp;
    }
    // The bag from JSON text (slot -> record).
    void bag(const char* json_text) { ws().inventory["bag"] = js(json_text); }
    // A monster (or any entity) in the client's table.
    Entity& add_entity(qint64 id, double x, double z, const QString& type = QStringLiteral("monster"),
                       const QString& name = QStringLiteral("Mob")) {
        Entity e;
        e.entity_id = id;
        e.name = name;
        e.entity_type = type;
        e.position = {x, 0.0, z};
        return ws().entities.insert_or_assign(std::move(e));
    }
    std::vector<QString> take_lines() { return std::exchange(lines, {}); }

    // Error files of the engine go here.
    ScopedUserDir user_dir;
    ActionHarness h;
    DefaultTabPages pages;
    DefaultSkillsInputs& skills = pages.skills;
    DefaultProtectionInputs& protect = pages.protect;
    DefaultTrainingInputs& training = pages.training;
    DefaultLootInputs& loot = pages.loot;
    DefaultEventsInputs& events = pages.events;
    DefaultQuestsInputs& quests = pages.quests;
    std::unique_ptr<BotEngine> engine;
    std::vector<QString> lines;
    std::vector<qint64> targets;
    int kills = 0;
};

}  // namespace orvex::test
