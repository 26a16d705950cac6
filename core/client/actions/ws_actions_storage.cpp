// The storage keepers of the five cities and the storage operations: walk
// to the keeper when needed, then "exch.open", the operation, "exch.close".

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/json/json_read.h"
#include "core/client/actions/action_support.h"
#include "core/client/actions/npc_job_lines.h"
#include "core/text.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Finds the storage keeper to deal with and carries out deposits, withdrawals and opening there.
// The request methods check that the client may send, pack their wish into a StorageOp and queue
// it; _execute_storage_op carries such an operation out as a coroutine. That looks for the item
// again, walks into range when allowed, then sends the open, the operation and the close in that
// order. Whether the server served or refused it is read from two counters noted just before the
// operation goes out.
constexpr double WALK_CHECK_S = 0.2;
// At WALK_CHECK_S apart, 50 checks come to about 10 seconds for a waypoint.
constexpr int WAYPOINT_CHECKS = 50;
constexpr double WAYPOINT_REACHED = 3.5;
constexpr double STRAIGHT_MIN_WAIT_S = 6.0;
constexpr double STRAIGHT_SPEED = 4.0;  // metres per second the wait assumes
constexpr double STRAIGHT_WAIT_MARGIN = 1.5;
// At WALK_CHECK_S apart this caps the straight walk at about 50 seconds, however far the keeper
// is.
constexpr int STRAIGHT_MAX_CHECKS = 250;
constexpr double AFTER_OPEN_S = 0.4;

QString metres(double d) { return QString::number(std::nearbyint(d), 'f', 0); }

// Whether an entity is a storage keeper by its texts.
bool looks_like_keeper(const QString& mk, const QString& nm) {
    // Both texts must come in lower case. This is only a first sieve: get_nearest_storage_npc
    // still needs the key or the name to match a row of the table, so a "gravekeeper" model alone
    // is not enough.
    return mk.contains(QLatin1String("warehouse")) || nm.contains(QLatin1String("storage-keeper")) ||
           nm.contains(QLatin1String("sikeulro")) || mk.contains(QLatin1String("gravekeeper"));
}

}  // namespace

// The last number of a row is the range within which the keeper can be dealt with. The ids must
// stay in lower case, since they are compared with a lowered model key as they stand; the names
// are lowered at the comparison. The table is static, so references to its rows stay valid.
const std::array<VavUvoWsClient::StorageNpc, 5>& VavUvoWsClient::STORAGE_NPCS() {
    static const std::array<StorageNpc, 5> table = {{
        {QStringLiteral("npc_ch_warehouse"), QStringLiteral("Storage-Keeper Wangu"), 9651.1, 1588.4, 22.0},
        {QStringLiteral("npc_wc_warehouse"), QStringLiteral("Storage-Keeper Paedo"), 5383.1, 2955.4, 22.0},
        {QStringLiteral("npc_kt_warehouse"), QStringLiteral("Storage-Keeper Auisan"), 139.2, 88.3, 14.5},
        {QStringLiteral("npc_ca_warehouse"), QStringLiteral("Storage-Keeper Saesa"), -7665.3, 4200.0, 14.5},
        {QStringLiteral("npc_eu_warehouse"), QStringLiteral("Inn Master Sikeulro"), -15925.7, 3870.9, 14.5},
    }};
    return table;
}

VavUvoWsClient::StorageNpc VavUvoWsClient::get_nearest_storage_npc() const {
    const auto& table = STORAGE_NPCS();
    // A keeper reported as an NPC is taken before one whose kind is not
    // known; an object of another known kind (a player named like a keeper)
    // never stands for one.
    for (const bool npc_pass : {true, false}) {
        // The first live keeper that matches is returned without comparing distances; the nearest
        // row of the table is taken only when neither pass finds one.
        for (const auto& [id, e] : entities) {
            const QString type = e.entity_type.toLower();
            const bool is_npc = type == QLatin1String("npc");
            const bool unknown = type.isEmpty() || type == QLatin1String("unknown");
            if (npc_pass ? !is_npc : !unknown) continue;
            const QString mk = e.model_key.toLower();
            const QString nm = e.name.toLower();
            if (!looks_like_keeper(mk, nm)) continue;
            // A position that is not finite would make the range check and the walk meaningless,
            // so such an entity is passed over.
            if (!actions::finite(e.position.x, e.position.z)) continue;
            for (const auto& row : table) {
                if (mk.contains(row.npc_id) || nm.contains(row.name.toLower())) {
                    // Id, name and range stay those of the table; only the position comes from the
                    // live entity, so a keeper standing elsewhere is still reached.
                    StorageNpc live = row;
                    live.x = e.position.x;
                    live.z = e.position.z;
                    return live;
                }
            }
        }
    }
    const double px = stats.position.x;
    const double pz = stats.position.z;
    // Starting at the first row gives the caller a keeper even when no distance compares as
    // smaller, as with a position that is not a number.
    const StorageNpc* best = &table[0];
    double best_d = 1e18;
    for (const auto& row : table) {
        const double d = ground_distance(px, pz, row.x, row.z);
        if (d < best_d) {
            best_d = d;
            best = &row;
        }
    }
    return *best;
}

// Bundles the keeper with the distance to him, so that a caller measures, walks and names its
// request by one and the same keeper. Standing exactly at the range counts as inside.
VavUvoWsClient::StorageDistance VavUvoWsClient::check_storage_npc_distance() const {
    const StorageNpc n = get_nearest_storage_npc();
    const double dist = ground_distance(stats.position.x, stats.position.z, n.x, n.z);
    return {dist <= n.range, n.npc_id, n.name, n.x, n.z, n.range, dist};
}

// ---- Requests ------------------------------------------------------------------------------

namespace {

// The piece a slot form names: the record there now, or only the slot when
// it holds nothing (sent as given).
items::PieceRef piece_at(const bj::value* area, int slot) {
    for (const auto& [s, rec] : items::slot_records(area))
        if (s == slot && rec) return items::PieceRef::of(slot, *rec);
    items::PieceRef ref;
    ref.slot = slot;
    return ref;
}

// The name of the inventory field that holds the contents, used both to note a piece and to find
// it again.
const char* storage_area(bool is_guild) { return is_guild ? "guild_storage" : "storage"; }

}  // namespace

// The record in the slot is noted now, at the call, so the job can look for that item later even
// if it has changed slots by then. The unnamed argument plays no part.
NpcWalkStart VavUvoWsClient::deposit_to_storage(int bag_slot, qint64 qty, std::optional<int>, bool is_guild,
                                                bool allow_walk) {
    return deposit_piece(piece_at(json::get(inventory, "bag"), bag_slot), qty, is_guild, allow_walk);
}

// Notes the piece from the guild's or the character's own storage, as is_guild says; a slot number
// alone would not tell which one is meant.
NpcWalkStart VavUvoWsClient::withdraw_from_storage(int bank_slot, qint64 qty, bool is_guild, bool allow_walk) {
    return withdraw_piece(piece_at(json::get(inventory, storage_area(is_guild)), bank_slot), qty, is_guild,
                          allow_walk);
}

// Nothing is queued when the call is refused or no request could reach the server. The slot in the
// payload is provisional: _execute_storage_op overwrites it with the place where it finds the
// piece.
NpcWalkStart VavUvoWsClient::deposit_piece(const items::PieceRef& piece, qint64 qty, bool is_guild, bool allow_walk,
                                           NpcJobReport report) {
    if (refuse_off_owner("deposit_to_storage") || !requests_reach_server()) return NpcWalkStart::Unreachable;
    // A quantity of 0 or less becomes 1.
    const qint64 n = std::max<qint64>(1, qty);
    // The operation name is more than message text: its ending "Item" or "Gold" and its beginning
    // "deposit" later choose the area searched, the slot key and the wording of the lines.
    return enqueue_npc_walk(StorageOp{QStringLiteral("depositItem"), bj::object{{"bagSlot", piece.slot}, {"qty", n}},
                                      is_guild, allow_walk, piece, n, std::move(report)});
}

NpcWalkStart VavUvoWsClient::withdraw_piece(const items::PieceRef& piece, qint64 qty, bool is_guild, bool allow_walk,
                                            NpcJobReport report) {
    if (refuse_off_owner("withdraw_from_storage") || !requests_reach_server()) return NpcWalkStart::Unreachable;
    const qint64 n = std::max<qint64>(1, qty);
    // The key must be "bankSlot" here, as _execute_storage_op updates that key for a withdrawal;
    // under another name the old slot would go out beside the new one.
    return enqueue_npc_walk(StorageOp{QStringLiteral("withdrawItem"), bj::object{{"bankSlot", piece.slot}, {"qty", n}},
                                      is_guild, allow_walk, piece, n, std::move(report)});
}

NpcWalkStart VavUvoWsClient::deposit_storage_gold(qint64 amount, bool is_guild, bool allow_walk, NpcJobReport report) {
    if (refuse_off_owner("deposit_storage_gold") || !requests_reach_server()) return NpcWalkStart::Unreachable;
    const qint64 n = std::max<qint64>(1, amount);
    // Gold has no piece to look for, so an empty one is passed; the amount goes in twice, once for
    // the message and once for the job's lines.
    return enqueue_npc_walk(StorageOp{QStringLiteral("depositGold"), bj::object{{"amount", n}}, is_guild, allow_walk,
                                      {}, n, std::move(report)});
}

NpcWalkStart VavUvoWsClient::withdraw_storage_gold(qint64 amount, bool is_guild, bool allow_walk,
                                                   NpcJobReport report) {
    if (refuse_off_owner("withdraw_storage_gold") || !requests_reach_server()) return NpcWalkStart::Unreachable;
    // Raised to at least 1 but not compared with what the storage holds.
    const qint64 n = std::max<qint64>(1, amount);
    return enqueue_npc_walk(StorageOp{QStringLiteral("withdrawGold"), bj::object{{"amount", n}}, is_guild, allow_walk,
                                      {}, n, std::move(report)});
}

NpcWalkStart VavUvoWsClient::open_storage(bool is_guild) {
    if (refuse_off_owner("open_storage") || !requests_reach_server()) return NpcWalkStart::Unreachable;
    // The empty operation name marks a request that only opens, and walking is off since opening
    // checks no range.
    return enqueue_npc_walk(StorageOp{QString(), bj::object(), is_guild, false});
}

// ---- One operation --------------------------------------------------------------------------

namespace {

SourceText storage_name(bool is_guild) {
    return SourceText(is_guild ? QStringLiteral("Guild Depo") : QStringLiteral("Depo"));
}

SourceText storage_request(bool is_guild) {
    return SourceText(is_guild ? QStringLiteral("Guild Depo isteği") : QStringLiteral("Depo isteği"));
}

// What the job moves, as its lines name it: the item and its quantity, or
// the gold.
SourceText moved_text(const QString& op, const items::PieceRef& piece, qint64 qty) {
    // Works for both directions, as depositGold and withdrawGold share the ending; any other
    // operation is named by its piece.
    if (op.endsWith(QLatin1String("Gold"))) return SourceText(QStringLiteral("{1} Gold"), {plain(text::grouped(qty))});
    return actions::piece_text(piece, qty);
}

// In the templates {1} is the storage and {2} what was moved, though {2} comes first in the
// sentence; the argument order must stay as it is.
SourceText served_line(const QString& op, bool is_guild, const SourceText& moved) {
    const bool in = op.startsWith(QLatin1String("deposit"));
    if (op.endsWith(QLatin1String("Gold")))
        return SourceText(in ? QStringLiteral("[+] {2} {1} içine yatırıldı.") : QStringLiteral("[+] {2} {1} içinden çekildi."),
                          {storage_name(is_guild), moved});
    return SourceText(in ? QStringLiteral("[+] {2} {1} içine kondu.") : QStringLiteral("[+] {2} {1} içinden çantaya çekildi."),
                      {storage_name(is_guild), moved});
}

}  // namespace

// Runs one queued operation. False means that a message could not be sent or the walk did not
// succeed; true also covers a job that ended with nothing moved, because its line has been given
// by then. The operation is taken by value so that it lives in the coroutine's frame across the
// waits, where the lambda below refers to it.
Task<bool> VavUvoWsClient::_execute_storage_op(StorageOp op) {
    if (op.op_name.isEmpty()) {
        // Opening only asks for the contents: no range check, no walk.
        const StorageNpc npc = get_nearest_storage_npc();
        if (!_send_msg("exch.open", Json(bj::object()))) co_return false;
        // The guild storage needs a second message that names a keeper; the nearest one is given,
        // however far he is.
        if (op.is_guild &&
            !_send_msg("guild.bank", Json(bj::object{{"op", "open"}, {"npcId", to_json_string(npc.npc_id)}})))
            co_return false;
        co_return true;
    }
    const bool item_op = op.op_name.endsWith(QLatin1String("Item"));
    // A deposit takes its piece from the bag, a withdrawal from the storage it names.
    const std::string_view area = op.op_name == QLatin1String("depositItem") ? std::string_view("bag")
                                                                             : std::string_view(storage_area(op.is_guild));
    const std::string_view slot_key = op.op_name == QLatin1String("depositItem") ? "bagSlot" : "bankSlot";
    const SourceText moved = moved_text(op.op_name, op.piece, op.qty);
    // The item looked for again: gone, the job ends here with its line.
    const auto still_there = [&]() -> bool {
        if (!item_op) return true;
        const std::optional<NpcJobPlace> at = find_job_piece(op.piece, area);
        if (!at) {
            end_npc_job(NpcJobEnd::NothingMoved,
                        actions::npc_gone_line(storage_request(op.is_guild), moved,
                                               area == "bag" ? SourceText(QStringLiteral("Çanta"))
                                                             : storage_name(op.is_guild)));
            return false;
        }
        // The stack may have moved since the request, so the slot is written anew at each check.
        // The quantity below starts from op.qty each time, not from the last payload: of 50 asked,
        // a stack of 30 gives 30, and if it has grown to 40 at the next check, 40.
        op.payload[slot_key] = at->slot;
        // Never more than the stack holds now (part of it used meanwhile).
        if (at->held > 0) op.payload["qty"] = std::min<qint64>(op.qty, at->held);
        return true;
    };
    // Checked before the walk, so that she does not set out for an item already gone. The result
    // is true because the job has been ended.
    if (!still_there()) co_return true;
    // Measured once: the walk and the check on arrival both use this keeper and this position,
    // even if another entity turns up meanwhile.
    const StorageDistance k = check_storage_npc_distance();
    op.payload["npcId"] = to_json_string(k.npc_id);

    if (!k.is_in_range) {
        if (!op.allow_walk) {
            end_npc_job(NpcJobEnd::NothingMoved,
                        SourceText(QStringLiteral("[!] Depo işlemi iptal edildi: {1} yanına gidilmedi (Mesafe: {2}m)."),
                                   {plain(text::plain_line(k.npc_name)), plain(metres(k.dist))}));
            co_return true;
        }
        auto route = co_await plan_npc_route(k.wx, k.wz);
        NpcWalk walk{k.wx, k.wz, k.rng};
        walk.waypoint_check_s = WALK_CHECK_S;
        walk.waypoint_checks = WAYPOINT_CHECKS;
        walk.waypoint_radius = WAYPOINT_REACHED;
        walk.straight_check_s = WALK_CHECK_S;
        walk.npc_name = k.npc_name;
        SourceText announce;
        // More than one point means a planned route; otherwise the way is straight and needs its
        // own time limit.
        if (route.size() > 1) {
            announce = SourceText(QStringLiteral("[*] NavMesh güvenli rota devrede ({1} adım): {2} yanına yürünüyor (Mesafe: {3}m)..."),
                                  {plain(QString::number(route.size())), plain(text::plain_line(k.npc_name)),
                                   plain(metres(k.dist))});
        } else {
            announce = SourceText(QStringLiteral("[*] Doğrudan rotada yürünülüyor: {1} (Mesafe: {2}m)..."),
                                  {plain(text::plain_line(k.npc_name)), plain(metres(k.dist))});
            // The time allowed is the way at 4 metres a second and half as much again, but at
            // least 6 seconds: 100 m gives 37.5 s, or 187 checks, while 10 m would give 3.75 s and
            // is raised to 6.
            const double wait =
                std::max(STRAIGHT_MIN_WAIT_S, k.dist / STRAIGHT_SPEED * STRAIGHT_WAIT_MARGIN) / WALK_CHECK_S;
            // The cap is applied before the cast, so a huge distance cannot overflow the int: 200
            // m would need 375 checks and gets 250.
            walk.straight_checks = int(std::min<double>(STRAIGHT_MAX_CHECKS, std::floor(wait)));
        }
        // Nothing has been opened yet, so leaving here needs no "exch.close".
        if (!co_await walk_to_npc(std::move(route), walk, std::move(announce))) co_return false;
        const double left = ground_distance(stats.position.x, stats.position.z, k.wx, k.wz);
        // A finished walk does not prove arrival, so the distance is measured again. Written as a
        // negation so that a distance that is not a number counts as not reached.
        if (!(left <= k.rng)) {
            end_npc_job(NpcJobEnd::NothingMoved,
                        SourceText(QStringLiteral("[!] Depo işlemi durduruldu: {1} yanına henüz ulaşılamadı (Kalan mesafe: {2}m)."),
                                   {plain(text::plain_line(k.npc_name)),
                                    plain(QString::number(std::isfinite(left) ? std::trunc(left) : 0.0, 'f', 0))}));
            co_return true;
        }
        // The walk took time in which the item may have been used or moved.
        if (!still_there()) co_return true;
    }
    // From the open to the answer she stays beside the keeper: the hunt's
    // answer to a hit would step her out of its reach between the two.
    hold_still_at_npc();
    // The open must go out before the operation; if it fails there is nothing to close.
    if (!_send_msg("exch.open", Json(bj::object()))) co_return false;
    co_await pause_for(AFTER_OPEN_S);
    // The pause gave the bag another chance to change. The job has ended in still_there, but the
    // exchange is open by now and is closed on the way out.
    if (!still_there()) co_return _send_msg("exch.close", Json(bj::object()));
    // Both counters are noted before the operation is sent, so that an earlier refusal or storage
    // report is not taken for its answer.
    const std::uint64_t refusals_before = _err_seq;
    const std::uint64_t reports_before = _storage_reports;
    bool sent = false;
    if (op.is_guild) {
        bj::object data = op.payload;
        // A guild operation travels inside one message type and names itself in the data; the
        // character's own goes by the type, as in "bank.depositItem". The payload is copied, since
        // the line for the result still reads it.
        data["op"] = to_json_string(op.op_name);
        sent = _send_msg("guild.bank", Json(std::move(data)));
    } else {
        sent = _send_msg("bank." + op.op_name.toStdString(), Json(op.payload));
    }
    if (!sent) co_return false;
    QString refusal;
    // Set only while the answer is awaited, and cleared before the job is ended.
    npc_request_out_ = true;
    // Any storage report counted after the note means served; reports_before is captured by value
    // to hold that mark.
    const NpcAnswer answer = co_await await_npc_answer([this, reports_before] { return _storage_reports > reports_before; },
                                                       refusals_before, false, &refusal);
    npc_request_out_ = false;
    // Names the quantity really sent: with 50 asked and 30 in the stack, the line says 30. Gold
    // has no "qty" in its payload and falls back to op.qty.
    const SourceText sent_moved = moved_text(op.op_name, op.piece, json::try_int(json::get(op.payload, "qty")).value_or(op.qty));
    end_npc_job_as_answered(answer, storage_request(op.is_guild), served_line(op.op_name, op.is_guild, sent_moved),
                            refusal);
    // The job already has its end here, whatever the answer was; the result tells only whether the
    // close went out.
    co_return _send_msg("exch.close", Json(bj::object()));
}

}  // namespace orvex
