// Selling a bag stack at the nearest city shop NPC: at once within its
// range, else after a walk there (along a planned route or straight). The
// walk runs in the session's NPC-walk queue with the storage operations.

#include <cmath>

#include "core/client/actions/action_support.h"
#include "core/client/actions/npc_job_lines.h"
#include "core/client/actions/request_support.h"
#include "core/text.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/client/item_records.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr double WAYPOINT_CHECK_S = 0.2;
constexpr int WAYPOINT_CHECKS = 50;
constexpr double WAYPOINT_RADIUS = 3.5;
constexpr double STRAIGHT_CHECK_S = 0.25;
constexpr int STRAIGHT_CHECKS = 60;

QLatin1String latin(std::string_view s) { return QLatin1String(s.data(), qsizetype(s.size())); }

// The shop rows' names in lower case, made once.
const std::array<QString, 25>& lower_names() {
    static const std::array<QString, 25> names = [] {
        std::array<QString, 25> out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = to_qstring(VavUvoWsClient::SHOP_NPCS[i].name).toLower();
        return out;
    }();
    return names;
}

// The first row an object matches: by its code name, its model key or its name.
const VavUvoWsClient::ShopNpcInfo* matching_row(const Entity& e) {
    const QString code = e.code_name_text().toLower();
    const QString model = e.model_key.toLower();
    const QString name = e.name.toLower();
    const auto& names = lower_names();
    for (std::size_t i = 0; i < VavUvoWsClient::SHOP_NPCS.size(); ++i) {
        const auto& row = VavUvoWsClient::SHOP_NPCS[i];
        if (code == latin(row.npc_id) || model.contains(latin(row.npc_id)) || name.contains(names[i])) return &row;
    }
    return nullptr;
}

QString metres(double d) { return text::fixed(std::isfinite(d) ? d : 0.0, 0); }

}  // namespace

VavUvoWsClient::ShopNpcInfo VavUvoWsClient::get_nearest_shop_npc() const {
    const double px = stats.position.x;
    const double pz = stats.position.z;
    std::optional<ShopNpcInfo> best;
    double best_d = 1e18;
    for (const auto& [id, e] : entities) {
        if (!actions::of_kind_or_unknown(e, QLatin1String("npc")) || !std::isfinite(e.position.x) || !std::isfinite(e.position.z)) continue;
        const ShopNpcInfo* row = matching_row(e);
        if (!row) continue;
        const double d = ground_distance(px, pz, e.position.x, e.position.z);
        if (d < best_d) {  // of equally near ones the first in store order
            best_d = d;
            best = ShopNpcInfo{row->npc_id, row->name, e.position.x, e.position.z, row->range};
        }
    }
    if (best) return *best;
    // No shop NPC in view: the nearest city's potion seller by the table.
    const ShopNpcInfo* fallback = &SHOP_NPCS[0];
    double fallback_d = 1e18;
    for (std::size_t i = 0; i < SHOP_NPCS.size(); i += 5) {
        const double d = ground_distance(px, pz, SHOP_NPCS[i].x, SHOP_NPCS[i].z);
        if (d < fallback_d) {
            fallback_d = d;
            fallback = &SHOP_NPCS[i];
        }
    }
    return *fallback;
}

VavUvoWsClient::StorageDistance VavUvoWsClient::check_shop_npc_distance() const {
    const ShopNpcInfo n = get_nearest_shop_npc();
    const double dist = ground_distance(stats.position.x, stats.position.z, n.x, n.z);
    return {dist <= n.range, to_qstring(n.npc_id), to_qstring(n.name), n.x, n.z, n.range, dist};
}

NpcWalkStart VavUvoWsClient::sell_at_shop_npc(int bag_slot, qint64 qty, const QString& npc_id, bool allow_walk) {
    items::PieceRef piece;
    piece.slot = bag_slot;
    if (const JsonObject* rec = bag_record_at(bag_slot)) piece = items::PieceRef::of(bag_slot, *rec);
    return sell_piece_at_shop_npc(piece, qty, npc_id, allow_walk);
}

NpcWalkStart VavUvoWsClient::sell_piece_at_shop_npc(const items::PieceRef& piece, qint64 qty, const QString& npc_id,
                                                    bool allow_walk, NpcJobReport report) {
    if (refuse_off_owner("sell_at_shop_npc")) return NpcWalkStart::Unreachable;
    if (!requests::reachable(*this, QStringLiteral("[-] Oyuna bağlı olmadan eşya satılamaz.")))
        return NpcWalkStart::Unreachable;
    // A sealed stack is refused with its own line before anything starts.
    if (refuse_sealed_sale(piece.slot, {}, bag_record_at(piece.slot))) return NpcWalkStart::Done;
    return enqueue_npc_walk(ShopSaleOp{piece, qty, npc_id, allow_walk, std::move(report)});
}

Task<bool> VavUvoWsClient::_execute_shop_sell(ShopSaleOp op) {
    const SourceText request(QStringLiteral("Satış isteği"));
    const SourceText sold = actions::piece_text(op.piece, op.qty);
    // The stack looked for again: gone, nothing is sold in its place.
    int slot = op.piece.slot;
    qint64 held = 0;
    const auto still_there = [&]() -> bool {
        const std::optional<NpcJobPlace> at = find_job_piece(op.piece, "bag");
        if (!at) {
            end_npc_job(NpcJobEnd::NothingMoved,
                        actions::npc_gone_line(request, sold, SourceText(QStringLiteral("Çanta"))));
            return false;
        }
        slot = at->slot;
        held = at->held;
        return true;
    };
    if (!still_there()) co_return true;
    const StorageDistance k = check_shop_npc_distance();
    QString target = op.npc_id.isEmpty() ? k.npc_id : op.npc_id;
    QString name = k.npc_name;
    if (!k.is_in_range && op.npc_id.isEmpty()) {
        if (!op.allow_walk) {
            end_npc_job(NpcJobEnd::NothingMoved,
                        SourceText(QStringLiteral("[!] Satış iptal edildi: En yakın dükkan NPC'si ({1}) {2}m uzakta."),
                                   {plain(text::plain_line(name)), plain(metres(k.dist))}));
            co_return true;
        }
        if (!requests_reach_server()) co_return false;
        auto route = co_await plan_npc_route(k.wx, k.wz);
        const SourceText announce =
            route.size() > 1
                ? SourceText(QStringLiteral("[*] Dükkan NPC'sine yürünüyor ({1}, {2}m, {3} adım)..."),
                             {plain(text::plain_line(name)), plain(metres(k.dist)), plain(QString::number(route.size()))})
                : SourceText(QStringLiteral("[*] Doğrudan dükkan NPC'sine yürünüyor ({1}, {2}m)..."),
                             {plain(text::plain_line(name)), plain(metres(k.dist))});
        NpcWalk walk{k.wx, k.wz, k.rng};
        walk.waypoint_check_s = WAYPOINT_CHECK_S;
        walk.waypoint_checks = WAYPOINT_CHECKS;
        walk.waypoint_radius = WAYPOINT_RADIUS;
        walk.straight_check_s = STRAIGHT_CHECK_S;
        walk.straight_checks = STRAIGHT_CHECKS;
        walk.npc_name = name;
        if (!co_await walk_to_npc(std::move(route), walk, announce)) co_return false;
        // Sold where the walk ended, arrived or not: the server decides.
        const StorageDistance after = check_shop_npc_distance();
        if (!after.npc_id.isEmpty()) target = after.npc_id;
        if (!after.npc_name.isEmpty()) name = after.npc_name;
        // The bag may have changed during the walk.
        if (!still_there()) co_return true;
        if (refuse_sealed_sale(slot, {}, bag_record_at(slot))) {
            end_npc_job(NpcJobEnd::NothingMoved, SourceText());
            co_return true;
        }
    }
    const qint64 qty = held > 0 ? std::min<qint64>(std::max<qint64>(1, op.qty), held) : std::max<qint64>(1, op.qty);
    bj::object data;
    data["npcId"] = to_json_string(target);
    data["bagSlot"] = slot;
    data["qty"] = qty;
    hold_still_at_npc();
    const std::uint64_t refusals_before = _err_seq;
    const SourceText sent_line(QStringLiteral("[💰 Satış] Slot {1} (x{2}) -> {3} ({4}) satışı gönderildi (shop.sell)."),
                               {plain(QString::number(slot)), plain(QString::number(qty)),
                                plain(text::plain_line(name)), plain(target)});
    if (!requests::request(*this, "shop.sell", std::move(data), sent_line)) co_return false;
    // A sale known only by its slot has no stack to watch: its line said it
    // went out, and that is all that is known.
    if (op.piece.empty()) {
        end_npc_job(NpcJobEnd::Served, sent_line, true);
        co_return true;
    }
    // Served once the stack left its slot or holds fewer than before.
    const auto served = [this, record = op.piece.record, slot, held] {
        const JsonObject* now = bag_record_at(slot);
        return !now || !items::same_piece(*now, record) || items::quantity(*now) < held;
    };
    QString refusal;
    npc_request_out_ = true;
    const NpcAnswer answer = co_await await_npc_answer(served, refusals_before, true, &refusal);
    npc_request_out_ = false;
    end_npc_job_as_answered(answer, request, sent_line, refusal, true);
    co_return true;
}

}  // namespace orvex
