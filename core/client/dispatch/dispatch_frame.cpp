// The dispatcher's frame: the table from message type to family, the
// ignored types, the report of unknown types and the per-message guard.

#include <charconv>

#include "core/errors.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/api_routes.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/client/reference_data.h"
#include "core/client/seen_types.h"
#include "core/net/redact.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/ws_loop.h"
#include "core/net/ws_socket_worker.h"
#include "core/world/qjson.h"
#include "core/world/world_context.h"
#include "core/client/drop_report.h"
#include "core/client/item_definitions.h"

namespace orvex {

namespace bj = boost::json;

// ---- helpers shared by the families ---------------------------------------------

namespace dispatch {

const bj::object& empty_object() {
    static const bj::object empty;
    return empty;
}

// Only numbers count: a signed integer -1 or a double -1.0 gives true, while a missing value or
// the text "-1" gives false. The double comparison is exact because -1 has an exact binary form.
bool is_minus_one(const bj::value* v) {
    if (!v) return false;
    if (v->is_int64()) return v->get_int64() == -1;
    if (v->is_double()) return v->get_double() == -1.0;
    return false;
}

// True only for an owner that is stated and is neither this character nor -1. With entity_id 42,
// owner 42 gives false and owner 77 gives true. An absent or null owner gives false, and so does
// any owner while the own entity id is still 0, since nothing can be compared yet.
bool names_other_owner(const VavUvoWsClient& c, const bj::value* owner) {
    if (!owner || owner->is_null()) return false;
    if (c.stats.entity_id == 0) return false;
    const QString text = qtext_of(owner);
    // The comparison is made on text, so an id sent as a number and the same id sent as a string
    // match alike. The character id and the word "self" count as this character too.
    if (text == QString::number(c.stats.entity_id) || text == c.stats.char_id || text == QLatin1String("self"))
        return false;
    return !is_minus_one(owner);
}

// Removes an entity and tells those who depend on it: first the entity view, then the kill count,
// then the lost target. An id that does not read as an integer changes nothing. An exception from
// a step skips the later ones and goes no further, but the removal already made stays.
void forget_object(VavUvoWsClient& c, const bj::value* id_value) {
    try {
        const auto id = json::try_int(id_value);
        if (!id) return;
        c.entities.erase(*id);
        fire_entities(c);
        // The result of the erase is not looked at, so an id that was not among the kept entities
        // still reaches the kill count and the target slot.
        c.count_monster_death(*id);
        if (c.on_target_lost) c.on_target_lost(*id);
    } catch (const std::exception&) {
    }
}

}  // namespace dispatch

// ---- world view -----------------------------------------------------------------

WorldContext VavUvoWsClient::world_context() {
    // The lambdas below capture this client's address, so the hooks are bound to this one object
    // and must not be used after it is gone.
    if (!world_hooks_) {
        // The services of the world operations, made once. The slots they
        // fire are this client's own (its WorldSlots part, handed on below),
        // read at the time of each call.
        auto h = std::make_unique<WorldHooks>();
        h->log = [this](const SourceText& line) { log(line); };
        // The client's slot also carries "no target", so it has its own type.
        h->on_target_lost = [this](qint64 id) {
            count_monster_death(id);
            if (on_target_lost) on_target_lost(id);
        };
        // A monster alive again under a booked id is another monster.
        h->on_seen_alive = [this](qint64 id) { forget_kill(id); };
        h->ingest_masteries = [this](const Json& raw) { _ingest_masteries(raw); };
        h->ingest_skills = [this](const Json& raw) { _ingest_skills(raw); };
        h->ingest_job_payload = [this](const JsonObject& job, const Json* server_now) {
            _ingest_job_payload(job, server_now);
        };
        h->auto_detect_pot_slots = [this] {
            static const Json kNoBag;
            // The bag is looked up at each call because updates replace it. With no bag, detection
            // gets a JSON null instead of a dereferenced null pointer.
            const Json* bag = json::get(inventory, "bag");
            _auto_detect_pot_slots(bag ? *bag : kNoBag);
        };
        h->ingest_devil_payload = [this](const JsonObject& self) { _ingest_devil_payload(self); };
        h->skill_display_name = &lookup_skill_display_name;
        h->portrait_icon = &lookup_portrait_icon;
        h->current_zone = [this] { return zone_id; };
        h->now = [this] { return now(); };
        h->wall_now = [this] { return clock_.wall_now(); };
        // A new ground item is reported with its four texts (gold is not).
        h->on_drop_seen = [this](const Entity& drop) {
            // Without a listener the definition lookup and the report are skipped altogether.
            if (!on_drop_event) return;
            // The view made on the next line points into these bytes, so they need a named
            // variable that lives through the lookup.
            const QByteArray key = drop.item_id_text().toUtf8();
            const auto def = item_definition_or_empty(std::string_view(key.constData(), std::size_t(key.size())));
            if (const auto r = drop_report(drop, def)) on_drop_event(r->name, r->item_type, r->rarity, r->status);
        };
        // Stored only once every slot is set: if building throws, the member stays null and the
        // next call starts again.
        world_hooks_ = std::move(h);
    }
    // The values are matched by position, so their order must follow WorldContext's declaration.
    // The hooks pointer is never null here, thanks to the block above.
    return WorldContext{stats,          entities,          inventory,       guild_state,      active_buffs,
                        active_buffs_at, _last_attacker,   _last_player_death_ts, _seen_drop_ids, reported_faults_,
                        ws_url,         *world_hooks_,     *this};
}

// Books the death of `id` unless it is 0 or this character, which is known by two ids: the entity
// id and the character id. Both forget_object and the world hooks come through here, so the
// exclusion holds for both.
void VavUvoWsClient::count_monster_death(qint64 id) {
    if (id == 0 || (stats.entity_id != 0 && id == stats.entity_id)) return;
    bool ok = false;
    // A character id that is not a whole number clears `ok`, and the second test for the own
    // character is then skipped.
    const qint64 own_char = stats.char_id.toLongLong(&ok);
    if (ok && own_char != 0 && own_char == id) return;
    // Booking stands first in the condition so that it happens even when no slot is set; the slot
    // fires only if book_kill accepts the id.
    if (book_kill(id) && on_kill_counted) on_kill_counted();
}

// Logs a fault once per key, not once per text: a second fault under the same key is dropped even
// if its wording differs. The key is stored before the line is logged, so a log call that throws
// does not bring the report back.
void VavUvoWsClient::report_fault(const QString& key, const SourceText& text) {
    if (reported_faults_.contains(key)) return;
    reported_faults_.insert(key);
    // The mark joins the template (tr reads it as the line's icon), so the
    // fault's own arguments stay the line's: the cap can shorten them.
    log(SourceText(QStringLiteral("[!] ") + text.source(), text.args()));
}

// ---- receive path ---------------------------------------------------------------

namespace {

// The steps of the world entry the server waits for an answer to (or
// whose state the next steps need): skipping one would leave the session
// up without having authenticated or entered.
bool is_world_entry_step(std::string_view t) { return t == "hello" || t == "zone.init" || t == "world.ready"; }

// Ends the connection as dropped (1006), so the window's reconnect applies.
void end_connection_as_failed(const VavUvoWsClient& c, const QString& error) {
    // The text is captured by value because the posted function may run after the caller's string
    // is gone. Without a loop nothing is posted.
    if (const auto l = c.loop()) l->post([error](net::WsSocketWorker& w) { w.fail(error); });
}

// The type text of a message for logs and the seen-type sets, on one line.
QString message_type_text(const bj::value* t) {
    // The cut comes last, so the text stored in a set is the same as the one shown in the log.
    return SeenTypes::cut(text::plain_line(to_qstring(json::text_of(t, "None"))));
}

// Adds `type` to `seen`: true when it is new and to be reported; says once
// through `log` that the set is full when it has no room.
template <class Log>
bool first_sighting(SeenTypes& seen, const QString& type, const Log& log) {
    switch (seen.add(type)) {
    case SeenTypes::Add::Added: return true;
    case SeenTypes::Add::FullNow: log(seen_types_full_line()); return false;
    case SeenTypes::Add::Known:
    case SeenTypes::Add::Full: return false;
    }
    return false;
}

}  // namespace

// Keeps a handler's failure from reaching the caller. Only exceptions derived from std::exception
// are caught; anything else passes through.
void VavUvoWsClient::handle_message(const Json& msg) {
    try {
        _dispatch_msg(msg);
    } catch (const std::exception& e) {
        message_failed(json::get(msg, "t"), e);
    }
}

void VavUvoWsClient::handle_chat_run(const ChatRun& run) {
    if (!on_chat) return;
    for (const ChatLineIn& line : run.lines) {
        try {
            on_chat(line);
        } catch (const std::exception& e) {
            // A run carries no message object here, so the type is supplied by hand for the
            // failure report. It is no world entry step, so a failure closes the connection only
            // under `fatal_message_errors`.
            static const Json type("chat.recv");
            message_failed(&type, e);
        }
    }
}

// Chooses among three outcomes, in this order: a failed world entry step is logged and ends the
// connection; with `fatal_message_errors` set, any other failure ends it without a log line;
// otherwise the failure is logged once per type. A missing or non-string type cannot be an entry
// step and falls through to the later two.
void VavUvoWsClient::message_failed(const Json* t, const std::exception& e) {
    const SourceText error = error_text(e, &net::redacted_line);
    if (t && t->is_string() && is_world_entry_step(t->get_string())) {
        log(SourceText(QStringLiteral("[-] Dünyaya giriş adımı işlenemedi ({1}): {2} — bağlantı kapatılıyor."),
                       {plain(text::plain_line(to_qstring(t->get_string()))), error}));
        end_connection_as_failed(*this, error.turkish());
        return;
    }
    if (fatal_message_errors) {
        end_connection_as_failed(*this, error.turkish());
        return;
    }
    // What the message already changed stays; the connection stays up.
    const QString type = message_type_text(t);
    // Failed types have a set of their own, apart from the unknown ones, so filling one does not
    // silence the other.
    if (first_sighting(failed_types_, type, [this](const QString& l) { log(l); }))
        log(SourceText(QStringLiteral("[-] Paket işlenemedi [{1}]: {2}"), {plain(type), error}));
}

// Gives the map from type text to the member function that handles it, built on the first call.
// The keys are views, which works because they point at string literals; a key made from a
// temporary string would dangle.
const std::unordered_map<std::string_view, VavUvoWsClient::Branch>& VavUvoWsClient::branches() {
    using C = VavUvoWsClient;
    // Row has to stay a plain aggregate. Brace-initialising a static aggregate extends the life of
    // the arrays behind the initializer lists; with a constructor taking the list, those arrays
    // would be gone before the table is built.
    struct Row {
        std::initializer_list<std::string_view> types;
        Branch branch;
    };
    // The chain, in its order. Every type stands in one row only.
    static const Row rows[] = {
        {{"batch", "hello", "auth.ok", "zone.init", "world.ready", "world.activate"}, &C::dispatch_world_entry},
        {{"vitals.update", "state.delta", "stats.update", "progress.levelUp", "progress.update", "progress.gainFx"},
         &C::dispatch_vitals},
        {{"skills.update", "mastery.update", "skill.learned", "sys.skills.learned", "sys.skills.mastery_raised",
          "mastery.raised", "skill.timing", "teleport.points", "teleport.presets", "teleport.bar", "carrier.state",
          "carrier.update", "carrier.slots"},
         &C::dispatch_skills},
        {{"entity.move", "entity.stop", "entity.teleport", "return.begin", "return.end", "entity.hp"},
         &C::dispatch_motion},
        {{"combat.event", "cast.start", "cast.queued", "buff.ended", "revive.result", "potion.cooldown", "skill.fire",
          "auto.windup", "auto.stop"},
         &C::dispatch_combat},
        {{"chat.recv", "chat.pm", "sys.notice", "notice.broadcast", "event.notice", "auction.notice", "revive.offer"},
         &C::dispatch_chat},
        {{"err", "kick", "pong"}, &C::dispatch_errors},
        {{"inv.update"}, &C::dispatch_inventory},
        {{"bank.items", "bank.update", "bank.state", "storage.update", "exch.wallet", "exch.book", "exch.orders",
          "exch.trades", "exch.stakes"},
         &C::dispatch_storage},
        {{"guild.bankState", "guild.state", "guild.left", "guild.invited", "guild.log", "guild.directory",
          "guild.applications"},
         &C::dispatch_guild},
        {{"rank.list",         "unique.board",    "unique.damage",   "market.meta",      "market.balance",
          "market.list",       "market.mine",     "market.box",      "market.result",    "stall.own",
          "stall.board",       "stall.view",      "stall.viewClosed", "stall.state",     "stall.update",
          "stall.close",       "unique.timers",   "unique.status",   "event.list",       "event.queue",
          "event.transfer",    "event.match",     "event.event",     "event.end",        "event.error",
          "event.announce",    "event.winners",   "event.zone",      "event.flag",       "event.base",
          "event.gift",        "event.revive",    "arena.result",    "solo.state",       "solo.result",
          "guildboss.state",   "guildboss.result", "styria.state",   "styria.box",       "styria.team",
          "styria.teams",      "tdefend.state",   "tdefend.result",  "pvp.cape.state",   "pvp.cape.bar",
          "pvp.cape.snapshot", "pvp.cape.revive", "quest.catalog",   "quest.state",      "quest.progress"},
         &C::dispatch_rankings_market_events},
        {{"party.matchBoard", "party.matchList", "party.board", "party.update", "party.members", "party.delta",
          "party.buffs", "party.left", "party.leave", "party.disband", "party.disbanded", "party.kicked",
          "party.invite", "party.invited", "party.request", "party.matchApplication", "trade.incoming",
          "trade.update", "trade.close", "pet.state", "gpet.state"},
         &C::dispatch_party},
        {{"hwan.update", "entity.hwan", "combat.berserk", "hwan.state", "devil.update", "entity.devil", "shop.info",
          "giftsilk.balance", "gift.balance", "silk.balance", "premium.balance"},
         &C::dispatch_berserk_shop},
        {{"cast.ok", "buffs.update", "statuses.update", "combat.death"}, &C::dispatch_buffs},
        {{"entity.job", "job.info", "job.update", "job.state", "job.schedule", "job.cast", "job.cancel",
          "job.cooldown"},
         &C::dispatch_job},
        {{"caravan.state", "caravan.result", "trade.transport_button", "cos.cargo", "trade.leash",
          "trade.safe_notice"},
         &C::dispatch_caravan},
        {{"trade.mount", "mount.update", "trade.shop", "trade.walk.state", "trade.kit_cooldown", "trade.trip_limit",
          "trade.drop", "trade.result"},
         &C::dispatch_trade_run},
        {{"alchemy.rates", "item.enhanced", "stone.applied", "item.adv_applied", "alchemy.result", "friend.list",
          "friend.add", "friend.update", "friend.remove", "block.list", "block.add", "block.remove"},
         &C::dispatch_alchemy_social},
    };
    static const std::unordered_map<std::string_view, Branch> table = [] {
        std::unordered_map<std::string_view, Branch> t;
        // emplace keeps an existing key, so a type written in two rows would silently go to the
        // earlier one.
        for (const Row& r : rows)
            for (std::string_view type : r.types) t.emplace(type, r.branch);
        return t;
    }();
    return table;
}

// Types that are known but need no handling, so they are not reported as new. This is asked only
// after the branch table has missed, so a type entered in both places would be handled.
bool VavUvoWsClient::is_ignored_type(std::string_view t) {
    static const std::unordered_map<std::string_view, bool> ignored = {
        {"appearance.update", true}, {"caravan.schedule", true},  {"cast.cancel", true},     {"client.flags", true},
        {"entity.guild", true},      {"entity.trade_safe", true}, {"env.clock", true},       {"env.weather", true},
        {"fx.itemUsed", true},       {"fx.levelUp", true},        {"fx.petAppear", true},    {"fx.returnStart", true},
        {"fx.returnStop", true},     {"hotbar.update", true},     {"item.rates", true},      {"premium.update", true},
        {"taction.marks", true},     {"trade.safe", true},        {"zealot.schedule", true}, {"zealot.state", true},
        {"zone.transfer", true},
    };
    // Only the key's presence counts; the mapped bool is never read, so setting an entry to false
    // would not stop it being ignored.
    return ignored.contains(t);
}

// Routes one message by its "t" and passes "d" as the payload. Anything but an object is dropped
// without a report, while an object whose type is missing or not a string goes on to the report of
// unknown types.
void VavUvoWsClient::_dispatch_msg(const Json& msg) {
    if (!msg.is_object()) return;
    const auto& obj = msg.get_object();
    const Json* t = json::get(obj, "t");
    const Json* d_ptr = json::get(obj, "d");
    // `d` is a reference, so the fallback for a message without "d" must outlive the expression
    // that picks it; a static object does.
    static const Json empty_d = bj::object();
    const Json& d = d_ptr ? *d_ptr : empty_d;
    if (t && t->is_string()) {
        const std::string_view type(t->get_string().data(), t->get_string().size());
        const auto& table = branches();
        // If the handler throws, the exception leaves from here: the revive check below is skipped
        // and handle_message deals with the failure.
        if (auto it = table.find(type); it != table.end()) {
            (this->*(it->second))(type, d);
            // Whatever message brought the character back ends the death
            // its revive was accepted for.
            if (_revive_answered_this_death && !stats.is_dead()) _revive_answered_this_death = false;
            return;
        }
        if (is_ignored_type(type)) return;
    }
    report_unknown_type(t, d);
}

void VavUvoWsClient::report_unknown_type(const Json* t, const Json& d) {
    const QString type = message_type_text(t);
    // Stands before the payload is serialised, so a repeated unknown type costs no dump. The
    // sample therefore shows the first message of its type only.
    if (!first_sighting(_unknown_seen, type, [this](const QString& l) { log(l); })) return;
    QString sample;
    if (!json::is_empty(d)) {
        sample = to_qstring(json::dump_compact_utf8(d));
        // The limit counts UTF-16 units, and a character outside the basic plane takes two. If
        // such a pair sits at indexes 149 and 150, a cut at 150 would leave half of it, so the cut
        // moves back to 149.
        if (sample.size() > 150) {
            int cut = 150;
            if (sample.at(cut - 1).isHighSurrogate()) --cut;
            sample.truncate(cut);
        }
    }
    log(SourceText(QStringLiteral("[?] Yeni paket keşfedildi [{1}]: {2}"), {plain(type), plain(text::plain_line(sample))}));
}

}  // namespace orvex
