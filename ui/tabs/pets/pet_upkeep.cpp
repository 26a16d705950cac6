// The pets page's three buttons and its upkeep step.

#include <QCheckBox>
#include <QLabel>

#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/pets/pets_tab.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// UpkeepRule::step takes references, so a missing record needs an object that outlives the call.
// An empty one reads as a grab pet not out and an attack pet neither dead nor active.
const bj::object& record_or_empty(const std::optional<bj::object>& rec) {
    static const bj::object none;
    return rec ? *rec : none;
}

}  // namespace

// A press searches and sends at once, outside UpkeepRule::step: it neither waits for ACTION_GAP_S
// nor counts as an attempt. With the gate closed nothing happens, and the status line keeps its
// text.
void PetsTab::button_action(pets::PetItemClass c, pets::UpkeepKind k, const char* colour, const QString& done,
                            const QString& missing) {
    if (!gate()) return;
    // A press gives the automatic requests of its kind a fresh start.
    rule_.rearm(k);
    const pets::ItemClassRule& r = pets::class_rule(c);
    if (const auto slot = _find_bag_slot_by_type(r.types, r.keywords)) {
        use_item(*slot);
        show_status(slot_text(colour, done, *slot));
    } else {
        show_status(status_text("#FBBF24", missing));
    }
}

void PetsTab::_action_summon_grab_pet() {
    button_action(pets::PetItemClass::grab_scroll, pets::UpkeepKind::grab_summon, "#10B981",
                  QStringLiteral("Toplama peti çağrıldı"),
                  QStringLiteral("Çantada Toplama Peti (petScroll) bulunamadı"));
}

void PetsTab::_action_summon_attack_pet() {
    button_action(pets::PetItemClass::attack_flute, pets::UpkeepKind::attack_summon, "#38BDF8",
                  QStringLiteral("Saldırı peti çağrıldı"),
                  QStringLiteral("Çantada Saldırı Peti (growthPetFlute) bulunamadı"));
}

void PetsTab::_action_revive_attack_pet() {
    button_action(pets::PetItemClass::revival, pets::UpkeepKind::revive, "#2DD4BF",
                  QStringLiteral("Saldırı peti diriltme kullanıldı"),
                  QStringLiteral("Çantada Grass of Life (pet_revival_grass) bulunamadı"));
}

void PetsTab::_tick_pets() {
    if (!gate()) return;
    pets::UpkeepBoxes boxes;
    boxes.grab_active = chk_grab_active->isChecked();
    boxes.atk_revive = chk_atk_revive->isChecked();
    boxes.atk_pet = chk_atk_pet->isChecked();
    // The rule calls this only once the box, the pet's state and the attempt count allow a
    // request, so most conditions are settled before the bag is searched.
    const auto find = [this](pets::PetItemClass c) {
        const pets::ItemClassRule& r = pets::class_rule(c);
        return _find_bag_slot_by_type(r.types, r.keywords);
    };
    // Runs inside step, which then goes on to the other kinds, so one tick can log this line and
    // still return a request.
    const auto gave_up = [this] {
        log(QStringLiteral("[!] Pet isteği 3 denemede sonuç vermedi; pet durumu değişene kadar otomatik istek "
                           "yapılmayacak."));
    };
    const auto req = rule_.step(now(), record_or_empty(ws->pet_state), record_or_empty(ws->gpet_state), boxes, find,
                                gave_up);
    if (!req) return;
    // The rule has already counted this request and restarted the gap, so it must go out;
    // returning before this call would use up an attempt for nothing.
    use_item(req->slot);
    switch (req->kind) {
    case pets::UpkeepKind::grab_summon: break;  // the status line stays
    case pets::UpkeepKind::revive:
        show_status(slot_text("#2DD4BF", QStringLiteral("Ölen saldırı peti otomatik diriltildi"), req->slot));
        break;
    case pets::UpkeepKind::attack_summon:
        show_status(slot_text("#38BDF8", QStringLiteral("Saldırı peti otomatik çağrıldı"), req->slot));
        break;
    }
}

}  // namespace orvex
