/*
 * Turns two fixed skill tables and the user's custom group ids into resolved catalogue rows, and
 * turns assignments into a flat list of casts. The catalogue step picks a table by race, settles
 * each row on one group id through the caller's level lookup, and fills in its record through the
 * caller's builder. The task step then finds each assignment's group id by row key, so assignments
 * have to use the keys the catalogue produced. Nothing but the two constant tables outlives a
 * call.
 */
#include "ui/tabs/skills/party_buff_catalog.h"

#include <QSet>

namespace orvex::skills {

// Both tables are function-local statics, built on the first call and never changed, so the
// returned reference stays valid while the program runs. A label doubles as the assignment key:
// after a label is renamed, `party_buff_tasks` skips assignments still held under the old text.
const std::vector<PartyBuffTableRow>& party_buff_table(bool is_cn) {
    // Candidate order decides which id is cast. "Ultimate Screen" shares its ids with "Morale
    // Screen" and "Physical Screen", so several rows can resolve to the same group id.
    static const std::vector<PartyBuffTableRow> eu{
        {"Pain Quota", {"warrior_guarda_divide_a", nullptr}, "zuv_warrior_guarda_divide_a"},
        {"Physical Fence", {"warrior_guarda_physical_a", nullptr}, "zuv_warrior_guarda_physical_a"},
        {"Magical Fence", {"warrior_guarda_magic_a", nullptr}, "zuv_warrior_guarda_magic_a"},
        {"Protect", {"warrior_guarda_aggro_a", nullptr}, "zuv_warrior_guarda_aggro_a"},
        {"Physical Screen", {"warrior_guarda_intercept_a", nullptr}, "zuv_warrior_guarda_intercept_a"},
        {"Morale Screen", {"warrior_guarda_magic_block_a", nullptr}, "zuv_warrior_guarda_magic_block_a"},
        {"Ultimate Screen", {"warrior_guarda_magic_block_a", "warrior_guarda_intercept_a"},
         "zuv_warrior_guarda_magic_block_a"},
        {"Str (Force Blessing)", {"cleric_blessa_str_b", "cleric_blessa_str_a"}, "zuv_cleric_blessa_str_a"},
        {"Int (Mental Blessing)", {"cleric_blessa_int_b", "cleric_blessa_int_a"}, "zuv_cleric_blessa_int_a"},
        {"Physical Buff (Body Blessing)", {"cleric_blessa_physical_b", "cleric_blessa_physical_a"},
         "zuv_cleric_blessa_physical_a"},
        {"Magical Buff (Soul Blessing)", {"cleric_blessa_magical_b", "cleric_blessa_magical_a"},
         "zuv_cleric_blessa_magical_a"},
        {"Mana Cycle", {"bard_recovera_mpheal_a", nullptr}, "zuv_bard_recovera_mpheal_a"},
        {"Mana Switch", {"bard_battlaa_mpsteal_a", nullptr}, "zuv_bard_battlaa_mpsteal_a"},
        {"Mana Wind", {"bard_recovera_manatrans_b", "bard_recovera_manatrans_a"}, "zuv_bard_recovera_manatrans_a"},
        {"Healing Cycle", {"cleric_heala_cycle_b", "cleric_heala_cycle_a"}, "zuv_cleric_heala_cycle_a"},
        {"Scream Mask", {"warlock_soula_stunlink_a", nullptr}, "zuv_warlock_soula_stunlink_a"},
        {"Recovery (Holy Recovery)", {"cleric_recoverya_target_b", "cleric_recoverya_target_a"},
         "zuv_cleric_recoverya_target_a"},
        {"Holy Word", {"cleric_sainta_abnormal_a", nullptr}, "zuv_cleric_sainta_abnormal_a"},
        {"Innocent (Cure)", {"cleric_sainta_innocent_a", nullptr}, "zuv_cleric_sainta_innocent_a"},
        {"Cure Melody", {"bard_recovera_abnormal_a", nullptr}, "zuv_bard_recovera_abnormal_a"},
    };
    // Only the first candidate of these rows is ever read; a second one added here would have no
    // effect.
    static const std::vector<PartyBuffTableRow> cn{
        {"Heal - Medical Hand", {"water_heal_a", nullptr}, "zuv_water_heal_a"},
        {"Heal - Ghost Hand", {"water_heal_b", nullptr}, "zuv_water_heal_b"},
        {"Heal - Taoist Hand", {"water_heal_c", nullptr}, "zuv_water_heal_c"},
        {"Heal - Mysterious Hand", {"water_heal_d", nullptr}, "zuv_water_heal_d"},
        {"Force Cure - Poison", {"water_cure_a", nullptr}, "zuv_water_cure_a"},
        {"Force Cure - Body", {"water_cure_b", nullptr}, "zuv_water_cure_b"},
        {"Force Cure - Condition", {"water_cure_c", nullptr}, "zuv_water_cure_c"},
        {"Force Cure - Vital", {"water_cure_d", nullptr}, "zuv_water_cure_d"},
        {"Cure Therapy - Pure", {"water_curearea_a", nullptr}, "zuv_water_curearea_a"},
        {"Cure Therapy - Protection", {"water_curearea_b", nullptr}, "zuv_water_curearea_b"},
        {"Harmony Therapy", {"water_harmony_a", nullptr}, "zuv_water_harmony_a"},
        {"Adaptation Therapy", {"water_harmony_b", nullptr}, "zuv_water_harmony_b"},
        {"Whole Therapy", {"water_harmony_c", nullptr}, "zuv_water_harmony_c"},
    };
    return is_cn ? cn : eu;
}

std::vector<PartyBuffCatalogRow> party_buff_catalog(bool is_cn, const LevelOf& level, const QStringList& custom_gids,
                                                    const CatalogMetaBuilder& build) {
    std::vector<PartyBuffCatalogRow> out;
    const auto& table = party_buff_table(is_cn);
    out.reserve(table.size() + static_cast<std::size_t>(custom_gids.size()));
    // Holds the ids the table rows resolved to, not the candidates they passed over. If
    // "cleric_blessa_str_b" is learned, a custom "cleric_blessa_str_a" still gets its own row.
    QSet<QString> taken;
    for (const PartyBuffTableRow& row : table) {
        const QString label = QString::fromUtf8(row.label);
        const QString fallback_icon = QString::fromUtf8(row.default_icon);
        QString gid;
        int lv = 0;
        if (is_cn) {
            gid = QString::fromUtf8(row.candidates[0]);
            lv = level(gid);
        } else {
            // With levels 0 for the first candidate and 3 for the second, the row ends on the
            // second at 3; with 0 and 0 it also ends on the second, at 0. A null second entry is
            // skipped before `gid` is overwritten, so a single-candidate row keeps its first id
            // even when unlearned.
            for (const char* c : row.candidates) {
                if (!c) continue;
                gid = QString::fromUtf8(c);
                lv = level(gid);
                if (lv > 0) break;
            }
            if (lv <= 0) lv = 0;  // the last candidate, not learned
        }
        SkillMeta meta = build(gid, label, fallback_icon, lv);
        PartyBuffCatalogRow r;
        r.key = label;
        r.label = label;
        r.gid = gid;
        // The icon has to be read before `meta` is moved into the row below.
        r.icon = meta.icon.isEmpty() ? fallback_icon : meta.icon;
        r.cur_lv = lv;
        r.meta = std::move(meta);
        taken.insert(r.gid);
        out.push_back(std::move(r));
    }
    for (const QString& gid : custom_gids) {
        if (taken.contains(gid)) continue;
        const int lv = level(gid);
        SkillMeta meta = build(gid, {}, {}, lv);
        PartyBuffCatalogRow r;
        // A custom row has no table label, so its key is whatever name the builder returns. Rows
        // that end up with equal names share one key, and `party_buff_tasks` then casts the later
        // row's id.
        r.key = meta.name;
        r.label = meta.name;
        r.gid = gid;
        r.icon = meta.icon;
        r.cur_lv = lv;
        r.meta = std::move(meta);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<PartyBuffTask> party_buff_tasks(const std::vector<PartyBuffCatalogRow>& catalog,
                                            const PartyBuffAssignments& assignments) {
    QHash<QString, QString> gid_of;
    for (const PartyBuffCatalogRow& r : catalog) gid_of.insert(r.key, r.gid);
    std::vector<PartyBuffTask> tasks;
    for (const auto& [key, members] : assignments) {
        const auto it = gid_of.constFind(key);
        // An assignment may name a key this catalogue lacks, such as a label from the other race's
        // table; it yields no tasks and does not disturb the rest.
        if (it == gid_of.cend() || it->isEmpty() || members.isEmpty()) continue;
        // Two members under one key give two tasks with the same group id. Member strings pass
        // through unchanged, so a whole-party entry stays a single task here.
        for (const QString& m : members) tasks.push_back({*it, m});
    }
    return tasks;
}

}  // namespace orvex::skills
