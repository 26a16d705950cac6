/*
 * Reads a channel number out of the hooks and compares it with the trader channel to gate the
 * trade pet. current_channel tries the REST client's hook first and passes the chooser's QVariant
 * through channel_number only when that gives nothing; caravan_pet_unlocked then joins the
 * comparison with the character's job state.
 */
#include "ui/tabs/job/trade_channel.h"

#include <cmath>

#include "core/world/character_stats.h"

namespace orvex::job {

std::optional<qint64> channel_number(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short: return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The bound lies just under 2^63 (about 9.22e18): casting a double outside qint64's range
        // is undefined, and so is casting NaN or an infinity.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return std::nullopt;
        return qint64(std::trunc(d));
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
        if (ok) return n;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

qint64 current_channel(const JobHooks& h) {
    // A value the REST client holds decides, even one the chooser disagrees with.
    if (h.current_channel) {
        if (const std::optional<qint64> c = h.current_channel()) return *c;
    }
    if (!h.selected_channel) return 0;
    return channel_number(h.selected_channel()).value_or(0);
}

qint64 trade_channel(const JobHooks& h) { return h._get_trader_channel_id ? h._get_trader_channel_id() : 2; }

bool is_trader_job(const QString& job_type) {
    const QString t = job_type.toLower();
    return t.contains(QLatin1String("trader")) || t.contains(QStringLiteral("tüccar")) ||
           t.contains(QLatin1String("merchant"));
}

bool caravan_pet_unlocked(const CharacterStats* st, const JobHooks& h) {
    if (!st) return false;
    const qint64 current = current_channel(h);
    const qint64 trader = trade_channel(h);
    // An unknown channel is 0, so against the default trader channel 2 the gate stays shut.
    return current == trader && is_trader_job(st->job_type) && st->job_active;
}

}  // namespace orvex::job
