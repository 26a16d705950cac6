// Skills, masteries, skill timings, teleport points and the carrier.

#include "core/json/json_read.h"
#include "core/client/dispatch/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Routes skill-related messages by type. Timings, teleport points and carrier state are kept on
// the client as sent, while every other type falls through to the skill and mastery reader. That
// reader drops a record naming another owner, then takes skill points, whole lists and a single
// raised skill or mastery from the same record, and ends with the stats callback. Data that is not
// an object is ignored.
void skills_and_masteries(VavUvoWsClient& c, const bj::object& d) {
    if (dispatch::names_other_owner(c, json::first_not_null(d, {"id", "entityId", "targetId"}))) return;

    // A value that does not convert throws here, so nothing further in the message is applied.
    if (const bj::value* sp = json::first_present_not_null(d, {"sp", "skillPoints"}))
        c.stats.sp = dispatch::int_of<qint64>(*sp);

    if (const bj::value* known = json::first_non_empty(d, {"knownSkills", "skills", "known"});
        !json::is_empty(known))
        c._ingest_skills(*known);
    if (const bj::value* m = json::get(d, "masteries"); !json::is_empty(m)) c._ingest_masteries(*m);

    const bj::value* skill = json::first_non_empty(d, {"skill", "skillId", "groupId", "gid"});
    const bj::value* mastery = json::first_non_empty(d, {"mastery", "masteryId", "mid"});
    static const bj::value kOne = 1;
    const bj::value* level = json::first_present(d, {"level", "l"});
    // A raise without a level counts as level 1.
    if (!level) level = &kOne;

    if (!json::is_empty(skill)) {
        const int lv = dispatch::int_of<int>(*level);
        const QString key = qtext_of(skill);
        // Wrapped as a one-entry map, such as {"12": 3}, so a single raise takes the same path as
        // a full list.
        bj::object one;
        one[std::string_view(to_json_string(key))] = lv;
        c._ingest_skills(bj::value(std::move(one)));
        c.log(SourceText(QStringLiteral("[★] Beceri Öğrenildi/Yükseltildi: {1} (Seviye {2})"),
                         {orvex::plain(text::plain_line(key)), orvex::plain(dispatch::plain(level, "None"))}));
    }
    if (!json::is_empty(mastery)) {
        const int lv = dispatch::int_of<int>(*level);
        const QString name = qtext_of(mastery);
        bj::object one;
        // The key is lower-cased, while the log line keeps the spelling sent: "Fire" is passed on
        // as "fire".
        one[std::string_view(to_json_string(name.toLower()))] = lv;
        c._ingest_masteries(bj::value(std::move(one)));
        c.log(SourceText(QStringLiteral("[★] Ustalık (Mastery) Yükseltildi: {1} -> Lv.{2}"),
                         {orvex::plain(text::plain_line(name)), orvex::plain(dispatch::plain(level, "None"))}));
    }
    dispatch::fire_stats(c);
}

}  // namespace

void VavUvoWsClient::dispatch_skills(std::string_view t, const Json& d) {
    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;
    if (t == "skill.timing") {
        const bj::value* groups = json::get(*data, "groups");
        if (!groups) return;  // the default, an empty map, adds nothing
        // Merged key by key: a group sent again is overwritten, and groups not named keep their
        // timing.
        if (const bj::object* g = json::as_object(groups))
            for (const auto& kv : *g) skill_timings[kv.key()] = kv.value();
        return;
    }
    if (t == "teleport.points" || t == "teleport.presets" || t == "teleport.bar") {
        const bj::value* points = json::get(*data, "points");
        // Missing points empty the list; a value that is not an array leaves the old one.
        if (!points)
            teleport_points = bj::array();
        else if (const bj::array* list = json::as_array(points))
            teleport_points = *list;
        return;
    }
    if (t == "carrier.state" || t == "carrier.update" || t == "carrier.slots") {
        carrier_state = *data;
        return;
    }
    skills_and_masteries(*this, *data);
}

}  // namespace orvex
