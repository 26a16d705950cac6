// The storage actions of the inventory page: the keeper's reach (or the
// user's leave to walk there), a bag item into the storage or the guild
// storage, gold in and out of the storage, and the contents asked for when
// a storage page is shown. Nothing here changes the page: the server's
// inventory events show the result. With the send gate closed every action
// says so and asks nothing.

#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <array>

#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/game_data/item_name_text.h"
#include "core/i18n/joined_text.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/message_box.h"
#include "ui/refused_start.h"
#include "ui/tabs/inventory/bag_filter.h"
#include "ui/tabs/inventory/equip_summary.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/widgets/inventory/item_slot_widget.h"
#include "ui/widgets/inventory/quantity_dialogs.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr std::array<std::string_view, 3> DEPOSIT_QTY_KEYS = {"count", "amount", "qty"};

bool gate_refuses(VavUvoWsClient& ws) {
    if (ws.requests_reach_server()) return false;
    ws.log(QStringLiteral("[-] Oyuna bağlı olmadan depo işlemi yapılamaz."));
    return true;
}

}  // namespace

bool InventoryTab::_confirm_storage_npc_proximity(const SourceText& what) {
    if (!ws_) return true;
    const VavUvoWsClient::StorageDistance d = ws_->check_storage_npc_distance();
    if (d.is_in_range) return true;
    // Each line is its own text; the keeper's name is the data's, shown as given.
    // The question names what the walk is for (the amount); Enter answers No.
    std::vector<SourceText::Arg> facts{
        SourceText(QStringLiteral("Karakteriniz Depo NPC'sinin ({1}) yanında değil!"), {plain(d.npc_name)}),
        SourceText(QStringLiteral("Mevcut Mesafe: {1} (Gereken: ≤ {2})"),
                   {units::metres(inventory::round_half_even(d.dist)), units::metres(inventory::round_half_even(d.rng))})};
    if (!what.turkish().isEmpty()) facts.emplace_back(what);
    const SourceText text = joined(
        {joined(std::move(facts), QStringLiteral("\n")),
         SourceText(QStringLiteral("İşlemi gerçekleştirmek için {1} yanına yürümek ister misiniz?"), {plain(d.npc_name)})},
        QStringLiteral("\n\n"));
    return MsgBox::plain(QMessageBox::Question, this, QStringLiteral("Depo NPC Menzil Dışı"), text,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void InventoryTab::_send_bag_item_to_storage(int slot_id, bool is_guild) {
    const bj::object* found = item_at(slot_id, QStringLiteral("bag"));
    if (!found || !ws_) return;
    const bj::object item = *found;
    if (gate_refuses(*ws_)) return;
    const QString id = QString::fromStdString(json::text_of(json::first_non_empty(item, {"itemId", "id"})));
    const QString name = QString::fromStdString(GAME_DATA().get_item_display_name(id.toStdString()));
    qint64 quantity = items::quantity(item, DEPOSIT_QTY_KEYS, 1);
    if (quantity == 0) quantity = 1;

    // A free slot among the usable ones: cells beyond the capacity are
    // hidden and cannot take an item.
    const ItemRecordMap& target = is_guild ? raw_guild_items_ : raw_storage_items_;
    const int cells = grid_cells(is_guild ? gl_guild : gl_storage);
    const int usable = std::min(cells, is_guild ? guild_capacity : storage_capacity);
    const int free = inventory::first_free_slot(target, usable);
    if (free < 0) {
        MsgBox::warning(this, QStringLiteral("Depo Dolu"), QStringLiteral("Depoda boş slot bulunamadı!"));
        return;
    }
    const QString label = is_guild ? QStringLiteral("Guild Depo") : QStringLiteral("Depo");
    const std::optional<qint64> qty = ask_storage_quantity(name, id, quantity, label, QStringLiteral("deposit"));
    if (!qty) return;
    if (!_confirm_storage_npc_proximity(SourceText(QStringLiteral("Gönderilecek: {1} (x{2})"),
                                                   {item_name_text(text::plain_line(name)), plain(QString::number(*qty))})))
        return;
    if (!still_holds(slot_id, QStringLiteral("bag"), item, *qty)) return;
    show_storage_start(
        ws_->deposit_to_storage(slot_id, *qty, free, is_guild, true),
        SourceText(is_guild ? QStringLiteral("[*] Eşya Guild Depo'ya Gönderiliyor: [Çanta {1}] {2} (x{3})")
                            : QStringLiteral("[*] Eşya Depo'ya Gönderiliyor: [Çanta {1}] {2} (x{3})"),
                   {plain(QString::number(slot_id)), item_name_text(text::plain_line(name)), plain(QString::number(*qty))}));
}

void InventoryTab::_on_tab_changed(int idx) {
    if (!ws_) return;
    if ((idx != 1 && idx != 2) || !ws_->requests_reach_server()) return;
    // Opening takes the character's claim too: a refusal shows on the page.
    // It needs no walk, so it is mostly done before the call returns.
    show_storage_start(ws_->open_storage(idx == 2), SourceText());
}

void InventoryTab::show_storage_start(NpcWalkStart start, const SourceText& under_way) {
    std::optional<SourceText> refused;
    switch (start) {
    case NpcWalkStart::Queued:
    case NpcWalkStart::Done:
        break;
    case NpcWalkStart::Steered:
        // The client logged the owner's line; the page and the status bar
        // show it.
        if (const std::optional<SteeringOwner> owner = ws_->steering_owner())
            refused = SourceText(QStringLiteral("[-] NPC yürüyüşü başlamadı: karakteri şu an {1} yönetiyor"),
                                 {steering_owner_text(*owner)});
        break;
    case NpcWalkStart::Unreachable:
        refused = SourceText(QStringLiteral("[-] Oyuna bağlı olmadan depo işlemi yapılamaz."));
        ws_->log(*refused);
        break;
    }
    if (refused) {
        show_refused_start(this, *refused);
    } else {
        // A start that went: an earlier refusal is no longer true.
        if (storage_refused_) clear_refused_start(this, *storage_refused_);
        if (start == NpcWalkStart::Queued && !under_way.is_empty()) ws_->log(under_way);
    }
    const bool was_refused = storage_refused_.has_value();
    storage_refused_ = refused;
    if (!lbl_storage_note) return;
    if (refused || (start == NpcWalkStart::Queued && !under_way.is_empty())) {
        set_source_text(lbl_storage_note, refused ? *refused : under_way);
        lbl_storage_note->setStyleSheet(refused ? QStringLiteral("font-size: 12px; color: #F87171; font-weight: bold;")
                                                : QStringLiteral("font-size: 12px;"));
        lbl_storage_note->show();
        if (refused) {
            if (storage_walk_timer_) storage_walk_timer_->stop();
            return;
        }
        // The line says it is under way only while it is.
        if (!storage_walk_timer_) {
            storage_walk_timer_ = new QTimer(this);
            storage_walk_timer_->setInterval(STORAGE_WALK_LOOK_MS);
            connect(storage_walk_timer_, &QTimer::timeout, this, [this] {
                if (ws_ && ws_->npc_walk_under_way()) return;
                storage_walk_timer_->stop();
                set_source_text(lbl_storage_note, SourceText());
                lbl_storage_note->hide();
            });
        }
        storage_walk_timer_->start();
    } else if (was_refused) {
        set_source_text(lbl_storage_note, SourceText());
        lbl_storage_note->setStyleSheet(QStringLiteral("font-size: 12px;"));
        lbl_storage_note->hide();
    }
}

void InventoryTab::_on_deposit_gold() { move_storage_gold(true); }
void InventoryTab::_on_withdraw_gold() { move_storage_gold(false); }

void InventoryTab::move_storage_gold(bool deposit) {
    if (!ws_ || gate_refuses(*ws_)) return;
    // An amount typed outside the box's range is refused, never replaced
    // by the box's previous value.
    if (const std::optional<SourceText> refused = refused_typing_line({spn_st_gold})) {
        const SourceText why(QStringLiteral("[!] {1} Depo isteği gönderilmedi."), {*refused});
        ws_->log(why);
        MsgBox::warning(this, SourceText(QStringLiteral("Geçersiz Miktar")), why);
        return;
    }
    const qint64 amount = spn_st_gold->value();
    if (storage_gold_refused(deposit, amount)) return;
    if (!_confirm_storage_npc_proximity(
            SourceText(deposit ? QStringLiteral("Depoya yatırılacak: {1} Gold") : QStringLiteral("Depodan çekilecek: {1} Gold"),
                       {plain(text::grouped(amount))})))
        return;
    if (storage_gold_refused(deposit, amount)) return;  // the gold may have moved while the question was open
    if (deposit) {
        show_storage_start(ws_->deposit_storage_gold(amount, false, true),
                           SourceText(QStringLiteral("[*] Depoya {1} Gold yatırılıyor..."), {plain(text::grouped(amount))}));
    } else {
        show_storage_start(ws_->withdraw_storage_gold(amount, false, true),
                           SourceText(QStringLiteral("[*] Depodan {1} Gold çekiliyor..."), {plain(text::grouped(amount))}));
    }
}

bool InventoryTab::storage_gold_refused(bool deposit, qint64 amount) {
    std::optional<SourceText> why;
    if (deposit) {
        const qint64 held = ws_->stats.gold;
        if (amount > held)
            why = SourceText(QStringLiteral("[!] Yatırılacak {1} Gold, çantadaki altından ({2} Gold) fazla; istek gönderilmedi."),
                             {plain(text::grouped(amount)), plain(text::grouped(held))});
    } else if (!storage_gold_reported_) {
        why = SourceText(QStringLiteral("[!] Depodaki altın henüz bilinmiyor; çekme isteği gönderilmedi."));
    } else if (amount > *storage_gold_reported_) {
        why = SourceText(QStringLiteral("[!] Çekilecek {1} Gold, depodaki altından ({2} Gold) fazla; istek gönderilmedi."),
                         {plain(text::grouped(amount)), plain(text::grouped(*storage_gold_reported_))});
    }
    if (!why) return false;
    ws_->log(*why);
    MsgBox::warning(this, SourceText(QStringLiteral("Yetersiz Gold Bakiyesi")), *why);
    return true;
}

std::optional<qint64> InventoryTab::ask_storage_quantity(const QString& name, const QString& id, qint64 stack,
                                                         const QString& label, const QString& mode) {
    if (stack <= 1) return stack;
    StorageQtyDialog dlg(name, id, bj::value(stack), label, mode, this);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return std::clamp<qint64>(dlg.chosen_qty, 1, stack);
}

}  // namespace orvex
