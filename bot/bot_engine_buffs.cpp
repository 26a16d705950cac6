// The buff step: its frame (the order of the stages), the imbue, the
// emergency heals and the self buffs. The shield and weapon swaps with the
// main weapon's return live in bot_engine_swaps.cpp, the server's buff
// events in bot_engine_buff_events.cpp, the party buffs in
// bot_engine_party_buffs.cpp. Interface thread; every pause is a stamp
// compared with `now` on a later call.

#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

#include "bot/bot_engine.h"
#include "bot/buff_support.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/units.h"
#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Imbue: least time between two casts, the hold after a cast and how long
// it counts as on when the server's list does not show it.
constexpr double IMBUE_SPACING_S = 3.0;
constexpr double IMBUE_HOLD_S = 4.0;
constexpr double IMBUE_MARK_S = 15.0;

// Emergency heals.
constexpr int DEFAULT_EMERGENCY_HP = 50;
constexpr double EMERGENCY_SWAP_LOCK_S = 0.35;
constexpr double EMERGENCY_CAST_LOCK_S = 0.95;
constexpr double EMERGENCY_FAILED_SWAP_HOLD_S = 15.0;
constexpr double EMERGENCY_DEFAULT_CD_MS = 5000.0;
constexpr double EMERGENCY_MIN_CD_S = 2.0;
constexpr std::array<std::u16string_view, 5> GROUP_HEAL_WORDS{u"group", u"orbit", u"division", u"party", u"heal"};

// Self buffs.
constexpr double SELF_BUFF_EVAL_GAP_S = 0.12;
constexpr double SELF_BUFF_DEFAULT_CD_MS = 500.0;
constexpr double SELF_BUFF_MIN_CD_S = 0.5;
constexpr double SELF_BUFF_MIN_HOLD_S = 1.5;
constexpr double PROVISIONAL_MARK_S = 2.5;
constexpr double CONFIRM_WAIT_S = 4.0;
constexpr double EXPIRY_MARGIN_S = 1.5;
constexpr double MIN_EXPIRY_S = 4.0;
constexpr double UNKNOWN_EXPIRY_S = 120.0;
constexpr double SHIELD_BUFF_LOCK_S = 1.6;
constexpr double LOW_HP_PERCENT = 75.0;

bool contains(const QString& s, std::u16string_view w) {
    return s.contains(QStringView(w.data(), qsizetype(w.size())));
}

// The skills tab's threshold text ("50%"): the whole number left once the
// "%" signs are gone and the blanks trimmed; anything else counts as 50.
int emergency_threshold(QString text) {
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : DEFAULT_EMERGENCY_HP;
}

// A skill is cast on the character's own entity when its record targets an
// ally, and for the two clerics' buffs that need it.
bool cast_on_self(const bj::object& sk_info, const QString& low_gid) {
    const QString target = buffs::lower_text(sk_info, "target");
    return target == QLatin1String("ally") || target == QLatin1String("ally / self") ||
           low_gid.contains(QLatin1String("cleric_blessa")) || low_gid.contains(QLatin1String("cleric_heala_cycle"));
}

// The server knows the character's hit points (before its first report the
// record holds 0 of 1).
bool own_hp_known(const CharacterStats& st) { return st.vitals_known && st.max_hp > 0; }

}  // namespace

// ---- Shared pieces -------------------------------------------------------------------

void BotEngine::raise_cast_lock(double now, double d) { ws.cast_lock_until = std::max(ws.cast_lock_until, now + d); }

bool BotEngine::is_unknown_skill(const QString& gid) const { return ws._unknown_skills.contains(gid.toLower()); }

QString BotEngine::weapon_need(const QString& gid, const bj::object& sk_info) {
    const QString req = _infer_skill_weapon_type(gid, sk_info);
    // A record naming "shield" as its weapon needs a shield in the off hand;
    // wearing "a weapon of type shield" would put the shield in the weapon
    // slot.
    if (req.trimmed() == QLatin1String("shield")) return {};
    return req;
}

bool BotEngine::buffs_allowed_in_combat() const {
    if (!page_skills || page_skills->chk_buff_during_attack()) return true;
    if (!_sb_saved_primary_weapon.isEmpty() || !current_target_id) return true;
    const Entity* target = ws.entities.find(*current_target_id);
    // Unknown hit points (-1) count as a live target.
    return !target || target->hp == 0 || !target->is_alive;
}

bool BotEngine::self_buff_needed(const QString& gid, const QString& kind, double raw_dur, bool party_heals) const {
    const CharacterStats& st = ws.stats;
    if (kind == QLatin1String("cure")) return !st.active_statuses.empty();
    if (kind != QLatin1String("heal") || raw_dur > 0.0) return true;
    if (own_hp_known(st) && st.hp_percent() < LOW_HP_PERCENT) return true;
    if (!party_heals) return false;
    const QString low = gid.toLower();
    if (!low.contains(QLatin1String("quick")) && !low.contains(QLatin1String("group"))) return false;
    for (const auto& kv : ws.party_members)
        if (const auto pct = buffs::member_hp_percent(kv.value()); pct && *pct < LOW_HP_PERCENT) return true;
    return false;
}

// ---- The frame -----------------------------------------------------------------------

void BotEngine::_check_buffs_and_imbue(double now) {
    if (!page_skills) return;
    // Nothing decided here could go out: no stamp, mark, hold or swap.
    if (!ws.requests_reach_server()) return;

    _consume_macro_buff_events(now);
    // A weapon put back earlier that has not shown yet, and a swap that has
    // been under way too long: both come before any stage that might end
    // the pass at a request the server never answers.
    tick_weapon_return(now);
    timeout_return(now);

    imbue_stage(now, ws.stats.race.toLower());
    if (emergency_stage(now)) return;
    const SelfBuffOutcome self = self_buff_stage(now);
    if (self == SelfBuffOutcome::CallEnded) return;
    if (self == SelfBuffOutcome::Completed && list_completion_return(now)) return;
    _tick_official_party_buffs(now);
}

// ---- Imbue ---------------------------------------------------------------------------

void BotEngine::imbue_stage(double now, const QString& char_race) {
    QString imbue;
    if (page_skills->chk_imbue_enable() && char_race != QLatin1String("european")) {
        const ComboState combo = page_skills->cmb_imbue();
        imbue = combo.data;
        if (imbue.isEmpty() && combo.index > 0) imbue = _resolve_imbue_group(combo.text).value_or(QString());
    }
    if (imbue.isEmpty() || imbue.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0 || is_unknown_skill(imbue))
        return;
    if (_is_buff_active(imbue, now)) return;
    // The cast lock is not consulted: the imbue goes first.
    if (now < _skill_cooldowns.value(imbue, 0.0) || now - last_imbue_time < IMBUE_SPACING_S) return;
    last_imbue_time = now;
    _skill_cooldowns.insert(imbue, now + IMBUE_HOLD_S);
    _active_buff_expires.insert(imbue.toLower(), now + IMBUE_MARK_S);
    ws.cast_skill(imbue);
    Q_EMIT log_signal(SourceText(QStringLiteral("[🔥 İmbue] El yakma yenilendi: {1}"), {plain(text::plain_line(imbue))}));
}

// ---- Emergency heals -----------------------------------------------------------------

bool BotEngine::emergency_stage(double now) {
    if (!page_skills->chk_emergency_buff()) return false;
    const std::vector<SkillRow>& rows = page_skills->list_emergency_skills();
    if (rows.empty() || now < ws.cast_lock_until) return false;

    const int threshold = emergency_threshold(page_skills->cmb_emergency_hp());
    const CharacterStats& st = ws.stats;
    const bool self_low = own_hp_known(st) && st.hp_percent() <= threshold;
    bool party_low = false;
    for (const auto& kv : ws.party_members) {
        const auto pct = buffs::member_hp_percent(kv.value());
        if (pct && *pct <= threshold) {
            party_low = true;
            break;
        }
    }
    if (!self_low && !party_low) return false;

    for (const SkillRow& row : rows) {
        const QString& gid = row.data;  // the skill id under role 100 only
        if (gid.isEmpty() || is_unknown_skill(gid)) continue;
        const bj::object& sk_info = buffs::skill_record(gid);
        const QString kind = buffs::lower_text(sk_info, "kind");
        const QString low = gid.toLower();
        const bool group_heal = std::any_of(GROUP_HEAL_WORDS.begin(), GROUP_HEAL_WORDS.end(),
                                            [&low](std::u16string_view w) { return contains(low, w); });
        if (!self_low && !(party_low && group_heal)) continue;
        // A heal is never held back by the active test.
        if (kind != QLatin1String("heal") && _is_buff_active(gid, now)) continue;
        if (now < std::max(_skill_cooldowns.value(gid, 0.0), ws.skill_cooldowns.value(gid, 0.0))) continue;

        const QString name = text::plain_line(buffs::display_name(sk_info, gid));
        if (const QString req = weapon_need(gid, sk_info); !req.isEmpty()) {
            const auto [worn_id, worn_type] = ws.get_equipped_weapon_info();
            // A worn weapon of unknown type never causes a swap.
            if (!worn_type.isEmpty() && !buffs::weapon_fits(worn_type, req)) {
                if (!swap_backing_off(now) && ws.equip_weapon_for_skill(req)) {
                    if (!worn_id.isEmpty() && _sb_saved_primary_weapon.isEmpty()) {
                        _sb_saved_primary_weapon = worn_id;
                        _sb_swap_started_at = now;
                    }
                    raise_cast_lock(now, EMERGENCY_SWAP_LOCK_S);
                    Q_EMIT log_signal(SourceText(QStringLiteral("[🚨 Acil Durum] {1} için silah ({2}) değiştiriliyor..."),
                                                 {plain(name), plain(text::plain_line(req))}));
                    return true;
                }
                // The request could not go out: no hold for it.
                if (!ws.requests_reach_server()) return true;
                _skill_cooldowns.insert(gid, now + EMERGENCY_FAILED_SWAP_HOLD_S);
                continue;
            }
        }

        const std::optional<double> cd = _skill_number(gid, sk_info, "cd");
        const double cd_ms = cd && *cd != 0.0 ? *cd : EMERGENCY_DEFAULT_CD_MS;
        _skill_cooldowns.insert(gid, now + std::max(EMERGENCY_MIN_CD_S, cd_ms / 1000.0));
        const std::optional<qint64> target = cast_on_self(sk_info, low) ? std::optional<qint64>(st.entity_id) : std::nullopt;
        ws.cast_skill(gid, target);
        raise_cast_lock(now, EMERGENCY_CAST_LOCK_S);
        Q_EMIT log_signal(SourceText(QStringLiteral("[🚨 Acil Durum] {1} uygulandı (HP: {2} <= {3})."),
                                     {plain(name), units::percent(st.hp_percent()), units::percent(QString::number(threshold))}));
        return true;
    }
    return false;
}

// ---- Self buffs ----------------------------------------------------------------------

BotEngine::SelfBuffOutcome BotEngine::self_buff_stage(double now) {
    if (!buffs_allowed_in_combat() || now < ws.cast_lock_until || now - _last_buff_eval_time < SELF_BUFF_EVAL_GAP_S)
        return SelfBuffOutcome::NotRun;
    _last_buff_eval_time = now;
    const bool skip_if_active = page_skills->chk_auto_rebuff();

    // Both lists, each id once, at its first place.
    QStringList candidates = skill_row_ids(page_skills->list_active_buffs());
    for (const QString& id : skill_row_ids(page_skills->list_switch_buffs()))
        if (!candidates.contains(id)) candidates << id;

    // Buffs that need no equipment change first; during a swap the shield
    // buffs first. The sort is stable: equal keys keep their list order.
    if (candidates.size() > 1) {
        const bool in_swap = !_sb_saved_primary_weapon.isEmpty();
        const QString worn_type = ws.get_equipped_weapon_info().second;
        std::vector<std::pair<int, QString>> keyed;
        keyed.reserve(std::size_t(candidates.size()));
        for (const QString& gid : candidates) {
            const bj::object& sk = buffs::skill_record(gid);
            const bool shield = _skill_requires_shield(gid, sk);
            int key = 0;
            if (in_swap) {
                key = shield ? 0 : 1;
            } else if (shield) {
                key = 2;
            } else if (const QString req = weapon_need(gid, sk);
                       !req.isEmpty() && !worn_type.isEmpty() && !buffs::weapon_fits(worn_type, req)) {
                key = 1;
            }
            keyed.emplace_back(key, gid);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        candidates.clear();
        for (auto& [key, gid] : keyed) candidates << std::move(gid);
    }

    for (const QString& gid : candidates) {
        if (is_unknown_skill(gid)) continue;
        if (now < ws.cast_lock_until) return SelfBuffOutcome::Stopped;
        if (skip_if_active && _is_buff_active(gid, now)) continue;
        double ready_at = _skill_cooldowns.value(gid, 0.0);
        if (ws.skill_cooldowns.contains(gid)) ready_at = std::max(ready_at, ws.skill_cooldowns.value(gid));
        if (now < ready_at) continue;

        const bj::object& sk_info = buffs::skill_record(gid);
        const QString kind = buffs::lower_text(sk_info, "kind");
        const double raw_dur = _get_skill_duration_s(gid, sk_info);
        if (!self_buff_needed(gid, kind, raw_dur, true)) continue;

        const bool needs_shield = _skill_requires_shield(gid, sk_info);
        if (needs_shield) {
            const SwapOutcome out = shield_check(now, gid, sk_info);
            if (out == SwapOutcome::PassOver) continue;
            if (out == SwapOutcome::EndCall) return SelfBuffOutcome::CallEnded;
        }
        switch (weapon_check(now, gid, sk_info)) {
            case SwapOutcome::PassOver: continue;
            case SwapOutcome::StopStage: return SelfBuffOutcome::Stopped;
            case SwapOutcome::EndCall: return SelfBuffOutcome::CallEnded;
            case SwapOutcome::Continue: break;
        }

        // The cast, with its provisional mark and the confirmation it waits for.
        const std::optional<double> cd = _skill_number(gid, sk_info, "cd");
        const double cd_s = std::max(SELF_BUFF_MIN_CD_S, (cd && *cd != 0.0 ? *cd : SELF_BUFF_DEFAULT_CD_MS) / 1000.0);
        _skill_cooldowns.insert(gid, now + std::max(SELF_BUFF_MIN_HOLD_S, cd_s));
        const QString low = gid.toLower();
        if (raw_dur > 0.0) {
            _active_buff_expires.insert(low, now + PROVISIONAL_MARK_S);
            _pending_buff_confirms.insert(_norm_buff_gid(gid),
                                          PendingBuffConfirm{low, now + std::max(MIN_EXPIRY_S, raw_dur - EXPIRY_MARGIN_S),
                                                             now + CONFIRM_WAIT_S});
        } else if (kind != QLatin1String("cure") && kind != QLatin1String("heal")) {
            _active_buff_expires.insert(low, now + PROVISIONAL_MARK_S);
            _pending_buff_confirms.insert(_norm_buff_gid(gid),
                                          PendingBuffConfirm{low, now + UNKNOWN_EXPIRY_S, now + CONFIRM_WAIT_S});
        }
        const std::optional<qint64> target =
            cast_on_self(sk_info, low) ? std::optional<qint64>(ws.stats.entity_id) : std::nullopt;
        ws.cast_skill(gid, target);
        if (needs_shield) raise_cast_lock(now, SHIELD_BUFF_LOCK_S);
        Q_EMIT log_signal(SourceText(QStringLiteral("[🛡️ Buff] {1} uygulandı (Süresi bittiği için tazelendi)."),
                                     {plain(text::plain_line(buffs::display_name(sk_info, gid)))}));
        return SelfBuffOutcome::Stopped;
    }
    return SelfBuffOutcome::Completed;
}

}  // namespace orvex
