#pragma once

// The bench of the buff-step tests: the engine fixture with the demo game
// data and the buff cases' skill records, the character's vitals known, its
// equipment and bag set per case, and the casts and equipment moves it sent
// read back as plain values.

#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/bot/engine_fixture.h"
#include "tests/bot/engine_game_data.h"

namespace orvex::test {

// One "skill.cast" as sent: the skill and its target (none: no target).
struct SentCast {
    QString skill;
    std::optional<qint64> target;
    bool operator==(const SentCast&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SentCast& c) {
    return os << c.skill.toStdString() << "->" << (c.target ? std::to_string(*c.target) : std::string("none"));
}

// One "inv.move" as sent: from container and index to container and index.
struct SentMove {
    QString from_c;
    qint64 from_i = 0;
    QString to_c;
    qint64 to_i = 0;
    bool operator==(const SentMove&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SentMove& m) {
    return os << m.from_c.toStdString() << ":" << m.from_i << "->" << m.to_c.toStdString() << ":" << m.to_i;
}

// What went out since the last read, split by kind.
struct Sent {
    std::vector<SentCast> casts;
    std::vector<SentMove> moves;
    std::vector<std::pair<double, double>> clicks;  // "move.click" (x, z)
    bool empty() const { return casts.empty() && moves.empty() && clicks.empty(); }
};

class BuffFixture : public EngineFixture {
protected:
    static void SetUpTestSuite() { use_engine_game_data(); }

    static constexpr qint64 SELF_ID = 7;

    BuffFixture() {
        vitals(100, 100);
        ws().stats.entity_id = SELF_ID;
        ws().stats.race = QStringLiteral("Chinese");
        // Every stage off unless a case turns it on.
        skills.values.chk_emergency_buff = false;
        h.sent();
    }

    void pass() { engine->_check_buffs_and_imbue(now()); }

    // The engine's buff record and stamps back to a fresh engine's, and the
    // cast lock free (what `start` resets, without starting the timer).
    void reset() {
        engine->_skill_cooldowns.clear();
        engine->_active_buff_expires.clear();
        engine->_pending_buff_confirms.clear();
        engine->_pb_hold_until.clear();
        engine->last_imbue_time = 0.0;
        engine->_last_buff_eval_time = 0.0;
        engine->_last_pb_cast_time = 0.0;
        engine->_sb_saved_primary_weapon.clear();
        engine->_sb_swap_started_at = 0.0;
        ws().cast_lock_until = 0.0;
    }

    Sent sent() {
        Sent out;
        for (const auto& f : h.sent()) {
            if (f.type == QLatin1String("skill.cast")) {
                const boost::json::value* t = json::get(f.data, "targetId");
                out.casts.push_back({qtext_of(json::get(f.data, "groupId")),
                                     t ? std::optional<qint64>(json::to_int(*t)) : std::nullopt});
            } else if (f.type == QLatin1String("inv.move")) {
                const boost::json::value* from = json::get(f.data, "from");
                const boost::json::value* to = json::get(f.data, "to");
                out.moves.push_back({qtext_of(json::get(from, "c")), json::to_int(json::get(from, "i"), -1),
                                     qtext_of(json::get(to, "c")), json::to_int(json::get(to, "i"), -1)});
            } else if (f.type == QLatin1String("move.click")) {
                out.clicks.emplace_back(json::to_float(json::get(f.data, "x"), 0.0),
                                        json::to_float(json::get(f.data, "z"), 0.0));
            }
        }
        return out;
    }
    std::vector<SentCast> casts() { return sent().casts; }

    // Rows of a skill list: each id as item data.
    static std::vector<SkillRow> rows(std::initializer_list<const char*> ids) {
        std::vector<SkillRow> out;
        for (const char* id : ids) out.push_back({QString::fromUtf8(id), QString()});
        return out;
    }

    // The worn weapon and shield (empty: none) as the server reports them.
    void wear(const char* weapon, const char* shield = "") {
        boost::json::object equip;
        if (*weapon) equip["weapon"] = boost::json::object{{"itemId", weapon}};
        if (*shield) equip["shield"] = boost::json::object{{"itemId", shield}};
        ws().inventory["equip"] = equip;
    }
    // The bag: item ids by slot, from slot 0 on ("" leaves a slot free).
    void bag_items(std::initializer_list<const char*> ids, int capacity = 96) {
        boost::json::object bag;
        int slot = 0;
        for (const char* id : ids) {
            if (*id) bag[std::to_string(slot)] = boost::json::object{{"itemId", id}, {"count", 1}};
            ++slot;
        }
        ws().inventory["bag"] = bag;
        ws().inventory["bag_capacity"] = capacity;
    }

    // Lines that begin with `prefix`, taken.
    std::vector<QString> lines_with(const char* prefix) {
        std::vector<QString> out;
        for (const QString& l : take_lines())
            if (l.startsWith(QString::fromUtf8(prefix))) out.push_back(l);
        return out;
    }
};

}  // namespace orvex::test
