#include "ui/tabs/rankings/rankings_rules.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <vector>

#include "core/text.h"
#include "core/i18n/joined_text.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/row_cap.h"

namespace orvex::rankings {

namespace bj = boost::json;

namespace {

bool empty(const bj::value* v) { return !json::truthy(v); }

// The member, when present and not null.
const bj::value* given(const bj::object& o, std::string_view key) {
    const bj::value* v = json::get(o, key);
    return v && !v->is_null() ? v : nullptr;
}

QString lowered_trimmed_text(const bj::object& o, std::string_view first, std::string_view second) {
    const bj::value* v = json::get(o, first);
    if (empty(v)) v = json::get(o, second);
    if (empty(v)) return {};
    return text_of(v).trimmed().toLower();
}

// "-1234567" as "-1,234,567".
QString group_digits(std::string_view digits) {
    QString out;
    std::size_t start = 0;
    if (!digits.empty() && digits[0] == '-') {
        out += QLatin1Char('-');
        start = 1;
    }
    const std::size_t n = digits.size() - start;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += QLatin1Char(digits[start + i]);
    }
    return out;
}

// A finite double as the figure text: the exact whole number, or one
// decimal as fixed-point formatting rounds it.
QString format_double(double d) {
    std::array<char, 400> buf{};
    if (d == std::trunc(d)) {
        if (d == 0.0) return QStringLiteral("0");
        const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::fixed, 0);
        return group_digits(std::string_view(buf.data(), std::size_t(r.ptr - buf.data())));
    }
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::fixed, 1);
    const std::string_view s(buf.data(), std::size_t(r.ptr - buf.data()));
    const std::size_t dot = s.find('.');
    return group_digits(s.substr(0, dot)) + QString::fromLatin1(s.substr(dot).data(), qsizetype(s.size() - dot));
}

}  // namespace

std::optional<QString> empty_message(const QString& key) {
    for (const KeyTexts& k : KEY_TEXTS)
        if (key == QLatin1String(k.key)) return QString::fromUtf8(k.empty_message);
    return std::nullopt;
}

std::optional<QString> value_header(const QString& key) {
    for (const KeyTexts& k : KEY_TEXTS)
        if (key == QLatin1String(k.key)) return QString::fromUtf8(k.value_header);
    return std::nullopt;
}

bool is_shown_key(const QString& key) { return empty_message(key).has_value(); }

QString current_key(const QString& active_main, const QString& active_job) {
    if (active_main == QLatin1String("job")) return QStringLiteral("job_") + active_job;
    return active_main;
}

QString cache_key(const bj::object& payload, const QString& shown) {
    const QString rtype = lowered_trimmed_text(payload, "type", "kind");
    const QString jtype = lowered_trimmed_text(payload, "jobType", "profession");
    if (rtype == QLatin1String("job") && !jtype.isEmpty()) return QStringLiteral("job_") + jtype;
    if (rtype == QLatin1String("thief") || rtype == QLatin1String("hunter") || rtype == QLatin1String("trader"))
        return QStringLiteral("job_") + rtype;
    if (rtype == QLatin1String("rank") || rtype == QLatin1String("unique")) return QStringLiteral("unique");
    if (!rtype.isEmpty()) return rtype;
    return shown;
}

void RankingsCache::store(const QString& key, const bj::object& payload) {
    Entry e;
    e.payload.reserve(payload.size());
    for (const bj::key_value_pair& kv : payload) {
        if (kv.key() == ROWS_CUT_KEY) continue;
        const bool rows = kv.key() == "rows" || kv.key() == "board" || kv.key() == "list";
        if (rows && kv.value().is_array())
            e.payload.emplace(kv.key(), cap_rows(&kv.value().get_array()).kept);
        else
            e.payload.emplace(kv.key(), kv.value());
    }
    // The rows the client cut before, and the ones cut here.
    e.cut = rows_cut_before(payload);
    if (const bj::array* shown = payload_rows(payload)) e.cut += std::max<qint64>(0, qint64(shown->size()) - ROW_CAP);
    const std::string k = key.toStdString();
    entries_[k] = std::move(e);
    if (is_shown_key(key)) return;
    others_.erase(std::remove(others_.begin(), others_.end(), k), others_.end());
    others_.push_back(k);
    while (others_.size() > MAX_OTHER_KEYS) {
        entries_.erase(others_.front());
        others_.pop_front();
    }
}

const bj::object* RankingsCache::find(const QString& key) const {
    const auto it = entries_.find(key.toStdString());
    return it == entries_.end() ? nullptr : &it->second.payload;
}

qint64 RankingsCache::cut(const QString& key) const {
    const auto it = entries_.find(key.toStdString());
    return it == entries_.end() ? 0 : it->second.cut;
}

QString text_of(const bj::value* v) { return QString::fromStdString(json::text_of(v)); }

QString fmt_num(const bj::value* v) {
    if (const std::optional<double> d = json::try_float(v)) return format_double(*d);
    if (empty(v)) return QStringLiteral("0");
    return text::shown_line(text_of(v));  // the server's text that is no figure: one plain line of a name's bound
}

SourceText extract_value(const bj::object& row, const QString& key) {
    static constexpr std::string_view FIGURES[] = {"uniquePoints", "unique_points", "points", "pts", "score", "value"};
    const auto first_given = [&row](std::span<const std::string_view> keys) -> const bj::value* {
        for (std::string_view k : keys)
            if (const bj::value* v = given(row, k)) return v;
        return nullptr;
    };
    const auto first_contained = [&row](std::initializer_list<std::string_view> keys) -> const bj::value* {
        for (std::string_view k : keys)
            if (const bj::value* v = json::get(row, k)) return v;
        return nullptr;
    };
    if (key == QLatin1String("player")) {
        if (const bj::value* lv = given(row, "level")) {
            const bj::value* pts = first_contained({"points", "score", "value"});
            if (pts && !pts->is_null())
                return as_given(QStringLiteral("Lv.") + text::shown_line(text_of(lv)) + QStringLiteral(" (") + fmt_num(pts) +
                                QLatin1Char(')'));
            return as_given(QStringLiteral("Lv.") + text::shown_line(text_of(lv)));
        }
    } else if (key == QLatin1String("rich")) {
        static const bj::value zero(0);
        const bj::value* amount = first_contained({"amount", "value", "gold", "silk"});
        const bj::value* unit_v = json::get(row, "unit");
        const QString unit = !empty(unit_v)         ? text::shown_line(text_of(unit_v))
                             : row.contains("silk") ? QStringLiteral("Silk")
                                                    : QStringLiteral("Gold");
        const QString figure = fmt_num(amount ? amount : &zero);
        // The game's gold is named in the reader's words; another unit (the
        // server's, Silk) is written alike in every language.
        if (unit.compare(QLatin1String("Gold"), Qt::CaseInsensitive) == 0) return units::gold(figure);
        return as_given((figure + QLatin1Char(' ') + unit).trimmed());
    } else if (key == QLatin1String("unique")) {
        const bj::value* v = first_given(FIGURES);
        return SourceText(QStringLiteral("{1} Puan"), {plain(v ? fmt_num(v) : QStringLiteral("0"))});
    }
    static constexpr std::string_view OTHER[] = {"uniquePoints", "unique_points", "points", "pts",
                                                 "score",        "value",         "amount", "level"};
    if (const bj::value* v = first_given(OTHER)) return as_given(fmt_num(v));
    return as_given(QStringLiteral("0"));
}

const bj::array* payload_rows(const bj::object& payload) {
    for (std::string_view k : {"rows", "board", "list"}) {
        const bj::value* v = json::get(payload, k);
        if (!empty(v)) return v->if_array();
    }
    return nullptr;
}

QString display_name(const bj::object& row) {
    for (std::string_view k : {"name", "charName", "guildName"}) {
        const bj::value* v = json::get(row, k);
        if (!empty(v)) return text_of(v);
    }
    return QStringLiteral("?");
}

int row_rank(const bj::object& row, int idx) {
    const bj::value* v = json::get(row, "rank");
    if (!empty(v)) {
        if (const std::optional<std::int64_t> n = json::try_int(v); n && *n != 0)
            return int(std::clamp<std::int64_t>(*n, -2'000'000'000, 2'000'000'000));
    }
    return idx + 1;
}

QString rank_text(int rank) {
    switch (rank) {
    case 1: return QStringLiteral("🥇 1");
    case 2: return QStringLiteral("🥈 2");
    case 3: return QStringLiteral("🥉 3");
    default: return QStringLiteral("#") + QString::number(rank);
    }
}

SourceText detail_text(const bj::object& row, const QString& key) {
    const bool guild = key == QLatin1String("guild");
    // Server texts shown as given; only the member count carries a word.
    std::vector<SourceText::Arg> parts;
    if (key != QLatin1String("player"))
        if (const bj::value* lv = given(row, "level"))
            parts.emplace_back(plain(QStringLiteral("Lv.") + text::shown_line(text_of(lv))));
    // The race is a word of the game's where it is one, else the server's
    // words: one plain line, cut to a name's bound; the guild's name too.
    if (const bj::value* race = json::get(row, "race"); !empty(race))
        parts.emplace_back(units::race(text::shown_line(text_of(race))));
    if (const bj::value* g = json::get(row, "guildName"); !empty(g) && !guild)
        parts.emplace_back(plain(QLatin1Char('[') + text::shown_line(text_of(g)) + QLatin1Char(']')));
    if (guild)
        if (const bj::value* m = given(row, "memberCount"))
            parts.emplace_back(SourceText(QStringLiteral("{1} üye"), {plain(text::shown_line(text_of(m)))}));
    if (const bj::value* w = given(row, "wins")) {
        const bj::value* l = given(row, "losses");
        parts.emplace_back(plain(text::shown_line(text_of(w)) + QStringLiteral("W/") +
                                 (l ? text::shown_line(text_of(l)) : QStringLiteral("0")) + QLatin1Char('L')));
    }
    if (parts.empty()) return as_given(QStringLiteral("—"));
    return joined(std::move(parts), QStringLiteral(" · "));
}

const char* row_colour(bool own, int rank) {
    if (own) return "#FACC15";
    if (rank == 1) return "#FDE047";
    if (rank <= 3) return "#E2E8F0";
    return "#CBD5E1";
}

SourceText self_rank_text(const bj::object& payload, const QString& key) {
    const bj::value* me = json::get(payload, "self");
    if (empty(me)) me = json::get(payload, "me");
    const bj::object* rec = json::as_object(me);
    if (!rec) return SourceText(QStringLiteral("⭐ Senin Sıran: Listede yok"));
    const SourceText prefix = key == QLatin1String("guild") ? SourceText(QStringLiteral("🏰 Loncam"))
                                                            : SourceText(QStringLiteral("⭐ Senin Sıran"));
    const bj::value* rank = json::get(*rec, "rank");
    return SourceText(QStringLiteral("{1}: #{2}  ·  {3}"),
                      {prefix, plain(rank ? text_of(rank) : QStringLiteral("—")), extract_value(*rec, key)});
}

SourceText updated_text(const bj::object& payload, qsizetype row_count) {
    const QString n = QString::number(row_count);
    const bj::value* upd = json::get(payload, "updatedAt");
    if (upd && (upd->is_int64() || upd->is_uint64() || upd->is_double())) {
        const double t = upd->to_number<double>();
        // Seconds, or milliseconds above 1e11; the calendar's years 1-9999.
        const double secs = t > 100'000'000'000.0 ? t / 1000.0 : t;
        if (std::isfinite(secs) && secs > 0.0 && secs < 253'402'300'800.0) {
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(secs * 1000.0)));
            if (at.isValid())
                return SourceText(QStringLiteral("Son güncelleme: {1} ({2} kayıt)"),
                                  {plain(at.toString(QStringLiteral("HH:mm:ss"))), plain(n)});
        }
    }
    return SourceText(QStringLiteral("Toplam: {1} kayıt"), {plain(n)});
}

}  // namespace orvex::rankings
