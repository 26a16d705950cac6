// Debuff settings, read live from the skills tab, and the per-monster record
// of debuffs cast with the look-up that prunes it. Interface thread.

#include "bot/bot_engine.h"

namespace orvex {

namespace {

// Once a minute the record drops monsters whose debuffs have all run out.
constexpr double DEBUFF_SWEEP_S = 60.0;

// The skill id of a list row: role 100, else the row text; empty when the
// row has neither.
const QString& row_id(const SkillRow& row) { return row.data.isEmpty() ? row.text : row.data; }

// Drops the monster's debuffs that have run out at `now` (an entry expiring
// exactly then has), and the monster itself when none is left. The
// debuffs still active, or null when there are none.
const QHash<QString, double>* prune_mob(QHash<qint64, QHash<QString, double>>& record, qint64 entity_id, double now) {
    const auto it = record.find(entity_id);
    if (it == record.end()) return nullptr;
    for (auto e = it->begin(); e != it->end();) {
        if (*e > now) ++e;
        else e = it->erase(e);
    }
    if (!it->isEmpty()) return &*it;
    record.erase(it);
    return nullptr;
}

}  // namespace

QStringList BotEngine::skill_row_ids(const std::vector<SkillRow>& rows) {
    QStringList out;
    for (const SkillRow& row : rows)
        if (const QString& id = row_id(row); !id.isEmpty()) out << id;
    return out;
}

bool BotEngine::_is_debuff_enabled() const { return page_skills && page_skills->chk_debuff_enable(); }

bool BotEngine::_is_debuff_only_mode() const {
    if (!_is_debuff_enabled() || !page_skills->chk_debuff_no_attack()) return false;
    // "The list gives at least one id", without building the list.
    for (const SkillRow& row : page_skills->list_debuff_skills())
        if (!row_id(row).isEmpty()) return true;
    return false;
}

bool BotEngine::_is_debuff_switch_enabled() const {
    return _is_debuff_enabled() && page_skills->chk_debuff_switch_mob();
}

int BotEngine::_get_debuff_switch_count() const {
    if (!page_skills) return 2;
    return std::max(1, page_skills->spn_debuff_count());
}

QStringList BotEngine::_get_debuff_skills() const {
    if (!page_skills) return {};
    return skill_row_ids(page_skills->list_debuff_skills());
}

QHash<QString, double> BotEngine::_get_active_mob_debuff_map(qint64 entity_id, double now) {
    const QHash<QString, double>* live = prune_mob(_mob_debuffs_applied, entity_id, now);
    return live ? *live : QHash<QString, double>();
}

int BotEngine::_count_active_mob_debuffs(qint64 entity_id, double now) {
    const QHash<QString, double>* live = prune_mob(_mob_debuffs_applied, entity_id, now);
    return live ? int(live->size()) : 0;
}

void BotEngine::_sweep_mob_debuffs(double now) {
    if (now - _last_mob_debuff_sweep < DEBUFF_SWEEP_S && now >= _last_mob_debuff_sweep) return;
    _last_mob_debuff_sweep = now;
    for (auto it = _mob_debuffs_applied.begin(); it != _mob_debuffs_applied.end();) {
        bool live = false;
        for (double until : *it) live = live || until > now;
        if (live) ++it;
        else it = _mob_debuffs_applied.erase(it);
    }
}

}  // namespace orvex
