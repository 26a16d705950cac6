/*
 * Sets up a skills tab on a small fixed skill tree and gives the attack page's tests short ways to
 * drive and read it. The bench's constructor attaches the settings, loads the tree and then the
 * character's stats, and the two callbacks it hands over record the log lines and count the edits
 * the tab reports. The reading helpers flatten models and stores to lists of group ids, so a test
 * compares content and order at once.
 */
#pragma once

// The skills page with the attack page's test tree: one skill of each kind
// the routing tells apart, two imbues (one not learned) and a skill the
// imbue choice takes by its id; the character has learned all the others.

#include <QListView>
#include <QTreeView>
#include <boost/json.hpp>

#include "tests/ui/tabs/skills/skills_tab_fixture.h"

namespace orvex::test {

inline boost::json::object attack_trees() {
    boost::json::object o;
    // Five of these cells share the kind "buff", so the kind alone can't tell them apart: the
    // shield mark, the weapon list or the skill itself has to.
    o["bicheon"] = boost::json::parse(R"({"cells": [
        {"g": "sword_slash", "n": "Slash", "row": 1, "col": 1, "lv": [{"rm": 1, "k": "attack", "mp": 5, "cd": 1000}]},
        {"g": "sword_nuke", "n": "Nuke", "row": 1, "col": 2, "lv": [{"rm": 1, "k": "nuke"}]},
        {"g": "sword_guard", "n": "Guard", "row": 2, "col": 1, "lv": [{"rm": 1, "k": "buff", "du": 60000}]},
        {"g": "sword_wall", "n": "Shield Wall", "row": 2, "col": 2, "lv": [{"rm": 1, "k": "buff", "sh": true}]},
        {"g": "sword_curse", "n": "Curse", "row": 3, "col": 1, "lv": [{"rm": 1, "k": "debuff"}]},
        {"g": "sword_selfheal", "n": "Second Wind", "row": 3, "col": 2, "lv": [{"rm": 1, "k": "buff"}]},
        {"g": "sword_song", "n": "Harp Song", "row": 4, "col": 1, "lv": [{"rm": 1, "k": "buff", "w": ["eu_harp"]}]},
        {"g": "sword_blade", "n": "Blade Aura", "row": 4, "col": 2, "lv": [{"rm": 1, "k": "buff", "w": ["eu_sword"]}]}]})")
                       .as_object();
    // Frost is listed before Flame though its column is later, and Gigong has the kind "attack".
    o["fire"] = boost::json::parse(R"({"cells": [
        {"g": "fire_frost_imbue", "n": "Frost Imbue", "row": 1, "col": 2, "lv": [{"rm": 1, "k": "imbue"}]},
        {"g": "fire_flame_imbue", "n": "Flame Imbue", "row": 1, "col": 1, "lv": [{"rm": 1, "k": "imbue"}]},
        {"g": "fire_gigongta", "n": "Gigong", "row": 2, "col": 1, "lv": [{"rm": 1, "k": "attack"}]}]})")
                    .as_object();
    return o;
}

struct AttackBench : SkillsTabBench {
    AttackBench() : SkillsTabBench(false) {
        // The callbacks capture this bench's address, so it must not be copied or moved.
        tab->attach_settings("skills", [this](const QString& l) { lines << l; }, [this] { ++changes; });
        tab->use_tree_data(attack_trees());
        tab->update_stats(character());
        // Edits reported during setup don't count: tests expect 0 after a silent restore.
        changes = 0;
    }
    // Ayla with every skill but the frost imbue.
    CharacterStats character(int level = 1) const {
        CharacterStats st = ayla();
        // Only the ten skills below stay learned, all at the given level.
        st.skills.clear();
        st.masteries[QStringLiteral("fire")] = 10;
        for (const char* g : {"sword_slash", "sword_nuke", "sword_guard", "sword_wall", "sword_curse", "sword_selfheal",
                              "sword_song", "sword_blade", "fire_flame_imbue", "fire_gigongta"})
            st.skills[QLatin1String(g)] = level;
        return st;
    }
    // Makes the picker's row of `gid` current (false when it is not shown).
    bool pick(const char* gid) {
        // When the filter hides the skill the index is invalid, which also clears the current row.
        const QModelIndex ix = tab->avail_filter.index_of(QLatin1String(gid));
        tab->atk.tree_avail_skills->setCurrentIndex(ix);
        return ix.isValid();
    }
    QModelIndex avail(const char* gid) const { return tab->avail_filter.index_of(QLatin1String(gid)); }
    static QStringList gids(const skills::SkillListModel& l) {
        QStringList out;
        for (const SkillRow& r : l.engine_rows()) out << r.data;
        return out;
    }
    static QStringList stored(const skills::RotationStore& s, const QString& key) {
        QStringList out;
        // A key the store lacks reads the same as an empty list.
        if (const std::vector<skills::SkillMeta>* v = s.entries().find(key))
            for (const skills::SkillMeta& m : *v) out << m.gid;
        return out;
    }
    static void select_row(QListView* v, int row) { v->setCurrentIndex(v->model()->index(row, 0)); }
    // The picker's shown group ids, in order.
    QStringList shown() const {
        QStringList out;
        for (int r = 0; r < tab->avail_filter.rowCount(); ++r)
            out << tab->avail_filter.index(r, 0).data(skills::ROLE_GID).toString();
        return out;
    }
    void set_filter(const char* code) {
        // An unknown code gives -1 and leaves the combo without a selection.
        tab->atk.cmb_mastery->setCurrentIndex(tab->atk.cmb_mastery->findData(QLatin1String(code)));
    }

    QStringList lines;
    int changes = 0;
};

}  // namespace orvex::test
