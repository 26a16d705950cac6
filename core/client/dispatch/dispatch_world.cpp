// World entry: "batch", "hello", "auth.ok", "zone.init", "world.ready" and
// "world.activate".

#include "core/json/json_read.h"
#include "core/net/api_routes.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/world/world_ops.h"

namespace orvex {

namespace bj = boost::json;

void VavUvoWsClient::dispatch_world_entry(std::string_view t, const Json& d) {
    if (t == "batch") {
        // Each element has its own guard: one bad element skips only itself.
        if (d.is_array())
            for (const auto& m : d.get_array()) handle_message(m);
        return;
    }

    if (t == "hello") {
        // Data that is not an object reads as an empty one.
        const bj::object& data = d.is_object() ? d.get_object() : dispatch::empty_object();
        // The server waits for "auth": a "proto" that is no integer keeps the
        // current version (reported once) instead of failing the step.
        if (const Json* proto = json::get(data, "proto"))
            dispatch::store_int(*this, proto_version, proto, "hello.proto");
        else
            proto_version = 10;
        const QString server_build =
            qtext_of(json::first_non_empty(data, {"build", "serverBuild"})).trimmed();
        if (!server_build.isEmpty() && server_build != build_version) build_version = server_build;
        log(SourceText(QStringLiteral("[+] Sunucu Karşılaması Alındı (Proto {1}, Build {2}). Giriş bileti doğrulanıyor..."),
                       {orvex::plain(QString::number(proto_version)), orvex::plain(text::plain_line(build_version))}));
        bj::object auth;
        auth["ticket"] = ticket ? Json(to_json_string(*ticket)) : Json(nullptr);
        auth["proto"] = proto_version;
        auth["client"] = "godot";
        auth["build"] = to_json_string(build_version);
        _send_msg(net::msg::AUTH, Json(std::move(auth)));
        return;
    }

    if (t == "auth.ok") {
        set_state(BotState::LOADING_WORLD);
        log(QStringLiteral("[+] Oturum Doğrulandı (auth.ok)! Oyun dünyası yükleniyor..."));
        return;
    }

    if (t == "zone.init") {
        _inv_full_synced = false;
        pack_asked_at.reset();
        _zone_loaded_at = now();
        // A walk of before the entry was the old place's: the motion ticker
        // would carry her back along it, and every click aimed from there.
        stats.motion.reset();
        QString display = QStringLiteral("?");
        if (const bj::object* data = dispatch::as_obj(d)) {
            if (const Json* zone = json::first_non_empty(*data, {"zoneId", "zone"})) zone_id = qtext_of(zone);
            if (const Json* name = json::first_non_empty(*data, {"zoneName", "name"}))
                display = qtext_of(name);
            else if (!zone_id.isEmpty())
                display = zone_id;
            WorldContext ctx = world_context();
            world::parse_zone_init(ctx, *data);
            _sync_event_state_from_zone(zone_id);
            // No trade goods carried: nothing of a trade walk to show.
            if (stats.trade_goods_count == 0) {
                stats.trade_walk_phase.clear();
                stats.trade_walk_progress = 0.0;
            }
        }
        log(SourceText(QStringLiteral("[+] Harita Yüklendi: {1} [{2}] (zone.init). Dünya yükleniyor..."),
                       {orvex::plain(text::plain_line(display)), orvex::plain(text::plain_line(zone_id))}));
        if (on_zone_change && display != QLatin1String("?")) on_zone_change(display);
        return;
    }

    if (t == "world.ready") {
        if (const bj::object* data = dispatch::as_obj(d)) {
            const Json* hp = json::get(*data, "hp");
            const Json* mp = json::get(*data, "mp");
            const bj::object* pos = json::as_object(json::get(*data, "pos"));
            const bool resumed = json::truthy(json::get(*data, "resumed"));
            if (qint64 v = 0; dispatch::store_int(*this, v, hp, "world.ready.hp")) stats.report_hp(v);
            dispatch::store_int(*this, stats.current_mp, mp, "world.ready.mp");
            // A position that cannot be read whole (a coordinate missing,
            // not a number or beyond the world bound) keeps the one held:
            // a made-up place would send the engine after far targets.
            bool unreadable = false;
            if (pos && !pos->empty()) {
                if (const auto p = flat_position(*pos)) {
                    stats.position = *p;
                    stats.motion.reset();  // the server placed her: a walk shown before is over
                } else {
                    unreadable = true;
                }
            }
            const auto shown = [pos](std::string_view key) {
                const auto c = pos ? try_coordinate(json::get(*pos, key)) : std::nullopt;
                return text::fixed(c.value_or(0.0), 1);
            };
            dispatch::fire_stats(*this);
            // Only the run's first entry is the first: a relogin, a reconnect
            // or another character enters again; a teleport's zone comes
            // within the same session.
            const std::uint64_t session = session_generation();
            const bool same_session = last_world_session_ == session;
            const bool first_of_run = !first_world_session_;
            if (first_of_run) first_world_session_ = session;
            last_world_session_ = session;
            const QString entry = resumed        ? QStringLiteral("Yeniden bağlandı")
                                  : same_session ? QStringLiteral("Yeni bölge")
                                  : first_of_run ? QStringLiteral("İlk giriş")
                                                 : QStringLiteral("Yeniden giriş");
            log(SourceText(QStringLiteral("[+] Karakter Dünyada! ({1}) HP:{2} MP:{3} Konum: x={4} z={5}"),
                           {SourceText(entry),
                            orvex::plain(dispatch::plain(hp, "None")), orvex::plain(dispatch::plain(mp, "None")),
                            orvex::plain(shown("x")), orvex::plain(shown("z"))}));
            if (unreadable)
                report_fault(QStringLiteral("world.ready.pos"),
                             SourceText(QStringLiteral("Okunamayan sunucu değeri ({1}): {2}"),
                                        {orvex::plain(QStringLiteral("world.ready.pos")),
                                         orvex::plain(log_value(json::get(*data, "pos")))}));
        }
        bj::object ready;
        ready["zone"] = to_json_string(zone_id);
        ready["loadMs"] = 500;
        _send_msg(net::msg::WORLD_READY, Json(std::move(ready)));
        return;
    }

    if (t == "world.activate") {
        _zone_loaded_at = now();
        set_state(BotState::IDLE);
        const QString load = d.is_object() ? dispatch::plain(json::get(d, "loadMs"), "0") : QStringLiteral("0");
        log(SourceText(QStringLiteral("[+] Karakter Oyunda! (world.activate, sunucu yüklenme: {1}ms)"), {orvex::plain(load)}));
        send_pack_request();
        if (on_guild_state) on_guild_state(guild_state);
        _teleported_flag = true;
        if (on_teleport_arrived) on_teleport_arrived();
        return;
    }
}

bool VavUvoWsClient::in_first_world_session() const {
    return !first_world_session_ || *first_world_session_ == session_generation();
}

}  // namespace orvex
