#pragma once

// The weapon-combo slots' rules without widgets: the weapon-type templates
// of the two races, what the slot menu offers (built from the gear lists),
// the slots' label texts, and the buff-weapon decision that the attack
// slot's code makes for a buff skill.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "ui/tabs/skills/gear_detection.h"
#include "core/i18n/source_text.h"
#include "ui/tabs/skills/skill_meta.h"

namespace orvex::skills {

inline const QString AUTO_CODE = QStringLiteral("auto");
inline constexpr const char* WEAPON_SLOTS[3] = {"attack", "buff", "hotbar2"};

struct WeaponTemplate {
    const char* text;  // menu text and slot label
    const char* code;
};
extern const WeaponTemplate CHINESE_WEAPON_TEMPLATES[4];
extern const WeaponTemplate EUROPEAN_WEAPON_TEMPLATES[7];

// One line of the slot menu.
struct WeaponMenuEntry {
    enum Kind { Choice, Separator, Header };
    Kind kind = Choice;
    SourceText text;       // the menu's text (Header: the disabled line); item names plain
    QString icon_item_id;  // the 22 px icon's item; empty for none
    // What a choice sets: the slot label (item names as given: the rich
    // label escapes them), the code and the item record.
    SourceText label;
    QString code;
    std::optional<GearEntry> item;
};

// The menu for the detected gear, in order: the automatic entry, the worn
// section (a set entry for a one-handed weapon with a worn shield, then
// each worn entry), the bag section, and the race's templates only when no
// gear was detected at all.
std::vector<WeaponMenuEntry> weapon_menu_entries(const std::vector<GearEntry>& equipped,
                                                 const std::vector<GearEntry>& bag, const QString& char_race);

// A slot on "auto": the label's rich text and the item whose icon it shows
// (none: the icon is hidden). Only the attack slot names a worn weapon.
// Item names are plain arguments of the rich text: shown escaped.
std::pair<SourceText, std::optional<GearEntry>> auto_weapon_label(const QString& slot_key,
                                                                  const std::vector<GearEntry>& equipped);
// A chosen slot's label: the text in bold, "#F8FAFC" for "auto", else
// "#38BDF8". Names inside `label` show escaped.
SourceText chosen_weapon_label(const SourceText& label, const QString& code);

struct BuffWeaponMode {
    QString mode;  // "primary" or "switch"
    QString label;
    bool operator==(const BuffWeaponMode&) const = default;
};
// Whether a buff goes with the attack slot's weapon ("primary") or needs
// the second weapon set ("switch"). An empty code counts as "auto".
BuffWeaponMode determine_buff_weapon_mode(const SkillMeta& meta, const QString& attack_code);

}  // namespace orvex::skills
