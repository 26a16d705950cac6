#include "manager/bot_profile.h"

#include "core/crypto.h"
#include "core/json/json_read.h"

namespace orvex {

namespace bj = boost::json;

namespace {

bj::string to_json(const QString& s) {
    const QByteArray u = s.toUtf8();
    return bj::string(u.constData(), std::size_t(u.size()));
}

QString from_json(const bj::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A text field: its string, else nothing (a value of another kind).
const bj::string* text_at(const bj::object& obj, std::string_view key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->value().is_string() ? &it->value().get_string() : nullptr;
}

}  // namespace

BotProfile BotProfile::make(const QString& name, const QString& user, const QString& pass) {
    BotProfile p;
    p.name = name;
    p.vavuvo_user = user;
    p.vavuvo_pass = pass;
    p.ensure_identity();
    return p;
}

void BotProfile::ensure_identity() {
    if (uid.isEmpty()) uid = new_profile_uid();
}

bj::object BotProfile::to_stored() const {
    bj::object o;
    o.reserve(11);
    o.emplace("name", to_json(name));
    o.emplace("vavuvo_user", to_json(vavuvo_user));
    o.emplace("vavuvo_pass", to_json(vavuvo_pass));
    o.emplace("char_name", to_json(char_name));
    o.emplace("group", to_json(group));
    o.emplace("auto_login", auto_login);
    o.emplace("auto_start", auto_start);
    o.emplace("auto_restart", auto_restart);
    o.emplace("start_minimized", start_minimized);
    o.emplace("note", to_json(note));
    o.emplace("uid", to_json(uid));
    return o;
}

BotProfile::Stored BotProfile::from_stored(const bj::object& obj) {
    Stored out;
    BotProfile p;
    struct Required {
        const char* key;
        QString BotProfile::*field;
    };
    for (const Required& r : {Required{"name", &BotProfile::name}, Required{"vavuvo_user", &BotProfile::vavuvo_user},
                              Required{"vavuvo_pass", &BotProfile::vavuvo_pass}}) {
        const bj::string* s = text_at(obj, r.key);
        if (!s) {
            out.missing_key = QString::fromLatin1(r.key);
            return out;
        }
        p.*(r.field) = from_json(*s);
    }
    // Optional texts of another kind take their default; switches of
    // another kind their truth value.
    for (const auto& [key, field] : {std::pair{"char_name", &BotProfile::char_name},
                                     std::pair{"group", &BotProfile::group}, std::pair{"note", &BotProfile::note}})
        if (const bj::string* s = text_at(obj, key)) p.*field = from_json(*s);
    for (const auto& [key, field] :
         {std::pair{"auto_login", &BotProfile::auto_login}, std::pair{"auto_start", &BotProfile::auto_start},
          std::pair{"auto_restart", &BotProfile::auto_restart},
          std::pair{"start_minimized", &BotProfile::start_minimized}}) {
        const auto it = obj.find(key);
        if (it != obj.end()) p.*field = json::truthy(&it->value());
    }
    if (const bj::string* s = text_at(obj, "uid")) p.uid = from_json(*s);
    if (!is_safe_uid(p.uid)) {
        p.uid = new_profile_uid();
        out.uid_assigned = true;
    }
    out.profile = std::move(p);
    return out;
}

QString BotProfile::account_key() const { return vavuvo_user.trimmed().toCaseFolded(); }

QString new_profile_uid() { return crypto::random_hex(5); }

bool is_safe_uid(QStringView uid) {
    if (uid.isEmpty() || uid.size() > 64) return false;
    for (QChar c : uid) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
                        u == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace orvex
