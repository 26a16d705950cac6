/*
 * Turns raw guild data into the Turkish wording the panel shows, and judges a proposed guild name.
 * The fixed vocabulary sits in constant maps keyed by lower-case words, while the functions keep
 * no state between calls beyond word tables built once. Time values pass through one conversion
 * that settles seconds against milliseconds before a date or a remaining duration is worked out.
 * Input that can't be read ends in a fallback text, an empty text or zero instead of an error.
 */
#include "ui/tabs/guild/guild_rules.h"

#include <algorithm>
#include <QDateTime>
#include <QStringList>
#include <cmath>

#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex::guild {

namespace bj = boost::json;

// Lookups are exact, so a rank has to be lower-cased before it is searched here. This map and the
// two below are built at program start; an initializer of a global in another source file must not
// read them, as the order between files is not fixed.
const std::map<QString, QString> RANK_LABELS_TR = {
    {QStringLiteral("recruit"), QStringLiteral("🌱 Acemi (Recruit)")},
    {QStringLiteral("member"), QStringLiteral("🛡️ Üye (Member)")},
    {QStringLiteral("officer"), QStringLiteral("⭐ Subay (Officer)")},
    {QStringLiteral("master"), QStringLiteral("👑 Lider (Master)")},
};

// Smaller sorts first, the reverse of RANK_ORDER: "recruit" has index 0 there and weight 3 here. A
// new rank needs both to be changed together.
const std::map<QString, int> RANK_SORT_WEIGHT = {
    {QStringLiteral("recruit"), 3},
    {QStringLiteral("member"), 2},
    {QStringLiteral("officer"), 1},
    {QStringLiteral("master"), 0},
};

const std::map<QString, QString> LOG_ACTION_TR = {
    {QStringLiteral("create"), QStringLiteral("Loncayı kurdu")},
    {QStringLiteral("join"), QStringLiteral("Loncaya katıldı")},
    {QStringLiteral("leave"), QStringLiteral("Loncadan ayrıldı")},
    {QStringLiteral("kick"), QStringLiteral("Bir üyeyi attı")},
    {QStringLiteral("promote"), QStringLiteral("Üyeyi terfi ettirdi")},
    {QStringLiteral("demote"), QStringLiteral("Üyenin rütbesini düşürdü")},
    {QStringLiteral("perms"), QStringLiteral("Yetkileri güncelledi")},
    {QStringLiteral("notice"), QStringLiteral("Lonca duyurusunu güncelledi")},
    {QStringLiteral("transfer"), QStringLiteral("Liderliği devretti")},
    {QStringLiteral("level_up"), QStringLiteral("Lonca seviye atladı!")},
    {QStringLiteral("deposit_gold"), QStringLiteral("Kasaya altın yatırdı")},
    {QStringLiteral("withdraw_gold"), QStringLiteral("Kasadan altın çekti")},
    {QStringLiteral("deposit_item"), QStringLiteral("Lonca deposuna eşya koydu")},
    {QStringLiteral("withdraw_item"), QStringLiteral("Lonca deposundan eşya çekti")},
    {QStringLiteral("disband"), QStringLiteral("Loncayı dağıttı")},
};

namespace {

// Plain ranges instead of Qt's letter test, which would also accept letters such as "ş".
bool ascii_letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

std::pair<bool, QString> validate_guild_name(const QString& raw_name) {
    // QString::trimmed removes Unicode white space at both ends.
    const QList<uint> cps = raw_name.trimmed().toUcs4();
    // Counting code points makes a character outside the 16-bit range count once, not as two
    // surrogates. The length test must come first, because front() below needs a non-empty list.
    if (cps.size() < 3 || cps.size() > 16) return {false, QStringLiteral("Lonca adı 3–16 karakter olmalıdır.")};
    bool ok = ascii_letter(cps.front());
    // Blanks inside the name pass, even several in a row. Only a trimmed copy is checked, so the
    // caller's text still has its outer blanks after a success.
    for (qsizetype i = 1; ok && i < cps.size(); ++i) {
        const char32_t c = cps[i];
        ok = ascii_letter(c) || ascii_digit(c) || c == U' ';
    }
    if (!ok) return {false, QStringLiteral("Harf ile başlamalı; yalnızca harf, rakam ve boşluk içerebilir.")};
    return {true, QString()};
}

QString format_perms_badges(qint64 perms, bool is_master) {
    if (is_master) return QStringLiteral("Tüm Yetkiler");
    // Shorter words than the check box labels, paired with PERM_DEFS by index: both must keep the
    // same order and length, or badges[i] names the wrong right or reads past the end. A mask of
    // 17 (1 + 16) gives "Davet · Terfi"; 32 alone gives "—".
    static const std::array<QString, 5> badges = {QStringLiteral("Davet"), QStringLiteral("At"),
                                                  QStringLiteral("Depo"), QStringLiteral("Duyuru"),
                                                  QStringLiteral("Terfi")};
    QStringList out;
    for (std::size_t i = 0; i < PERM_DEFS.size(); ++i)
        if (perms & PERM_DEFS[i].bit) out << badges[i];
    return out.isEmpty() ? QStringLiteral("—") : out.join(QStringLiteral(" · "));
}

// For example, 1,700,000,000,000 becomes 1,700,000,000, while 1,700,000,000 stays as it is.
double epoch_secs(double v) { return v > 1e12 ? v / 1000.0 : v; }

double epoch_secs(const bj::value* v) {
    const std::optional<double> d = json::try_float(v);
    // A boolean gives 0 whatever the conversion made of it.
    if (!d || (v && v->is_bool())) return 0.0;
    return epoch_secs(*d);
}

QString format_timestamp(const bj::value* ts_val) {
    // Shared fallback for values that are no date: the value's own text, so the reader still sees
    // what was sent.
    const auto own_text = [ts_val] {
        if (!ts_val || ts_val->is_null()) return QStringLiteral("-");
        const QString t = qtext_of(ts_val);
        return t.isEmpty() ? QStringLiteral("-") : t;
    };
    const std::optional<double> d = (ts_val && !ts_val->is_bool()) ? json::try_float(ts_val) : std::nullopt;
    if (!d) return own_text();
    if (*d <= 0) return QStringLiteral("-");
    // Scaling comes before the calendar limit, so a present-day value in milliseconds is not
    // rejected as too large. 500,000,000,000 counts as seconds, exceeds the limit and is shown as
    // its own text. The limit also keeps the millisecond product well within qint64.
    const double secs = epoch_secs(*d);
    // The calendar of years 1 to 9999; beyond it there is no date to show.
    if (secs > 253402300799.0) return own_text();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(secs * 1000.0)), Qt::LocalTime);
    if (!at.isValid()) return own_text();
    return at.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

SourceText format_remaining_penalty(double until, double now_secs) {
    if (!std::isfinite(until) || until <= 0) return {};
    // The fraction is dropped after the subtraction: 60.5 seconds left reads as 60, and 0.9
    // becomes 0, which counts as none left.
    const double rem = std::trunc(epoch_secs(until) - now_secs);
    // Written as a negation so that a NaN from `now_secs` also ends here.
    if (!(rem > 0)) return {};
    return units::duration(rem);
}

// Filters out values that hold no number, then leaves the arithmetic to the overload above. A
// caller can't tell an expired time from an unreadable one, since both come back empty.
SourceText format_remaining_penalty(const bj::value* until_val, double now_secs) {
    if (!until_val || until_val->is_null() || until_val->is_bool()) return {};
    if (const bj::string* s = until_val->if_string(); s && s->empty()) return {};
    const std::optional<double> d = json::try_float(until_val);
    if (!d) return {};
    return format_remaining_penalty(*d, now_secs);
}

SourceText guild_refusal_text(const QString& key) {
    static const std::map<QString, const char*> words = {
        {QStringLiteral("err.guild.already_member"), "Zaten bir loncanın üyesisiniz."},
        {QStringLiteral("err.guild.bad_request"), "Lonca isteği geçersiz."},
        {QStringLiteral("err.guild.cannot_apply"), "Bu loncaya başvurulamıyor."},
        {QStringLiteral("err.guild.disband_members"), "Lonca, üyeleri varken dağıtılamaz."},
        {QStringLiteral("err.guild.invite_declined"), "Lonca daveti reddedildi."},
        {QStringLiteral("err.guild.master_cannot_leave"), "Lonca lideri loncadan ayrılamaz."},
        {QStringLiteral("err.guild.name_taken"), "Bu lonca adı zaten alınmış."},
        {QStringLiteral("err.guild.no_application"), "Böyle bir lonca başvurusu yok."},
        {QStringLiteral("err.guild.no_invitation"), "Bekleyen bir lonca daveti yok."},
        {QStringLiteral("err.guild.no_such_player"), "Böyle bir oyuncu bulunamadı."},
        {QStringLiteral("err.guild.not_allowed"), "Bu lonca işlemi için yetkiniz yok."},
        {QStringLiteral("err.guild.not_member"), "Bir loncanın üyesi değilsiniz."},
        {QStringLiteral("err.guild.penalty"), "Loncadan ayrıldıktan sonraki bekleme süresi henüz dolmadı."},
    };
    // The whole key must match, so an empty or unlisted one takes the general refusal.
    const auto it = words.find(key);
    const SourceText why(it != words.end() ? QString::fromUtf8(it->second)
                                           : QStringLiteral("Sunucu lonca isteğini reddetti."));
    // The reason goes in as an argument, its own source text, so the frame and the reason are not
    // merged into one sentence that no table could list.
    return SourceText(QStringLiteral("❌ Lonca: {1}"), {why});
}

}  // namespace orvex::guild
