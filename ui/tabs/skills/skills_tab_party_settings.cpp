// The party-buff, lure and resurrection keys of the "skills" settings section.
// Each goes through the record reader: a value that does not convert keeps
// the previous one, with the reader's line. A stored resurrection choice
// whose skill is not offered yet waits as pending (with its switch) and is
// written back as stored until it can be selected. The lure script is put
// in before the lure switch, and the switch is set with its signals
// blocked: loading settings never starts the loop.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "core/json/json_read.h"
#include "ui/tabs/skills/skills_settings.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Moves three groups of settings between the stored section and the tab's widgets and members.
// Reading takes the keys in a fixed order, because a skill choice decides whether its switch may
// stay on, and widgets are set with their signals blocked so that loading does not look like a
// user's change. Writing answers for one key per call and gives false for a key it does not know.
// Two tables join the numeric and on/off lure keys to their widgets, and both directions walk
// them, so a key added there is read and written alike.
QString qtext(const bj::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Gives nullopt when the value is no object, which makes the reader refuse it. Bad parts inside an
// object are dropped without refusing the rest: {"a": ["X", " X ", 5, ""], "b": 7} gives just "a"
// with the single name X.
std::optional<skills::PartyBuffAssignments> assignments_of(const bj::value& v) {
    const bj::object* o = v.if_object();
    if (!o) return std::nullopt;
    skills::PartyBuffAssignments out;
    for (const auto& kv : *o) {
        const bj::array* members = kv.value().if_array();
        if (!members) continue;
        QStringList names;
        for (const bj::value& m : *members) {
            const bj::string* s = m.if_string();
            if (!s) continue;
            const QString name = qtext(*s).trimmed();
            if (!name.isEmpty() && !names.contains(name)) names << name;
        }
        // A key left without names gets no entry, so a list of blanks loads like an absent key.
        if (!names.isEmpty())
            out.insert_or_assign(QString::fromUtf8(kv.key().data(), static_cast<qsizetype>(kv.key().size())), names);
    }
    return out;
}

bj::value assignments_value(const skills::PartyBuffAssignments& a) {
    bj::object o;
    for (const auto& [key, members] : a) {
        bj::array list;
        for (const QString& m : members) list.emplace_back(m.toStdString());
        // The bytes are held in a local because the string_view on the next line points into them
        // until the object has made its own copy of the key.
        const QByteArray k = key.toUtf8();
        o[std::string_view(k.constData(), static_cast<std::size_t>(k.size()))] = std::move(list);
    }
    return o;
}

void set_checked(QCheckBox* box, bool on) {
    const QSignalBlocker block(box);
    box->setChecked(on);
}

// A key that is absent or refused leaves the box as it was. The signals are blocked after the read
// succeeds, so a failed read touches nothing.
void read_spin(settings::SectionReader& r, std::string_view key, QSpinBox* spin) {
    int v = 0;
    if (!r.read_as(key, v, skills::whole_number_of)) return;
    const QSignalBlocker block(spin);
    // A number outside the box's range is pulled to the nearer end instead of being refused: 900
    // in a box that ends at 50 becomes 50.
    take_value(spin, std::clamp(v, spin->minimum(), spin->maximum()));
}

// Pairs a key with a pointer to member, not with a widget, so the table can be a compile-time
// constant; the widget itself is looked up through lu at the moment of use.
struct LureBox {
    const char* key;
    QCheckBox* SkillsTab::LureWidgets::*box;
};
constexpr LureBox LURE_BOXES[] = {
    {"lure_stop_mob_enabled", &SkillsTab::LureWidgets::chk_lure_stop_mob_cnt},
    {"lure_stop_giant_enabled", &SkillsTab::LureWidgets::chk_lure_stop_giant_cnt},
    {"lure_wait_center_enabled", &SkillsTab::LureWidgets::chk_lure_wait_center},
    {"lure_step_wait_enabled", &SkillsTab::LureWidgets::chk_lure_step_wait},
};
struct LureSpin {
    const char* key;
    QSpinBox* SkillsTab::LureWidgets::*spin;
};
constexpr LureSpin LURE_SPINS[] = {
    {"lure_range", &SkillsTab::LureWidgets::spin_lure_range},
    {"lure_stop_mob_count", &SkillsTab::LureWidgets::spn_lure_stop_mob_cnt},
    {"lure_stop_giant_count", &SkillsTab::LureWidgets::spn_lure_stop_giant_cnt},
    {"lure_wait_center_ms", &SkillsTab::LureWidgets::spn_lure_wait_center_ms},
    {"lure_step_dist", &SkillsTab::LureWidgets::spn_lure_step_dist},
    {"lure_step_wait_ms", &SkillsTab::LureWidgets::spn_lure_step_wait_ms},
};

}  // namespace

void SkillsTab::read_party_settings(settings::SectionReader& r) {
    // The party buffs.
    skills::PartyBuffAssignments assignments;
    // The stored map replaces the current one as a whole; nothing is merged.
    if (r.read_as("party_buff_assignments", assignments, assignments_of)) _party_buff_assignments = std::move(assignments);
    bj::value gids;
    if (r.read("party_buff_custom_gids", gids)) {
        if (const bj::array* a = gids.if_array()) {
            QStringList out;
            bool dropped = false;
            for (const bj::value& e : *a) {
                // A nested object or array cannot be an id. It is left out and reported once after
                // the loop, however many there were, while the other elements are still taken.
                if (e.is_object() || e.is_array()) {
                    dropped = true;
                    continue;
                }
                if (json::truthy(&e)) out << QString::fromStdString(json::text_of(&e));
            }
            _party_buff_custom_gids = out;
            if (dropped) skills::report(r, "party_buff_custom_gids");
        } else {
            // A value that is no array is reported and the previous list stays.
            skills::report(r, "party_buff_custom_gids");
        }
    }
    // Shared by the switch reads below. Each uses it only after its own read succeeded, so a value
    // left from an earlier key does not reach a box.
    bool on = false;
    if (r.read("party_buff_no_attack", on)) set_checked(pb.chk_pb_no_attack, on);
    read_spin(r, "party_buff_range", pb.spn_pb_range);
    if (r.read("party_buff_walk_to_target", on)) set_checked(pb.chk_pb_walk_to_target, on);
    if (r.read("party_buff_auto_weapon_switch", on)) set_checked(pb.chk_pb_auto_weapon_switch, on);
    // The assignments and ids above may have changed, so the tasks are invalidated before the tab
    // is filled again.
    pb_tasks_.invalidate();
    _populate_party_buff_tab();

    // The resurrection: the skill first, then its switch, which the skill's
    // enabling rule would otherwise clear.
    QString ress;
    // Starts from the box's present state, so a section with a skill but no usable switch key
    // keeps the switch as it is.
    bool ress_on = rs.chk_auto_ress->isChecked();
    const bool has_on = r.read("auto_ress_enabled", ress_on);
    if (r.read("ress_skill", ress)) {
        QComboBox* c = rs.cmb_ress_skill;
        // "Yok" and an empty text both mean row 0, no skill. Any other text must match a row
        // exactly; -1 means the skill is not offered at the moment.
        const int at = ress == QLatin1String("Yok") || ress.isEmpty() ? 0 : c->findText(ress);
        if (at >= 0) {
            _pending_ress_.reset();
            {
                const QSignalBlocker block(c);
                c->setCurrentIndex(at);
            }
            // The blocked signal would have run this, so it is called by hand. It may clear the
            // switch, which is why the stored switch state is applied after it, and only for a
            // real skill (row above 0).
            _on_ress_skill_changed();
            if (at > 0) set_checked(rs.chk_auto_ress, ress_on);
        } else {
            // Skill and switch are kept together, so that _rebuild_ress_options can apply both
            // once the skill appears. The combo box keeps its present row until then.
            _pending_ress_ = PendingRess{ress, ress_on};
        }
    } else if (has_on && rs.chk_auto_ress->isEnabled()) {
        // Reached when the section brings a switch but no usable skill: the switch is applied to
        // the skill already chosen, and ignored while the box is disabled.
        set_checked(rs.chk_auto_ress, ress_on);
    }
    if (r.read("ress_priority", on)) set_checked(rs.chk_ress_priority, on);

    // The lure: the script first, then the switch (no start), the hidden
    // skill and the rules.
    QString text;
    if (r.read("lure_script", text)) {
        const QSignalBlocker block(lu.txt_lure_script);
        lu.txt_lure_script->setPlainText(text);
    }
    if (r.read("lure_enabled", on)) set_checked(lu.chk_lure_enable, on);
    // No widget behind this one: the name is held as text and written back from the same member.
    if (r.read("lure_skill", text)) cmb_lure_skill = text;
    for (const LureSpin& s : LURE_SPINS) read_spin(r, s.key, lu.*s.spin);
    for (const LureBox& b : LURE_BOXES)
        if (r.read(b.key, on)) set_checked(lu.*b.box, on);
    QString missing;
    // Accepts "Off" or a single digit from 1 to 7, so "3" passes while "8", "03" and a bare number
    // 3 are refused.
    if (r.read_as("lure_stop_missing_pt", missing, [](const bj::value& v) -> std::optional<QString> {
            const bj::string* s = v.if_string();
            if (!s) return std::nullopt;
            const QString t = qtext(*s);
            if (t == QLatin1String("Off") || (t.size() == 1 && t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('7')))
                return t;
            return std::nullopt;
        })) {
        const QSignalBlocker block(lu.cmb_lure_stop_missing_pt);
        lu.cmb_lure_stop_missing_pt->setCurrentIndex(lu.cmb_lure_stop_missing_pt->findData(missing));
    } else if (r.has("lure_stop_missing_pt")) {
        // The key is there but its value was refused: the choice falls back to "Off". An absent
        // key comes to neither branch and leaves the choice alone.
        const QSignalBlocker block(lu.cmb_lure_stop_missing_pt);
        lu.cmb_lure_stop_missing_pt->setCurrentIndex(lu.cmb_lure_stop_missing_pt->findData(QStringLiteral("Off")));
    }
    if (r.read("lure_required_members", text)) {
        const QSignalBlocker block(lu.txt_lure_req_members);
        lu.txt_lure_req_members->setText(text);
    }
}

// Returns true when the key belongs to this group and was put. While a resurrection choice is
// pending, its stored skill and switch are written instead of what the widgets show, so saving
// before the skill is offered does not lose the choice.
bool SkillsTab::write_party_key(settings::SectionWriter& w, std::string_view key) const {
    if (key == "party_buff_assignments") w.put(key, assignments_value(_party_buff_assignments));
    else if (key == "party_buff_custom_gids") w.put(key, _party_buff_custom_gids);
    else if (key == "party_buff_no_attack") w.put(key, pb.chk_pb_no_attack->isChecked());
    else if (key == "party_buff_range") w.put(key, pb.spn_pb_range->value());
    else if (key == "party_buff_walk_to_target") w.put(key, pb.chk_pb_walk_to_target->isChecked());
    else if (key == "party_buff_auto_weapon_switch") w.put(key, pb.chk_pb_auto_weapon_switch->isChecked());
    else if (key == "auto_ress_enabled")
        w.put(key, _pending_ress_ ? _pending_ress_->enabled : rs.chk_auto_ress->isChecked());
    else if (key == "ress_skill") w.put(key, _pending_ress_ ? _pending_ress_->skill : rs.cmb_ress_skill->currentText());
    else if (key == "ress_priority") w.put(key, rs.chk_ress_priority->isChecked());
    else if (key == "lure_enabled") w.put(key, lu.chk_lure_enable->isChecked());
    else if (key == "lure_skill") w.put(key, cmb_lure_skill);
    else if (key == "lure_script") w.put(key, lu.txt_lure_script->toPlainText());
    else if (key == "lure_stop_missing_pt") w.put(key, lu.cmb_lure_stop_missing_pt->currentData().toString());
    else if (key == "lure_required_members") w.put(key, lu.txt_lure_req_members->text());
    else {
        // The remaining keys are looked up in the tables; a key in neither one is left to the
        // caller by returning false.
        for (const LureSpin& s : LURE_SPINS)
            if (key == s.key) {
                w.put(key, (lu.*s.spin)->value());
                return true;
            }
        for (const LureBox& b : LURE_BOXES)
            if (key == b.key) {
                w.put(key, (lu.*b.box)->isChecked());
                return true;
            }
        return false;
    }
    return true;
}

}  // namespace orvex
