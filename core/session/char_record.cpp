#include "core/session/char_record.h"

#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex::session {

namespace bj = boost::json;

namespace {

QString text(const bj::value* v, std::string_view dflt = {}) { return to_qstring(json::text_of(v, dflt)); }

QString first_text(const bj::object& rec, std::initializer_list<std::string_view> keys) {
    return text(json::first_non_empty(rec, keys));
}

}  // namespace

CharacterRecord read_character_record(const bj::object& rec) {
    CharacterRecord r;
    const bj::value* id = json::first_non_empty(rec, {"id", "charId"});
    r.id = id ? text(id) : QStringLiteral("None");

    const bj::value* name = json::get(rec, "name");
    r.has_name = name && !name->is_null();
    r.name = text(name, UNKNOWN_CHAR_NAME);

    const bj::value* level = json::get(rec, "level");
    r.level_text = text(level, "1");
    r.level = level ? json::try_int(level) : std::optional<std::int64_t>(1);

    r.class_name = first_text(rec, {"className", "class"});
    r.race_words = first_text(rec, {"race", "country", "style", "className"}).toLower();
    r.gender_words = first_text(rec, {"gender", "sex", "style"}).toLower();
    r.preset = first_text(rec, {"style", "preset", "model"}).trimmed();

    if (const bj::value* ref = json::first_non_empty(rec, {"refObjId", "ref_obj_id"})) {
        if (const auto n = json::try_int(ref)) {
            r.ref_obj_id = *n;
        } else {
            r.ref_obj_id_unreadable = true;
        }
    }

    const bj::value* job = json::get(rec, "job");
    r.job_active = json::truthy(json::get(rec, "jobActive")) || json::truthy(json::get(rec, "jobOn")) ||
                   (job && job->is_object() && json::truthy(json::get(*job, "active")));
    return r;
}

QString race_from_words(const QString& race_words) {
    const QString w = race_words.toLower();
    return w.contains(QLatin1String("eu")) ? QStringLiteral("European") : QStringLiteral("Chinese");
}

QString gender_from_words(const QString& gender_words, const QString& current) {
    const QString w = gender_words.toLower();
    if (w.contains(QLatin1String("woman")) || w.contains(QLatin1String("female")) ||
        w.contains(QStringLiteral("kadın")))
        return QStringLiteral("Kadın");
    if (w.contains(QLatin1String("man")) || w.contains(QLatin1String("male")) || w.contains(QLatin1String("erkek")))
        return QStringLiteral("Erkek");
    return current;
}

const bj::value* known_skills_of(const bj::object& rec) { return json::first_non_empty(rec, {"knownSkills", "skills"}); }

const bj::value* masteries_of(const bj::object& rec) {
    const bj::value* m = json::get(rec, "masteries");
    return json::is_empty(m) ? nullptr : m;
}

QString match_key(const bj::object& rec) {
    const bj::value* name = json::get(rec, "name");
    return name && !name->is_null() ? text(name).trimmed().toLower() : QString();
}

bj::array object_records(const bj::array& list, int* skipped) {
    bj::array out;
    int bad = 0;
    for (const bj::value& v : list) {
        if (v.is_object()) {
            out.push_back(v);
        } else {
            ++bad;
        }
    }
    if (skipped) *skipped = bad;
    return out;
}

}  // namespace orvex::session
