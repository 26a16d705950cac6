// Protection: potions, grains and vigour (rules 1-6), the purification
// pill, the pet cure and the timed scrolls (rules 7-9). One call per tick,
// every rule independent of the others; none ends the call early.
//
// The client's own potion rules (run by the dispatcher after each vitals
// update) share the ready times, the last-use stamps, the cooldown, the
// warning stamp and the pill stamp, so whichever side uses an item first
// holds the other back. Both run on the interface thread.

#include <algorithm>
#include <cmath>

#include "bot/bot_engine.h"
#include "core/client/item_definitions.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/i18n/units.h"
#include "core/text.h"

namespace orvex {

namespace {

const QString kHp = QStringLiteral("hp");
const QString kMp = QStringLiteral("mp");
const QString kVigor = QStringLiteral("vigor");

SourceText pct(double v) { return units::percent(v); }

// The slot and display name as a log line shows them.
SourceText slot_and_name(const VavUvoWsClient::BagMatch& m) {
    return SourceText(QStringLiteral("{1} (Slot {2})"), {plain(text::plain_line(m.name)), plain(QString::number(m.slot))});
}

// A scroll duration field: a finite, positive number of the record, else
// none (absent, zero, negative, not a number).
std::optional<double> positive_number(const boost::json::object& rec, std::string_view key) {
    const auto v = json::try_float(json::get(rec, key));
    if (!v || !std::isfinite(*v) || *v <= 0.0) return std::nullopt;
    return *v;
}

}  // namespace

void BotEngine::_check_protection(double now, const CharacterStats& st) {
    if (!page_protect) return;
    // A use that cannot go out would only write stamps.
    if (!ws.requests_reach_server()) return;
    // Until the server has reported the vitals, 0 of 1 HP is no emergency.
    if (st.vitals_known) protect_potions(now, st);
    protect_purification_pill(now, st);
    protect_pet_cure(now, st);
    protect_timed_scrolls(now, st);
}

void BotEngine::protect_potions(double now, const CharacterStats& st) {
    ProtectionInputs& p = *page_protect;
    const double cd = ws.effective_pot_cooldown();
    const double ready_hp = ws._potion_ready_at.value(kHp, 0.0);
    const double ready_mp = ws._potion_ready_at.value(kMp, 0.0);
    const double ready_vigor = ws._potion_ready_at.value(kVigor, 0.0);
    const auto gate = [&](double ready_at, double last_use) { return now >= ready_at && now - last_use >= cd; };
    const double hp_pct = st.hp_percent();
    const double mp_pct = st.mp_percent();
    const bool has_hp = st.max_hp > 0;
    const bool has_mp = st.max_mp > 0;
    // A slot box, else the best potion of the group. Grains have rules of
    // their own (as in the client's potion rules): with only a grain left
    // the potion rule finds none, warns, and the grain rule may act.
    const auto slot_for = [&](int box, const QString& group) -> std::optional<int> {
        if (box >= 0) return box;
        return ws.find_best_potion_slot(group, -1, false);
    };
    const auto grain = [&](const char* prefix) {
        return ws.find_bag_slot_matching({}, QStringList{QString::fromLatin1(prefix)});
    };

    // 1. HP potion.
    if (p.chk_hp() && hp_pct < p.spn_hp() && has_hp && gate(ready_hp, ws._last_hp_pot_time)) {
        if (const auto slot = slot_for(p.spn_hp_slot(), kHp)) {
            ws._last_hp_pot_time = now;
            ws.use_item(*slot, kHp);
            Q_EMIT log_signal(SourceText(QStringLiteral("[💊 HP Pot] Slot {1} basıldı (HP: {2})"),
                                         {plain(QString::number(*slot)), pct(hp_pct)}));
        } else if (ws.return_on_no_pot && now - ws._last_no_pot_warn > 15.0) {
            ws._last_no_pot_warn = now;
            Q_EMIT log_signal(QStringLiteral("[⚠️ UYARI] Çantada HP İksiri KALMADI! Koruma kuralları devrede..."));
        }
    }
    // 2. HP grain: after the potion, so a potion used just now holds it back.
    if (p.chk_hp_grain() && hp_pct < p.spn_hp_grain() && has_hp && gate(ready_hp, ws._last_hp_pot_time)) {
        if (const auto m = grain("hp_grain")) {
            ws._last_hp_pot_time = now;
            ws.use_item(m->slot, kHp);
            Q_EMIT log_signal(
                SourceText(QStringLiteral("[💊 HP Grain] {1} basıldı (HP: {2})"), {slot_and_name(*m), pct(hp_pct)}));
        }
    }
    // 3. MP potion (no warning when none is left).
    if (p.chk_mp() && mp_pct < p.spn_mp() && has_mp && gate(ready_mp, ws._last_mp_pot_time)) {
        if (const auto slot = slot_for(p.spn_mp_slot(), kMp)) {
            ws._last_mp_pot_time = now;
            ws.use_item(*slot, kMp);
            Q_EMIT log_signal(SourceText(QStringLiteral("[💊 MP Pot] Slot {1} basıldı (MP: {2})"),
                                         {plain(QString::number(*slot)), pct(mp_pct)}));
        }
    }
    // 4. MP grain.
    if (p.chk_mp_grain() && mp_pct < p.spn_mp_grain() && has_mp && gate(ready_mp, ws._last_mp_pot_time)) {
        if (const auto m = grain("mp_grain")) {
            ws._last_mp_pot_time = now;
            ws.use_item(m->slot, kMp);
            Q_EMIT log_signal(
                SourceText(QStringLiteral("[💊 MP Grain] {1} basıldı (MP: {2})"), {slot_and_name(*m), pct(mp_pct)}));
        }
    }
    // The vigour group's last use: the later of the engine's and the
    // client's, taken afresh by each rule.
    const auto vigor_last = [&] { return std::max(_last_vigor_time, ws._last_vigor_pot_time); };
    const auto vigor_line = [&] { return SourceText(QStringLiteral("(HP: {1} MP: {2})"), {pct(hp_pct), pct(mp_pct)}); };
    // 5. Vigour potion, on low HP or low MP.
    const bool vigor_hp = p.chk_vigor() && has_hp && hp_pct < p.spn_vigor();
    const bool vigor_mp = p.chk_vigor_mp() && has_mp && mp_pct < p.spn_vigor_mp();
    if ((vigor_hp || vigor_mp) && gate(ready_vigor, vigor_last())) {
        if (const auto slot = slot_for(p.spn_vigor_slot(), kVigor)) {
            _last_vigor_time = now;
            ws._last_vigor_pot_time = now;
            ws.use_item(*slot, kVigor);
            Q_EMIT log_signal(SourceText(QStringLiteral("[⚡ Vigor] Acil durum vigor basıldı! Slot {1} {2}"),
                                         {plain(QString::number(*slot)), vigor_line()}));
        }
    }
    // 6. Vigour grain: one threshold for HP and MP.
    const int vg = p.spn_vigor_grain();
    if (p.chk_vigor_grain() && ((has_hp && hp_pct < vg) || (has_mp && mp_pct < vg)) &&
        gate(ready_vigor, vigor_last())) {
        if (const auto m = grain("vigor_grain")) {
            _last_vigor_time = now;
            ws._last_vigor_pot_time = now;
            ws.use_item(m->slot, kVigor);
            Q_EMIT log_signal(
                SourceText(QStringLiteral("[⚡ Vigor Grain] {1} basıldı {2}"), {slot_and_name(*m), vigor_line()}));
        }
    }
}

void BotEngine::protect_purification_pill(double now, const CharacterStats& st) {
    if (!page_protect->chk_purif_pill() || st.active_statuses.empty()) return;
    if (now - _last_purif_pill_time < 2.5) return;
    // The client's own pill rule spaces its pills by a stamp of its own;
    // honouring and writing it keeps one status from costing two pills.
    if (now - ws._last_char_pill_time < 1.5) return;
    const auto m = ws.find_bag_slot_matching({}, QStringList{QStringLiteral("pill_purification")});
    if (!m) return;
    _last_purif_pill_time = now;
    ws._last_char_pill_time = now;
    ws.use_item(m->slot);
    Q_EMIT log_signal(SourceText(QStringLiteral("[🧪 Purification Pill] {1} kullanıldı."), {slot_and_name(*m)}));
}

void BotEngine::protect_pet_cure(double now, const CharacterStats& st) {
    if (!page_protect->chk_pet_cure() || now - _last_pet_cure_time < 3.0) return;
    const qint64 pet_id = st.mount_entity_id;
    if (pet_id == 0) return;
    const Entity* pet = ws.entities.find(pet_id);
    if (!pet || pet->active_statuses.empty()) return;
    QString mode = page_protect->cmb_pet_cure();
    if (mode.isEmpty()) mode = QStringLiteral("auto");
    const QString prefix = (mode == QLatin1String("cos_cure_all_02") || mode == QLatin1String("cos_cure_all_01"))
                               ? mode
                               : QStringLiteral("cos_cure_all");
    const auto m = ws.find_bag_slot_matching({}, QStringList{prefix});
    if (!m) return;
    _last_pet_cure_time = now;
    ws.use_item(m->slot);
    Q_EMIT log_signal(SourceText(QStringLiteral("[🐾 Pet Cure] {1} kullanıldı."), {slot_and_name(*m)}));
}

void BotEngine::protect_timed_scrolls(double now, const CharacterStats& st) {
    if (ws.auto_scroll_ids.isEmpty() || now - _last_scroll_check_time < 3.0 || st.current_hp <= 0) return;
    _last_scroll_check_time = now;
    for (const QString& id : ws.auto_scroll_ids) {
        const QString key = id.trimmed().toLower();
        if (key.isEmpty()) continue;
        if (now < _scroll_expires.value(key, 0.0)) continue;
        const auto m = ws.find_bag_slot_matching(id);
        if (!m) continue;
        // A duration that is missing, not a finite number, negative or
        // shorter than a minute counts as the default half hour.
        double d = 1800.0;
        if (const auto def = lookup_item_definition(m->item_id.toStdString())) {
            if (const auto sec = positive_number(*def, "durationSec"))
                d = *sec;
            else if (const auto ms = positive_number(*def, "durationMs"))
                d = *ms / 1000.0;
        }
        if (d < 60.0) d = 1800.0;
        // Written before the use goes out, accepted or not.
        _scroll_expires.insert(key, now + std::max(60.0, d - 10.0));
        ws.use_item(m->slot);
        Q_EMIT log_signal(SourceText(QStringLiteral("[📜 Parşömen] {1} otomatik kullanıldı."), {slot_and_name(*m)}));
        return;  // at most one scroll per check
    }
}

}  // namespace orvex
