// Movement and HP of the character and the objects around it:
// "entity.move", "entity.stop", "entity.teleport", "return.begin",
// "return.end", "entity.hp".

#include <cmath>
#include <optional>

#include "core/i18n/units.h"
#include "core/json/json_members.h"
#include "core/json/json_read.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/world/world_ops.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The same for a coordinate: one beyond the world bound fails like an
// unreadable one, so the message changes nothing.
double coordinate_at(const bj::object& d, std::initializer_list<std::string_view> keys, double dflt) {
    const bj::value* v = json::first_present(d, keys);
    return v ? to_coordinate(*v) : dflt;
}

// The longest town-return cast the engine waits for, in seconds (a real
// one takes a few).
constexpr double kMaxReturnCast = 60.0;
// The cast time taken when the server announces none that can be used.
constexpr double kDefaultReturnCast = 5.0;

// The player's own character, by number or by the text of its number.
bool is_own(const VavUvoWsClient& c, const bj::value* id) {
    return id && !id->is_null() && dispatch::names_id(id, c.stats.entity_id);
}

// Another object held in the table (exact key).
Entity* other_object(VavUvoWsClient& c, const bj::value* id) {
    if (!json::truthy(id)) return nullptr;
    // The exact key (a number with a whole value), not the "equals" test.
    const auto key = json::id_number(id);
    return key ? c.entities.find(*key) : nullptr;
}

// The float of a group's first present member (null included, which
// fails), or `dflt` when none is present.
double float_at(const json::MemberIndex::Members& m, std::size_t group, double dflt) {
    const bj::value* v = m.first_present(group);
    return v ? json::to_float(*v) : dflt;
}
double coordinate_at(const json::MemberIndex::Members& m, std::size_t group, double dflt) {
    const bj::value* v = m.first_present(group);
    return v ? to_coordinate(*v) : dflt;
}

// The fields of a move, read in one pass: moves are most of the traffic.
enum MoveField : std::size_t { mId, mFromX, mFromZ, mToX, mToZ, mSpeed };
constexpr std::string_view kMoveId[] = {"id"};
constexpr std::string_view kMoveFromX[] = {"fx", "px", "x"};
constexpr std::string_view kMoveFromZ[] = {"fz", "pz", "z"};
constexpr std::string_view kMoveToX[] = {"tx", "px", "x"};
constexpr std::string_view kMoveToZ[] = {"tz", "pz", "z"};
constexpr std::string_view kMoveSpeed[] = {"speed"};

void entity_move(VavUvoWsClient& c, const bj::object& d) {
    static const json::MemberIndex fields{kMoveId, kMoveFromX, kMoveFromZ, kMoveToX, kMoveToZ, kMoveSpeed};
    const auto m = fields.collect(d);
    const bj::value* id = m.first_present(mId);
    const Vector3& pos = c.stats.position;
    const double fx = coordinate_at(m, mFromX, pos.x);
    const double fz = coordinate_at(m, mFromZ, pos.z);
    const double tx = coordinate_at(m, mToX, fx);
    const double tz = coordinate_at(m, mToZ, fz);
    const double speed = float_at(m, mSpeed, 7.5);
    const double now = c.now();
    const Motion reported{.fx = fx, .fz = fz, .tx = tx, .tz = tz, .speed = speed, .t0 = now};

    if (is_own(c, id)) {
        auto& s = c.stats;
        if (speed > 0.1) s.move_speed = speed;
        const double drift = std::hypot(fx - s.position.x, fz - s.position.z);
        Motion chosen = reported;
        if (drift >= 1.5 || !s.motion) {
            s.position.x = fx;
            s.position.z = fz;
        } else {
            // Bend the shown move toward the server's target instead of
            // jumping back to the server's start.
            chosen = Motion{.fx = s.position.x, .fz = s.position.z, .tx = tx, .tz = tz, .speed = speed, .t0 = now};
        }
        s.motion = chosen;
        c._move_click_answered = true;
        if (tx != fx || tz != fz) s.heading_deg = chosen.heading_deg();
        if (c.on_motion_started) c.on_motion_started();
        dispatch::fire_stats(c);
        return;
    }
    if (Entity* e = other_object(c, id)) {
        e->position.x = fx;
        e->position.z = fz;
        e->motion = reported;
        if (c.on_motion_started) c.on_motion_started();
        dispatch::fire_entities(c);
    }
}

// "entity.stop" and "entity.teleport": a new position, no move.
void entity_place(VavUvoWsClient& c, const bj::object& d, bool teleport) {
    const bj::value* id = json::get(d, "id");
    const Vector3& pos = c.stats.position;
    const double x = coordinate_at(d, {"x", "px"}, pos.x);
    const double z = coordinate_at(d, {"z", "pz"}, pos.z);
    const double y = coordinate_at(d, {"y", "py"}, pos.y);

    if (is_own(c, id)) {
        c.stats.motion.reset();
        c.stats.position = Vector3{x, y, z};
        ++c._own_placings;
        c._move_click_answered = true;
        dispatch::fire_stats(c);
        if (teleport && !json::truthy(json::get(d, "blink"))) {
            c._return_channel_until = 0.0;
            c._teleported_flag = true;
            if (c.on_teleport_arrived) c.on_teleport_arrived();
        }
        return;
    }
    if (Entity* e = other_object(c, id)) {
        e->motion.reset();
        e->position = Vector3{x, y, z};
        dispatch::fire_entities(c);
    }
}

void entity_hp(VavUvoWsClient& c, const bj::object& d) {
    const bj::value* id = json::get(d, "id");
    const bj::value* hp = json::get(d, "hp");
    if (!hp || hp->is_null()) return;
    auto& s = c.stats;
    if (world::matches_plain(id, s.entity_id)) {
        if (qint64 v = 0; dispatch::store_int(c, v, hp, "entity.hp.hp")) s.report_hp(v);
        dispatch::fire_stats(c);
        return;
    }
    if (s.mount_entity_id != 0 && world::matches_plain(id, s.mount_entity_id)) {
        s.mount_hp = std::max<qint64>(0, dispatch::int_of<qint64>(*hp));
        if (const bj::value* mx = json::get(d, "maxHp"); json::truthy(mx)) s.mount_max_hp = dispatch::int_of<qint64>(*mx);
        dispatch::fire_stats(c);
        return;
    }
    if (Entity* e = other_object(c, id)) {
        dispatch::store_int(c, e->hp, hp, "entity.hp.hp");
        dispatch::fire_entities(c);
    }
}

}  // namespace

void VavUvoWsClient::dispatch_motion(std::string_view t, const Json& d) {
    if (t == "return.begin") {
        // An announced time that reads as no time (absent, unreadable, not
        // finite, zero or below) is the usual cast of a few seconds: the
        // return still happens, so the engine must still wait for it.
        const bj::object* data = dispatch::as_obj(d);
        const std::optional<double> ms =
            data ? json::try_float(json::first_present(*data, {"durationMs"})) : std::nullopt;
        double cast = ms && std::isfinite(*ms) && *ms > 0.0 ? *ms / 1000.0 : kDefaultReturnCast;
        if (cast > kMaxReturnCast) {
            // Only protection runs during the cast: an absurd announced
            // time must not hold the engine for good.
            log(SourceText(QStringLiteral("[!] Sunucunun bildirdiği ışınlanma süresi çok uzun: {1}; {2} olarak alındı."),
                           {units::seconds(cast), units::seconds(kMaxReturnCast)}));
            cast = kMaxReturnCast;
        }
        _return_channel_until = now() + cast + 0.4;
        log(SourceText(QStringLiteral("[⚡] Işınlanma başladı ({1})..."), {units::seconds(cast)}));
        return;
    }
    if (t == "return.end") {
        _return_channel_until = 0.0;
        log(QStringLiteral("[+] Işınlanma büyüsü tamamlandı."));
        return;
    }
    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;
    if (t == "entity.move") return entity_move(*this, *data);
    if (t == "entity.stop") return entity_place(*this, *data, false);
    if (t == "entity.teleport") return entity_place(*this, *data, true);
    if (t == "entity.hp") return entity_hp(*this, *data);
}

}  // namespace orvex
