// Vitals, stats and progress: "vitals.update", "state.delta",
// "stats.update", "progress.levelUp", "progress.update", "progress.gainFx".

#include "core/json/json_read.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/world/world_ops.h"

namespace orvex {

namespace bj = boost::json;
using dispatch::int_of;

namespace {

// Applies vitals, stats and progress messages to the client's shared stats, one handler per type,
// and ignores data that is not an object. Handlers that change stats here also call the stats
// callback, while the delta message is left to the world parser and the gain effect only removes
// an object. Order matters around the automatic checks: vitals reach the callback before the
// potion check, whereas stat points are checked before the callback.
void vitals_update(VavUvoWsClient& c, const bj::object& d) {
    // Read before the new HP is reported; afterwards the fall to 0 could no longer be seen.
    const qint64 previous_hp = c.stats.current_hp;
    const bj::value* hp = json::get(d, "hp");
    const bj::value* mp = json::get(d, "mp");
    std::optional<qint64> new_hp;
    // Goes through a local because HP must be set by report_hp. When HP is absent, null or
    // unreadable, new_hp stays empty, so a message with only MP cannot record a death.
    if (qint64 v = 0; dispatch::store_int(c, v, hp, "vitals.update.hp")) {
        c.stats.report_hp(v);
        new_hp = v;
    }
    dispatch::store_int(c, c.stats.current_mp, mp, "vitals.update.mp");
    dispatch::fire_stats(c);
    // A death is recorded once, when HP falls from above 0 to 0 or below.
    if (new_hp && *new_hp <= 0 && previous_hp > 0) {
        // A drop from 120 to 0 gets here; a report of 0 when HP was already 0 does not.
        WorldContext ctx = c.world_context();
        world::record_player_death(ctx);
    }
    c._check_auto_pot();
}

void stats_update(VavUvoWsClient& c, const bj::object& d) {
    const bj::value* derived = json::get(d, "derived");
    const bj::value* base = json::get(d, "base");
    const bj::object* base_obj = json::as_object(base);
    const bj::value* unspent = json::first_present(d, {"unspent", "statPoints", "free_points", "pts"});
    // The top-level count wins; the one inside "base" is used only when that is missing or null.
    if ((!unspent || unspent->is_null()) && base_obj)
        unspent = json::first_present(*base_obj, {"unspent", "statPoints", "free_points"});
    // An unreadable count alone keeps the old one.
    if (unspent && !unspent->is_null())
        if (const auto n = json::try_int(unspent)) c.stats.stat_points = dispatch::clamp_int<int>(*n);
    if (base_obj && !base_obj->empty()) {
        // Unlike the point count above, a value that does not convert throws, which skips the
        // derived stats, the check and the callback.
        if (const bj::value* v = json::get(*base_obj, "str")) c.stats.str_stat = int_of<int>(*v);
        if (const bj::value* v = json::get(*base_obj, "int")) c.stats.int_stat = int_of<int>(*v);
    }
    if (const bj::object* der = json::as_object(derived); der && !der->empty()) {
        WorldContext ctx = c.world_context();
        world::apply_derived_stats(ctx, *der);
    }
    // Runs once the points and stats are in place, so it works from the new values.
    c._check_auto_stat();
    dispatch::fire_stats(c);
}

// A stated level is stored, and an unreadable one keeps the old level though the log still quotes
// it. Without a level the count goes up by one.
void level_up(VavUvoWsClient& c, const bj::object& d) {
    const bj::value* level = json::get(d, "level");
    QString level_text;
    if (level) {
        dispatch::store_int(c, c.stats.level, level, "progress.levelUp.level");
        level_text = dispatch::plain(level, "None");
    } else {
        c.stats.level = dispatch::clamp_int<int>(std::int64_t(c.stats.level) + 1);
        level_text = QString::number(c.stats.level);
    }
    if (const bj::value* points = json::first_present_not_null(d, {"statPoints", "unspent"}))
        c.stats.stat_points = int_of<int>(*points);
    else
        c.stats.stat_points = dispatch::clamp_int<int>(std::int64_t(c.stats.stat_points) + 3);
    c.log(SourceText(QStringLiteral("[★] TEBRİKLER! Seviye Atlandı: Lv.{1}! (Stat Puanı: {2})"),
                     {orvex::plain(level_text), orvex::plain(QString::number(c.stats.stat_points))}));
    c._check_auto_stat();
    dispatch::fire_stats(c);
}

// Absent fields keep their value. Fields are written in turn, so a bad "xpToNext" throws with the
// new "xp" already stored and the callback not called.
void progress_update(VavUvoWsClient& c, const bj::object& d) {
    if (const bj::value* v = json::get(d, "xp")) c.stats.exp = int_of<qint64>(*v);
    if (const bj::value* v = json::get(d, "xpToNext")) c.stats.max_exp = int_of<qint64>(*v);
    if (const bj::value* v = json::get(d, "sp")) c.stats.sp = int_of<qint64>(*v);
    dispatch::fire_stats(c);
}

// The source of the gain is treated as gone and forgotten; no experience is added here.
void gain_fx(VavUvoWsClient& c, const bj::object& d) {
    const bj::value* source = json::get(d, "sourceId");
    if (!source || source->is_null()) return;
    dispatch::forget_object(c, source);
}

}  // namespace

void VavUvoWsClient::dispatch_vitals(std::string_view t, const Json& d) {
    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;
    if (t == "vitals.update") return vitals_update(*this, *data);
    if (t == "state.delta") {
        WorldContext ctx = world_context();
        world::parse_state_delta(ctx, *data);
        return;
    }
    if (t == "stats.update") return stats_update(*this, *data);
    if (t == "progress.levelUp") return level_up(*this, *data);
    if (t == "progress.update") return progress_update(*this, *data);
    if (t == "progress.gainFx") return gain_fx(*this, *data);
}

}  // namespace orvex
