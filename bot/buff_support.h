#pragma once

// Small readers the buff step's stages share: a skill's reference record,
// its text fields, the weapon-fit rule and a party member's hit points.
// Pure functions of their arguments; interface thread (GAME_DATA is read
// there).

#include <QString>
#include <QStringView>
#include <algorithm>
#include <boost/json.hpp>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex::buffs {

// The skill's record, or an empty one when the game data does not know it.
inline const boost::json::object& skill_record(const QString& gid) {
    static const boost::json::object none;
    const QByteArray id = gid.toUtf8();
    const boost::json::object* rec = GAME_DATA().get_skill(std::string_view(id.constData(), std::size_t(id.size())));
    return rec ? *rec : none;
}

// A text field of a skill record, lower-cased and trimmed; a value that is
// not text counts as empty text.
inline QString lower_text(const boost::json::object& rec, std::string_view key) {
    const boost::json::value* v = json::get(rec, key);
    const boost::json::string* s = v ? v->if_string() : nullptr;
    return s ? to_qstring(std::string_view(s->data(), s->size())).trimmed().toLower() : QString();
}

// The record's display name, else the skill id.
inline QString display_name(const boost::json::object& rec, const QString& gid) {
    const boost::json::value* v = json::get(rec, "name");
    const boost::json::string* s = v ? v->if_string() : nullptr;
    if (s && !s->empty()) return to_qstring(std::string_view(s->data(), s->size()));
    return gid;
}

// A worn weapon type fits a required one when it equals one of the
// required type's non-empty "|" pieces, each trimmed. An empty worn type
// fits nothing.
inline bool weapon_fits(const QString& worn, const QString& required) {
    if (worn.isEmpty()) return false;
    for (QStringView piece : QStringView(required).split(u'|')) {
        const QStringView p = piece.trimmed();
        if (!p.isEmpty() && p == worn) return true;
    }
    return false;
}

// A number of a member record when it is one (and finite); anything else,
// numeric text included, is unknown.
inline std::optional<double> member_number(const boost::json::object& rec, std::string_view key) {
    const boost::json::value* v = json::get(rec, key);
    if (!v || !v->is_number()) return std::nullopt;
    const auto n = json::try_float(v);
    if (n && std::isfinite(*n)) return n;
    return std::nullopt;
}

// A party member's hit points in percent, hp / max(1, maxHp) * 100, when
// the value is a record whose "maxHp" is a number other than zero and whose
// "hp" is a number; unknown otherwise.
inline std::optional<double> member_hp_percent(const boost::json::value& member) {
    const boost::json::object* rec = member.if_object();
    if (!rec) return std::nullopt;
    const auto max_hp = member_number(*rec, "maxHp");
    const auto hp = member_number(*rec, "hp");
    if (!max_hp || *max_hp == 0.0 || !hp) return std::nullopt;
    return *hp / std::max(1.0, *max_hp) * 100.0;
}

}  // namespace orvex::buffs
