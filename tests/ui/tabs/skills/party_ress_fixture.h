#pragma once

// The skills page over a tree with party skills: Ayla's heal and harmony,
// a Chinese revive and a European one named by its id.

#include "tests/ui/tabs/skills/skills_tab_fixture.h"

namespace orvex::test {

inline boost::json::object party_trees() {
    boost::json::object o = small_trees();
    o["force"] = boost::json::parse(R"({"cells": [
        {"g": "water_heal_a", "n": "Heal - Medical Hand", "row": 1, "col": 1, "lv": [{"rm": 1, "sp": 10, "k": "heal"}]},
        {"g": "water_harmony_a", "n": "Harmony Therapy", "row": 1, "col": 2, "lv": [{"rm": 1, "sp": 10, "k": "buff"}]},
        {"g": "water_force_revive", "n": "Force Revive", "row": 2, "col": 1, "lv": [{"rm": 1, "sp": 10, "k": "revive"}]},
        {"g": "water_calm", "n": "Calm", "row": 2, "col": 2, "lv": [{"rm": 1, "sp": 10, "k": "buff"}]}]})");
    o["cleric"] = boost::json::parse(R"({"cells": [
        {"g": "cleric_rebirtha_x", "n": "Rebirth", "row": 1, "col": 1, "lv": [{"rm": 1, "sp": 10, "k": "buff"}]}]})");
    return o;
}

struct PartyBench : TurkishTexts, SkillsTabBench {
    explicit PartyBench(bool with_client = true) : SkillsTabBench(with_client) {
        tab->use_tree_data(party_trees());
        tab->attach_settings("skills", [this](const QString& l) { lines << l; }, [this] { ++changes; });
    }
    // Ayla with `skills` learned (group id -> level).
    void learn(std::initializer_list<std::pair<const char*, int>> skills, const char* race = nullptr) {
        CharacterStats st = ayla();
        if (race) st.race = QLatin1String(race);
        for (const auto& [g, lv] : skills) st.skills[QLatin1String(g)] = lv;
        tab->update_stats(st);
    }
    QStringList lines;
    int changes = 0;
};

}  // namespace orvex::test
