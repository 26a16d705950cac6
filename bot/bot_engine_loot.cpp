// Loot pick-up and the bag rules. Interface thread; the entity table and
// the bag are read in place (nothing a pass calls changes either), and
// nothing is copied per entity or per bag slot. A drop the server does not
// grant is left alone for a minute after three requests; with the return
// box on, loot walks stay within the centre slack.

#include <QStringView>
#include <algorithm>
#include <cmath>
#include <optional>

#include "bot/bot_engine.h"
#include "core/i18n/units.h"
#include "core/client/drop_report.h"
#include "core/client/item_definitions.h"
#include "core/client/item_identity.h"
#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "core/world/vector3.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Drops farther than the training radius plus this from the centre are
// left alone, wherever the character stands.
constexpr double AREA_MARGIN_M = 5.0;
constexpr double PICKUP_REACH_M = 4.0;
constexpr double WALK_REACH_M = 22.0;
constexpr double NO_DROP_DIST = 999.0;
constexpr double PICKUP_REPEAT_S = 1.5;
constexpr double LOOT_WALK_GAP_S = 1.0;
// A drop still on the ground when its next request falls due was refused
// or never answered; after this many such requests it is left alone for a
// while, so a drop the server never grants cannot hold the character.
constexpr int UNGRANTED_BEFORE_SKIP = 3;
constexpr double UNGRANTED_SKIP_S = 60.0;
// With the return box on, a loot walk ends this far inside the centre
// slack, and its drop lies this far inside the pick-up reach of that end.
constexpr double LOOT_WALK_MARGIN_M = 0.5;
// The bookkeeping tables are pruned only past this size.
constexpr qsizetype PRUNE_ABOVE = 256;

// A bag rule asks at most once a pass gap, and for one piece at most once
// a piece gap.
constexpr double RULE_PASS_GAP_S = 1.3;
constexpr double RULE_PIECE_GAP_S = 6.0;

// A quantity or plus value of a bag record: absent, null or empty reads as
// `dflt`; none when the value does not read as a whole number.
std::optional<qint64> bag_number(const bj::value* v, qint64 dflt) {
    if (!v || json::is_empty(v)) return dflt;
    const auto n = json::try_int(v);
    if (!n) return std::nullopt;
    return qint64(*n);
}

}  // namespace

QString BotEngine::bag_item_id(const boost::json::value* v) {
    const bj::string* s = v ? v->if_string() : nullptr;
    if (!s) return qtext_of(v).trimmed();
    // The bag's ids repeat from pass to pass: their text forms are kept, so
    // a pass over an unchanged bag converts nothing.
    const std::string_view raw(s->data(), s->size());
    if (const auto it = bag_id_texts_.find(raw); it != bag_id_texts_.end()) return it->second;
    if (bag_id_texts_.size() >= BAG_ID_TEXTS_MAX) bag_id_texts_.clear();
    return bag_id_texts_.emplace(std::string(raw), to_qstring(raw).trimmed()).first->second;
}

void BotEngine::_check_looting(const CharacterStats& st) {
    if (!page_loot) return;
    const double now = ws.now();
    const TrainingBounds b = _get_training_bounds();
    const double area = b.r + AREA_MARGIN_M;
    const double px = st.position.x;
    const double pz = st.position.z;
    // With the return box on, the idle character is sent back once it
    // stands beyond the centre slack: a loot walk ends inside the slack,
    // and a drop out of reach from there is not walked to.
    const bool hold_centre = page_training && page_training->chk_return_to_center();
    constexpr double walk_end_r = CENTRE_SLACK_M - LOOT_WALK_MARGIN_M;
    constexpr double walk_drop_r = walk_end_r + PICKUP_REACH_M - LOOT_WALK_MARGIN_M;

    if (const std::uint64_t session = ws.session_generation(); session != _drop_ids_session) {
        _drop_ids_session = session;
        _loot_attempted.clear();
        _drop_logged_ids.clear();
        _ungranted_drops.clear();
    }
    if (_loot_attempted.size() > PRUNE_ABOVE) {
        for (auto it = _loot_attempted.begin(); it != _loot_attempted.end();)
            it = now - it.value() > PICKUP_REPEAT_S ? _loot_attempted.erase(it) : std::next(it);
    }
    if (_drop_logged_ids.size() > PRUNE_ABOVE) {
        for (auto it = _drop_logged_ids.begin(); it != _drop_logged_ids.end();)
            it = ws.entities.contains(*it) ? std::next(it) : _drop_logged_ids.erase(it);
    }
    if (_ungranted_drops.size() > PRUNE_ABOVE) {
        for (auto it = _ungranted_drops.begin(); it != _ungranted_drops.end();)
            it = ws.entities.contains(it.key()) ? std::next(it) : _ungranted_drops.erase(it);
    }

    const Entity* nearest = nullptr;
    double nearest_d = NO_DROP_DIST;
    double nearest_dc = 0.0;
    for (const auto& [id, e] : ws.entities) {
        if (e.entity_type != QLatin1String("drop")) continue;
        if (!page_loot->should_char_pickup(e)) continue;
        const double dc = ground_distance(e.position.x, e.position.z, b.cx, b.cz);
        if (dc > area) continue;
        if (const auto u = _ungranted_drops.constFind(e.entity_id);
            u != _ungranted_drops.cend() && now < u->skip_until)
            continue;
        const double d = ground_distance(e.position.x, e.position.z, px, pz);
        if (d <= PICKUP_REACH_M) {
            const double last = _loot_attempted.value(e.entity_id, 0.0);
            if (now - last < PICKUP_REPEAT_S) continue;
            if (last > 0.0) {
                // Asked for before and still here: refused, or never answered.
                UngrantedDrop& u = _ungranted_drops[e.entity_id];
                if (++u.requests >= UNGRANTED_BEFORE_SKIP) {
                    u.requests = 0;
                    u.skip_until = now + UNGRANTED_SKIP_S;
                    _loot_attempted.remove(e.entity_id);
                    Q_EMIT log_signal(SourceText(
                        QStringLiteral("[-] Yerdeki eşya alınamadı, {1} atlanıyor (3 istek reddedildi ya da yanıtsız kaldı): {2}"),
                        {units::seconds(UNGRANTED_SKIP_S),
                         e.name.isEmpty() ? SourceText::Arg(SourceText(QStringLiteral("Eşya"))) : plain(text::plain_line(e.name))}));
                    continue;
                }
            }
            _loot_attempted.insert(e.entity_id, now);
            ws.pickup_item(e.entity_id);
            // One drop-log entry per drop, not per repeated request.
            if (!_drop_logged_ids.contains(e.entity_id)) {
                _drop_logged_ids.insert(e.entity_id);
                // The columns: name, the item's type and degree from its
                // definition, rarity (a seal tier as the drop row reads it,
                // else the server's word as given; "Normal" is ours), and
                // the status: the character picking it up.
                const QByteArray key = e.item_id_text().toUtf8();
                const bj::object& def =
                    item_definition_or_empty(std::string_view(key.constData(), std::size_t(key.size())));
                std::optional<SourceText> rarity = seal_rarity(e.item_id_text(), def, e.name, e.rarity);
                if (!rarity)
                    rarity = e.rarity.isEmpty() ? SourceText(QStringLiteral("Normal")) : as_given(text::plain_line(e.rarity));
                Q_EMIT drop_logged(text::plain_line(e.name), drop_item_type(def), *rarity,
                                   SourceText(QStringLiteral("Karakter Topluyor")));
            }
        } else if (d <= WALK_REACH_M && d < nearest_d && (!hold_centre || dc <= walk_drop_r)) {
            nearest = &e;
            nearest_d = d;
            nearest_dc = dc;
        }
    }

    if (nearest && !current_target_id.value_or(0) && now - _last_loot_walk_ts >= LOOT_WALK_GAP_S) {
        _last_loot_walk_ts = now;
        double tx = nearest->position.x;
        double tz = nearest->position.z;
        if (hold_centre && nearest_dc > walk_end_r) {
            // The slack's edge on the line from the centre to the drop.
            tx = b.cx + (tx - b.cx) * (walk_end_r / nearest_dc);
            tz = b.cz + (tz - b.cz) * (walk_end_r / nearest_dc);
        }
        _walk_to(tx, tz);
    }
    _process_inventory_loot_rules(now, st);
}

void BotEngine::_process_inventory_loot_rules(double now, const CharacterStats&) {
    if (!page_loot) return;
    if (now - _last_inv_rule_ts < RULE_PASS_GAP_S) return;

    // Without a switch that could act, nothing below sends or changes
    // anything: end before the scan.
    const bool sell = page_loot->chk_sell_junk();
    const bool store = page_loot->chk_auto_bank();
    bool in_storage_range = false;
    if (store) {
        try {
            in_storage_range = ws.check_storage_npc_distance().is_in_range;
        } catch (...) {
            in_storage_range = false;
        }
    }
    if (!sell && !in_storage_range) return;

    const bj::value* bag_v = json::get(ws.inventory, "bag");
    if (!bag_v) return;
    if (const bj::object* o = bag_v->if_object(); o && o->empty()) return;
    if (const bj::array* a = bag_v->if_array(); a && a->empty()) return;

    // Slots of the protection tab's potions; a negative value is automatic.
    int protected_slots[3];
    int n_protected = 0;
    if (page_protect) {
        const std::pair<int (ProtectionInputs::*)() const, const char*> sources[] = {
            {&ProtectionInputs::spn_hp_slot, "hp"},
            {&ProtectionInputs::spn_mp_slot, "mp"},
            {&ProtectionInputs::spn_vigor_slot, "vigor"}};
        // One scan of the bag's potions serves every automatic slot.
        std::optional<PotionTable> potions;
        for (const auto& [getter, kind] : sources) {
            try {
                int slot = (page_protect->*getter)();
                if (slot < 0) {
                    if (!potions) potions = ws.get_potions_in_bag();
                    const std::optional<int> best =
                        VavUvoWsClient::best_potion_slot(*potions, QString::fromLatin1(kind), -1, std::nullopt, {});
                    if (!best) continue;
                    slot = *best;
                }
                protected_slots[n_protected++] = slot;
            } catch (...) {
                // An unreadable slot protects nothing; the others still count.
            }
        }
    }
    const auto is_protected = [&](int slot) {
        for (int i = 0; i < n_protected; ++i)
            if (protected_slots[i] == slot) return true;
        return false;
    };

    std::erase_if(_inv_rule_asked, [&](const auto& asked) { return now - asked.second >= RULE_PIECE_GAP_S; });
    const auto asked_lately = [&](const bj::object& rec) {
        return std::any_of(_inv_rule_asked.begin(), _inv_rule_asked.end(), [&](const auto& asked) {
            return items::same_piece(asked.first.record, rec) && asked.first.held == items::quantity(rec);
        });
    };

    // Both shapes of the bag (a list by position, a record by its integer
    // keys); entries that are not records are left out.
    for (const auto& [slot, rec_p] : ws._iter_bag_items()) {
        const bj::object& rec = *rec_p;
        if (is_protected(slot)) continue;
        if (asked_lately(rec)) continue;
        const QString item_id = bag_item_id(json::first_non_empty(rec, {"itemId", "id", "code"}));
        // The name only matters for an item without an id.
        const QString name = item_id.isEmpty() ? qtext_of(json::get(rec, "name")).trimmed() : QString();
        if (item_id.isEmpty() && name.isEmpty()) continue;

        const bj::value* qty_v = json::first_present(rec, {"qty", "count", "amount"});
        const std::optional<qint64> qty = bag_number(qty_v, 1);
        const std::optional<qint64> plus = bag_number(json::get(rec, "plus"), 0);
        if (!qty || !plus) {
            ws.report_fault(QStringLiteral("loot_rules.bag_number"),
                            SourceText(QStringLiteral("Çanta eşyası atlandı: miktar veya artı değeri sayı değil (slot {1})"),
                                       {plain(QString::number(slot))}));
            continue;
        }

        const LootRule rule = page_loot->get_item_rule(item_id.isEmpty() ? name : item_id);
        if (sell && rule.sell) {
            // A sealed item is neither sold nor stored.
            if (VavUvoWsClient::is_seal_item(item_id, &rec)) continue;
            _last_inv_rule_ts = now;
            _inv_rule_asked.emplace_back(items::PieceRef::of(slot, rec), now);
            ws.sell_inventory_item(slot, std::max<qint64>(1, *qty), item_id, *plus);
            return;
        }
        if (in_storage_range && rule.store) {
            _last_inv_rule_ts = now;
            _inv_rule_asked.emplace_back(items::PieceRef::of(slot, rec), now);
            ws.deposit_to_storage(slot, std::max<qint64>(1, *qty), std::nullopt, false, false);
            return;
        }
    }
}

}  // namespace orvex
