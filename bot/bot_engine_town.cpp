// Return to town: the reasons, starting a return, following it to town and
// the hand-over to the protection tab's town supply loop. Interface thread;
// the hand-over timers run there too, with the engine as their context.

#include <QPointer>
#include <QTimer>
#include <cmath>

#include "bot/bot_engine.h"
#include "core/i18n/units.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/vector3.h"

namespace orvex {

namespace {

constexpr double TRIGGER_GAP_S = 1.5;
// After a zone load the bag is not fully known until its whole update.
constexpr double UNSYNCED_BAG_WAIT_S = 3.5;
constexpr double RESEND_AFTER_S = 12.0;
constexpr int MAX_REQUESTS = 3;
// Hand-over delays at the normal 80 ms tick.
constexpr int ARRIVAL_HANDOVER_MS = 900;
constexpr int IN_TOWN_HANDOVER_MS = 500;
constexpr int NORMAL_TICK_MS = 80;
// A death return whose character is alive again outside town is dropped
// after this long.
constexpr double ALIVE_OUTSIDE_DROP_S = 10.0;

QString num(qint64 v) { return QString::number(v); }

// A reason that holds: its number in the order of the tests (1 to 8, the
// two pet potions apart), its text and what the town trip is told of it.
struct TownNeed {
    int trigger = 0;
    SourceText reason;
    TownShortfall shortfall;
};

// The reasons in order, the first that holds winning; with `only` set, that
// reason alone.
std::optional<TownNeed> town_need(const ProtectionInputs& p, const VavUvoWsClient& ws, int only = 0) {
    const auto asked = [only](int trigger) { return only == 0 || only == trigger; };
    // "<label> azaldı (<n> ≤ <t>)" for the counted supplies.
    const auto counted = [](int trigger, const char* label, const char* key, qint64 n, int t) {
        const QString l = QString::fromUtf8(label);
        return TownNeed{trigger, SourceText(QStringLiteral("{1} azaldı ({2} ≤ {3})"), {SourceText(l), plain(num(n)), plain(num(t))}),
                        TownShortfall{QLatin1String(key), l, num(n), num(t)}};
    };

    if (asked(1) && p.chk_ret_hp_pot()) {
        const qint64 n = ws.count_town_supply(QStringLiteral("hp"));
        const int t = p.spn_ret_hp_pot();
        if (n <= t) return counted(1, "HP İksiri", "hp", n, t);
    }
    if (asked(2) && p.chk_ret_mp_pot()) {
        const qint64 n = ws.count_town_supply(QStringLiteral("mp"));
        const int t = p.spn_ret_mp_pot();
        if (n <= t) return counted(2, "MP İksiri", "mp", n, t);
    }
    if (asked(3) && p.chk_ret_pill()) {
        const qint64 n = ws.count_town_supply(QStringLiteral("pill")) + ws.count_town_supply(QStringLiteral("purif_pill"));
        const int t = p.spn_ret_pill();
        if (n <= t) return counted(3, "Pill (Hap)", "pill", n, t);
    }
    if (asked(4) && p.chk_ret_bag()) {
        const int n = ws.get_bag_free_slots();
        const int t = p.spn_ret_bag_free();
        if (n <= t)
            return TownNeed{4, SourceText(QStringLiteral("Çanta doldu (boş slot: {1} ≤ {2})"), {plain(num(n)), plain(num(t))}),
                            TownShortfall{QString(), QStringLiteral("boş slot"), num(n), num(t)}};
    }
    if (asked(5) && p.chk_ret_dur()) {
        const int t = p.spn_ret_dur_pct();
        const auto [pct, name] = ws.get_min_equip_durability_pct();
        if (pct <= double(t)) {
            const bool named = name && !name->isEmpty();
            const QString shown = named ? text::plain_line(*name) : QStringLiteral("Ekipman");
            // The percent rounded half to even.
            const QString have = u'%' + text::fixed(pct, 0);
            const QString limit = u'%' + num(t);
            return TownNeed{5,
                            SourceText(QStringLiteral("Ekipman dayanıklılığı düştü ({1}: {2} ≤ {3})"),
                                       {named ? SourceText::Arg(plain(shown)) : SourceText::Arg(SourceText(shown)),
                                        units::percent(pct), units::percent(QString::number(t))}),
                            TownShortfall{QString(), shown, have, limit}};
        }
    }
    if (asked(6) && p.chk_ret_arrow()) {
        QString ammo = p.cmb_buy_ammo();
        if (ammo.isEmpty()) ammo = QStringLiteral("arrow_01");
        const qint64 n = ws.count_town_supply(QStringLiteral("ammo"), ammo);
        const int t = p.spn_ret_arrow();
        if (n <= t) return counted(6, "Ok / Bolt", "ammo", n, t);
    }
    if ((asked(7) || asked(8)) && p.chk_ret_pet_pot()) {
        // An attack pet is out: its last state says active and not dead.
        const bool pet_out = ws.gpet_state && json::truthy(json::get(*ws.gpet_state, "active")) &&
                             !json::truthy(json::get(*ws.gpet_state, "dead"));
        if (pet_out) {
            const QString none = QStringLiteral("0");
            if (asked(7) && p.chk_pet_hp() && ws.count_town_supply(QStringLiteral("pet_hp")) <= 0)
                return TownNeed{7, SourceText(QStringLiteral("Atak Peti HP İksiri bitti")),
                                TownShortfall{QStringLiteral("pet_hp"), QStringLiteral("Atak Peti HP İksiri"), none, none}};
            if (asked(8) && p.chk_pet_feed() && ws.count_town_supply(QStringLiteral("pet_hgp")) <= 0)
                return TownNeed{8, SourceText(QStringLiteral("Atak Peti HGP (Açlık) iksiri bitti")),
                                TownShortfall{QStringLiteral("pet_hgp"), QStringLiteral("Atak Peti HGP (Açlık) iksiri"),
                                              none, none}};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> BotEngine::_evaluate_town_return_reason(const CharacterStats&) const {
    if (!page_protect) return std::nullopt;
    if (auto need = town_need(*page_protect, ws)) return need->reason.turkish();
    return std::nullopt;
}

TownTripHandover BotEngine::_town_trip_handover(int trigger) {
    TownTripHandover h;
    const QPointer<BotEngine> self(this);
    if (trigger > 0)
        h.still_short = [self, trigger]() -> std::optional<TownShortfall> {
            if (!self || !self->page_protect) return std::nullopt;
            if (auto need = town_need(*self->page_protect, self->ws, trigger)) return need->shortfall;
            return std::nullopt;
        };
    h.at_training_area = [self] { return self && self->_at_training_area(); };
    // The trip ends inside its own task: the start waits for the next turn.
    h.resume = [self] {
        if (!self) return;
        QTimer::singleShot(0, self, [self] {
            if (self && !self->is_active()) self->start();
        });
    };
    return h;
}

bool BotEngine::_at_training_area() const {
    if (!page_training) return false;
    const double px = ws.stats.position.x;
    const double pz = ws.stats.position.z;
    const double cx = page_training->spn_x();
    const double cz = page_training->spn_z();
    if (!std::isfinite(px) || !std::isfinite(pz) || !std::isfinite(cx) || !std::isfinite(cz)) return false;
    return ground_distance(px, pz, cx, cz) <= double(page_training->spn_range());
}

void BotEngine::_initiate_town_return(const SourceText& reason, double now, bool from_death) {
    current_target_id.reset();
    if (page_skills) {
        try {
            if (page_skills->_lure_running()) page_skills->stop_lure_loop();
        } catch (...) {
            // The lure loop's own failure does not hold the return.
        }
    }
    bool wish = true;
    if (from_death && page_protect) wish = page_protect->chk_revive_return_spot();
    if (main_win) {
        const TrainingBounds b = _get_training_bounds();
        main_win->set_saved_spot_before_town(b.cx, b.cz);
        main_win->set_returned_from_spot(wish);
        main_win->set_resume_bot_after_town(wish);
    }
    QString method = QStringLiteral("auto");
    if (page_protect) {
        method = page_protect->cmb_ret_method();
        if (method.isEmpty()) method = QStringLiteral("auto");
    }
    PendingTownReturn rec;
    rec.reason = reason;
    rec.from_death = from_death;
    rec.return_to_spot = wish;
    rec.started_at = now;
    rec.last_send = now;
    rec.attempts = 1;
    rec.method = method;
    _pending_town_return = rec;

    // The map would otherwise keep leading the character along its last
    // walk during the cast and after arrival.
    if (page_radar) page_radar->clear_waypoints();

    if (from_death) {
        Q_EMIT log_signal(SourceText(QStringLiteral("[💀 Şehir Dönüşü] {1} — şehirde yeniden doğuluyor..."), {reason}));
        ws.respawn_in_town();
    } else {
        Q_EMIT log_signal(SourceText(QStringLiteral("[🏰 Şehir Dönüşü] Tetikleyici aktif: {1}. Şehre dönülüyor..."), {reason}));
        ws.return_to_town(method);
    }
}

bool BotEngine::_check_town_return_triggers(double now, const CharacterStats& st) {
    if (!page_protect) return false;
    if (ws._town_loop_running) return true;

    // The hand-over delays shrink with the tick in accelerated runs.
    const auto scaled = [this](int ms) { return std::max(1, ms * tick_interval_ms() / NORMAL_TICK_MS); };
    // The trip the page starts takes the hand-over; a page that starts none
    // leaves none behind for a trip started by hand.
    const auto hand_over_later = [this](int ms, int trigger, bool to_spot) {
        QTimer::singleShot(ms, this, [this, trigger, to_spot] {
            if (!page_protect) return;
            ws._town_trip_handover = _town_trip_handover(trigger);
            page_protect->_on_start_town_loop(to_spot);
            ws._town_trip_handover.reset();
        });
    };

    if (_pending_town_return) {
        PendingTownReturn& pend = *_pending_town_return;
        const bool in_town = ws.is_in_town();
        if (in_town && st.current_hp > 0) {
            const SourceText reason = pend.reason;
            const int trigger = pend.trigger;
            const bool to_spot = pend.return_to_spot;
            _pending_town_return.reset();
            Q_EMIT log_signal(SourceText(QStringLiteral("[✅ Şehir Dönüşü] Şehre ulaşıldı ({1})."), {reason}));
            const bool want_loop = page_protect->chk_auto_town_loop();
            const bool offers = page_protect->offers_start_town_loop();
            stopping_for_town_loop_ = want_loop && offers && to_spot;
            stop();
            stopping_for_town_loop_ = false;
            if (want_loop && offers)
                hand_over_later(scaled(ARRIVAL_HANDOVER_MS), trigger, to_spot);
            else
                Q_EMIT log_signal(QStringLiteral(
                    "[🏰 Şehir Dönüşü] Otomatik şehir döngüsü kapalı — bot şehirde güvenle durduruldu."));
            return true;
        }
        if (pend.from_death) {
            // Revived outside town (a resurrection after the respawn request):
            // give the arrival a short while, then go on hunting.
            if (!in_town) {
                if (!pend.alive_outside_since) pend.alive_outside_since = now;
                if (now - *pend.alive_outside_since >= ALIVE_OUTSIDE_DROP_S) {
                    _pending_town_return.reset();
                    Q_EMIT log_signal(QStringLiteral(
                        "[🏰 Şehir Dönüşü] Karakter şehir dışında dirildi — şehir dönüşü bırakıldı, normal "
                        "kontrole dönülüyor."));
                    return false;
                }
            }
            return true;
        }
        if (now - pend.last_send >= RESEND_AFTER_S) {
            if (pend.attempts < MAX_REQUESTS) {
                ++pend.attempts;
                pend.last_send = now;
                Q_EMIT log_signal(SourceText(QStringLiteral("[🔄 Şehir Dönüşü] Şehre dönüş tekrar deneniyor ({1}/3)..."),
                                             {plain(num(pend.attempts))}));
                ws.return_to_town(pend.method);
            } else {
                Q_EMIT log_signal(
                    QStringLiteral("[!] Şehir Dönüşü: 3 denemede şehre ulaşılamadı, normal kontrole dönülüyor."));
                _pending_town_return.reset();
            }
        }
        return true;
    }

    if (now - _last_town_trigger_check < TRIGGER_GAP_S) return false;
    _last_town_trigger_check = now;

    if (main_win) {
        const JobInputs* job = main_win->page_job();
        if (job && job->_auto_caravan_running()) return false;
    }
    if (!ws._inv_full_synced && now - ws._zone_loaded_at < UNSYNCED_BAG_WAIT_S) return false;

    const bool in_town = ws.is_in_town();
    const std::optional<TownNeed> need = town_need(*page_protect, ws);
    if (!need) {
        town_return_wait_logged_ = false;
        return false;
    }
    // Another owner steers the character (a walk, follow, ...): the return
    // waits for it, with one line when the wait begins. The lure is ended
    // by the return itself.
    if (const std::optional<SteeringOwner> owner = ws.steering_owner(); owner && owner->kind != SteeringKind::Lure) {
        if (!std::exchange(town_return_wait_logged_, true))
            Q_EMIT log_signal(SourceText(QStringLiteral("[🏰 Şehir Dönüşü] {1} bitene kadar bekleniyor ({2})."),
                                         {steering_owner_text(*owner), need->reason}));
        return false;
    }
    town_return_wait_logged_ = false;

    if (in_town) {
        if (page_protect->chk_auto_town_loop() && page_protect->offers_start_town_loop()) {
            // The town's bounds may hold her training area: the line names it.
            Q_EMIT log_signal(SourceText(
                _at_training_area()
                    ? QStringLiteral("[🏰 Şehir Döngüsü] Kasma alanında eksik tespit edildi ({1}) — doğrudan tedarik döngüsü başlatılıyor...")
                    : QStringLiteral("[🏰 Şehir Döngüsü] Şehirdeyken eksik tespit edildi ({1}) — doğrudan tedarik döngüsü başlatılıyor..."),
                {need->reason}));
            stopping_for_town_loop_ = true;
            stop();
            stopping_for_town_loop_ = false;
            hand_over_later(scaled(IN_TOWN_HANDOVER_MS), need->trigger, true);
            return true;
        }
        return false;
    }
    _initiate_town_return(need->reason, now, false);
    _pending_town_return->trigger = need->trigger;
    return true;
}

}  // namespace orvex
