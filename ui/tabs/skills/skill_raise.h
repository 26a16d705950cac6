#pragma once

// Raising masteries and skills, by hand and automatically, as functions
// over the page's state: they decide, hand each request to `send` (true
// when it left) and put every request that left into the state's pending
// overlay; they return the texts to show and log. No widgets here.

#include <QString>
#include <functional>
#include <vector>

#include "ui/tabs/skills/skill_state.h"
#include "ui/tabs/skills/skill_tree_rules.h"

namespace orvex::skills {

struct RaiseRequest {
    bool mastery = false;
    QString id;     // mastery id, or the skill id of the level asked for
    QString group;  // the skill's group id (skills)
};
using SendFn = std::function<bool(const RaiseRequest&)>;

// What the raises read besides the state.
struct RaiseEnv {
    int server_cap = 80;
    std::function<qint64(int)> mastery_cost;  // the cost of reaching a level
    int race_cap = 300;                        // the race's total mastery cap
    double now = 0;                            // ws.now()
    const TreeCache* trees = nullptr;
};

// "⚠️ Oyuna bağlı değil; istek gönderilmedi."
SourceText not_connected_text();

struct ManualOutcome {
    bool sent = false;
    SourceText tooltip;  // a refusal; empty when sent
    SourceText log;      // the "[*]" line when sent
};

ManualOutcome raise_mastery_by_hand(SkillState& s, const QString& mid, const RaiseEnv& env, const SendFn& send);
ManualOutcome learn_skill_by_hand(SkillState& s, const QString& skill_id, const QString& gid, const QString& name,
                                  qint64 sp_cost, const RaiseEnv& env, const SendFn& send);

struct AutoOutcome {
    int target = 0;
    int masteries = 0;     // mastery levels that left
    int skill_levels = 0;  // skill levels that left
    qint64 spent = 0;
    bool unsent = false;   // stopped at a request that did not go out
    bool found = true;     // the single skill is in a tree
    SourceText text;       // the tool tip ("\n" between its two lines)
    SourceText log;        // the "[+]" line; empty: none
    int new_level = 0;     // the single skill's level reached
};

// Up to min(character level, server cap), at least 1, while the skill
// points last and the race's masteries stay below the race's cap; then the
// mastery's skills, level by level in tree order, in passes.
AutoOutcome auto_max_mastery(SkillState& s, const QString& mid, const RaiseEnv& env, const SendFn& send);
// One skill as far as its mastery, min(character level, server cap) and the
// skill points allow.
AutoOutcome auto_max_single_skill(SkillState& s, const QString& gid, const RaiseEnv& env, const SendFn& send);

// "[*] '<Name>' ustalığı için otomatik aç/yükseltme AÇILDI." (KAPATILDI).
SourceText mastery_switch_line(const QString& mid, bool on);
// "[*] '<name>' becerisi için otomatik aç/yükselt AÇILDI." (KAPATILDI).
SourceText skill_switch_line(const QString& name, bool on);

}  // namespace orvex::skills
