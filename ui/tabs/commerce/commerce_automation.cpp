/*
 * Decides which market chores are due: claiming the box, putting one matching bag item on sale,
 * and reopening the stall. A pass sends nothing itself; it returns requests and log lines, and the
 * reply handlers feed the outcome of claims and sales back into shared state. Each chore has its
 * own stopped flag, which nothing here clears, so one chore giving up leaves the others running.
 */
#include "ui/tabs/commerce/commerce_automation.h"

#include <algorithm>

#include "core/client/item_records.h"
#include "core/json/json_read.h"
#include "ui/tabs/commerce/stall_list.h"

namespace orvex::commerce {

QString claim_stopped_line() { return QStringLiteral("[!] Market kutusu çekilemiyor, otomatik çekme durdu."); }
QString sale_stopped_line() {
    return QStringLiteral("[!] Otomatik satış üç kez reddedildi, otomatik satış durdu.");
}
QString reopen_stopped_line() {
    return QStringLiteral("[!] Tezgâh üç denemede açılmadı, otomatik yeniden açma durdu.");
}

AutomationPass CommerceAutomation::pass(const AutomationInputs& in) {
    AutomationPass out;
    // A pass refused by the gap leaves last_ alone, so frequent calls cannot postpone the next
    // real one.
    if (last_ && in.now - *last_ < GAP_S) return out;
    last_ = in.now;
    out.ran = true;

    // 1. Claim: once per box reply that holds entries.
    if (in.auto_claim && !claim_.stopped && in.box && !in.box->empty() && in.box_replies != claim_.claimed_at_reply) {
        // Remembering the reply number keeps later passes from claiming again on the same reply;
        // the serialized box is what on_box_reply compares against.
        claim_.claimed_at_reply = in.box_replies;
        claim_.claimed_box = bj::serialize(*in.box);
        claim_.awaiting = true;
        out.claim_all = true;
    }

    // 2. Sale by the name rule.
    if (in.auto_relist && !sale_.stopped && !sale_.pending) {
        // Within one bag version a slot is offered at most once, so a refused item is not retried
        // until the bag changes.
        if (sale_.bag_version != in.bag_version) {
            sale_.offered.clear();
            sale_.bag_version = in.bag_version;
        }
        // An empty rule must be ruled out below, because contains() matches every name against an
        // empty string.
        const QString needle = in.rule.trimmed().toLower();
        const bool at_limit = in.own_listings && *in.own_listings >= in.max_listings;
        if (!needle.isEmpty() && in.price > 0 && !at_limit) {
            for (const auto& [slot, item] : bag_pairs(in.bag)) {
                if (json::truthy(json::get(*item, "bound"))) continue;
                if (sale_.offered.count(slot)) continue;
                if (std::find(in.stall_slots.begin(), in.stall_slots.end(), slot) != in.stall_slots.end()) continue;
                const QString name = display_name(unwrap_item(bj::value(*item)), in.names).toLower();
                if (!name.contains(needle)) continue;
                AutomationSale s;
                s.slot = slot;
                s.price = in.price;
                s.currency = in.currency.isEmpty() ? QStringLiteral("gold") : in.currency;
                s.qty = bag_quantity(*item);
                s.item_id = stall_item_id(*item);
                s.piece = items::PieceRef::of(int(slot), *item);
                sale_.offered.insert(slot);
                // While this is set no further sale is offered; on_mine_reply or on_sale_refused
                // must settle it first.
                sale_.pending = s;
                out.sale = s;
                break;
            }
        }
    }

    // 3. Stall reopen.
    if (in.auto_reopen && !reopen_.stopped && !in.stall_active && in.stall_has_items) {
        if (reopen_.unanswered >= GIVE_UP_AFTER) {
            reopen_.stopped = true;
            out.lines << reopen_stopped_line();
        } else {
            out.stall_open = true;
        }
    }
    return out;
}

std::optional<QString> CommerceAutomation::on_box_reply(const bj::array& box) {
    if (!claim_.awaiting) return std::nullopt;
    claim_.awaiting = false;
    // Entries A and B claimed and still listed as A and B extend the run; a reply with only A
    // resets it to 0.
    if (!box.empty() && bj::serialize(box) == claim_.claimed_box) {
        if (++claim_.same_in_row >= GIVE_UP_AFTER && !claim_.stopped) {
            claim_.stopped = true;
            return claim_stopped_line();
        }
    } else {
        claim_.same_in_row = 0;
    }
    return std::nullopt;
}

std::optional<QString> CommerceAutomation::note_refusal() {
    sale_.pending.reset();
    if (++sale_.refused_in_row >= GIVE_UP_AFTER && !sale_.stopped) {
        sale_.stopped = true;
        return sale_stopped_line();
    }
    return std::nullopt;
}

std::optional<QString> CommerceAutomation::on_mine_reply(const bj::value* bag) {
    if (!sale_.pending) return std::nullopt;
    const std::optional<items::FoundPiece> at = items::locate(bag, sale_.pending->piece);
    // With 5 offered, a piece still holding 5 counts as a refusal, while 3 left counts as sold.
    const bool still_there = at && at->record && bag_quantity(*at->record) >= sale_.pending->qty;
    if (still_there) return note_refusal();
    sale_.pending.reset();
    sale_.refused_in_row = 0;
    return std::nullopt;
}

std::optional<QString> CommerceAutomation::on_sale_refused() {
    if (!sale_.pending) return std::nullopt;
    return note_refusal();
}

void CommerceAutomation::on_stall_reported(bool open) {
    // A closed report keeps the count, so only a stall seen open ends the run.
    if (open) reopen_.unanswered = 0;
}

}  // namespace orvex::commerce
