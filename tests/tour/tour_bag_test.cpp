// The tour's bag and storage: the demo world as shipped, the bot hunting.
// One Shield Elixir of the six sold at the NPC leaves five, then the rest
// goes; gold and an item paid into the storage and taken back, the bag's
// and the storage's labels and cells following each step; the demo's seal
// drop picked up by the hunt.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "bot/bot_engine.h"
#include "core/client/item_records.h"
#include "core/json/json_read.h"
#include "core/i18n/i18n.h"
#include "tests/tour/tour_fixture.h"
#include "tests/ui/tabs/inventory/inventory_page_fixture.h"
#include "ui/login_page.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/tabs/item_logs/item_logs_tab.h"
#include "ui/widgets/inventory/item_slot_rules.h"
#include "ui/widgets/inventory/item_slot_widget.h"
#include "ui/widgets/inventory/quantity_dialogs.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

class TourBag : public TourTest {
protected:
    void SetUp() override {
        TourTest::SetUp();
        if (HasFatalFailure()) return;
        inv = dynamic_cast<InventoryTab*>(w->page_inv);
        ASSERT_NE(inv, nullptr);
        show_page("page_inv");
        ASSERT_TRUE(settle([&] { return gold() > 0 && !inv->raw_bag_items().empty(); }, 20000)) << context();
    }
    // Sells `qty` of the stack in `slot` through its menu and the sale
    // dialog (0: "sell all"); the gold the dialog's total label promises
    // for that quantity (the price times the quantity), -1 when it showed
    // none.
    qint64 sell(int slot, int qty) {
        qint64 promised = -1;
        ModalAnswers answers;
        answers.menu(nullptr, orvex::tr(QStringLiteral("💰 Sat (Sell)..."))).then([qty, &promised](QWidget* d) {
            auto* dlg = qobject_cast<SellConfirmDialog*>(d);
            if (!dlg) return;
            if (dlg->spn_qty) dlg->spn_qty->setValue(qty == 0 ? dlg->spn_qty->maximum() : qty);
            static const QRegularExpression gain(QStringLiteral("\\+([0-9,]+)"));
            const QRegularExpressionMatch m = gain.match(dlg->lbl_total->text());
            if (m.hasMatch()) promised = m.captured(1).remove(QLatin1Char(',')).toLongLong();
            click(qty == 0 ? dlg->btn_sell_all : dlg->btn_sell_sel);
        });
        click(inv->bag_slots.at(std::size_t(slot)), Qt::RightButton);
        EXPECT_TRUE(answers.done()) << answers.seen.join(',').toStdString();
        return promised;
    }
    // The count the bag cell of `slot` shows: its count badge, 1 for a
    // single piece (no badge), 0 for an empty cell.
    qint64 cell_count(int slot) const {
        const boost::json::object* item = inv->bag_slots.at(std::size_t(slot))->item_data();
        if (!item) return 0;
        const std::optional<inventory::CountBadge> badge = inventory::count_badge(*item);
        if (!badge) return 1;
        QString digits = badge->text;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        return digits.toLongLong();
    }
    // The storage's own lines.
    std::string storage_lines() const {
        // "bank." shows every storage request that went out, the withdrawals
        // too; "NPC" the walk to the keeper that carries them.
        return log_lines_with_any({QStringLiteral("Depo"), QStringLiteral("depo"), QStringLiteral("bank."),
                                   QStringLiteral("NPC"), QStringLiteral("Sunucu Hatası"), QStringLiteral("yürünü"),
                                   QStringLiteral("move.")});
    }
    InventoryTab* inv = nullptr;
};

// The demo's two Wooden Shields, one enhanced to +1 on the alchemy page,
// worn and taken off again into the bag (a taken-off piece carries no
// count): after "Login (Clientless)" and the pack of her world entry the
// bag still holds both, each a piece of its own with its own plus, and the
// cells show them so.
TEST_F(TourBag, AShieldTakenOffBesideACopyOfAnotherPlusKeepsItsPlusThroughALogin) {
    // The hunt stands still: nothing it picks up comes between.
    if (w->bot_engine->is_active()) click(w->btn_bot_stop);
    const QString shield = QStringLiteral("shield_01");
    struct Piece {
        int slot;
        qint64 plus, count;
    };
    const auto shields = [&] {
        std::vector<Piece> out;
        for (const auto& [slot, rec] : w->ws->_iter_bag_items())
            if (items::item_id(*rec) == shield)
                out.push_back({slot, json::to_int(json::get(*rec, "plus"), 0), items::quantity(*rec)});
        return out;
    };
    const auto pluses = [&] {
        QStringList out;
        for (const Piece& p : shields()) out << QStringLiteral("+%1 x%2").arg(p.plus).arg(p.count);
        out.sort();
        return out;
    };
    ASSERT_TRUE(settle([&] { return shields().size() == 2; }, 20000)) << pluses().join(' ').toStdString();
    // The first to +1, one single step at a time (a step may fail).
    auto* alc = dynamic_cast<AlchemyTab*>(w->page_alchemy);
    ASSERT_NE(alc, nullptr);
    show_page("page_alchemy");
    const int first = shields().front().slot;
    alc->_on_slot_clicked(QStringLiteral("bag"), QString::number(first));
    for (int i = 0; i < 5 && pluses() != QStringList{"+0 x1", "+1 x1"}; ++i) {
        const int answered = alc->_stat_ok + alc->_stat_fail;
        click(alc->btn_single_alc);
        ASSERT_TRUE(settle([&] { return alc->_stat_ok + alc->_stat_fail > answered && !alc->loop().waiting; }, 16000))
            << alc->txt_log->toPlainText().toStdString();
        settle([&] { return pluses() == QStringList{"+0 x1", "+1 x1"}; }, 4000);
    }
    ASSERT_EQ(pluses(), (QStringList{"+0 x1", "+1 x1"})) << alc->txt_log->toPlainText().toStdString();
    // Worn from its cell, then taken off again from the worn one.
    show_page("page_inv");
    const auto plus_one_slot = [&] {
        for (const Piece& p : shields())
            if (p.plus == 1) return p.slot;
        return -1;
    };
    const auto worn_shield = [&]() -> ItemSlotWidget* {
        for (const auto& [ui, cell] : inv->equip_slots)
            if (const boost::json::object* it = cell->item_data(); it && items::item_id(*it) == shield) return cell;
        return nullptr;
    };
    QTest::mouseDClick(inv->bag_slots.at(std::size_t(plus_one_slot())), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return shields().size() == 1 && worn_shield(); }, 16000)) << context();
    QTest::mouseDClick(worn_shield(), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return shields().size() == 2 && !worn_shield(); }, 16000)) << context();
    // "Login (Clientless)": the same account and character again.
    const std::uint64_t entries = w->ws->stats.zone_entries;
    auto* login = qobject_cast<LoginPage*>(w->page_login);
    ASSERT_NE(login, nullptr);
    show_page("page_login");
    click(login->btn_clientless_login);
    ASSERT_TRUE(settle([&] { return w->ws->stats.zone_entries > entries && w->ws->state.load() == BotState::IDLE; }, 60000))
        << context();
    // The entry's pack has answered once the client holds no pack open.
    ASSERT_TRUE(settle([&] { return !w->ws->bag_pack_pending(w->ws->now()) && shields().size() == 2; }, 16000))
        << pluses().join(' ').toStdString() << "\n" << context();
    EXPECT_EQ(pluses(), (QStringList{"+0 x1", "+1 x1"}));
    // What the bag's cells show: two shields, neither with a count.
    show_page("page_inv");
    int cells = 0;
    for (const ItemSlotWidget* cell : inv->bag_slots)
        if (const boost::json::object* it = cell->item_data(); it && items::item_id(*it) == shield) {
            ++cells;
            EXPECT_FALSE(inventory::count_badge(*it).has_value());
        }
    EXPECT_EQ(cells, 2);
    expect_sim_alive();
}

TEST_F(TourBag, OneOfSixShieldElixirsSoldLeavesFiveThenTheRestGoes) {
    const QString elixir = QStringLiteral("elixir_shield_01");
    const int slot = bag_slot_of(elixir);
    ASSERT_GE(slot, 0) << context();
    // What the cell shows, what the bag's gold label shows.
    ASSERT_EQ(cell_count(slot), 6);
    const qint64 gold_before = gold();
    const qint64 promised = sell(slot, 1);
    ASSERT_TRUE(settle([&] { return cell_count(slot) != 6; }, 16000)) << context();
    EXPECT_EQ(cell_count(slot), 5) << context();
    EXPECT_EQ(bag_count(elixir), 5);
    // The gold label rises by the price the dialog promised, when it
    // showed one (the hunt only adds to it).
    ASSERT_TRUE(settle([&] { return gold() > gold_before; }, 16000)) << context();
    const qint64 one_piece = promised > 0 ? promised : gold() - gold_before;
    EXPECT_TRUE(settle([&] { return gold() >= gold_before + one_piece; }, 16000))
        << gold_before << " + " << one_piece << " > " << gold() << "\n" << context();
    // The rest: the cell empties and the gold rises by five pieces' price,
    // as the dialog promised it.
    QTest::qWait(QApplication::doubleClickInterval() + 30);
    const qint64 gold_then = gold();
    const qint64 promised_five = sell(slot, 0);
    if (promised > 0) {
        EXPECT_EQ(promised_five, 5 * promised);
    }
    const qint64 five = promised_five > 0 ? promised_five : 5 * one_piece;
    ASSERT_TRUE(settle([&] { return cell_count(slot) == 0; }, 16000)) << context();
    EXPECT_EQ(bag_count(elixir), 0);
    EXPECT_TRUE(settle([&] { return gold() >= gold_then + five; }, 16000))
        << gold_then << " + " << five << " > " << gold() << "\n" << context();
    expect_sim_alive();
}

TEST_F(TourBag, GoldAndAnItemGoIntoTheStorageAndComeBackWithBothLabelsFollowing) {
    inv->tabs->setCurrentIndex(1);
    // The label reads "0" until the storage's first report of its gold.
    ASSERT_TRUE(settle([&] { return inv->storage_gold_reported().has_value(); }, 16000)) << context();
    ASSERT_EQ(figure_of(inv->lbl_storage_gold), *inv->storage_gold_reported());
    const qint64 stored = figure_of(inv->lbl_storage_gold);
    const qint64 carried = gold();
    // The gold gained of the character page and of Item Logs before the
    // round trip: gold moved to and from the storage is no gain.
    auto* chr = dynamic_cast<CharacterTab*>(w->page_char);
    auto* logs = dynamic_cast<ItemLogsTab*>(w->page_item_logs);
    ASSERT_TRUE(chr && logs);
    const qint64 gained_before = figure_of(chr->lbl_stat_gained_gold);
    const qint64 logged_before = logs->counters().total_gold_gained;
    // 100,000 gold paid in: far from the keeper, the question first, then
    // the walk.
    inv->spn_st_gold->setValue(100000);
    {
        ModalAnswers answers;
        answers.box(QMessageBox::Yes);
        click(inv->btn_st_deposit);
    }
    ASSERT_TRUE(settle([&] { return figure_of(inv->lbl_storage_gold) == stored + 100000; }, 120000))
        << stored << " + 100,000 != " << figure_of(inv->lbl_storage_gold) << "\n"
        << storage_lines() << "\n" << context();
    // The bag's gold follows. Quest rewards (the daily report's 300 every
    // 36 game seconds) and the hunt's kills only add to it, never 10,000 in
    // this span: the deposit shows as a fall of at least 90,000.
    EXPECT_TRUE(settle([&] { return gold() <= carried - 90000; }, 16000)) << gold() << "\n" << context();
    // 40,000 drawn out again. The hunt takes her back to its ground once
    // the deposit's walk has ended, so she may be beside the keeper or
    // on her way off: far again, the same question and walk come first.
    inv->spn_st_gold->setValue(40000);
    const qint64 carried_before_withdrawal = gold();
    {
        ModalAnswers answers;
        answers.box(QMessageBox::Yes);
        click(inv->btn_st_withdraw);
    }
    ASSERT_TRUE(settle([&] { return figure_of(inv->lbl_storage_gold) == stored + 60000; }, 120000))
        << storage_lines() << "\n" << context();
    EXPECT_TRUE(settle([&] { return gold() >= carried_before_withdrawal + 40000; }, 16000))
        << carried_before_withdrawal << " + 40,000 > " << gold() << "\n" << context();
    // The hunt and the quests earned under 10,000 meanwhile; the 40,000
    // taken back is none of it.
    EXPECT_LT(figure_of(chr->lbl_stat_gained_gold) - gained_before, 10000)
        << gained_before << " -> " << figure_of(chr->lbl_stat_gained_gold);
    EXPECT_LT(logs->counters().total_gold_gained - logged_before, 10000)
        << logged_before << " -> " << logs->counters().total_gold_gained;

    // Five MP potions into the storage, by the bag cell's menu.
    const QString mp = QStringLiteral("mp_potion_05");
    const int slot = bag_slot_of(mp);
    ASSERT_GE(slot, 0) << context();
    const qint64 in_bag = bag_count(mp);
    ASSERT_GE(in_bag, 5);
    const auto stored_count = [&] {
        qint64 n = 0;
        for (const auto& [s, rec] : inv->raw_storage_items())
            if (items::item_id(rec) == mp) n += items::quantity(rec);
        return n;
    };
    const qint64 mp_stored = stored_count();
    {
        ModalAnswers answers;
        answers.menu(nullptr, orvex::tr(QStringLiteral("Depoya Gönder"))).quantity(5).box(QMessageBox::Yes);
        click(inv->bag_slots.at(std::size_t(slot)), Qt::RightButton);
    }
    ASSERT_TRUE(settle([&] { return stored_count() == mp_stored + 5; }, 120000)) << storage_lines();
    // The bot uses no MP potion standing by the keeper: the bag holds five
    // fewer (or fewer still once she fights again).
    EXPECT_LE(bag_count(mp), in_bag - 5);
    // Taken back by a double click on its storage cell.
    int storage_slot = -1;
    for (const auto& [s, rec] : inv->raw_storage_items())
        if (items::item_id(rec) == mp) storage_slot = int(s);
    ASSERT_GE(storage_slot, 0);
    const qint64 bag_then = bag_count(mp);
    QTest::qWait(QApplication::doubleClickInterval() + 30);
    {
        ModalAnswers answers;
        answers.quantity(5).box(QMessageBox::Yes);
        QTest::mouseDClick(inv->storage_slots.at(std::size_t(storage_slot)), Qt::LeftButton);
    }
    ASSERT_TRUE(settle([&] { return stored_count() == mp_stored; }, 120000))
        << storage_lines() << "\n" << context();
    EXPECT_GE(bag_count(mp), bag_then + 5 - 2) << "five back, at most a potion or two drunk meanwhile";
    expect_sim_alive();
}

// Every third Lang drop on the hunting ground is the demo's seal piece,
// "Blade of the Star": with the pick-up page as shipped (the seal rule on)
// the hunt picks it up, and the bag holds one more.
TEST_F(TourBag, TheHuntPicksUpTheDemosSealDrop) {
    const QString blade = QStringLiteral("blade_seal_08");
    const qint64 before = bag_count(blade);
    ASSERT_TRUE(settle([&] { return bag_count(blade) > before; }, 600000))
        << "bag " << before << " -> " << bag_count(blade) << "\n"
        << log_lines_with_any({QStringLiteral("Blade of the Star"), QStringLiteral("blade_seal")}) << "\n"
        << context();
    // Item Logs reads the seal the bag marks on its drop row and on its
    // pick-up row alike.
    auto* logs = dynamic_cast<ItemLogsTab*>(w->page_item_logs);
    ASSERT_NE(logs, nullptr);
    const QString picking = orvex::render(SourceText(QStringLiteral("Karakter Topluyor")));
    int pick_rows = 0;
    for (int r = 0; r < logs->table_drops->rowCount(); ++r) {
        const QTableWidgetItem* name = logs->table_drops->item(r, 1);
        if (!name || !name->text().contains(QStringLiteral("Blade of the Star"))) continue;
        EXPECT_EQ(logs->table_drops->item(r, 3)->text(), QStringLiteral("Seal of Star (SOS)"))
            << logs->table_drops->item(r, 4)->text().toStdString();
        if (logs->table_drops->item(r, 4)->text() == picking) ++pick_rows;
    }
    EXPECT_GE(pick_rows, 1);
    expect_sim_alive();
}

// The Storage tab pressed while she hunts and again with the bot stopped:
// each press asks for the storage and shows it, and neither the page nor
// the status bar nor the log shows a refusal (an open needs no walk and is
// done within its start, or queued behind her halt).
TEST_F(TourBag, TheStorageTabOpensWhileHuntingAndWithTheBotStoppedWithoutARefusal) {
    int opens = 0;
    w->ws->send_tap = [&opens](std::string_view type, const std::optional<boost::json::value>&) {
        if (type == "exch.open") ++opens;
    };
    const auto press_tab = [&](int index) {
        QTabBar* bar = inv->tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        drain();
    };
    const auto refusal = [&] {
        return log_lines_with(QStringLiteral("[-] Oyuna bağlı olmadan depo")) +
               log_lines_with(QStringLiteral("[-] NPC yürüyüşü başlamadı"));
    };
    for (const bool hunting : {true, false}) {
        SCOPED_TRACE(hunting ? "while hunting" : "the bot stopped");
        if (!hunting) w->_action_stop_bot();
        ASSERT_EQ(w->bot_engine->is_active(), hunting);
        press_tab(0);
        ASSERT_EQ(inv->tabs->currentIndex(), 0);
        w->status_bar->clearMessage();
        const int opens_before = opens;
        const int refusals_before = refusal();
        press_tab(1);
        ASSERT_EQ(inv->tabs->currentIndex(), 1);
        // While she moves the open waits for her halt; stopped, it goes
        // within the press.
        ASSERT_TRUE(settle([&] { return opens > opens_before && inv->storage_gold_reported().has_value(); }, 16000))
            << context();
        EXPECT_TRUE(inv->tabs->currentWidget()->isVisible());
        EXPECT_GE(figure_of(inv->lbl_storage_gold), 0);
        EXPECT_FALSE(inv->lbl_storage_note->isVisible() &&
                     kept_source(inv->lbl_storage_note).turkish().startsWith(QStringLiteral("[-]")))
            << kept_source(inv->lbl_storage_note).turkish().toStdString();
        EXPECT_FALSE(w->status_bar->currentMessage().contains(QStringLiteral("[-]")))
            << w->status_bar->currentMessage().toStdString();
        EXPECT_EQ(refusal(), refusals_before) << storage_lines();
    }
    w->ws->send_tap = nullptr;
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
