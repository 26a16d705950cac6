// The skills page's weapon-combo card and its berserk and devil's spirit
// sub-page: building them, gear detection over the client's inventory, the
// status timer and their two settings keys.

#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/skills/berserk_devil_page.h"
#include "ui/tabs/skills/skills_settings.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/tabs/skills/weapon_combo.h"
#include "ui/tabs/skills/weapon_combo_card.h"

namespace orvex {

namespace bj = boost::json;

std::pair<std::vector<skills::GearEntry>, std::vector<skills::GearEntry>>
SkillsTab::_detect_character_weapons_and_shields() const {
    const VavUvoWsClient* c = ws();
    skills::PageGear page;
    if (const InventoryRecordsView* inv = hooks_.inventory_records ? hooks_.inventory_records() : nullptr)
        page = {&inv->raw_equip_items(), &inv->raw_bag_items()};
    return skills::detect_gear(page, c ? &c->inventory : nullptr, state.char_race, gear_data);
}

QString SkillsTab::attack_weapon_code() const {
    return gb_weapons ? gb_weapons->code(QStringLiteral("attack")) : skills::AUTO_CODE;
}

void SkillsTab::_create_weapon_combo_card() {
    WeaponComboCard::Deps d;
    d.detect = [this] { return _detect_character_weapons_and_shields(); };
    d.race = [this] { return state.char_race; };
    d.menu_runner = &menu_runner;
    // The buff-weapon decision reads the page's copy of every slot's code.
    d.on_code = [this](const QString& slot, const QString& code) { _weapon_combo_codes.insert_or_assign(slot, code); };
    gb_weapons = new WeaponComboCard(std::move(d), tab_attack);
    // The card heads the attack sub-page's right column.
    atk.right_vl->insertWidget(0, gb_weapons);
    // A race change forgets the slots chosen for the previous race.
    add_refresher(Refresh::RaceLayout, QStringLiteral("_update_buffs_visibility"), [this](bool) {
        for (const char* s : skills::WEAPON_SLOTS)
            gb_weapons->_set_weapon_combo_slot(QString::fromLatin1(s), QStringLiteral("Otomatik"), skills::AUTO_CODE);
    });
}

QWidget* SkillsTab::_create_berserk_devil_tab() {
    skills::BerserkDevilPage::Deps d;
    d.client = [this] { return ws(); };
    d.now = [this] { return now(); };
    bd_page = new skills::BerserkDevilPage(std::move(d), tabs);
    bd_page->setObjectName(QStringLiteral("tab_berserk_devil"));
    for (skills::BerserkDevilPanel* p : {bd_page->_zerk_ui, bd_page->_devil_ui})
        connect(p, &skills::BerserkDevilPanel::edited, this, [this] { settings_changed(); });
    return bd_page;
}

void SkillsTab::_start_bd_timer() {
    _bd_timer = new QTimer(this);
    _bd_timer->setInterval(1000);
    connect(_bd_timer, &QTimer::timeout, this, [this] { bd_page->_on_berserk_devil_tick(); });
    _bd_timer->start();
}

void SkillsTab::read_power_settings(settings::SectionReader& r) {
    const std::pair<std::string_view, skills::BerserkDevilPanel*> panels[] = {
        {skills::KEY_BERSERK, bd_page->_zerk_ui}, {skills::KEY_DEVIL, bd_page->_devil_ui}};
    for (const auto& [key, panel] : panels) {
        bj::value v;
        if (!r.read(key, v)) continue;
        bool bad = !v.is_object();
        if (!bad) panel->_apply_bd_cfg(v, [&bad](std::string_view) { bad = true; });
        // A record that is not one, or one whose threshold does not read,
        // gives the reader's line for the key (the rest of it applied).
        if (bad) {
            int unused = 0;
            r.read_as(key, unused, [](const bj::value&) { return std::optional<int>(); });
        }
    }
}

bool SkillsTab::write_power_setting(settings::SectionWriter& w, std::string_view key) const {
    if (key == skills::KEY_BERSERK) w.put(key, bj::value(bd_page->_zerk_ui->_get_bd_cfg().to_json()));
    else if (key == skills::KEY_DEVIL) w.put(key, bj::value(bd_page->_devil_ui->_get_bd_cfg().to_json()));
    else return false;
    return true;
}

}  // namespace orvex
