// The attack page's keys of the "skills" settings section: the five lists,
// the two stores with the keys shown when the record was made, the options
// and the imbue choice. A value that does not convert costs only its own key
// (the section reader's line); a restored imbue is selected without a tool
// tip.

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "core/json/json_read.h"
#include "ui/tabs/skills/skills_settings.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace bj = boost::json;
using skills::RotationStore;
using skills::SkillListModel;
using skills::SkillMeta;
using skills::whole_number_of;
using skills::report;

namespace {

// Built from pointer and size, so the text does not depend on a terminating zero byte.
QString qtext(const bj::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }


// A converter for read_as: nullopt refuses a value that is not an array, and an array comes back
// as a copy that stands apart from the record.
std::optional<bj::array> list_of(const bj::value& v) {
    if (const bj::array* a = v.if_array()) return *a;
    return std::nullopt;
}

std::optional<bj::object> object_of(const bj::value& v) {
    if (const bj::object* o = v.if_object()) return *o;
    return std::nullopt;
}

// Ties a settings key to its check box through a pointer to member, so the table can be a constant
// while the box itself is looked up in atk at run time.
struct Switch {
    const char* key;
    QCheckBox* SkillsTab::AttackWidgets::*box;
};
// Both read_attack_settings and write_attack_key walk this table, so a row added here is restored
// and saved under the same key.
constexpr Switch SWITCHES[] = {
    {"debuff_enabled", &SkillsTab::AttackWidgets::chk_debuff_enable},
    {"debuff_no_attack", &SkillsTab::AttackWidgets::chk_debuff_no_attack},
    {"debuff_switch_mob", &SkillsTab::AttackWidgets::chk_debuff_switch_mob},
    {"buff_during_attack", &SkillsTab::AttackWidgets::chk_buff_during_attack},
    {"auto_rebuff", &SkillsTab::AttackWidgets::chk_auto_rebuff},
    {"range_dash", &SkillsTab::AttackWidgets::chk_range_dash},
    {"emergency_enabled", &SkillsTab::AttackWidgets::chk_emergency_buff},
};

}  // namespace

// The type, mode and HP combos must be filled before this runs, because stored keys and texts are
// looked up among their entries.
void SkillsTab::read_attack_settings(settings::SectionReader& r) {
    const skills::MetaBuilder build = meta_builder();

    // The stores first, then the keys that were shown, then the shown lists
    // from the stores: the record's "rotation" and "buffs" only fill an
    // active key that its stores lack, so no key's list lands under another.
    struct Shown {
        RotationStore& store;
        SkillListModel& list;
        QComboBox* combo;
        const QStringList& keys;
        std::string_view store_key, active_key, list_key;
    };
    const Shown shown[] = {
        {mob_rotations, rotation, atk.cmb_atk_mob_type, skills::MOB_TYPE_KEYS, "mob_rotations", "active_mob_type",
         "rotation"},
        {buff_rotations, buffs, atk.cmb_buff_mode, skills::BUFF_MODE_KEYS, "buff_rotations", "active_buff_mode", "buffs"},
    };
    for (const Shown& s : shown) {
        bj::object stored;
        const bool store_read = r.read_as(s.store_key, stored, object_of);
        if (store_read) s.store.load(stored, build, [&](const QString&) { report(r, s.store_key); });
        bool key_read = false;
        if (r.has(s.active_key)) {
            // A key that is present but not one of s.keys leaves NORMAL_KEY in place, and key_read
            // still becomes true, so the normal list is the one shown.
            QString key = skills::NORMAL_KEY;
            r.read_as(s.active_key, key, [&](const bj::value& v) -> std::optional<QString> {
                if (const bj::string* t = v.if_string(); t && s.keys.contains(qtext(*t))) return qtext(*t);
                return std::nullopt;
            });
            // Without the blocker the new index would run the combo's change handler, which passes
            // the shown list, not yet replaced here, to the store's switch_to.
            const QSignalBlocker block(s.combo);
            // findData answers -1 for a key without an entry; max turns that into the first entry.
            s.combo->setCurrentIndex(std::max(0, s.combo->findData(key)));
            s.store.set_active(key);
            key_read = true;
        }
        const std::vector<SkillMeta>* entry = s.store.entries().find(s.store.active_key());
        bj::array list;
        // The single list is read when the store was not read or has no entry for the active key;
        // otherwise the condition stops before read_as. Example: a store holding two keys while a
        // third is active takes "rotation" into the shown list, and save files it under that third
        // key.
        if ((!store_read || !entry) && r.read_as(s.list_key, list, list_of)) {
            s.list.load(list, build, [&] { report(r, s.list_key); });
            s.store.save(s.list);
        } else if (store_read || key_read) {
            // The old rows must go before the entry is copied in; with no entry the list stays
            // empty. If the record gave no store, key or list, this branch is skipped and the
            // shown rows stay.
            s.list.clear();
            if (entry)
                for (const SkillMeta& m : *entry) s.list.insert_or_refresh(m);
        }
    }

    // These three have no store behind them, so the record's array goes straight into the model.
    const std::pair<std::string_view, SkillListModel*> lists[] = {
        {"switch_buffs", &switch_buffs}, {"debuffs", &debuffs}, {"emergency_skills", &emergency}};
    for (const auto& [key, model] : lists) {
        bj::array list;
        if (r.read_as(key, list, list_of)) model->load(list, build, [&, k = key] { report(r, k); });
    }

    for (const Switch& s : SWITCHES) {
        QCheckBox* box = atk.*(s.box);
        // Starts from the box's present state, which stays when the key gives no value.
        bool on = box->isChecked();
        if (r.read_as(s.key, on, settings::stored_switch)) box->setChecked(on);
    }
    int count = atk.spn_debuff_count->value();
    // Held within the box's own range, the one bound of the setting.
    if (r.read_as("debuff_count", count, whole_number_of)) take_value(atk.spn_debuff_count, count);

    // The choice restored quietly: tool tips answer the user's own actions.
    const bj::object& rec = r.record();
    const bj::value* data = rec.if_contains("imbue_data");
    const bj::value* skill = rec.if_contains("imbue_skill");
    QString target;
    // The stored data goes first and the stored text is the fallback, used when the data is absent
    // or counts as false.
    if (data && json::truthy(data)) target = QString::fromStdString(json::text_of(data));
    else if (skill && json::truthy(skill)) target = QString::fromStdString(json::text_of(skill));
    if (!target.isEmpty()) _action_set_as_imbue(target, false);
    // Must follow the restored choice: _action_set_as_imbue turns imbue_enabled_ on, and the
    // stored switch has to have the last word.
    r.read_as("imbue_enabled", imbue_enabled_, settings::stored_switch);

    QString hp;
    // Accepts a text the combo already offers, compared exactly and with case, so the findText
    // below cannot end at -1.
    if (r.read_as("emergency_hp", hp, [this](const bj::value& v) -> std::optional<QString> {
            const QString t = QString::fromStdString(json::text_of(&v));
            if (atk.cmb_emergency_hp->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return t;
            return std::nullopt;
        }))
        atk.cmb_emergency_hp->setCurrentIndex(atk.cmb_emergency_hp->findText(hp, Qt::MatchExactly | Qt::MatchCaseSensitive));

    // Stored fields stand until the rows are next rebuilt: show the levels
    // the character has now.
    _refresh_rotation_and_buff_labels();
    // Comes last so that the assigned set is worked out from the restored lists, stores and imbue
    // together.
    lists_changed();
}

// Returns true when the key belongs to this page and was written, false when it is not one of the
// page's keys.
bool SkillsTab::write_attack_key(settings::SectionWriter& w, std::string_view key) const {
    const auto put_list = [&](const SkillListModel& l) { w.put(key, bj::value(l.extract_json())); };
    // Saves the shown list into a copy, so the written store agrees with the rows on screen while
    // this const method leaves the tab's own store untouched.
    const auto put_store = [&](const RotationStore& s, const SkillListModel& shown) {
        RotationStore copy = s;
        copy.save(shown);
        w.put(key, bj::value(copy.to_json()));
    };
    if (key == "rotation") put_list(rotation);
    else if (key == "buffs") put_list(buffs);
    else if (key == "switch_buffs") put_list(switch_buffs);
    else if (key == "debuffs") put_list(debuffs);
    else if (key == "emergency_skills") put_list(emergency);
    else if (key == "debuff_count") w.put(key, atk.spn_debuff_count->value());
    else if (key == "mob_rotations") put_store(mob_rotations, rotation);
    else if (key == "buff_rotations") put_store(buff_rotations, buffs);
    else if (key == "imbue_enabled") w.put(key, imbue_enabled_);
    else if (key == "imbue_skill") w.put(key, atk.cmb_attack_imbue->currentText());
    else if (key == "imbue_data") {
        const QString d = atk.cmb_attack_imbue->currentData().toString();
        // An empty combo entry must not wipe the choice, so the remembered target is written in
        // its place.
        w.put(key, d.isEmpty() ? _saved_imbue_target : d);
    } else if (key == "emergency_hp") w.put(key, atk.cmb_emergency_hp->currentText());
    else if (key == "active_mob_type") w.put(key, mob_rotations.active_key());
    else if (key == "active_buff_mode") w.put(key, buff_rotations.active_key());
    else {
        // The key is a string_view, so this compares characters and not pointers.
        for (const Switch& s : SWITCHES)
            if (key == s.key) {
                w.put(key, (atk.*(s.box))->isChecked());
                return true;
            }
        return false;
    }
    return true;
}

}  // namespace orvex
