/*
 * Reduces a set of facts about the running client to one status row: a text, a colour and, for
 * rows with figures or names, a translatable template. compute_current_activity passes the facts
 * to decide, which returns at the first rule that holds, so the order of its tests is the order of
 * priority. A caravan, event, alchemy, town loop or follow row can be reached through the steering
 * owner or through a plain flag, and both routes use the same constant or helper. Nothing is
 * remembered between calls.
 */
#include "ui/current_activity.h"

#include <QStringList>

#include "core/client/town_supply_state.h"
#include "core/telemetry/activity_text.h"
#include "core/text.h"

namespace orvex {

namespace {

// Runs late in decide, so the callback is not called while the client is offline, the character is
// dead or an owner's row has already decided.
bool event_running(const ActivityFacts& f) {
    if (!f.event_active) return false;
    try {
        return f.event_active();
    } catch (...) {
        return false;
    }
}

// The end of the approach is exclusive: with pb_approaching_until at 12.5, a clock of 10.0 gives
// the party buff row and 12.5 gives the farm row. Both fields default to 0.0, which does not count
// as approaching.
Activity running_activity(const ActivityFacts& f) {
    if (f.buffer_only || f.now < f.pb_approaching_until)
        return {QStringLiteral("🛡️ Parti Buff"), QStringLiteral("#38BDF8")};
    // A name made of spaces counts as no target and gives the plain farm row.
    const QString name = f.target_name.trimmed();
    if (!name.isEmpty()) {
        // The target's name is the server's: a place of the row, never a key.
        const SourceText t(QString::fromUtf8(activity_rows::FARM_AT), {plain(text::first_code_points(name, 18))});
        // The row carries both forms: the filled Turkish text, and the template with the name as
        // an argument for source_text().
        return {t.turkish(), QStringLiteral("#4ADE80"), t};
    }
    return {QStringLiteral("⚔️ Farm"), QStringLiteral("#4ADE80")};
}

// Shared by owner_activity and decide, so either route yields rows that compare equal under
// Activity's operator==.
const Activity CARAVAN{QStringLiteral("🐪 Kervan"), QStringLiteral("#F59E0B"), {}};
const Activity EVENT{QStringLiteral("🏆 Etkinlik"), QStringLiteral("#FACC15"), {}};
const Activity TOWN_LOOP{QStringLiteral("🏰 Şehir Döngüsü"), QStringLiteral("#60A5FA"), {}};

// Any mode other than "enhance" reads as "Taş Basma", an empty one too, so callers rule out the
// empty mode first.
Activity alchemy_activity(const QString& mode) {
    return {QStringLiteral("⚗️ Simya (") +
                (mode == QStringLiteral("enhance") ? QStringLiteral("+Basma") : QStringLiteral("Taş Basma")) +
                QStringLiteral(")"),
            QStringLiteral("#C084FC"),
            {}};
}

// The options keep a fixed order: attack and ress without buffs give "🧭 Takip (Atak+Ress)". With
// no option set the brackets are left out.
Activity follow_activity(const ActivityFacts& f) {
    QStringList opts;
    if (f.follow_attack) opts << QStringLiteral("Atak");
    if (f.follow_buffs) opts << QStringLiteral("Buff");
    if (f.follow_ress) opts << QStringLiteral("Ress");
    QString text = QStringLiteral("🧭 Takip");
    if (!opts.isEmpty()) text += QStringLiteral(" (") + opts.join(QLatin1Char('+')) + QStringLiteral(")");
    return {text, QStringLiteral("#2DD4BF"), {}};
}

// "<template>" with the owner's label in its place.
Activity named(const char* row, const QString& label, const char* colour) {
    // Trimming comes before the cut, so leading spaces do not use up the 32 code points.
    const SourceText t(QString::fromUtf8(row), {plain(text::first_code_points(label.trimmed(), 32))});
    return {t.turkish(), QString::fromLatin1(colour), t};
}

// The owner's row; none for an owner whose row the present rules give.
std::optional<Activity> owner_activity(const ActivityFacts& f) {
    if (!f.steering_owner) return std::nullopt;
    switch (f.steering_owner->kind) {
    case SteeringKind::Caravan: return CARAVAN;
    case SteeringKind::Event: return EVENT;
    case SteeringKind::Alchemy:
        // A claim without a mode gives no row here, and decide goes on to its flag rules.
        if (f.alchemy_mode.isEmpty()) return std::nullopt;
        return alchemy_activity(f.alchemy_mode);
    case SteeringKind::TownTrip: return TOWN_LOOP;
    case SteeringKind::Follow: return follow_activity(f);
    case SteeringKind::NpcWalk:
        // A blank label would leave a hole in the template, so a fixed text stands in.
        if (f.steering_owner->label.trimmed().isEmpty())
            return Activity{QStringLiteral("🚶 NPC yürüyüşü"), QStringLiteral("#A78BFA"), {}};
        return named(activity_rows::NPC_WALK_TO, f.steering_owner->label, "#A78BFA");
    case SteeringKind::ShopWalk:
        if (f.steering_owner->label.trimmed().isEmpty())
            return Activity{QStringLiteral("🛒 Dükkan yürüyüşü"), QStringLiteral("#A78BFA"), {}};
        return named(activity_rows::SHOP_WALK_TO, f.steering_owner->label, "#A78BFA");
    case SteeringKind::MapWalk: return Activity{QStringLiteral("🗺️ Harita yürüyüşü"), QStringLiteral("#A78BFA"), {}};
    case SteeringKind::Lure: {
        const QString colour = QStringLiteral("#FB923C");
        // Fighting at the centre wins over the step count, whatever step is set.
        if (f.lure_fights_at_centre) return Activity{QStringLiteral("🪤 Lure: merkezde savaşıyor"), colour, {}};
        // Step 2 of 5 fills the template's arguments with "2" and "5", in that order.
        const SourceText t(QString::fromUtf8(activity_rows::LURE_STEP),
                           {plain(QString::number(f.lure_step)), plain(QString::number(f.lure_steps))});
        return Activity{t.turkish(), colour, t};
    }
    }
    return std::nullopt;
}

Activity decide(const ActivityFacts& f) {
    if (!f.client_running) return {QStringLiteral("⚪ Çevrimdışı"), QStringLiteral("#94A3B8"), {}};
    // A maximum of 0 is never read as death, while 0 of 850 is, once the vitals are known.
    if (f.vitals_known && f.max_hp > 0 && f.current_hp <= 0)
        return {QStringLiteral("💀 Ölü (Dirilme Bekliyor)"), QStringLiteral("#EF4444"), {}};
    // Comes before the flags: an owner walking to an NPC shows that walk even while
    // auto_caravan_running is set.
    if (std::optional<Activity> owner = owner_activity(f)) return *owner;
    if (f.auto_caravan_running) return CARAVAN;
    if (event_running(f)) return EVENT;
    if (!f.alchemy_mode.isEmpty()) return alchemy_activity(f.alchemy_mode);
    if (f.stall_active) return {QStringLiteral("⛺ Tezgâh (Stall)"), QStringLiteral("#38BDF8")};
    if (f.trade_active) return {QStringLiteral("🤝 Takas"), QStringLiteral("#38BDF8")};
    if (f.town_loop_running) return TOWN_LOOP;
    if (f.pending_town_return) return {QStringLiteral("🏠 Şehre Dönüyor"), QStringLiteral("#60A5FA")};
    if (f.following) return follow_activity(f);
    // Tested ahead of bot_running, so this row has to mention the farming itself when both hold.
    if (f.taxi_active)
        return {f.bot_running ? QStringLiteral("🚕 Taksi + Farm") : QStringLiteral("🚕 Taksi"),
                QStringLiteral("#FACC15")};
    // The stopped-trip rows also precede the running row, which would otherwise hide them while
    // bot_running is set.
    if (f.town_trip_short)
        return {f.town_trip_short_at_area ? QStringLiteral("🛑 Kasma Alanında Durdu (Tedarik Eksik)")
                                          : QStringLiteral("🛑 Şehirde Durdu (Tedarik Eksik)"),
                QStringLiteral("#F87171")};
    if (f.town_trip_lost_way) return {QStringLiteral("🛑 Şehirde Durdu (Yol Bulunamadı)"), QStringLiteral("#F87171")};
    // Tests whether a distance is present, not its size, so 0.0 metres still selects this row.
    if (f.bot_running && f.town_trip_walk_gave_up) {
        // Why she hunts short of her area, until the bot stops or the next trip.
        const SourceText t = walk_back_given_up_status(*f.town_trip_walk_gave_up, false);
        return {t.turkish(), QStringLiteral("#FBBF24"), t};
    }
    if (f.bot_running) return running_activity(f);
    // From here on the bot is not running, since the rule above returns whenever it is.
    if (f.auto_ltp_join && !f.in_party) return {QStringLiteral("🎯 Oto LTP"), QStringLiteral("#38BDF8")};
    if (f.has_waypoints) return {QStringLiteral("🚶 Yürüyüş"), QStringLiteral("#A78BFA")};
    return {QStringLiteral("💤 Beklemede"), QStringLiteral("#94A3B8")};
}

}  // namespace

Activity compute_current_activity(const ActivityFacts& f) { return decide(f); }

}  // namespace orvex
