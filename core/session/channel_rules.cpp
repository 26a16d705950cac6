/*
 * Turns loosely typed channel records into numbers, labels and log lines. Ids pass through strict
 * conversions that give nothing rather than round, while figures such as the population accept a
 * cut fraction and fall back to a default. The combo text and the role label test trader, activity
 * and monsters in the same order; the caravan look-up has a wider name match of its own. No state
 * is kept between calls.
 */
#include "core/session/channel_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Gives 3 for 3.0 and nothing for 3.5. The bound lies just under 2^63 (about 9.22e18), because
// casting a double outside the qint64 range is undefined; infinities and NaN are turned away
// first.
std::optional<qint64> whole(double d) {
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9.2e18) return std::nullopt;
    return qint64(d);
}

// Trims first and refuses a blank text itself; the text is wrapped in a JSON value because that is
// what try_int takes.
std::optional<qint64> integer_text(std::string_view s) {
    const bj::value t(text::trim(s));
    if (t.get_string().empty()) return std::nullopt;
    // try_int reads a text as a whole decimal number only ("3", "+3").
    return json::try_int(&t);
}

// Both arguments must be lower-cased already, as these comparisons are case-sensitive.
bool is_trader(const QString& role, const QString& name_lower) {
    return role == u"trader" || name_lower.contains(u"trader");
}
bool is_activity(const QString& role, const QString& name_lower) {
    return role == u"activity" || name_lower.contains(u"activity");
}
// Only a JSON true counts; a number or a text here reads as no monsters.
bool has_monsters(const bj::object& rec) {
    const bj::value* v = json::get(rec, "monsters");
    return v && v->is_bool() && v->get_bool();
}

}  // namespace

std::optional<qint64> channel_id_of(const bj::value* id) {
    if (!id) return std::nullopt;
    switch (id->kind()) {
    case bj::kind::int64: return id->get_int64();
    case bj::kind::uint64:
        // Beyond INT64_MAX the cast would turn the id negative.
        if (id->get_uint64() > std::uint64_t(INT64_MAX)) return std::nullopt;
        return qint64(id->get_uint64());
    case bj::kind::double_: return whole(id->get_double());
    case bj::kind::string: return integer_text(id->get_string());
    default: return std::nullopt;
    }
}

// Looser than channel_id_of: 35.7 reads as 35 here but is no id there. The kinds are listed so
// that a flag, null, a list or a record takes `dflt`.
qint64 channel_int_member(const bj::object& rec, const char* key, qint64 dflt) {
    const bj::value* v = json::get(rec, key);
    if (!v) return dflt;
    switch (v->kind()) {
    case bj::kind::int64:
    case bj::kind::uint64:
    case bj::kind::double_:
        if (auto n = json::try_int(v)) return *n;  // a fraction is cut toward zero
        return dflt;
    case bj::kind::string:
        if (auto n = integer_text(v->get_string())) return *n;
        return dflt;
    default: return dflt;
    }
}

QString channel_text_member(const bj::object& rec, const char* key, const QString& dflt) {
    const bj::value* v = json::get(rec, key);
    if (!v || !v->is_string()) return dflt;
    return QString::fromStdString(std::string(v->get_string()));
}

QString channel_role(const bj::object& rec) { return channel_text_member(rec, "role").trimmed().toLower(); }

SourceText channel_item_shown(const bj::object& rec, qint64 cid) {
    const bj::value* named = json::get(rec, "name");
    // Tells an absent name from one with nothing left to show: without a name the record reads
    // "Kanal", while a name of just "Spot" is stripped to nothing and keeps the starting "Şehir".
    const bool has_name = named && named->is_string();
    const QString name = channel_text_member(rec, "name");
    const QString role = channel_role(rec);
    const QString lower = name.toLower();
    // The program's own words go through the text path; a server's name
    // stays as given.
    SourceText::Arg kind = SourceText(QStringLiteral("Şehir"));
    QString icon = QStringLiteral("🏰");
    // The first match wins, so a channel named "Trader Spot" reads "Kervan" even with monsters in
    // it. The server's own name is used only when none of the three tests hits.
    if (is_trader(role, lower)) {
        kind = SourceText(QStringLiteral("Kervan"));
        icon = QStringLiteral("🐪");
    } else if (is_activity(role, lower)) {
        kind = SourceText(QStringLiteral("Activity"));
        icon = QStringLiteral("🏆");
    } else if (has_monsters(rec)) {
        kind = SourceText(QStringLiteral("Mob"));
        icon = QStringLiteral("👾");
    } else if (!has_name) {
        kind = SourceText(QStringLiteral("Kanal"));
    } else if (const QString clean = text::shown_line(QString(name).remove(QStringLiteral("Spot")).trimmed());
               !clean.isEmpty()) {
        kind = plain(clean);  // the server's name, one plain line of a name's bound
    }
    return SourceText(QStringLiteral("CH {1}: {2} ({3}/{4}) {5}"),
                      {plain(QString::number(cid)), kind,
                       plain(QString::number(channel_int_member(rec, "population", 0))),
                       plain(QString::number(channel_int_member(rec, "hardCap", 400))), plain(icon)});
}

ChannelItems channel_items(const bj::array& channels) {
    ChannelItems out;
    qint64 idx = 0;
    for (const bj::value& e : channels) {
        // Advanced before anything is passed over, so every element uses up a position: in [5, {}]
        // the record takes channel number 2.
        const qint64 position = ++idx;
        const bj::object* rec = e.if_object();
        if (!rec) continue;
        const bj::value* id = json::get(*rec, "id");
        qint64 cid = position;
        if (id) {
            const auto n = channel_id_of(id);
            if (!n) {
                // A text id is listed without quotes, any other kind as its compact JSON, so the
                // log line shows what was sent.
                out.skipped_ids.push_back(text::plain_line(QString::fromStdString(
                    id->is_string() ? std::string(id->get_string()) : json::dump_compact(*id))));
                continue;
            }
            cid = *n;
        }
        out.items.push_back({cid, channel_item_shown(*rec, cid)});
    }
    return out;
}

SourceText skipped_channels_line(const QStringList& skipped_ids) {
    if (skipped_ids.isEmpty()) return {};
    return SourceText(QStringLiteral("[!] Kanal kaydı atlandı (geçersiz kimlik): {1}"),
                      {plain(skipped_ids.join(QStringLiteral(", ")))});
}

// Wider than is_trader: a name holding "trade" or "kervan" matches too. A match with an unreadable
// id does not end the search, but a match without an id ends it with 2.
qint64 trader_channel_id(const bj::array& channels) {
    for (const bj::value& e : channels) {
        const bj::object* rec = e.if_object();
        if (!rec) continue;
        const QString role = channel_role(*rec);
        const QString name = channel_text_member(*rec, "name").trimmed().toLower();
        if (!(role == u"trader" || name.contains(u"trader") || name.contains(u"trade") || name.contains(u"kervan")))
            continue;
        const bj::value* id = json::get(*rec, "id");
        if (!id) return 2;
        if (auto n = channel_id_of(id)) return *n;
    }
    return 2;
}

SourceText channel_role_shown(const bj::array& channels, qint64 cid) {
    for (const bj::value& e : channels) {
        const bj::object* rec = e.if_object();
        if (!rec) continue;
        // A missing, null, empty or unreadable id counts as 0.
        if (channel_id_of(json::get(*rec, "id")).value_or(0) != cid) continue;
        const QString role = channel_role(*rec);
        const QString name = channel_text_member(*rec, "name").trimmed();
        const QString lower = name.toLower();
        if (is_trader(role, lower)) return SourceText(QStringLiteral("Trader / Kervan"));
        if (is_activity(role, lower)) return SourceText(QStringLiteral("Activity"));
        if (has_monsters(*rec)) return SourceText(QStringLiteral("Mob"));
        // "Spot" is not stripped here as it is in the combo, so "Spot 3" is shown whole.
        return name.isEmpty() ? SourceText(QStringLiteral("Şehir")) : as_given(text::shown_line(name));
    }
    // No record has this id, as with an empty list, so the number alone decides.
    if (cid == 2) return SourceText(QStringLiteral("Trader / Kervan"));
    if (cid == 1) return SourceText(QStringLiteral("Activity"));
    return SourceText(QStringLiteral("Mob"));
}

QString channel_role_label(const bj::array& channels, qint64 cid) { return channel_role_shown(channels, cid).turkish(); }

SourceText channel_status_shown(const bj::array& channels, qint64 cid) {
    return SourceText(QStringLiteral("CH {1} ({2})"), {plain(QString::number(cid)), channel_role_shown(channels, cid)});
}


// Switches on the stored type because QVariant's own conversion is too generous: it would turn
// true into 1 and round 2.6 to 3.
std::optional<qint64> switch_target_channel(const QVariant& target) {
    std::optional<qint64> n;
    switch (target.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort: n = target.toLongLong(); break;
    case QMetaType::ULongLong:
        if (target.toULongLong() <= quint64(INT64_MAX)) n = qint64(target.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: n = whole(target.toDouble()); break;
    case QMetaType::QString: n = integer_text(target.toString().toStdString()); break;
    default: break;  // a flag, a list, nothing
    }
    // Zero and negative numbers are refused only at this point; channel_id_of lets them through
    // when they come from a record.
    if (!n || *n <= 0) return std::nullopt;
    return n;
}

QString character_record_id(const bj::value& record) {
    const bj::object* rec = record.if_object();
    if (!rec) return {};
    const bj::value* v = json::first_non_empty(*rec, {"id", "charId"});
    if (!v) return {};
    // A numeric id becomes its JSON text, so 42 and "42" give the same result.
    return QString::fromStdString(v->is_string() ? std::string(v->get_string()) : json::dump_compact(*v));
}

int ReconnectTimings::delay_ms(int attempts_so_far) const {
    // Besides giving no wait, this keeps the clamp below valid: with no entries its upper bound
    // would be -1, under its lower one.
    if (delays_ms.empty()) return 0;
    // With the default waits, 0 attempts so far give 4000 ms, 2 give 15000, and 3 or more stay at
    // 30000.
    const int i = std::clamp(attempts_so_far, 0, int(delays_ms.size()) - 1);
    return delays_ms[std::size_t(i)];
}

SourceText reconnect_wait_line(const SourceText& reason, int delay_ms, int attempt) {
    // Whole seconds, rounded down: 8000 ms shows as 8 and 1500 ms as 1.
    const PlainArg wait = plain(QString::number(delay_ms / 1000));
    const PlainArg count = plain(QString::number(attempt));
    if (reason.is_empty())
        return SourceText(QStringLiteral("[🔄 Oto Bağlan] {1} saniye içinde otomatik yeniden bağlanılıyor (Deneme #{2})..."),
                          {wait, count});
    return SourceText(QStringLiteral("[🔄 Oto Bağlan] {1} — {2} saniye içinde otomatik yeniden bağlanılıyor (Deneme #{3})..."),
                      {reason, wait, count});
}

}  // namespace orvex
