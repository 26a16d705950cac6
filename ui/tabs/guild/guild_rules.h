#pragma once

// The guild panel's shared vocabulary, free of widgets: the permission
// bits with their labels, the ranks with their labels and sort weights,
// the texts of the log's action keys, the naming rule of a new guild and
// the formatters of permission masks and server points in time. Every page
// of the panel uses these and nothing of its own. Any thread (no state).

#include <QString>
#include <QStringView>
#include <array>
#include <map>
#include <utility>

#include <boost/json/value.hpp>

#include "core/i18n/source_text.h"

namespace orvex::guild {

// Bits of a member's permission mask ("myPerms", a member's "perms").
inline constexpr int PERM_INVITE = 1;  // also answers applications and sets recruiting
inline constexpr int PERM_KICK = 2;
inline constexpr int PERM_BANK_WITHDRAW = 4;
inline constexpr int PERM_NOTICE = 8;
inline constexpr int PERM_PROMOTE = 16;
// The bits the panel knows; higher bits are the server's own.
inline constexpr int KNOWN_PERMS = 31;

struct PermDef {
    int bit;
    QStringView label;  // the check box text
};
// One check box per entry, in this order.
inline constexpr std::array<PermDef, 5> PERM_DEFS{{{PERM_INVITE, u"Davet Et"},
                                                   {PERM_KICK, u"Üye At"},
                                                   {PERM_BANK_WITHDRAW, u"Depo Çekim"},
                                                   {PERM_NOTICE, u"Duyuru Düzenle"},
                                                   {PERM_PROMOTE, u"Rütbe/Terfi"}}};

// The rank keys from lowest to highest; a promotion moves one place up.
inline constexpr std::array<QStringView, 4> RANK_ORDER{{u"recruit", u"member", u"officer", u"master"}};
// Rank key to its label (emoji and the English word kept).
extern const std::map<QString, QString> RANK_LABELS_TR;
// Rank key to its sort weight: the master first, recruits last.
extern const std::map<QString, int> RANK_SORT_WEIGHT;
// The log's action key to its text (15 entries).
extern const std::map<QString, QString> LOG_ACTION_TR;

// The naming rule of a new guild, on the trimmed name: 3 to 16 code
// points, an ASCII letter first, then ASCII letters, digits and spaces.
// (true, "") or (false, the message to show).
std::pair<bool, QString> validate_guild_name(const QString& raw_name);

// "Tüm Yetkiler" for the master; else the badges of the known bits joined
// by " · ", or "—" when none is set.
QString format_perms_badges(qint64 perms, bool is_master = false);

// A server point in time (seconds, or milliseconds above 1e12; a number
// or numeric text) as local "dd.MM.yyyy HH:mm"; "-" for 0, a negative
// value, an empty text or no value; the input's own text when it is no
// point in time.
QString format_timestamp(const boost::json::value* ts_val);

// The time left until a server point in time (same forms) from `now_secs`
// (Unix seconds) in whole seconds, as units::duration ("23 sa 5 dk",
// "59 sn"); empty when none is left or the input is no number.
SourceText format_remaining_penalty(const boost::json::value* until_val, double now_secs);
SourceText format_remaining_penalty(double until, double now_secs);

// A guild refusal's key ("err.guild.cannot_apply") in the page's words,
// "❌ Lonca: ..."; a key it does not know reads as the server's refusal of
// the guild request (never the key itself).
SourceText guild_refusal_text(const QString& key);

// A server point in time as Unix seconds: a number or numeric text,
// milliseconds above 1e12 (exactly 1e12 is seconds); 0 for anything else.
double epoch_secs(const boost::json::value* v);
double epoch_secs(double v);

}  // namespace orvex::guild
