// Shield and weapon swaps for self buffs and the main weapon's return.
// Each equipment request goes out alone: the stage or the whole buff pass
// ends right after it, and the next call decides from the equipment the
// client then reports (it changes only when the server's inventory update
// arrives). Interface thread.

#include <array>
#include <string_view>

#include "bot/bot_engine.h"
#include "bot/buff_support.h"
#include "core/i18n/units.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Holds of a buff whose swap cannot be done, and after two refusals.
constexpr double SWAP_IMPOSSIBLE_HOLD_S = 30.0;
constexpr double SHIELD_REFUSED_HOLD_S = 60.0;
// A weapon error counts as the answer to the last shield request when it
// came at most this long after it (and not earlier than the request, less
// a little clock slack).
constexpr double REFUSAL_WINDOW_S = 3.0;
constexpr double REFUSAL_SLACK_S = 0.1;
// Cast-lock raises that give the server time to answer an equipment move.
constexpr double ONE_HAND_LOCK_S = 0.5;
constexpr double UNEQUIP_LOCK_S = 0.5;
constexpr double SHIELD_EQUIP_LOCK_S = 0.55;
constexpr double WEAPON_SWAP_LOCK_S = 0.22;
constexpr double WEAPON_BACK_LOCK_S = 0.45;
// A swap under way longer than this is undone, and for the next while no
// new swap is begun (the buff is held as one whose swap is not possible).
constexpr double SWAP_TIMEOUT_S = 8.0;
constexpr double AFTER_TIMEOUT_S = 30.0;
// A weapon return: repeated once a second while it could not go out, and
// when the equipment does not show it this long after a request; given up
// after the swap time-out.
constexpr double RETURN_RETRY_GAP_S = 1.0;
constexpr double RETURN_SHOW_WAIT_S = 3.0;
// The one-handed weapons tried when the server wants one for the shield.
constexpr std::array<std::string_view, 5> ONE_HANDED_TYPES{"sword", "blade", "eu_sword", "eu_darkstaff", "eu_staff"};

const bj::value& slot_name(std::string_view name) {
    static const bj::value weapon("weapon");
    static const bj::value shield("shield");
    return name == "weapon" ? weapon : shield;
}

}  // namespace

QString BotEngine::preferred_shield() const {
    try {
        const std::optional<bj::object> data = page_skills->cmb_buff_weapon();
        if (!data) return {};
        const bj::value* is_shield = json::get(*data, "is_shield");
        if (!is_shield || !is_shield->is_bool() || !is_shield->get_bool()) return {};
        return qtext_of(json::get(*data, "item_id"));
    } catch (...) {
        // A page that cannot tell gives no preference.
        return {};
    }
}

// ---- Shield check --------------------------------------------------------------------

BotEngine::SwapOutcome BotEngine::shield_check(double now, const QString& gid, const bj::object& sk_info) {
    if (ws.get_equipped_shield_info().second) {
        _shield_swap_fail_count = 0;
        return SwapOutcome::Continue;
    }
    const auto [worn_id, worn_type] = ws.get_equipped_weapon_info();
    const std::optional<VavUvoWsClient::BagMatch> usable = ws.find_usable_shield_in_bag(preferred_shield());
    if (!usable || usable->item_id.isEmpty() || swap_backing_off(now)) {
        _skill_cooldowns.insert(gid, now + SWAP_IMPOSSIBLE_HOLD_S);
        return SwapOutcome::PassOver;
    }
    const QString name = text::plain_line(buffs::display_name(sk_info, gid));

    // The server refused the shield just asked for.
    if (const auto& err = ws._last_equip_error;
        err && _last_shield_equip_at > 0.0 && err->second >= _last_shield_equip_at - REFUSAL_SLACK_S &&
        now - err->second <= REFUSAL_WINDOW_S) {
        const int fails = _shield_swap_fail_count + 1;
        _shield_swap_fail_count = fails;
        _last_shield_equip_at = 0.0;
        if (fails >= 2) {
            _shield_swap_fail_count = 0;
            _skill_cooldowns.insert(gid, now + SHIELD_REFUSED_HOLD_S);
            Q_EMIT log_signal(SourceText(QStringLiteral("[⚠️ Kalkan Değişimi] Sunucu kalkanı kuşandırmadı ({1}); {2} sonra tekrar denenecek."),
                                         {plain(text::plain_line(err->first)), units::seconds(SHIELD_REFUSED_HOLD_S)}));
            return SwapOutcome::PassOver;
        }
        if (worn_id.isEmpty()) {
            // No weapon in hand: the shield needs a one-handed one first.
            for (std::string_view type : ONE_HANDED_TYPES) {
                const QString t = to_qstring(type);
                if (!ws.equip_weapon_for_skill(t)) continue;
                raise_cast_lock(now, ONE_HAND_LOCK_S);
                Q_EMIT log_signal(
                    SourceText(QStringLiteral("[🛡️ Kalkan Değişimi] Kalkan için 1 elli silah ({1}) takılıyor..."), {plain(t)}));
                return SwapOutcome::EndCall;
            }
        }
    }

    if (!worn_id.isEmpty() && ws.is_two_handed_weapon(worn_id, worn_type)) {
        const std::optional<int> slot = ws.find_empty_bag_slot();
        if (!slot) {
            _skill_cooldowns.insert(gid, now + SWAP_IMPOSSIBLE_HOLD_S);
            Q_EMIT log_signal(QStringLiteral("[⚠️ Kalkan Değişimi] 2 elli silahı çıkarmak için çantada boş yer yok!"));
            return SwapOutcome::PassOver;
        }
        // Nothing is remembered for a move that did not go out.
        if (!ws.unequip_item(slot_name("weapon"), *slot)) return SwapOutcome::EndCall;
        if (_sb_saved_primary_weapon.isEmpty()) {
            _sb_saved_primary_weapon = worn_id;
            _sb_swap_started_at = now;
        }
        raise_cast_lock(now, UNEQUIP_LOCK_S);
        Q_EMIT log_signal(SourceText(QStringLiteral("[🛡️ Kalkan Değişimi] {1} için 2 elli silah çıkarılıyor (Çanta {2})..."),
                                     {plain(name), plain(QString::number(*slot))}));
        return SwapOutcome::EndCall;
    }

    if (ws.equip_shield_for_skill(usable->item_id)) {
        if (!worn_id.isEmpty() && _sb_saved_primary_weapon.isEmpty()) {
            _sb_saved_primary_weapon = worn_id;
            _sb_swap_started_at = now;
        }
        _last_shield_equip_at = now;
        raise_cast_lock(now, SHIELD_EQUIP_LOCK_S);
        Q_EMIT log_signal(SourceText(QStringLiteral("[🛡️ Kalkan Değişimi] {1} için [Çanta {2}] {3} takılıyor..."),
                                     {plain(name), plain(QString::number(usable->slot)), plain(text::plain_line(usable->name))}));
        return SwapOutcome::EndCall;
    }
    if (!ws.requests_reach_server()) return SwapOutcome::EndCall;
    _skill_cooldowns.insert(gid, now + SWAP_IMPOSSIBLE_HOLD_S);
    return SwapOutcome::PassOver;
}

// ---- Weapon check --------------------------------------------------------------------

BotEngine::SwapOutcome BotEngine::weapon_check(double now, const QString& gid, const bj::object& sk_info) {
    const QString req = weapon_need(gid, sk_info);
    if (req.isEmpty()) return SwapOutcome::Continue;
    // An empty worn type fits nothing, so a swap is tried.
    if (buffs::weapon_fits(ws.get_equipped_weapon_info().second, req)) return SwapOutcome::Continue;
    // During a shield swap another weapon waits until the swap has ended.
    if (!_sb_saved_primary_weapon.isEmpty() && !_skill_requires_shield(gid, sk_info)) return SwapOutcome::PassOver;
    if (ws.equip_weapon_for_skill(req)) {
        raise_cast_lock(now, WEAPON_SWAP_LOCK_S);
        return SwapOutcome::StopStage;
    }
    if (!ws.requests_reach_server()) return SwapOutcome::StopStage;
    _skill_cooldowns.insert(gid, now + SWAP_IMPOSSIBLE_HOLD_S);
    return SwapOutcome::PassOver;
}

// ---- Returns -------------------------------------------------------------------------

bool BotEngine::list_completion_return(double now) {
    const QString saved = _sb_saved_primary_weapon;
    if (saved.isEmpty() || now < ws.cast_lock_until) return false;
    // A two-handed main weapon cannot go back beside the shield: the shield
    // goes into the bag first, and a later completed list wears the weapon.
    if (ws.get_equipped_shield_info().second && ws.is_two_handed_weapon(saved)) {
        if (const std::optional<int> slot = ws.find_empty_bag_slot()) {
            if (ws.unequip_item(slot_name("shield"), *slot)) {
                raise_cast_lock(now, UNEQUIP_LOCK_S);
                Q_EMIT log_signal(SourceText(
                    QStringLiteral("[🔄 Silah Değişimi] 2 elli ana silaha dönmek için kalkan çıkarılıyor (Çanta {1})..."),
                    {plain(QString::number(*slot))}));
            }
            return true;
        }
    }
    _sb_saved_primary_weapon.clear();
    _sb_swap_started_at = 0.0;
    if (return_weapon(now, saved)) {
        raise_cast_lock(now, WEAPON_BACK_LOCK_S);
        Q_EMIT log_signal(QStringLiteral("[🔄 Silah Değişimi] Kalkan buffı tamamlandı, ana silah geri takıldı."));
    }
    return false;
}

void BotEngine::timeout_return(double now) {
    if (_sb_saved_primary_weapon.isEmpty()) return;
    const double started = _sb_swap_started_at != 0.0 ? _sb_swap_started_at : now;
    if (now - started <= SWAP_TIMEOUT_S) return;
    const QString saved = _sb_saved_primary_weapon;
    // The shield comes off whatever the main weapon is; the lock is neither
    // asked nor raised, so both moves go out in this call.
    if (ws.get_equipped_shield_info().second)
        if (const std::optional<int> slot = ws.find_empty_bag_slot()) ws.unequip_item(slot_name("shield"), *slot);
    _sb_saved_primary_weapon.clear();
    _sb_swap_started_at = 0.0;
    _sb_timed_out_at = now;
    if (return_weapon(now, saved))
        Q_EMIT log_signal(QStringLiteral("[🔄 Silah Değişimi] Zaman aşımı nedeniyle ana silah geri takıldı."));
}

bool BotEngine::swap_backing_off(double now) const {
    return _sb_timed_out_at > 0.0 && now - _sb_timed_out_at < AFTER_TIMEOUT_S;
}

namespace {

bool is_worn(const VavUvoWsClient& ws, const QString& item_id) {
    return ws.get_equipped_weapon_info().first.toLower().trimmed() == item_id.toLower().trimmed();
}

}  // namespace

bool BotEngine::return_weapon(double now, const QString& item_id) {
    const bool went_out = ws.equip_weapon_for_skill(QString(), item_id);
    // Already in hand: nothing to follow.
    if (!went_out && is_worn(ws, item_id)) return false;
    _weapon_return = WeaponReturn{item_id, now, now, went_out};
    return went_out;
}

void BotEngine::tick_weapon_return(double now) {
    if (!_weapon_return) return;
    WeaponReturn& r = *_weapon_return;
    if (is_worn(ws, r.item_id)) {
        _weapon_return.reset();
        return;
    }
    if (now - r.began_at > SWAP_TIMEOUT_S) {
        Q_EMIT log_signal(SourceText(QStringLiteral("[⚠️ Silah Değişimi] Ana silah geri takılamadı ({1})."),
                                     {plain(text::plain_line(r.item_id))}));
        _weapon_return.reset();
        return;
    }
    const double wait = r.went_out ? RETURN_SHOW_WAIT_S : RETURN_RETRY_GAP_S;
    if (now - r.last_try_at < wait) return;
    r.last_try_at = now;
    r.went_out = ws.equip_weapon_for_skill(QString(), r.item_id);
}

}  // namespace orvex
