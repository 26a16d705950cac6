/*
 * Drives a trade trip as a state machine, one step per call. `start` claims the steering and
 * enters PRE_FLIGHT; from then on `step` wraps the shared run state, the live stats and the
 * options in a short-lived `Tick`, which checks its guards, does the work of the current phase and
 * ends a phase that has outlasted its bound. Progress is read from the live stats rather than from
 * what a request returned, so a phase repeats its request at intervals until the stats show the
 * result. Phase changes go through `set_phase`, which clears the per-phase fields, and `stop` ends
 * the run and gives the steering back.
 */
#include "ui/tabs/job/caravan_machine.h"

#include <array>
#include <cmath>
#include <exception>
#include <limits>

#include "core/i18n/units.h"
#include "core/text.h"
#include "core/world/character_stats.h"
#include "core/world/entity_table.h"
#include "core/world/vector3.h"
#include "ui/tabs/job/caravan_tables.h"
#include "ui/tabs/job/job_texts.h"
#include "ui/tabs/job/trade_channel.h"
#include "ui/tabs/job/trade_lookups.h"

namespace orvex {

namespace {

// Indexed by the numeric value of `CaravanPhase` in both directions, so the order here must follow
// the enum's: the entry at index 2 is the name of the phase whose value is 2. A phase added to the
// enum needs its name at the same place.
constexpr std::array<const char*, 14> PHASE_NAMES{
    "IDLE",         "PRE_FLIGHT",  "RESUPPLY",      "CHECK_SUIT",    "SUMMON_PET",  "MOUNT_PET",         "WALK_BUY_NPC",
    "OPEN_SHOP",    "BUY_GOODS",   "WALK_SELL_NPC", "DELIVER_GOODS", "DISMISS_PET", "TELEPORT_DONWHANG", "RECOVER_DROP",
};

// Radii (m) and spacings (s) of the phases.
constexpr double DROP_SEARCH_M = 60.0;
// Larger than the arrival radius below on purpose of order: a character that arrives at 290 m
// passes this test in PRE_FLIGHT and is not sent back to teleport. At 350 m a new trip goes ahead,
// while a teleport already under way is still repeated.
constexpr double AWAY_FROM_DONWHANG_M = 400.0;
constexpr double DONWHANG_ARRIVED_M = 300.0;
constexpr double STABLE_NEAR_M = 15.0;
constexpr double DROP_PICK_M = 8.0;
constexpr double PET_NEAR_M = 5.0;
constexpr double RESUME_DELIVER_M = 15.0;
// Kept below `TRADER_LEAVE_M`, so small movements at the trader do not flip the phases: at 6.0 m
// WALK_BUY_NPC still walks closer, but OPEN_SHOP and BUY_GOODS stay where they are.
constexpr double BUY_ARRIVED_M = 5.5;
constexpr double BUY_SHORT_RANGE_M = 16.0;
constexpr double TRADER_LEAVE_M = 6.5;
constexpr double SELL_ARRIVED_M = 15.0;
// Limit for believing that the sell walk is over: an arrival reported from farther away is
// discarded, and DELIVER_GOODS goes back to walking beyond it.
constexpr double SELL_REPORT_M = 150.0;
constexpr qint64 KITS_WANTED = 200;
constexpr qint64 PILLS_WANTED = 100;

// A status in its colour, bold.
SourceText b(const char* colour, const SourceText& text) {
    return SourceText(QStringLiteral("<b style='color:{1};'>{2}</b>"), {plain(QLatin1String(colour)), text});
}

SourceText t(const char* tmpl, std::initializer_list<SourceText::Arg> args) {
    return SourceText(QString::fromUtf8(tmpl), args);
}
PlainArg num(qint64 v) { return plain(QString::number(v)); }

QString sv(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

SourceText metres(double d) { return units::metres(double(job::round_even(d))); }

// Distance over x and z alone; a difference in height does not count.
double ground(const CharacterStats& st, double x, double z) { return ground_distance(st.position.x, st.position.z, x, z); }

// Expects a lower-cased phase, which the callers produce first. The ferry counts as walking, so
// the sell walk is not started again during a crossing and `stop` pauses it there too.
bool walking_now(const QString& ph) { return ph == QLatin1String("walking") || ph == QLatin1String("ferry"); }

// Clears the walk report in the local stats and sends nothing. Without it an "arrived" left by an
// earlier walk could be taken for the arrival of the next one.
void clear_walk(CharacterStats& st) {
    st.trade_walk_phase.clear();
    st.trade_walk_progress = 0.0;
}

// An unknown city falls back to a fixed table entry: the callers pass 0 for the buying side and 1
// for the selling side. Entry 0 is also the one the return to Donwhang measures from.
const job::TradeNpc& npc_or(const QString& city, std::size_t fallback) {
    const job::TradeNpc* n = job::trade_npc_of(city.toStdString());
    return n ? *n : job::TRADE_NPCS[fallback];
}

// The stop reason of a run whose pet has no room for goods.
SourceText cargo_full_reason(int size) {
    return t("İptal: Kervan petinin kargosu dolu ({1} slot); mal alınamadı.", {num(size)});
}

// Seconds are cut, not rounded, and held at zero or above: 61.9 is shown as 61.
SourceText bound_reason(CaravanPhase p, double seconds) {
    return t("İptal: Kervan adımı {1} {2} içinde ilerlemedi.",
             {plain(caravan_phase_name(p)), units::seconds(std::floor(std::max(0.0, seconds)))});
}

// One step of a run: the guards, then the work of the current phase.
struct Tick {
    // The members up to `opt` are references, so a `Tick` must not outlive the `step` call that
    // builds it. Writes to `s` and `st` land directly in the machine's state and in the caller's
    // stats.
    CaravanMachine& m;
    CaravanPort& port;
    CaravanRunState& s;
    CharacterStats& st;
    const CaravanOptions& opt;
    double now;

    // The phase handlers return right after `to` or `stop`, because their remaining lines belong
    // to the phase just left. The guards are the exception: after a completed channel switch they
    // go on, and PRE_FLIGHT runs in the same tick.
    void to(CaravanPhase p, const SourceText& html) { m.set_phase(p, html, now); }
    void stop(const SourceText& why) { m.stop(why, &st); }
    void status(const SourceText& html) { port.set_status_line(SourceText(QStringLiteral("Durum: {1}"), {html})); }
    // `set_phase` zeroes the stamp, so the first action of a phase is due at once on a clock
    // already past the interval. Most senders stamp only when the port accepted the request, so a
    // refused send is tried again on the next tick instead of after the interval.
    bool due(double interval) const { return now - s._caravan_step_ts >= interval; }
    double in_phase() const { return now - s.phase_entered_ts; }

    // With no good chosen, the first one listed for the buying city is used, so the run's
    // from-city must be set before this is called.
    QString good_id() const {
        if (!opt.good_id.isEmpty()) return opt.good_id;
        return sv(job::goods_of(s._caravan_from_city.toStdString()).goods[0].id);
    }
    int wanted_qty() const { return opt.safe_1star ? 1 : opt.quantity; }
    // Drops given up earlier in the trip are passed along as exclusions; without them RECOVER_DROP
    // would find the same drop again.
    std::optional<job::NearbyDrop> nearby_drop() const {
        return job::find_nearby_trade_drop(&st, DROP_SEARCH_M, now, &s.forgotten_drops);
    }

    void run();
    bool guards();
    void dispatch();
    void check_bound(CaravanPhase before, double entered_before);

    // Fits `_caravan_effective_qty` to the gold, with a price a shop has
    // sent; false when the run was stopped.
    bool fit_quantity();

    void pre_flight();
    void dismiss_pet();
    void teleport_donwhang();
    void resupply();
    void recover_drop();
    void check_suit();
    void summon_pet();
    void mount_pet();
    // True when the pet is out and ridden; otherwise it sent the run back.
    bool pet_guard();
    // OPEN_SHOP and BUY_GOODS: true while the character stands at the
    // buying trader with nothing aboard; otherwise the run moved on.
    bool still_at_the_trader(const job::TradePoints& p);
    // One purchase outstanding: true when none is, or once the outstanding
    // one is answered (`answered`: its counts changed; a refusal since the
    // send, a trade result when `by_trade_result`, or 10 s count too).
    bool purchase_settled(bool answered, bool by_trade_result);
    void walk_buy_npc(const job::TradePoints& p);
    void open_shop(const job::TradePoints& p);
    void buy_goods(const job::TradePoints& p);
    void walk_sell_npc(const job::TradePoints& p);
    void deliver_goods(const job::TradePoints& p);
    void new_trip() {
        s.pet_guard_returns = 0;
        s.pick_drop_id.clear();
        s.pick_count = 0;
        s.forgotten_drops.clear();
    }
};

// Phase and entry stamp are taken after the guards, which may change them, and before the
// dispatch, so `check_bound` can tell whether the handler moved on.
void Tick::run() {
    if (!guards()) return;
    const CaravanPhase before = s.phase;
    const double entered = s.phase_entered_ts;
    dispatch();
    check_bound(before, entered);
}

// Returns false when nothing more may happen in this tick, either because the run waits or because
// it was stopped. The order matters: channel, steering and daily limit are looked at only with a
// live connection, and a wait for a channel switch must not be mistaken for a lost run.
bool Tick::guards() {
    // The connection. The window's channel switch drops it on purpose: the
    // run waits while the window reports its switch under way, and for 25 s
    // after the switch began.
    if (!port.client_live()) {
        if (s._switching_to_trade_ch) {
            if (port.channel_switch_active()) return false;
            if (now - s._trade_ch_switch_ts < CaravanMachine::SWITCH_WAIT_S) return false;
            s._switching_to_trade_ch = false;
        }
        stop(QStringLiteral("Sunucu bağlantısı koptuğu için oto kervan güvenle durduruldu."));
        return false;
    }

    const qint64 current = port.current_channel();
    const qint64 trader = port.trader_channel();
    const PlainArg ch = num(trader);
    if (current != trader) {
        // A switch in progress is left alone, and after a request the next one waits
        // `SWITCH_RETRY_S`. The count of switches is not cleared between trips, so `MAX_SWITCHES`
        // limits the run as a whole.
        if (port.channel_switch_active()) return false;
        if (s._switching_to_trade_ch && now - s._trade_ch_switch_ts < CaravanMachine::SWITCH_RETRY_S) return false;
        if (s.trade_ch_switches >= CaravanMachine::MAX_SWITCHES) {
            stop(job::caravan_switch_failed_reason(trader));
            return false;
        }
        // Flag, stamp and count are set before the request goes out: the switch drops the
        // connection, and it is this flag that makes the next guards wait instead of stopping the
        // run. Going to PRE_FLIGHT means the run is re-planned from the live state afterwards,
        // with any cargo aboard resumed there.
        s._switching_to_trade_ch = true;
        s._trade_ch_switch_ts = now;
        ++s.trade_ch_switches;
        to(CaravanPhase::PRE_FLIGHT,
           b("#38BDF8", t("🔄 Kervan Kanalına (CH {1} - Trader) geçiliyor...", {ch})));
        port.log(t("[🐪 Oto Kervan] Mevcut kanal CH {1} — otomatik olarak Kervan Kanalına (CH {2} - Trader) geçiliyor...",
                   {num(current), ch}));
        // A switch the port refuses ends the run at once; there is no retry in that case.
        if (!port.switch_to_channel(trader)) {
            s._switching_to_trade_ch = false;
            stop(t("İptal: Kervan yalnızca Kervan Kanalında (CH {1} - Trader) yapılır (Mevcut: CH {2}).",
                   {ch, num(current)}));
        }
        return false;
    }
    // Reached with the right channel in place while a switch was still marked as pending. Entering
    // PRE_FLIGHT again restarts the phase clock, so time spent switching is not charged to the
    // trip.
    if (s._switching_to_trade_ch) {
        s._switching_to_trade_ch = false;
        to(CaravanPhase::PRE_FLIGHT,
           b("#4ADE80", t("✅ CH {1} (Trader) kanalına geçildi! Sefer başlıyor...", {ch})));
    }

    // On false `keep_claim` has already stopped the run, so nothing is left to do here.
    if (!m.keep_claim(st)) return false;

    // A trip maximum of 0 means no limit by count, and then the flag alone decides. With a maximum
    // of 3, the third used trip sets the cap.
    const bool capped =
        st.trade_daily_capped || (st.trade_trip_max > 0 && st.trade_trip_used >= st.trade_trip_max);
    // Cargo already aboard is still delivered after the cap is reached; the cap keeps the run from
    // beginning another trip.
    if (capped && st.trade_goods_count <= 0) {
        stop(QStringLiteral("✅ Günlük kervan sefer limiti doldu — otomasyon güvenle durduruldu."));
        return false;
    }
    return true;
}

// Phases in the first switch work without a ridden pet. The rest fall through to `pet_guard`, and
// if that moves the run on, the method returns so the second switch does not act on a phase
// entered a moment ago. The trade points are computed anew each tick from the entity table.
void Tick::dispatch() {
    switch (s.phase) {
    case CaravanPhase::IDLE: return;
    case CaravanPhase::PRE_FLIGHT: return pre_flight();
    case CaravanPhase::DISMISS_PET: return dismiss_pet();
    case CaravanPhase::TELEPORT_DONWHANG: return teleport_donwhang();
    case CaravanPhase::RESUPPLY: return resupply();
    case CaravanPhase::RECOVER_DROP: return recover_drop();
    case CaravanPhase::CHECK_SUIT: return check_suit();
    case CaravanPhase::SUMMON_PET: return summon_pet();
    case CaravanPhase::MOUNT_PET: return mount_pet();
    default: break;
    }
    if (!pet_guard()) return;
    const job::TradePoints p = job::live_trade_points(port.entities(), npc_or(s._caravan_from_city, 0),
                                                      npc_or(s._caravan_to_city, 1));
    switch (s.phase) {
    case CaravanPhase::WALK_BUY_NPC: return walk_buy_npc(p);
    case CaravanPhase::OPEN_SHOP: return open_shop(p);
    case CaravanPhase::BUY_GOODS: return buy_goods(p);
    case CaravanPhase::WALK_SELL_NPC: return walk_sell_npc(p);
    case CaravanPhase::DELIVER_GOODS: return deliver_goods(p);
    default: return;
    }
}

// A changed entry stamp counts as a move even when the phase is the same, so re-entering a phase
// gives it its full time again. For example SUMMON_PET entered at 10 s and still waiting at 40 s
// has used its 30 s and ends the run.
void Tick::check_bound(CaravanPhase before, double entered_before) {
    if (!s._auto_caravan_running || s.phase != before || s.phase_entered_ts != entered_before) return;
    const std::optional<double> bound = CaravanMachine::phase_bound_s(s.phase);
    if (!bound) return;
    // The walk's bound counts only the time without progress.
    const double lasted = s.phase == CaravanPhase::WALK_SELL_NPC ? now - s.walk_progress_ts : in_phase();
    if (lasted >= *bound) stop(bound_reason(s.phase, lasted));
}

// Cuts the wanted quantity first to the free cargo, then to the gold, and stores it only on
// success. If 10 are wanted, 5 slots are free and the gold covers 3, the result is 3. No free
// slot, or gold for none, stops the run.
bool Tick::fit_quantity() {
    int wanted = wanted_qty();
    // The pet carries what its free cargo holds: its size (5 while none
    // was told) less the slots in use.
    const int free = job::free_cargo_slots(st);
    if (free <= 0) {
        stop(cargo_full_reason(job::cargo_slots(st)));
        return false;
    }
    if (free < wanted) {
        port.log(t("[🐪 Oto Kervan] Pet kargosuna göre adet otomatik uyarlandı: {1} -> {2}", {num(wanted), num(free)}));
        wanted = free;
    }
    // Empty while no shop has sent a price for this good, and the fit must cope with that.
    // PRE_FLIGHT may run before any shop was opened, which is why BUY_GOODS calls this method a
    // second time.
    const std::optional<qint64> price = job::listed_buy_price(port.trade_shop_data(), good_id());
    // Without a price a shop has sent, the fallback would stop characters
    // who can afford the goods: the wanted quantity stands until the shop
    // answers (BUY_GOODS fits it again then).
    // The cut the page's cost preview shows too.
    const int affordable = job::fitted_quantity(wanted, std::nullopt, st.gold, price);
    if (affordable <= 0 && wanted > 0) {
        stop(t("İptal: Yetersiz Gold (Gerekli: {1}, Mevcut: {2}).",
               {plain(text::grouped(price.value_or(0))), plain(text::grouped(st.gold))}));
        return false;
    }
    if (affordable < wanted)
        port.log(t("[🐪 Oto Kervan] Gold'a göre adet otomatik uyarlandı: {1} -> {2}", {num(wanted), num(affordable)}));
    s._caravan_effective_qty = affordable;
    return true;
}

// ---- Before a trip ------------------------------------------------------------------

void Tick::pre_flight() {
    // The route is copied from the options here, so a new choice in the interface takes effect
    // when the run next passes PRE_FLIGHT and does not redirect a walk in progress.
    s._caravan_from_city = opt.from_city;
    s._caravan_to_city = opt.to_city;
    const QString& to_city = s._caravan_to_city;

    // Must come before the other checks: a loaded character would otherwise be sent to teleport or
    // to buy again. The three branches pick the latest phase the live state allows: ridden pet to
    // the walk or delivery, pet out to mounting, and anything else to the suit check, which leads
    // on through the pet phases.
    if (st.trade_goods_count > 0) {
        // An interrupted trip goes on from where the live state stands.
        if (st.job_active && st.mount_active && st.mount_riding) {
            const job::TradeNpc& sell = npc_or(to_city, 1);
            // Measured to the table position of the selling trader. At 12 m the run delivers
            // straight away; at 40 m it resumes the walk.
            if (ground(st, sell.x, sell.z) <= RESUME_DELIVER_M)
                to(CaravanPhase::DELIVER_GOODS,
                   b("#FBBF24", t("💰 Yarım kalan kervan: {1}'da satılıyor...", {plain(to_city)})));
            else
                to(CaravanPhase::WALK_SELL_NPC,
                   b("#4ADE80", t("🐪 Yarım kalan kervana devam ediliyor ({1} yolunda)...", {plain(to_city)})));
        } else if (st.job_active && st.mount_active) {
            to(CaravanPhase::MOUNT_PET, b("#38BDF8", QStringLiteral("🏇 Yarım kalan kervan: pete binilip devam ediliyor...")));
        } else {
            to(CaravanPhase::CHECK_SUIT, b("#38BDF8", QStringLiteral("👕 Yarım kalan kervan: kıyafet/pet kontrol ediliyor...")));
        }
        return;
    }
    // Looked at before the distance to Donwhang, since teleporting first would leave the goods
    // behind.
    if (opt.recover && nearby_drop()) {
        to(CaravanPhase::RECOVER_DROP, b("#F59E0B", QStringLiteral("📦 Yakında düşmüş kervan malı bulundu — kurtarılıyor...")));
        return;
    }
    const job::TradeNpc& donwhang = job::TRADE_NPCS[0];
    if (ground(st, donwhang.x, donwhang.z) > AWAY_FROM_DONWHANG_M) {
        // A pet that is out is closed first; DISMISS_PET then leads to the teleport by itself.
        if (st.mount_active)
            to(CaravanPhase::DISMISS_PET, b("#38BDF8", QStringLiteral("🐪 Donwhang'a dönüş için pet kapatılıyor...")));
        else
            to(CaravanPhase::TELEPORT_DONWHANG, b("#38BDF8", QStringLiteral("🌀 Donwhang'a ışınlanılıyor...")));
        return;
    }
    // Fitted before any supplies are bought, so a run that cannot buy goods ends before it walks
    // to the stable. Gold spent on supplies afterwards is accounted for by the second fit in
    // BUY_GOODS.
    if (!fit_quantity()) return;
    // `_resupply_done` keeps this to one round per trip. It is cleared by `start` and on arrival
    // at Donwhang.
    if (opt.resupply && !s._resupply_done &&
        (port.pet_kits_held() < KITS_WANTED || port.pet_pills_held() < PILLS_WANTED)) {
        to(CaravanPhase::RESUPPLY, b("#38BDF8", QStringLiteral("🛒 Stable NPC'den eksik Kit/Pill tamamlanıyor...")));
        return;
    }
    to(CaravanPhase::CHECK_SUIT, b("#38BDF8", QStringLiteral("👕 Meslek kıyafeti kontrol ediliyor...")));
}

// ---- Pet, supply and return -------------------------------------------------------------

void Tick::dismiss_pet() {
    // A loaded pet is not closed. Mounting it leads to the sell walk, because MOUNT_PET chooses
    // its next phase by the cargo.
    if (st.trade_goods_count > 0) {
        to(CaravanPhase::MOUNT_PET,
           b("#4ADE80", QStringLiteral("📦 Pette yüklü kargo var — pete binilip teslimata devam ediliyor...")));
        return;
    }
    if (!st.mount_active) {
        clear_walk(st);
        to(CaravanPhase::TELEPORT_DONWHANG, b("#38BDF8", QStringLiteral("🌀 Pet kapatıldı! Donwhang'a ışınlanılıyor...")));
        return;
    }
    if (!due(2.0)) return;
    // Getting off and closing the pet are separate requests at least 2 s apart; the live state
    // decides which is due, so a lost dismount is simply sent again.
    if (st.mount_riding) {
        status(b("#38BDF8", QStringLiteral("⬇️ Binekten iniliyor...")));
        if (port.trade_transport(QStringLiteral("dismount"))) s._caravan_step_ts = now;
    } else {
        status(b("#38BDF8", QStringLiteral("❌ Kervan peti kapatılıyor...")));
        if (port.trade_transport(QStringLiteral("dismiss"))) s._caravan_step_ts = now;
    }
}

void Tick::teleport_donwhang() {
    const job::TradeNpc& donwhang = job::TRADE_NPCS[0];
    // Arrival is judged by position alone, not by the teleport's answer.
    if (ground(st, donwhang.x, donwhang.z) <= DONWHANG_ARRIVED_M) {
        // These resets must precede PRE_FLIGHT, which reads `_resupply_done` and the forgotten
        // drops when it plans the next trip.
        s._resupply_done = false;
        clear_walk(st);
        new_trip();
        to(CaravanPhase::PRE_FLIGHT, b("#4ADE80", QStringLiteral("✅ Donwhang'a ulaşıldı! Yeni sefer başlıyor...")));
        return;
    }
    // Longer than the 5 s named in the status line, so a teleport under way is not requested
    // again. Sent at 0, 8, 16 s and so on, it gets about eight tries before the 60 s bound.
    if (!due(8.0)) return;
    status(b("#38BDF8", QStringLiteral("🌀 Donwhang'a ışınlanılıyor (5 sn)...")));
    if (port.teleport_to_preset(QStringLiteral("donwhang"))) s._caravan_step_ts = now;
}

void Tick::resupply() {
    const qint64 kits = port.pet_kits_held();
    const qint64 pills = port.pet_pills_held();
    // One purchase outstanding: the next is computed only from the counts
    // its answer left (the bag changed, a refusal, or 10 s without one).
    if (!purchase_settled(kits != s.purchase_kits || pills != s.purchase_pills, false)) return;
    // With 150 kits and 120 pills held, 50 kits and 0 pills are missing. Both counts are checked
    // before the walk, so a bag that is already full needs no trip to the stable.
    const qint64 need_kit = std::max<qint64>(0, KITS_WANTED - kits);
    const qint64 need_pill = std::max<qint64>(0, PILLS_WANTED - pills);
    if (need_kit == 0 && need_pill == 0) {
        s._resupply_done = true;
        to(CaravanPhase::CHECK_SUIT, b("#4ADE80", QStringLiteral("✅ Kit & Pill tam! Kıyafet kontrol ediliyor...")));
        return;
    }
    const job::StableSpot stable = job::live_stable_npc(port.entities(), s._caravan_from_city);
    const double dist = ground(st, stable.x, stable.z);
    if (dist > STABLE_NEAR_M) {
        status(b("#38BDF8", t("🛒 Stable NPC'ye yürünüyor ({1})", {metres(dist)})));
        // The stamp is set whatever the port returns, so a navigation that failed is repeated
        // after 12 s, not on the next tick. The same stamp delays the first purchase until 2 s
        // after the last navigation.
        if (!s._caravan_nav_sent || due(12.0)) {
            s._caravan_nav_sent = true;
            s._caravan_step_ts = now;
            port.navigate_to(stable.x, stable.z);
        }
        return;
    }
    if (!due(2.0)) return;
    // One kind per purchase, kits before pills; pills are bought once the kit count has reached
    // its target.
    const bool kits_first = need_kit > 0;
    if (port.buy_supply_item(stable.npc_id,
                             kits_first ? QStringLiteral("cos_hp_potion_03") : QStringLiteral("cos_cure_all_02"),
                             kits_first ? need_kit : need_pill)) {
        s._caravan_step_ts = now;
        // The counts from before the purchase are kept with its stamp, because a later difference
        // from them is what marks it as answered.
        s.purchase_sent_ts = now;
        s.purchase_kits = kits;
        s.purchase_pills = pills;
        ++s.purchases_sent;
    }
}

// Works with the pet out but not necessarily ridden. When no drop is left, or the remaining ones
// were given up, MOUNT_PET takes over and goes to sell or to buy depending on whether goods came
// aboard.
void Tick::recover_drop() {
    if (!st.mount_active) {
        if (due(3.0) && port.trade_transport(QStringLiteral("summon"))) s._caravan_step_ts = now;
        return;
    }
    const std::optional<job::NearbyDrop> drop = nearby_drop();
    if (!drop) {
        to(CaravanPhase::MOUNT_PET, b("#4ADE80", QStringLiteral("📦 Kurtarma tamamlandı, bineğe biniliyor...")));
        return;
    }
    if (drop->dist > DROP_PICK_M) {
        status(b("#F59E0B", t("📦 Düşen kervan malına gidiliyor ({1})", {metres(drop->dist)})));
        if (!s._caravan_nav_sent || due(8.0)) {
            s._caravan_nav_sent = true;
            s._caravan_step_ts = now;
            port.navigate_to(drop->drop->x, drop->drop->z);
        }
        return;
    }
    if (!due(2.0)) return;
    // Goods the server keeps on the ground after five picks are given up
    // for this trip, so the run does not circle them.
    if (s.pick_drop_id == drop->id && s.pick_count >= CaravanMachine::MAX_PICKS_PER_DROP) {
        s.forgotten_drops.insert(drop->id);
        s.pick_drop_id.clear();
        s.pick_count = 0;
        return;
    }
    if (port.trade_pick(drop->id)) {
        s._caravan_step_ts = now;
        // The count belongs to one drop id; when the nearest drop changes, counting starts at 1
        // for the new one.
        if (s.pick_drop_id == drop->id) {
            ++s.pick_count;
        } else {
            s.pick_drop_id = drop->id;
            s.pick_count = 1;
        }
    }
}

// The job itself is a hard requirement and stops the run, while a missing suit is put on if the
// options allow it. The live `job_active` ends the phase, not the accepted request.
void Tick::check_suit() {
    if (!job::is_trader_job(st.job_type)) {
        stop(job::no_trader_job_reason());
        return;
    }
    if (!st.job_active) {
        if (!opt.suit) {
            stop(QStringLiteral("İptal: Önce Trader kıyafetini giyin."));
            return;
        }
        // A running cast is waited for (within the phase's bound).
        if (!st.job_cast_active && due(12.0)) {
            status(b("#38BDF8", QStringLiteral("👕 Trader kıyafeti giyiliyor...")));
            if (port.set_job_mode(true)) s._caravan_step_ts = now;
        }
        return;
    }
    to(CaravanPhase::SUMMON_PET, b("#38BDF8", QStringLiteral("🐪 Kervan peti çağrılıyor...")));
}

void Tick::summon_pet() {
    if (st.mount_active) {
        to(CaravanPhase::MOUNT_PET, b("#38BDF8", QStringLiteral("🏇 Kervan petine biniliyor...")));
        return;
    }
    // Repeated every 3 s until the stats show the pet; the 30 s bound ends the attempts.
    if (due(3.0) && port.trade_transport(QStringLiteral("summon"))) s._caravan_step_ts = now;
}

// Brings the character within `PET_NEAR_M` of the pet and then asks to mount. A pet that
// disappears meanwhile sends the run back to SUMMON_PET. Once riding, the cargo decides between
// the selling and the buying trader.
void Tick::mount_pet() {
    if (!st.mount_active) {
        to(CaravanPhase::SUMMON_PET, b("#38BDF8", QStringLiteral("🐪 Kervan peti çağrılıyor...")));
        return;
    }
    if (st.mount_riding) {
        if (st.trade_goods_count > 0)
            to(CaravanPhase::WALK_SELL_NPC,
               b("#4ADE80", t("🚶 {1} NPC'sine yürünüyor...", {plain(s._caravan_to_city)})));
        else
            to(CaravanPhase::WALK_BUY_NPC,
               b("#38BDF8", t("🚶 {1} Specialty NPC'sine gidiliyor...", {plain(s._caravan_from_city)})));
        return;
    }
    std::optional<std::pair<double, double>> pet;
    // The entity table is preferred and the position in the stats is the fallback. Coordinates
    // that are not finite are skipped, since they would make the distance and the navigation
    // target meaningless. With no position at all the mount request goes out directly.
    if (st.mount_entity_id != 0) {
        if (const EntityTable* ents = port.entities()) {
            if (const Entity* e = ents->find(st.mount_entity_id); e && std::isfinite(e->position.x) &&
                                                                  std::isfinite(e->position.z))
                pet = std::pair{e->position.x, e->position.z};
        }
    }
    if (!pet && st.mount_pos_x && st.mount_pos_z && std::isfinite(*st.mount_pos_x) && std::isfinite(*st.mount_pos_z))
        pet = std::pair{*st.mount_pos_x, *st.mount_pos_z};
    if (pet) {
        const double pdist = ground(st, pet->first, pet->second);
        if (pdist > PET_NEAR_M) {
            status(b("#38BDF8", t("🐪 Kervan petine yaklaşılıyor ({1})...", {metres(pdist)})));
            if (!s._caravan_nav_sent || due(4.0)) {
                s._caravan_nav_sent = true;
                s._caravan_step_ts = now;
                // When navigation is not accepted, a plain move to the same point is sent instead.
                if (!port.navigate_to(pet->first, pet->second)) port.move_to(pet->first, pet->second);
            }
            return;
        }
        // Stops the approach once, before mounting; clearing the flag keeps later ticks from
        // repeating the stop.
        if (s._caravan_nav_sent) {
            s._caravan_nav_sent = false;
            port.nav_stop();
        }
    }
    if (due(3.0) && port.trade_transport(QStringLiteral("mount"))) s._caravan_step_ts = now;
}

// Returns count per trip, cleared by `start` and on arrival at Donwhang. The increment comes
// before the comparison, so `MAX_PET_GUARD_RETURNS` returns are allowed and the next one ends the
// run.
bool Tick::pet_guard() {
    if (st.mount_active && st.mount_riding) return true;
    // A trip whose pet keeps being lost ends instead of circling.
    if (++s.pet_guard_returns > CaravanMachine::MAX_PET_GUARD_RETURNS) {
        stop(bound_reason(s.phase, in_phase()));
        return false;
    }
    if (!st.mount_active) {
        // Goods on the ground are fetched before the pet is summoned for anything else;
        // RECOVER_DROP summons it itself if needed.
        if (opt.recover && nearby_drop())
            to(CaravanPhase::RECOVER_DROP, b("#F59E0B", QStringLiteral("📦 Pet düştü! Yakındaki kervan malı kurtarılıyor...")));
        else
            to(CaravanPhase::SUMMON_PET, b("#F59E0B", QStringLiteral("🐪 Pet yeniden çağrılıyor...")));
        return false;
    }
    to(CaravanPhase::MOUNT_PET, b("#F59E0B", QStringLiteral("🏇 Bineğe tekrar biniliyor...")));
    return false;
}

// ---- Trade and delivery ---------------------------------------------------------------------

void Tick::walk_buy_npc(const job::TradePoints& p) {
    // Approaches in three bands: at 40 m it navigates and repeats that after 12 s, at 10 m it
    // sends short moves every 2 s, and at 5.5 m or less it stops and opens the shop.
    const job::TradeNpc& buy = npc_or(s._caravan_from_city, 0);
    const QString name = sv(buy.npc_name);
    const double dist = ground(st, p.bx, p.bz);
    status(b("#38BDF8", t("🚶 {1} yanına gidiliyor ({2})", {plain(name), metres(dist)})));
    if (dist <= BUY_ARRIVED_M) {
        port.nav_stop();
        to(CaravanPhase::OPEN_SHOP, b("#FBBF24", t("🏪 {1} dükkanı açılıyor...", {plain(name)})));
        return;
    }
    if (dist <= BUY_SHORT_RANGE_M) {
        // The flag stays set when the stop is not accepted, so it is tried again on the next tick.
        // Once cleared, a character pushed back out of short range navigates again without
        // waiting.
        if (s._caravan_nav_sent && port.nav_stop()) s._caravan_nav_sent = false;
        if (due(2.0) && port.move_to(p.bx, p.bz)) s._caravan_step_ts = now;
        return;
    }
    if (!s._caravan_nav_sent || due(12.0)) {
        s._caravan_nav_sent = true;
        s._caravan_step_ts = now;
        port.navigate_to(p.bx, p.bz);
    }
}

bool Tick::still_at_the_trader(const job::TradePoints& p) {
    // This is also how a successful purchase is noticed: BUY_GOODS has no success branch of its
    // own, the cargo showing up here moves the run on. The old walk report is cleared first so the
    // sell walk does not begin as already arrived.
    if (st.trade_goods_count > 0) {
        clear_walk(st);
        to(CaravanPhase::WALK_SELL_NPC,
           b("#4ADE80", t("🚶 {1} Specialty NPC'sine yürünüyor...", {plain(s._caravan_to_city)})));
        return false;
    }
    const double dist = ground(st, p.bx, p.bz);
    if (dist > TRADER_LEAVE_M) {
        to(CaravanPhase::WALK_BUY_NPC, b("#38BDF8", t("🚶 {1} yanına yaklaşılıyor ({2})...",
                                                      {plain(sv(npc_or(s._caravan_from_city, 0).npc_name)), metres(dist)})));
        return false;
    }
    return true;
}

// Only results and refusals later than the send count, so an answer to an earlier request cannot
// settle this one. With no sign at all, a purchase sent at 50 s is released at 60 s. Settling
// clears the stamp, so the answer is seen once.
bool Tick::purchase_settled(bool answered, bool by_trade_result) {
    if (!s.purchase_sent_ts) return true;
    const double sent = *s.purchase_sent_ts;
    if (!answered && !(by_trade_result && port.last_trade_result_ts() > sent) && !(port.last_refusal_ts() > sent) &&
        now - sent < CaravanMachine::PURCHASE_ANSWER_S)
        return false;
    s.purchase_sent_ts.reset();
    return true;
}

void Tick::open_shop(const job::TradePoints& p) {
    if (!still_at_the_trader(p)) return;
    const job::TradeNpc& buy = npc_or(s._caravan_from_city, 0);
    // A zero stamp means the shop has not been requested since the phase was entered. After an
    // accepted request the phase waits 1.5 s and moves on without checking for a reply.
    if (s._caravan_step_ts == 0.0) {
        if (port.trade_open_shop(sv(buy.npc_id))) s._caravan_step_ts = now;
        return;
    }
    if (due(1.5))
        to(CaravanPhase::BUY_GOODS,
           b("#FBBF24", t("🛒 {1} malı satın alınıyor...", {plain(s._caravan_from_city)})));
}

void Tick::buy_goods(const job::TradePoints& p) {
    if (!still_at_the_trader(p)) return;
    // The shop has just sent its prices: the quantity is fitted to the
    // gold with the real price once per entry.
    if (!s.qty_fitted) {
        s.qty_fitted = true;
        if (!fit_quantity()) return;
    }
    // One purchase outstanding: a late answer must not buy twice.
    const std::optional<double> sent = s.purchase_sent_ts;
    // Taken before `purchase_settled`, which clears the stamp. The checks below need to know that
    // a purchase was just settled and when it had been sent.
    const bool outstanding = sent.has_value();
    if (!purchase_settled(st.trade_goods_count != s.purchase_cargo_count, true)) return;
    // A full pet takes nothing more: trying again cannot help.
    if (outstanding && port.last_refusal_ts() > *sent &&
        port.last_refusal_key() == QLatin1String("err.trade.cargo_full")) {
        stop(cargo_full_reason(job::cargo_slots(st)));
        return;
    }
    // Tested only after a purchase has settled, so the last one allowed still gets its answer
    // before the run ends. The count starts anew whenever BUY_GOODS is entered.
    if (outstanding && s.purchases_sent >= CaravanMachine::MAX_PURCHASES) {
        stop(bound_reason(s.phase, in_phase()));
        return;
    }
    if (!due(3.0)) return;
    // Falls back to the chosen quantity if the fitted one is 0, and buys at least 1.
    const int qty = std::max(1, s._caravan_effective_qty > 0 ? s._caravan_effective_qty : opt.quantity);
    if (port.trade_buy(good_id(), qty)) {
        s._caravan_step_ts = now;
        s.purchase_sent_ts = now;
        s.purchase_cargo_count = st.trade_goods_count;
        ++s.purchases_sent;
    }
}

void Tick::walk_sell_npc(const job::TradePoints& p) {
    QString walk_ph = st.trade_walk_phase.toLower();
    qint64 pct = job::round_even(st.trade_walk_progress * 100.0);
    const QString strat = opt.strategy.isEmpty() ? QStringLiteral("tank") : opt.strategy;
    const qint64 last_hp = s.walk_hold_hp;
    // Kept on each tick so the next one can see whether the pet has healed. `set_phase` resets it
    // to 0, so the first hold after entering the phase counts as progress.
    s.walk_hold_hp = st.mount_hp;

    // Without a known maximum neither rule applies, which also avoids a division by zero.
    if (st.mount_max_hp > 0) {
        const double hp_pct = double(st.mount_hp) / double(st.mount_max_hp) * 100.0;
        // The test for a positive maximum keeps 0 of 0 points from counting as a full bar.
        if (hp_pct < 85.0 && st.max_zerk > 0 && st.zerk_points >= st.max_zerk) port.activate_berserk();
        if (hp_pct < 50.0 && strat == QLatin1String("defend")) {
            // The flag is cleared only when the pause was accepted, so a failed pause is retried.
            // Cleared, it lets the walk start again at once when the pet is back at 50 percent.
            if (s._caravan_nav_sent && walking_now(walk_ph) && port.trade_walk(QStringLiteral("pause")))
                s._caravan_nav_sent = false;
            // A hold is progress while the pet heals.
            if (st.mount_hp > last_hp) s.walk_progress_ts = now;
            status(b("#EF4444", t("💊 Pet HP düşük ({1}), iyileştiriliyor...", {units::percent(double(qint64(hp_pct)))})));
            return;
        }
    }

    const double dist = ground(st, p.sx, p.sz);
    const bool reported_arrival = walk_ph == QLatin1String("arrived") || walk_ph == QLatin1String("done");
    // An arrival reported at 900 m cannot belong to this walk. Clearing it lets the start further
    // down go out, instead of handing over to a delivery that would send the run straight back.
    if (reported_arrival && dist > SELL_REPORT_M) {
        // The report of an earlier walk.
        clear_walk(st);
        walk_ph.clear();
        pct = 0;
    }
    // Progress has two measures, the reported share and the distance, and either one renews the
    // stamp that the 120 s bound runs on. The starting values, -1 and infinity, make the first
    // evaluation count. Distance must shrink by `WALK_PROGRESS_DIST_M` from the best so far, so
    // small swings do not keep a stuck walk alive.
    if (st.trade_walk_progress > s.walk_progress_best) {
        s.walk_progress_best = st.trade_walk_progress;
        s.walk_progress_ts = now;
    }
    if (dist <= s.walk_dist_best - CaravanMachine::WALK_PROGRESS_DIST_M) {
        s.walk_dist_best = dist;
        s.walk_progress_ts = now;
    }

    if (walk_ph == QLatin1String("ferry"))
        status(b("#38BDF8", t("⛴️ Feribotla nehir geçiliyor ({1} · {2})", {units::percent(double(pct)), metres(dist)})));
    else if (pct > 0)
        status(b("#4ADE80", t("🐪 {1} yolunda ({2} · {3})",
                              {plain(s._caravan_to_city), units::percent(double(pct)), metres(dist)})));
    else
        status(b("#4ADE80", t("🐪 {1} yolunda ({2})", {plain(s._caravan_to_city), metres(dist)})));

    // Being close is enough without a report, and a report is enough within 150 m; DELIVER_GOODS
    // covers the remaining distance itself.
    if (dist <= SELL_ARRIVED_M || (walk_ph == QLatin1String("arrived") || walk_ph == QLatin1String("done"))) {
        to(CaravanPhase::DELIVER_GOODS,
           b("#FBBF24", t("💰 Mallar {1}'da satılıyor...", {plain(s._caravan_to_city)})));
        return;
    }
    // The walk is started again if it is not reported as running 2.5 s after the last start, which
    // leaves time for the report to come in. A walk paused from elsewhere is therefore resumed.
    if (!s._caravan_nav_sent || (!walking_now(walk_ph) && due(2.5))) {
        if (port.trade_walk(QStringLiteral("start"))) {
            s._caravan_nav_sent = true;
            s._caravan_step_ts = now;
        }
    }
}

// Empty cargo ends the phase, whether by sale or by loss; `delivery_sent` tells the two apart. It
// must be read before `to`, since `set_phase` clears it.
void Tick::deliver_goods(const job::TradePoints& p) {
    if (st.trade_goods_count <= 0) {
        clear_walk(st);
        // Only goods handed over make a trip: cargo lost or stolen before
        // any delivery went out is no completed trip.
        const bool delivered = s.delivery_sent;
        if (delivered) {
            ++s._caravan_trips_done;
            port.refresh_banner(st);
        } else {
            port.log(QStringLiteral("[!] Kervan malları teslim edilmeden kayboldu; sefer sayılmadı."));
        }
        // When repeating, lost cargo also leads back to Donwhang for another try; only the log and
        // the trip count differ. Otherwise the run ends here, with the total so far.
        if (opt.repeat) {
            if (delivered) {
                port.log(t("[✅ Oto Kervan] Sefer #{1} tamamlandı! Pet kapatılıp Donwhang'a ışınlanılıyor...",
                           {num(s._caravan_trips_done)}));
                to(CaravanPhase::DISMISS_PET, b("#38BDF8", QStringLiteral("🔄 Satıldı! Pet kapatılıp Donwhang'a dönülüyor...")));
            } else {
                to(CaravanPhase::DISMISS_PET, b("#38BDF8", QStringLiteral("🐪 Donwhang'a dönüş için pet kapatılıyor...")));
            }
        } else {
            stop(t("✅ Kervan tamamlandı! (Donwhang → Hotan, Toplam: {1} sefer)", {num(s._caravan_trips_done)}));
        }
        return;
    }
    const job::TradeNpc& sell = npc_or(s._caravan_to_city, 1);
    const double dist = ground(st, p.sx, p.sz);
    // Beyond 150 m the server walk takes over again. From there down to 6.5 m short moves are sent
    // every 2 s, and closer than that the delivery goes out.
    if (dist > SELL_REPORT_M) {
        clear_walk(st);
        to(CaravanPhase::WALK_SELL_NPC,
           b("#4ADE80", t("🚶 {1} Specialty NPC'sine yürünüyor...", {plain(s._caravan_to_city)})));
        return;
    }
    if (dist > TRADER_LEAVE_M) {
        if (due(2.0) && port.move_to(p.sx, p.sz)) s._caravan_step_ts = now;
        return;
    }
    // Repeated every 3 s while cargo remains. The flag is set once a request was accepted, not
    // when the goods are gone.
    if (due(3.0) && port.trade_deliver(sv(sell.npc_id))) {
        s._caravan_step_ts = now;
        s.delivery_sent = true;
    }
}

}  // namespace

// There is no range check, so `p` must be a real member of the enum.
QString caravan_phase_name(CaravanPhase p) { return QLatin1String(PHASE_NAMES[std::size_t(p)]); }

// The reverse lookup compares exactly, case included: "RESUPPLY" gives the phase with value 2,
// "resupply" gives nothing.
std::optional<CaravanPhase> caravan_phase_of(const QString& name) {
    for (std::size_t i = 0; i < PHASE_NAMES.size(); ++i)
        if (name == QLatin1String(PHASE_NAMES[i])) return CaravanPhase(i);
    return std::nullopt;
}

// Seconds a phase may last, or none. PRE_FLIGHT needs no bound because each pass through it
// changes the phase or stops the run, and BUY_GOODS is limited by its number of purchases. For
// WALK_SELL_NPC the value is time without progress, not total time.
std::optional<double> CaravanMachine::phase_bound_s(CaravanPhase p) {
    switch (p) {
    case CaravanPhase::RESUPPLY: return 120.0;
    case CaravanPhase::CHECK_SUIT: return 60.0;
    case CaravanPhase::SUMMON_PET: return 30.0;
    case CaravanPhase::MOUNT_PET: return 60.0;
    case CaravanPhase::WALK_BUY_NPC: return 180.0;
    case CaravanPhase::WALK_SELL_NPC: return 120.0;
    case CaravanPhase::DELIVER_GOODS: return 60.0;
    case CaravanPhase::DISMISS_PET: return 30.0;
    case CaravanPhase::TELEPORT_DONWHANG: return 60.0;
    case CaravanPhase::RECOVER_DROP: return 120.0;
    default: return std::nullopt;
    }
}

// Drops the whole run state, including the trip count and first start stamp that `start` keeps. It
// neither releases the steering nor tells the port anything; that is the work of `stop`.
void CaravanMachine::reset() { s_ = CaravanRunState{}; }

namespace {

// With no owner reported, the text for an event is used, so the refusal message still names
// something.
SourceText owner_of(CaravanPort& port) {
    const std::optional<SteeringOwner> owner = port.steering_owner();
    return owner ? steering_owner_text(*owner) : steering_kind_text(SteeringKind::Event);
}

SourceText refused_line(CaravanPort& port) {
    return SourceText(QStringLiteral("İptal: karakteri şu an {1} yönetiyor."), {owner_of(port)});
}

}  // namespace

// Called on each step that passes the channel check. A claim lost during the run is taken again if
// free; otherwise the run ends with the current owner named in the reason.
bool CaravanMachine::keep_claim(const CharacterStats& st) {
    if (wheel_.held()) return true;
    wheel_ = port_.claim_steering();
    if (wheel_) return true;
    stop(refused_line(port_), &st);
    return false;
}

bool CaravanMachine::start(const CaravanOptions& opt, double now) {
    // First come: a walk or run already steering the character keeps it.
    if (!wheel_.held()) wheel_ = port_.claim_steering();
    // On refusal the running flag is left untouched, but `run_stopped` is still called: the tab
    // shows the running look before it calls `start`, and needs an end reported to take it back.
    if (!wheel_) {
        const SourceText who = owner_of(port_);
        port_.set_status_line(job::caravan_status_line(refused_line(port_)));
        port_.start_refused(SourceText(QStringLiteral("[🐪 Oto Kervan] Başlamadı: karakteri şu an {1} yönetiyor."), {who}));
        port_.run_stopped(SourceText());
        return false;
    }
    s_._auto_caravan_running = true;
    s_.last_stop_reason = SourceText();
    // One steers the character: the bot when it runs, else the map's walk.
    if (!(port_.is_bot_running() && port_.stop_bot())) port_.nav_stop();
    s_._caravan_from_city = opt.from_city;
    s_._caravan_to_city = opt.to_city;
    // The first start stamp survives a stop and a new start, and so does the trip count, so both
    // cover several runs until `reset`.
    if (s_._caravan_start_ts <= 0.0) s_._caravan_start_ts = now;
    s_._resupply_done = false;
    s_._caravan_effective_qty = opt.safe_1star ? 1 : opt.quantity;
    s_._switching_to_trade_ch = false;
    s_.trade_ch_switches = 0;
    s_.pet_guard_returns = 0;
    s_.pick_drop_id.clear();
    s_.pick_count = 0;
    s_.forgotten_drops.clear();
    set_phase(CaravanPhase::PRE_FLIGHT,
              b("#38BDF8", t("🔍 Sefer öncesi kontroller ({1} → {2})...", {plain(opt.from_city), plain(opt.to_city)})),
              now);
    port_.log(t("[🐪 Oto Kervan] Başlatıldı! Rota: {1} → {2} | Mal: {3} x{4}",
                {plain(opt.from_city), plain(opt.to_city), plain(text::plain_line(opt.good_id)),
                 num(s_._caravan_effective_qty)}));
    return true;
}

// For a start turned down before the machine is asked to run: it records and shows the reason but
// leaves phase, claim and walk as they are.
void CaravanMachine::refuse_start(const SourceText& why) {
    s_.last_stop_reason = why;
    port_.set_status_line(job::caravan_status_line(why));
    port_.start_refused(SourceText(QStringLiteral("[🐪 Oto Kervan] {1}"), {why}));
}

void CaravanMachine::stop(const SourceText& reason, const CharacterStats* st) {
    // The state is closed before the first port call, so anything the port triggers already sees a
    // run that has ended. IDLE is set directly rather than through `set_phase`, whose status line
    // would be written over the reason.
    s_._auto_caravan_running = false;
    s_._switching_to_trade_ch = false;
    s_.phase = CaravanPhase::IDLE;
    s_._caravan_nav_sent = false;
    s_.purchase_sent_ts.reset();
    s_.last_stop_reason = reason;
    port_.set_status_line(job::caravan_status_line(reason));
    port_.nav_stop();
    // The server's own walk is separate from the navigation stopped above and would carry on
    // without this pause. It needs the live stats, so a caller passing null skips it. The claim is
    // released after the pause, and the port hears of the end last.
    if (st && walking_now(st->trade_walk_phase.toLower()) && port_.requests_reach_server())
        port_.trade_walk(QStringLiteral("pause"));
    port_.log(SourceText(QStringLiteral("[🐪 Oto Kervan] {1}"), {reason}));
    wheel_.release();
    port_.run_stopped(reason);
}

// Gives a phase a fresh start: the zero step stamp makes its first action due, and the purchase,
// delivery and progress fields lose what the previous entry left. Entering the current phase again
// therefore also restarts its clock and its purchase count.
void CaravanMachine::set_phase(CaravanPhase p, const SourceText& status_html, double now) {
    s_.phase = p;
    s_._caravan_step_ts = 0.0;
    s_._caravan_nav_sent = false;
    s_.phase_entered_ts = now;
    s_.purchases_sent = 0;
    s_.purchase_sent_ts.reset();
    s_.qty_fitted = false;
    s_.delivery_sent = false;
    s_.walk_progress_best = -1.0;
    s_.walk_dist_best = std::numeric_limits<double>::infinity();
    s_.walk_progress_ts = now;
    s_.walk_hold_hp = 0;
    // The walk's start stamp outlives detours through the pet phases and RECOVER_DROP, and is set
    // anew when the walk is entered again.
    if (p == CaravanPhase::WALK_SELL_NPC)
        s_._walk_sell_start_ts = now;
    else if (p == CaravanPhase::IDLE || p == CaravanPhase::DELIVER_GOODS || p == CaravanPhase::DISMISS_PET ||
             p == CaravanPhase::TELEPORT_DONWHANG)
        s_._walk_sell_start_ts = 0.0;
    port_.set_status_line(SourceText(QStringLiteral("Durum: {1}"), {status_html}));
}

// Does nothing unless a run is active. An exception from a handler or the port ends the run
// instead of reaching the caller; the phase is noted beforehand because the handler may have
// changed it by the time it throws.
void CaravanMachine::step(CharacterStats& st, const CaravanOptions& opt, double now) {
    if (!s_._auto_caravan_running) return;
    const CaravanPhase at = s_.phase;
    try {
        Tick{*this, port_, s_, st, opt, now}.run();
    } catch (const std::exception& e) {
        fail(at, QString::fromUtf8(e.what()), st);
    } catch (...) {
        fail(at, QStringLiteral("?"), st);
    }
}

// Reports the fault under a key that carries the phase name, then stops normally, so walk, claim
// and button are handled as for any other end. The exception text goes to the fault report, while
// the stop reason names just the phase.
void CaravanMachine::fail(CaravanPhase at, const QString& what, const CharacterStats& st) {
    const QString name = caravan_phase_name(at);
    port_.report_fault(QStringLiteral("caravan.step.") + name,
                       t("Kervan adımı {1}: {2}", {plain(name), plain(text::plain_line(what))}));
    stop(t("İptal: Kervan adımı {1} hata verdi.", {plain(name)}), &st);
}

}  // namespace orvex
