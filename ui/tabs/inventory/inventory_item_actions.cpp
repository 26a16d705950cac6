// Double clicks on the inventory page's cells: a bag item is used or worn
// (after the race, avatar, ring and dead rules), a worn item is taken off
// into the first free bag slot, a stored item is withdrawn into the bag.
// A wear or take-off moves the item on the page only once its request has
// reached the server, and the client's inventory is shown again when no
// inventory event confirmed the move within the re-sync delay (a move the
// server refuses gets an error and no inventory).

#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <array>
#include <span>

#include "core/client/item_identity.h"
#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/game_data/item_name_text.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/message_box.h"
#include "ui/tabs/inventory/equip_rules.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/widgets/inventory/equip_slot_tables.h"
#include "ui/widgets/inventory/item_slot_widget.h"
#include "ui/widgets/inventory/quantity_dialogs.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Ordered by preference: the first key with a non-empty value gives the id.
constexpr std::array<std::string_view, 4> BAG_ID_KEYS = {"itemId", "item_id", "id", "code"};
constexpr std::array<std::string_view, 2> STORED_ID_KEYS = {"itemId", "id"};
constexpr std::array<std::string_view, 3> STORED_QTY_KEYS = {"count", "amount", "qty"};

QString id_text(const bj::object& item, std::span<const std::string_view> keys) {
    return QString::fromStdString(json::text_of(json::first_non_empty(item, keys)));
}

QString display_name(const QString& id) {
    return QString::fromStdString(GAME_DATA().get_item_display_name(id.toStdString()));
}

// A stack size as the storage actions read it: 1 when absent, empty or 0.
qint64 stored_quantity(const bj::object& item) {
    // The fallback covers an absent count, the next line a count of 0, so a stack is never offered
    // or compared as zero pieces.
    const qint64 q = items::quantity(item, STORED_QTY_KEYS, 1);
    return q == 0 ? 1 : q;
}

QString area_label(const QString& slot_type) {
    if (slot_type == QLatin1String("guild")) return QStringLiteral("Guild Depo");
    if (slot_type == QLatin1String("storage")) return QStringLiteral("Depo");
    if (slot_type == QLatin1String("equip")) return QStringLiteral("Ekipman");
    return QStringLiteral("Çanta");
}

}  // namespace

// Looks in the page's records first and then at what the cell shows. The pointer leads into the
// map or the cell and is good only until either changes, so callers that open a dialog copy the
// object first. An unknown slot type gives null.
const bj::object* InventoryTab::item_at(int slot_id, const QString& slot_type) const {
    const ItemRecordMap* records = nullptr;
    const ItemSlotWidget* cell = nullptr;
    if (slot_type == QLatin1String("equip")) {
        records = &raw_equip_items_;
        if (const auto it = equip_slots.find(slot_id); it != equip_slots.end()) cell = it->second;
    } else {
        const std::vector<ItemSlotWidget*>* cells = nullptr;
        if (slot_type == QLatin1String("bag")) {
            records = &raw_bag_items_;
            cells = &bag_slots;
        } else if (slot_type == QLatin1String("storage")) {
            records = &raw_storage_items_;
            cells = &storage_slots;
        } else if (slot_type == QLatin1String("guild")) {
            records = &raw_guild_items_;
            cells = &guild_slots;
        } else {
            return nullptr;
        }
        // The cell list is empty until its page is first shown, so the index is checked against
        // the list's size and not against the capacity.
        if (slot_id >= 0 && std::size_t(slot_id) < cells->size()) cell = (*cells)[std::size_t(slot_id)];
    }
    // An empty record counts as no record, and the cell then decides.
    if (const auto it = records->find(slot_id); it != records->end() && !it->second.empty()) return &it->second;
    return cell ? cell->item_data() : nullptr;
}

// Finds the chosen piece again after the dialogs, during which inventory events may have moved or
// used it. The result may be another slot than slot_id. It is empty when the piece is gone, when
// the stack has become too small, or when slot_type has no records here, as with "equip".
std::optional<int> InventoryTab::slot_of_chosen(int slot_id, const QString& slot_type, const bj::object& chosen,
                                                qint64 qty) {
    const ItemRecordMap* records = slot_type == QLatin1String("storage") ? &raw_storage_items_
                                   : slot_type == QLatin1String("guild") ? &raw_guild_items_
                                   : slot_type == QLatin1String("bag")   ? &raw_bag_items_
                                                                         : nullptr;
    std::optional<int> at;
    if (records) {
        // Holds pointers to the records, not copies, so the map must not change before the search
        // below is done.
        items::SlotRecords area;
        for (const auto& [slot, rec] : *records) area.emplace_back(slot, &rec);
        // The chosen record's own slot (a cell drawn before its map entry
        // came) counts as the piece's place too.
        if (!records->count(slot_id))
            if (const bj::object* shown = item_at(slot_id, slot_type)) area.emplace_back(slot_id, shown);
        at = items::find_piece(area, items::PieceRef::of(slot_id, chosen));
        // A stack that shrank under the chosen quantity is no match: 50 chosen with 30 left
        // cancels the action and does not send 30.
        if (at && stored_quantity(*items::record_at(area, *at)) < qty) at.reset();
    }
    if (!at && ws_)
        ws_->log(SourceText(QStringLiteral("[!] Eşya değişti, işlem iptal edildi: [{1} {2}]"),
                            {SourceText(area_label(slot_type)), plain(QString::number(slot_id))}));
    return at;
}

// Redraws one equipment cell from its record, so the map has to be changed before the call. A
// missing record hands the cell null.
void InventoryTab::show_equip(int ui_slot) {
    const auto cell = equip_slots.find(ui_slot);
    if (cell == equip_slots.end()) return;
    const auto it = raw_equip_items_.find(ui_slot);
    cell->second->set_item(it == raw_equip_items_.end() ? nullptr : &it->second);
}

void InventoryTab::show_bag(int slot) {
    // A slot without a cell is skipped. Before the bag page's first show that is any slot, and the
    // grid draws the records when it is built.
    if (slot < 0 || std::size_t(slot) >= bag_slots.size()) return;
    const auto it = raw_bag_items_.find(slot);
    bag_slots[std::size_t(slot)]->set_item(it == raw_bag_items_.end() ? nullptr : &it->second);
}

// Takes effect at the next start_resync; a timer already running keeps its old delay.
void InventoryTab::set_resync_delay_ms(int ms) { resync_delay_ms_ = ms; }
bool InventoryTab::resync_pending() const { return resync_timer_->isActive(); }
// Starting a running timer restarts it, so several quick moves lead to one re-sync, counted from
// the last move.
void InventoryTab::start_resync() { resync_timer_->start(resync_delay_ms_); }

// Bag and equipment clicks each end in their own branch; what is left is a withdrawal. In each
// branch the send gate is passed before a request is made, and the page's maps change only after
// the client has accepted the wear or take-off.
void InventoryTab::_on_slot_double_clicked(int slot_id, const QString& slot_type) {
    const bool bag = slot_type == QLatin1String("bag");
    const bool equip = slot_type == QLatin1String("equip");
    const bool guild = slot_type == QLatin1String("guild");
    // Unknown slot types stop here, which lets the code after the bag and equipment branches
    // assume the storage or the guild storage.
    if (!bag && !equip && !guild && slot_type != QLatin1String("storage")) return;
    const bj::object* found = item_at(slot_id, slot_type);
    if (!found || !ws_) return;
    // A copy: dialogs and questions below run nested event loops.
    const bj::object item = *found;

    if (bag) {
        const QString id = id_text(item, BAG_ID_KEYS);
        const QString name = display_name(id);
        const std::optional<bj::object> def = id.isEmpty() ? std::nullopt : GAME_DATA().get_item(id.toStdString());
        const inventory::ItemWords words = inventory::item_words(item, def ? &*def : nullptr);
        // Anything that is not gear is used on the spot, before the race and dead rules, which
        // concern wearing only. The page's maps stay as they are.
        if (!inventory::is_gear(words)) {
            if (!ws_->requests_reach_server()) {
                ws_->log(QStringLiteral("[-] Oyuna bağlı olmadan eşya kullanılamaz."));
                return;
            }
            ws_->use_item(slot_id);
            ws_->log(SourceText(QStringLiteral("[*] Çanta Eşyası Kullanıldı: [{1}] {2}"),
                                {plain(QString::number(slot_id)), item_name_text(text::plain_line(name))}));
            return;
        }
        switch (inventory::race_refusal(words, name, ws_->stats.race)) {
        case inventory::RaceRefusal::EuropeanItem:
            ws_->log(SourceText(QStringLiteral("[!] Kuşanma Reddedildi: '{1}' Avrupa (European) ırkına aittir, Çin karakteri kuşanamaz."),
                                {item_name_text(text::plain_line(name))}));
            return;
        case inventory::RaceRefusal::ChineseItem:
            ws_->log(SourceText(QStringLiteral("[!] Kuşanma Reddedildi: '{1}' Çin (Chinese) ırkına aittir, Avrupa karakteri kuşanamaz."),
                                {item_name_text(text::plain_line(name))}));
            return;
        case inventory::RaceRefusal::None:
            break;
        }
        // The target is settled in steps and each may replace the one before: the table's answer,
        // then the avatar rule, then the ring rule. The costume check has to see the avatar rule's
        // result, so it sits between them.
        int target = inventory::table_target(words);
        target = inventory::avatar_target(target, words, id.toLower());
        // Reads the worn records, not the cells, and refuses before anything is sent. In the
        // avatar row the costume (Dress) is cell 12.
        if (target == 10 && !raw_equip_items_.count(inventory::eqi_to_ui_slot(8, 12))) {
            const SourceText msg(
                QStringLiteral("'{1}' (Avatar Aksesuarı) kuşanmak için önce bir Avatar Kostümü (Dress) giyili olmalıdır."),
                {item_name_text(name)});
            // The log line takes the name through plain_line, while the message box below shows it
            // as given; both use the same sentence.
            ws_->log(SourceText(QStringLiteral("[!] Avatar Aksesuarı Reddedildi: {1}"),
                                {SourceText(msg.source(), {item_name_text(text::plain_line(name))})}));
            MsgBox::plain(QMessageBox::Information, this, QStringLiteral("Avatar Kostümü Gerekli"), msg);
            return;
        }
        // Cells 10 and 11 are the two rings, and whether they are taken goes into the choice
        // between them. A result of -1 means the item has no place to be worn, and the click ends
        // without a message.
        target = inventory::ring_target(target, words, raw_equip_items_.count(10) > 0, raw_equip_items_.count(11) > 0);
        if (target == -1) return;
        if (inventory::is_dead(ws_->stats.max_hp, ws_->stats.current_hp)) {
            ws_->log(SourceText(QStringLiteral("[!] Karakter ölüyken '{1}' kuşanılamaz (canlandıktan sonra tekrar deneyin)."),
                                {item_name_text(text::plain_line(name))}));
            return;
        }
        if (!ws_->requests_reach_server()) {
            ws_->log(QStringLiteral("[-] Oyuna bağlı olmadan ekipman değiştirilemez."));
            return;
        }
        // The request names the server's equipment index, the page's map and cells use the ui
        // slot, so both numbers are kept.
        const int ui = inventory::eqi_to_ui_slot(target, 0);
        std::optional<bj::object> worn;
        // Copied before the assignment below overwrites the record; without the copy the piece
        // being replaced could not go back into the bag.
        if (const auto it = raw_equip_items_.find(ui); it != raw_equip_items_.end()) worn = it->second;
        // A request that did not go out leaves the records, the cells and the re-sync timer
        // untouched.
        if (!ws_->equip_item(slot_id, bj::value(target))) return;
        // The two pieces trade places. An item from bag slot 5 worn over another in cell 6 leaves
        // the old one in bag slot 5; if cell 6 was empty, slot 5 loses its record.
        raw_equip_items_[ui] = item;
        show_equip(ui);
        if (worn)
            raw_bag_items_[slot_id] = *worn;
        else
            raw_bag_items_.erase(slot_id);
        show_bag(slot_id);
        // Both follow the map and cell updates: the summary adds up the worn records, and the
        // filter reads the item each bag cell now shows.
        _refresh_equip_summary();
        _apply_filter();
        // A target without an official name is logged by its number, so an unnamed 30 would read
        // eqi_30.
        const auto official = inventory::official_slot_name(target);
        const QString slot_name = official ? QString::fromLatin1(official->data(), qsizetype(official->size()))
                                           : QStringLiteral("eqi_") + QString::number(target);
        ws_->log(SourceText(QStringLiteral("[*] Ekipman Kuşanıldı: [Çanta {1}] {2} -> [{3}]"),
                            {plain(QString::number(slot_id)), item_name_text(text::plain_line(name)), plain(slot_name)}));
        // Until an inventory event confirms it, the swap is the page's own guess; the timer brings
        // the client's inventory back if none comes.
        start_resync();
        return;
    }

    if (equip) {
        const QString name = display_name(id_text(item, STORED_ID_KEYS));
        // Looked up before the send gate, so a full bag is reported even when not connected.
        const int free = _find_first_empty_bag_slot();
        if (free < 0) {
            MsgBox::warning(this, QStringLiteral("Çanta Dolu"),
                            QStringLiteral("Çantanızda boş slot bulunamadığı için ekipman çıkarılamadı!"));
            return;
        }
        const int eqi = inventory::ui_slot_to_eqi(slot_id, 0);
        const auto official = inventory::official_slot_name(eqi);
        const QString slot_name = official ? QString::fromLatin1(official->data(), qsizetype(official->size()))
                                           : QStringLiteral("slot_") + QString::number(slot_id);
        if (!ws_->requests_reach_server()) {
            ws_->log(QStringLiteral("[-] Oyuna bağlı olmadan ekipman değiştirilemez."));
            return;
        }
        // This request names the destination, so the slot sent and the slot filled below are the
        // same one.
        if (!ws_->unequip_item(bj::value(eqi), free)) return;
        // The item is the copy taken at the start, so erasing the worn record afterwards does not
        // touch it.
        raw_bag_items_[free] = item;
        show_bag(free);
        raw_equip_items_.erase(slot_id);
        show_equip(slot_id);
        _refresh_equip_summary();
        _apply_filter();
        ws_->log(SourceText(QStringLiteral("[*] Ekipman Çıkarıldı: [{1}] {2} -> Çanta Slot {3}"),
                            {plain(slot_name), item_name_text(text::plain_line(name)), plain(QString::number(free))}));
        start_resync();
        return;
    }

    // Withdrawing from the storage or the guild storage.
    const QString label = guild ? QStringLiteral("Guild Depo") : QStringLiteral("Depo");
    // Checked before any dialog, so the user is not asked for a quantity or a walk that could lead
    // to nothing.
    if (!ws_->requests_reach_server()) {
        ws_->log(QStringLiteral("[-] Oyuna bağlı olmadan depo işlemi yapılamaz."));
        return;
    }
    // Only asks whether there is room: the slot's number is not part of the withdrawal request.
    if (_find_first_empty_bag_slot() < 0) {
        MsgBox::warning(this, QStringLiteral("Çanta Dolu"),
                        QStringLiteral("Çantanızda boş slot bulunamadığı için depodan eşya çekilemedi!"));
        return;
    }
    const QString id = id_text(item, STORED_ID_KEYS);
    const QString name = display_name(id);
    const qint64 stack = stored_quantity(item);
    // A stack of 1 is returned without a dialog; for a larger one the answer is held between 1 and
    // the stack's size, and a cancelled dialog gives no value.
    const std::optional<qint64> chosen = ask_storage_quantity(name, id, stack, label, QStringLiteral("withdraw"));
    if (!chosen) return;
    const qint64 qty = *chosen;
    if (!_confirm_storage_npc_proximity(SourceText(QStringLiteral("Çantaya çekilecek: {1} (x{2})"),
                                                   {item_name_text(text::plain_line(name)), plain(QString::number(qty))})))
        return;
    // Two dialogs may have run since the click, so the piece is looked up again and the slot found
    // now is used from here on, in the request as well as in the log line.
    const std::optional<int> at = slot_of_chosen(slot_id, slot_type, item, qty);
    if (!at) return;
    // The reference is made anew from the record now in that slot, not from the copy. The text is
    // logged and shown only if the start was queued; a refused start puts its own reason there.
    show_storage_start(
        ws_->withdraw_piece(items::PieceRef::of(*at, *item_at(*at, slot_type)), qty, guild, true, storage_report(guild)),
        SourceText(guild ? QStringLiteral("[*] Guild Depo Eşyası Çantaya Çekiliyor: [Guild Depo {1}] {2} (x{3})")
                         : QStringLiteral("[*] Depo Eşyası Çantaya Çekiliyor: [Depo {1}] {2} (x{3})"),
                   {plain(QString::number(*at)), item_name_text(text::plain_line(name)), plain(QString::number(qty))}),
        guild);
}

}  // namespace orvex
