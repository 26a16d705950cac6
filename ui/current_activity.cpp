#include "ui/current_activity.h"

#include <QStringList>

#include "core/text.h"

namespace orvex {

namespace {

bool event_running(const ActivityFacts& f) {
    if (!f.event_active) return false;
    try {
        return f.event_active();
    } catch (...) {
        return false;
    }
}

Activity running_activity(const ActivityFacts& f) {
    if (f.buffer_only || f.now < f.pb_approaching_until)
        return {QStringLiteral("🛡️ Parti Buff"), QStringLiteral("#38BDF8")};
    const QString name = f.target_name.trimmed();
    if (!name.isEmpty())
        return {QStringLiteral("⚔️ Farm (") + text::first_code_points(name, 18) + QStringLiteral(")"),
                QStringLiteral("#4ADE80")};
    return {QStringLiteral("⚔️ Farm"), QStringLiteral("#4ADE80")};
}

Activity alchemy_activity(const ActivityFacts& f) {
    return {QStringLiteral("⚗️ Simya (") +
                (f.alchemy_mode == QStringLiteral("enhance") ? QStringLiteral("+Basma") : QStringLiteral("Taş Basma")) +
                QStringLiteral(")"),
            QStringLiteral("#C084FC")};
}

Activity follow_activity(const ActivityFacts& f) {
    QStringList opts;
    if (f.follow_attack) opts << QStringLiteral("Atak");
    if (f.follow_buffs) opts << QStringLiteral("Buff");
    if (f.follow_ress) opts << QStringLiteral("Ress");
    QString text = QStringLiteral("🧭 Takip");
    if (!opts.isEmpty()) text += QStringLiteral(" (") + opts.join(QLatin1Char('+')) + QStringLiteral(")");
    return {text, QStringLiteral("#2DD4BF")};
}

Activity with_figures(const SourceText& text, const QString& colour) { return {text.turkish(), colour, text}; }

// The row of the owner that steers the character; none for an owner whose
// row the rules below give (or none at all).
std::optional<Activity> owner_activity(const ActivityFacts& f) {
    if (f.steering_owner == SteeringKind::Follow && f.following) return follow_activity(f);
    if (f.steering_owner == SteeringKind::Alchemy && !f.alchemy_mode.isEmpty()) return alchemy_activity(f);
    if (f.steering_owner != SteeringKind::Lure) return std::nullopt;
    const QString colour = QStringLiteral("#FB923C");
    if (f.lure_fights_at_centre) return Activity{QStringLiteral("🪤 Lure: merkezde savaşıyor"), colour};
    return with_figures(SourceText(QStringLiteral("🪤 Lure ({1}/{2})"),
                                   {plain(QString::number(f.lure_step)), plain(QString::number(f.lure_steps))}),
                        colour);
}

}  // namespace

Activity compute_current_activity(const ActivityFacts& f) {
    if (!f.client_running) return {QStringLiteral("⚪ Çevrimdışı"), QStringLiteral("#94A3B8")};
    if (f.vitals_known && f.max_hp > 0 && f.current_hp <= 0)
        return {QStringLiteral("💀 Ölü (Dirilme Bekliyor)"), QStringLiteral("#EF4444")};
    if (auto owner = owner_activity(f)) return *owner;
    if (f.auto_caravan_running) return {QStringLiteral("🐪 Kervan"), QStringLiteral("#F59E0B")};
    if (event_running(f)) return {QStringLiteral("🏆 Etkinlik"), QStringLiteral("#FACC15")};
    if (!f.alchemy_mode.isEmpty()) return alchemy_activity(f);
    if (f.stall_active) return {QStringLiteral("⛺ Tezgâh (Stall)"), QStringLiteral("#38BDF8")};
    if (f.trade_active) return {QStringLiteral("🤝 Takas"), QStringLiteral("#38BDF8")};
    if (f.town_loop_running) return {QStringLiteral("🏰 Şehir Döngüsü"), QStringLiteral("#60A5FA")};
    if (f.pending_town_return) return {QStringLiteral("🏠 Şehre Dönüyor"), QStringLiteral("#60A5FA")};
    if (f.following) return follow_activity(f);
    if (f.taxi_active)
        return {f.bot_running ? QStringLiteral("🚕 Taksi + Farm") : QStringLiteral("🚕 Taksi"),
                QStringLiteral("#FACC15")};
    if (f.town_trip_short) return {QStringLiteral("🛑 Şehirde Durdu (Tedarik Eksik)"), QStringLiteral("#F87171")};
    if (f.bot_running) return running_activity(f);
    if (f.auto_ltp_join && !f.in_party) return {QStringLiteral("🎯 Oto LTP"), QStringLiteral("#38BDF8")};
    if (f.has_waypoints) return {QStringLiteral("🚶 Yürüyüş"), QStringLiteral("#A78BFA")};
    return {QStringLiteral("💤 Beklemede"), QStringLiteral("#94A3B8")};
}

}  // namespace orvex
