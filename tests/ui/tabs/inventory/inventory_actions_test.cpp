// The inventory page's item actions offscreen over a recording client:
// double clicks (use, wear with its rules, take off, withdraw), the storage
// actions, the context menu with the sale and the split; each modal window
// answered as a person would. Requests leave only through the open send
// gate, wear and take-off move the item only once their frame left, an
// unconfirmed move shows the client's inventory again, a sealed-looking
// item is never sold, and an item that changed under an open dialog is
// not sent.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QSpinBox>
#include <QTabWidget>

#include "tests/test_support.h"
#include "tests/ui/tabs/inventory/inventory_page_fixture.h"
#include "ui/window_translator.h"
#include "ui/widgets/inventory/hero_paperdoll_widget.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Ayla's things: a worn ring on the left, a chest piece and an avatar-less
// avatar row; in the bag potions, a second ring, a European robe, an
// avatar halo, a spear, a stack of 10 and a silver-only sealed item.
constexpr const char* AYLA = R"({"full": true,
    "equip": {"ringL": {"itemId": "t_ring_a", "type": "accessory"}, "chest": {"itemId": "t_chest", "type": "armor"}},
    "bag": {
      "0": {"itemId": "t_hp_pot", "count": 30},
      "1": {"itemId": "t_ring_b", "type": "ring1"},
      "2": {"itemId": "t_robe", "type": "armor", "race": "European"},
      "3": {"itemId": "t_av_halo", "type": "avatar"},
      "4": {"itemId": "t_spear", "type": "weapon", "weaponType": "spear", "name": "Long Spear"},
      "5": {"itemId": "t_elixir", "count": 10, "sellPrice": 7},
      "6": {"itemId": "t_relic", "rarity": "silver"}},
    "storage": {"0": {"itemId": "t_stone", "count": 20}, "1": {"itemId": "t_one"}}})";

bj::object frame_data(const std::vector<SentFrame>& f, const char* type) {
    for (const SentFrame& s : f)
        if (s.type == QLatin1String(type)) return s.data.as_object();
    ADD_FAILURE() << "no " << type;
    return {};
}

}  // namespace

TEST(InventoryActions, UseAndWearGoThroughTheGateAndTheRules) {
    InventoryPage p;
    p.fill(AYLA);
    // Use: a potion.
    p.double_click(p.tab->bag_slots[0]);
    EXPECT_EQ(p.types(), (std::vector<QString>{"inv.use"}));
    EXPECT_EQ(p.logs(), (std::vector<QString>{"[*] Çanta Eşyası Kullanıldı: [0] t_hp_pot"}));

    // A ring for the left slot with the left one worn goes right, and the page shows it at once.
    p.double_click(p.tab->bag_slots[1]);
    auto f = p.sent();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].data, js(R"({"from": {"c": "bag", "i": 1}, "to": {"c": "equip", "i": 14}})"));
    ASSERT_TRUE(p.tab->raw_equip_items().count(11));
    EXPECT_EQ(p.tab->equip_slots.at(11)->item_data()->at("itemId").as_string(), "t_ring_b");
    EXPECT_FALSE(p.tab->raw_bag_items().count(1));
    EXPECT_EQ(p.tab->bag_slots[1]->item_data(), nullptr);
    EXPECT_EQ(p.logs(), (std::vector<QString>{"[*] Ekipman Kuşanıldı: [Çanta 1] t_ring_b -> [ringR]"}));

    // Refusals: the European robe for a Chinese character, the halo
    // without a dress (line and box), anything while dead.
    ModalAnswers answers;
    answers.box();
    p.double_click(p.tab->bag_slots[2]);
    p.double_click(p.tab->bag_slots[3]);
    EXPECT_EQ(answers.seen, QStringList{"Avatar Kostümü Gerekli"});
    p.ws()->stats.current_hp = 0;
    p.double_click(p.tab->bag_slots[4]);
    EXPECT_TRUE(p.types().empty());
    EXPECT_EQ(p.logs(),
              (std::vector<QString>{
                  "[!] Kuşanma Reddedildi: 't_robe' Avrupa (European) ırkına aittir, Çin karakteri kuşanamaz.",
                  "[!] Avatar Aksesuarı Reddedildi: 't_av_halo' (Avatar Aksesuarı) kuşanmak için önce bir Avatar "
                  "Kostümü (Dress) giyili olmalıdır.",
                  "[!] Karakter ölüyken 't_spear' kuşanılamaz (canlandıktan sonra tekrar deneyin)."}));
    EXPECT_TRUE(p.tab->raw_bag_items().count(4));

    // Alive again: the spear is worn and the shield slot turns passive.
    p.ws()->stats.current_hp = 100;
    p.double_click(p.tab->bag_slots[4]);
    EXPECT_EQ(frame_data(p.sent(), "inv.move").at("to"), js(R"({"c": "equip", "i": 0})"));
    EXPECT_TRUE(p.tab->equip_slots.at(7)->is_passive_locked());
    EXPECT_EQ(p.tab->equip_slots.at(7)->passive_reason().turkish(), QStringLiteral("Long Spear ile kalkan takılamaz"));
}

TEST(InventoryActions, TakingOffNeedsAFreeBagSlot) {
    InventoryPage p;
    p.fill(AYLA);
    p.double_click(p.tab->equip_slots.at(2));  // the chest piece, into bag slot 7
    EXPECT_EQ(frame_data(p.sent(), "inv.move"), js(R"({"from": {"c": "equip", "i": 4}, "to": {"c": "bag", "i": 7}})"));
    EXPECT_EQ(p.tab->bag_slots[7]->item_data()->at("itemId").as_string(), "t_chest");
    EXPECT_EQ(p.tab->equip_slots.at(2)->item_data(), nullptr);
    EXPECT_EQ(p.logs(), (std::vector<QString>{"[*] Ekipman Çıkarıldı: [chest] t_chest -> Çanta Slot 7"}));

    p.fill(R"({"bag_capacity": 8})");  // slots 0..7 all taken now
    ModalAnswers answers;
    answers.box();
    p.double_click(p.tab->equip_slots.at(10));
    EXPECT_EQ(answers.seen, QStringList{"Çanta Dolu"});
    EXPECT_TRUE(p.types().empty());
    EXPECT_TRUE(p.tab->raw_equip_items().count(10));
}

// With the gate closed nothing is asked, sent or moved, and each action
// says why.
TEST(InventoryActions, AClosedGateChangesNothingAndSaysSo) {
    InventoryPage p(false);
    p.fill(AYLA);
    const ItemRecordMap bag = p.tab->raw_bag_items();
    const ItemRecordMap equip = p.tab->raw_equip_items();
    ModalAnswers answers;
    p.double_click(p.tab->bag_slots[0]);
    p.double_click(p.tab->bag_slots[1]);
    p.double_click(p.tab->equip_slots.at(2));
    p.double_click(p.tab->storage_slots[0]);
    p.tab->_send_bag_item_to_storage(5);
    QTest::mouseClick(p.tab->btn_st_deposit, Qt::LeftButton);
    EXPECT_TRUE(answers.seen.isEmpty());
    EXPECT_TRUE(p.types().empty());
    EXPECT_EQ(p.tab->raw_bag_items(), bag);
    EXPECT_EQ(p.tab->raw_equip_items(), equip);
    EXPECT_EQ(p.logs(), (std::vector<QString>{"[-] Oyuna bağlı olmadan eşya kullanılamaz.",
                                              "[-] Oyuna bağlı olmadan ekipman değiştirilemez.",
                                              "[-] Oyuna bağlı olmadan ekipman değiştirilemez.",
                                              "[-] Oyuna bağlı olmadan depo işlemi yapılamaz.",
                                              "[-] Oyuna bağlı olmadan depo işlemi yapılamaz.",
                                              "[-] Oyuna bağlı olmadan depo işlemi yapılamaz."}));
    EXPECT_FALSE(p.tab->resync_pending());
}

// A move the server refuses gets no inventory: the client's record is
// shown again once the re-sync delay has passed; an inventory event before
// then confirms the move and no re-sync follows.
TEST(InventoryActions, AnUnconfirmedMoveShowsTheServersStateAgain) {
    InventoryPage p;
    p.fill(AYLA);
    p.ws()->inventory = rec(AYLA);
    p.double_click(p.tab->bag_slots[1]);
    ASSERT_TRUE(p.tab->raw_equip_items().count(11));
    EXPECT_TRUE(p.tab->resync_pending());
    QTRY_VERIFY_WITH_TIMEOUT(!p.tab->resync_pending(), 2000);
    EXPECT_FALSE(p.tab->raw_equip_items().count(11));
    EXPECT_EQ(p.tab->bag_slots[1]->item_data()->at("itemId").as_string(), "t_ring_b");

    p.double_click(p.tab->bag_slots[1]);
    bj::object confirmed = rec(AYLA);
    confirmed["equip"].as_object()["ringR"] = bj::object{{"itemId", "t_ring_b"}};
    confirmed["bag"].as_object().erase("1");
    p.tab->update_inventory(confirmed);
    EXPECT_FALSE(p.tab->resync_pending());
    QTest::qWait(120);
    EXPECT_TRUE(p.tab->raw_equip_items().count(11));
}

TEST(InventoryActions, WithdrawAsksHowManyAndChecksTheSlotBeforeSending) {
    InventoryPage p;
    p.fill(AYLA);
    {
        ModalAnswers answers;
        answers.quantity(7);
        p.double_click(p.tab->storage_slots[0]);
        EXPECT_EQ(answers.seen, QStringList{"orvex::StorageQtyDialog"});
        EXPECT_EQ(frame_data(p.sent(), "bank.withdrawItem"), js(R"({"bankSlot": 0, "qty": 7, "npcId": "npc_ch_warehouse"})"));
        // Under way, then what the keeper's report answered.
        EXPECT_EQ(p.logs(), (std::vector<QString>{"[*] Depo Eşyası Çantaya Çekiliyor: [Depo 0] t_stone (x7)",
                                                  "[+] t_stone (x7) Depo içinden çantaya çekildi."}));
    }
    // A single piece goes without a dialog.
    p.double_click(p.tab->storage_slots[1]);
    EXPECT_EQ(frame_data(p.sent(), "bank.withdrawItem").at("qty"), bj::value(1));
    p.logs();
    // The stack shrinks to 5 while the dialog is open: 7 is not sent.
    {
        ModalAnswers answers;
        answers.then([&p](QWidget* w) {
            p.fill(R"({"storage": {"0": {"itemId": "t_stone", "count": 5}}})");
            auto* spn = w->findChild<QSpinBox*>();
            spn->selectAll();
            QTest::keyClicks(spn, QStringLiteral("7"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btn_confirm")), Qt::LeftButton);
        });
        p.double_click(p.tab->storage_slots[0]);
    }
    EXPECT_TRUE(p.types().empty());
    EXPECT_EQ(p.logs(), (std::vector<QString>{"[!] Eşya değişti, işlem iptal edildi: [Depo 0]"}));
}

// Gold moves only within what is there: more than the gold held (deposit)
// or the storage gold last reported (withdrawal) sends nothing, asks no
// distance question and starts no walk; the box and one line say why.
TEST(InventoryActions, StorageGoldBeyondWhatIsThereIsRefusedBeforeTheQuestionAndTheWalk) {
    const struct {
        const char* name;
        bool deposit;
        qint64 held;
        const char* storage_record;  // the storage gold report; "" none
        int amount;
        const char* line;  // "" when it goes out
    } cases[] = {
        {"deposit above held", true, 135000, "", 900000000,
         "[!] Yatırılacak 900,000,000 Gold, çantadaki altından (135,000 Gold) fazla; istek gönderilmedi."},
        {"deposit of all held", true, 135000, "", 135000, ""},
        {"deposit with nothing held", true, 0, "", 1000,
         "[!] Yatırılacak 1,000 Gold, çantadaki altından (0 Gold) fazla; istek gönderilmedi."},
        {"withdrawal above reported", false, 0, R"({"storage_gold": 5000})", 5001,
         "[!] Çekilecek 5,001 Gold, depodaki altından (5,000 Gold) fazla; istek gönderilmedi."},
        {"withdrawal of all reported", false, 0, R"({"bank_gold": 5000})", 5000, ""},
        {"withdrawal before any report", false, 1000000, "", 1000,
         "[!] Depodaki altın henüz bilinmiyor; çekme isteği gönderilmedi."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryPage p;
        p.fill(AYLA);
        if (*c.storage_record) p.fill(c.storage_record);
        p.ws()->stats.gold = c.held;
        p.ws()->stats.position = Vector3{157.6, 0, 100};  // a walk away: a request would ask first
        p.tab->spn_st_gold->setValue(c.amount);
        (void)p.types();
        (void)p.logs();
        ModalAnswers answers;
        answers.box(*c.line ? QMessageBox::Ok : QMessageBox::No);
        QTest::mouseClick(c.deposit ? p.tab->btn_st_deposit : p.tab->btn_st_withdraw, Qt::LeftButton);
        if (*c.line) {
            EXPECT_EQ(answers.seen, QStringList{"Yetersiz Gold Bakiyesi"});
            EXPECT_TRUE(p.types().empty());
            EXPECT_FALSE(p.ws()->npc_walk_under_way());
            EXPECT_EQ(p.logs(), std::vector<QString>{QString::fromUtf8(c.line)});
        } else {
            // Within bounds it reaches the distance question ("No": nothing goes).
            ASSERT_EQ(answers.seen.size(), 1);
            EXPECT_NE(answers.seen[0], QStringLiteral("Yetersiz Gold Bakiyesi"));
        }
    }
}

// A storage start shows a refusal only for a refusal: opening a storage
// page is done inside its call (no walk) and shows nothing; a start that
// another owner refuses shows the owner's line in red on the page and the
// status bar; the next start that goes takes the refusal off both (a
// deposit puts its own line in its place, until the deposit's end replaces it).
TEST(InventoryActions, AStorageStartShowsARefusalOnlyForARefusalAndTheNextStartTakesItAway) {
    InventoryPage p;
    p.fill(AYLA);
    p.ws()->stats.gold = 50000;
    QMainWindow window;
    window.setCentralWidget(p.tab.get());
    window.show();
    QStatusBar* bar = window.statusBar();
    const auto note = [&] {
        return p.tab->lbl_storage_note->isVisible() ? kept_source(p.tab->lbl_storage_note).turkish() : QString();
    };
    const auto red = [&] { return p.tab->lbl_storage_note->styleSheet().contains(QLatin1String("#F87171")); };
    const auto open_tab = [&] {
        p.tab->tabs->setCurrentIndex(0);
        p.tab->tabs->setCurrentIndex(1);
    };
    const QString refusal = QStringLiteral("[-] NPC yürüyüşü başlamadı: karakteri şu an Etkinlik yönetiyor");
    p.tab->spn_st_gold->setValue(1000);
    (void)p.types();
    (void)p.logs();

    open_tab();
    EXPECT_EQ(p.types(), std::vector<QString>{"exch.open"});
    EXPECT_EQ(note(), QString());
    EXPECT_EQ(bar->currentMessage(), QString());
    EXPECT_EQ(p.logs(), std::vector<QString>{});

    for (const bool deposit : {false, true}) {
        SCOPED_TRACE(deposit ? "a deposit" : "an open");
        SteeringToken event = p.ws()->claim_steering(SteeringKind::Event);
        if (deposit)
            QTest::mouseClick(p.tab->btn_st_deposit, Qt::LeftButton);
        else
            open_tab();
        EXPECT_EQ(note(), refusal);
        EXPECT_TRUE(red());
        EXPECT_EQ(bar->currentMessage(), refusal);
        EXPECT_TRUE(p.types().empty());
        EXPECT_EQ(p.logs(), std::vector<QString>{refusal});  // the client's line, once
        event.release();

        if (deposit)
            QTest::mouseClick(p.tab->btn_st_deposit, Qt::LeftButton);
        else
            open_tab();
        EXPECT_EQ(p.types(), deposit ? (std::vector<QString>{"exch.open", "bank.depositGold", "exch.close"})
                                     : std::vector<QString>{"exch.open"});
        // The job's end replaces its line under way.
        EXPECT_EQ(note(), deposit ? QStringLiteral("[+] 1,000 Gold Depo içine yatırıldı.") : QString());
        EXPECT_FALSE(red());
        EXPECT_EQ(bar->currentMessage(), QString());
        (void)p.logs();
    }
    // A message that took the refusal's place on the status bar stays.
    SteeringToken event = p.ws()->claim_steering(SteeringKind::Event);
    open_tab();
    event.release();
    bar->showMessage(QStringLiteral("other"));
    open_tab();
    EXPECT_EQ(note(), QString());
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("other"));
    window.takeCentralWidget();
}

TEST(InventoryActions, StorageDepositsGoldAndPages) {
    InventoryPage p;
    p.fill(AYLA);
    {
        ModalAnswers answers;
        answers.quantity(7);
        p.tab->_send_bag_item_to_storage(5);
        EXPECT_EQ(frame_data(p.sent(), "bank.depositItem"), js(R"({"bagSlot": 5, "qty": 7, "npcId": "npc_ch_warehouse"})"));
    }
    {
        ModalAnswers answers;
        answers.cancel();
        p.tab->_send_bag_item_to_storage(0, true);
        EXPECT_TRUE(p.types().empty());
    }
    EXPECT_EQ(p.logs(), (std::vector<QString>{"[*] Eşya Depo'ya Gönderiliyor: [Çanta 5] t_elixir (x7)",
                                              "[+] t_elixir (x7) Depo içine kondu."}));

    // Far from the keeper: the question, rounded; "No" sends nothing.
    p.ws()->stats.gold = 135000;
    p.ws()->stats.position = Vector3{157.6, 0, 100};
    {
        ModalAnswers answers;
        QString question;
        answers.then([&question](QWidget* w) {
            auto* b = qobject_cast<QMessageBox*>(w);
            question = b->text();
            b->button(QMessageBox::No)->click();
        });
        QTest::mouseClick(p.tab->btn_st_deposit, Qt::LeftButton);
        EXPECT_TRUE(question.contains(QStringLiteral("Mevcut Mesafe: 58 m (Gereken: ≤ 22 m)"))) << question.toStdString();
        EXPECT_TRUE(p.types().empty());
        EXPECT_TRUE(p.logs().empty());
    }
    p.ws()->stats.position = Vector3{105, 0, 100};
    QTest::mouseClick(p.tab->btn_st_deposit, Qt::LeftButton);
    EXPECT_EQ(frame_data(p.sent(), "bank.depositGold").at("amount"), bj::value(100000));
    EXPECT_EQ(p.logs(), (std::vector<QString>{"[*] Depoya 100,000 Gold yatırılıyor...",
                                              "[+] 100,000 Gold Depo içine yatırıldı."}));

    // Only the usable slots count: 10 of a capacity of 10 are taken.
    std::string full = R"({"storage_capacity": 10, "storage_full": true, "storage": {)";
    for (int i = 0; i < 10; ++i) full += (i ? "," : "") + ("\"" + std::to_string(i) + "\": {\"itemId\": \"x\"}");
    p.fill(full + "}}");
    ModalAnswers answers;
    answers.box();
    p.tab->_send_bag_item_to_storage(5);
    EXPECT_EQ(answers.seen, QStringList{"Depo Dolu"});
    EXPECT_TRUE(p.types().empty());

    // Showing a storage page asks for its contents.
    p.tab->tabs->setCurrentIndex(1);
    p.tab->tabs->setCurrentIndex(0);
    p.tab->tabs->setCurrentIndex(2);
    EXPECT_EQ(p.types(), (std::vector<QString>{"exch.open", "exch.open", "guild.bank"}));
}

TEST(InventoryActions, TheContextMenuSellsAndSplitsButNeverASealedItem) {
    InventoryPage p;
    p.fill(AYLA);
    QStringList entries;
    {
        ModalAnswers answers;
        answers.menu(&entries).menu(&entries);
        p.right_click(p.tab->bag_slots[5]);
        EXPECT_EQ(entries, (QStringList{"Kullan (Use)", "✂️ Böl (Split)...", "Depoya Gönder", "Guild Depoya Gönder",
                                        "--", "💰 Sat (Sell)..."}));
        entries.clear();
        // Sealed by its rarity alone: the sale entry is off.
        p.right_click(p.tab->bag_slots[6]);
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries.back(), QStringLiteral("~🛡️ Seal Eşya (NPC'ye Satılamaz)"));
    }
    {
        ModalAnswers answers;
        answers.box();
        p.tab->_on_sell_bag_item(6, p.tab->raw_bag_items().at(6));
        EXPECT_EQ(answers.seen, QStringList{"Seal Koruma"});
    }
    // Sell 3 of the 10.
    {
        ModalAnswers answers;
        answers.menu(nullptr, QStringLiteral("💰")).quantity(3, "btn_sell_sel");
        p.right_click(p.tab->bag_slots[5]);
    }
    const bj::object sale = frame_data(p.sent(), "inv.sell");
    EXPECT_EQ(sale.at("bagSlot"), bj::value(5));
    EXPECT_EQ(sale.at("qty"), bj::value(3));
    // Split 4 off; a stack of 2 never sends the whole stack.
    {
        ModalAnswers answers;
        answers.menu(nullptr, QStringLiteral("✂️")).quantity(4);
        p.right_click(p.tab->bag_slots[5]);
    }
    const bj::object split = frame_data(p.sent(), "inv.split");
    EXPECT_EQ(split.at("qty"), bj::value(4));
    // The equipment and storage menus hold their one entry.
    {
        ModalAnswers answers;
        answers.menu(&entries).menu(&entries);
        entries.clear();
        p.right_click(p.tab->equip_slots.at(2));
        p.right_click(p.tab->storage_slots[1]);
        EXPECT_EQ(entries, (QStringList{"Çantaya Çıkar (Unequip)", "Çantaya Çek (Withdraw)"}));
    }
    // An empty cell opens no menu.
    ModalAnswers none;
    p.right_click(p.tab->bag_slots[50]);
    QTest::qWait(20);
    EXPECT_TRUE(none.seen.isEmpty());
}

TEST(InventoryActions, TheSummaryAndTheCardFollowWhatIsWorn) {
    InventoryPage p(false, false);
    EXPECT_TRUE(p.tab->lbl_eq_summary->text().contains(QStringLiteral("0 ~ 0")));
    p.fill(R"({"full": true, "equip": {"weapon": {"itemId": "t_w", "weaponType": "bow"},
                                        "head": {"itemId": "t_h", "seal": "Moon", "plus": 6}}})");
    EXPECT_EQ(p.tab->paperdoll_widget()->aura_tier(), QStringLiteral("moon"));
    EXPECT_TRUE(p.tab->equip_slots.at(7)->is_passive_locked());
    EXPECT_EQ(p.tab->equip_slots.at(7)->passive_reason().turkish(), QStringLiteral("Çift el silah ile kalkan takılamaz"));
    p.fill(R"({"full": true, "equip": {"weapon": {"itemId": "t_sword_1", "weaponType": "sword"}}})");
    EXPECT_FALSE(p.tab->equip_slots.at(7)->is_passive_locked());
    EXPECT_EQ(p.tab->paperdoll_widget()->aura_tier(), QStringLiteral("normal"));
}

// Every line, box and menu entry the actions write reads in the four
// other languages: no Turkish letter is left and no text stays as it is.
TEST(InventoryActions, TheirTextsSpeakEveryLanguage) {
    const char* texts[] = {
        "[-] Oyuna bağlı olmadan çanta sıralanamaz.",
        "[*] Çanta otomatik istifleniyor ve sıralanıyor (inv.autostack)...",
        "[-] Oyuna bağlı olmadan eşya kullanılamaz.",
        "[-] Oyuna bağlı olmadan ekipman değiştirilemez.",
        "[-] Oyuna bağlı olmadan depo işlemi yapılamaz.",
        "[*] Çanta Eşyası Kullanıldı: [0] t_hp_pot",
        "[!] Kuşanma Reddedildi: 't_robe' Avrupa (European) ırkına aittir, Çin karakteri kuşanamaz.",
        "[!] Kuşanma Reddedildi: 't_robe' Çin (Chinese) ırkına aittir, Avrupa karakteri kuşanamaz.",
        "[!] Avatar Aksesuarı Reddedildi: 't_av_halo' (Avatar Aksesuarı) kuşanmak için önce bir Avatar Kostümü "
        "(Dress) giyili olmalıdır.",
        "[!] Karakter ölüyken 't_spear' kuşanılamaz (canlandıktan sonra tekrar deneyin).",
        "[*] Ekipman Kuşanıldı: [Çanta 1] t_ring_b -> [ringR]",
        "[*] Ekipman Çıkarıldı: [chest] t_chest -> Çanta Slot 7",
        "[*] Depo Eşyası Çantaya Çekiliyor: [Depo 0] t_stone (x7)",
        "[*] Guild Depo Eşyası Çantaya Çekiliyor: [Guild Depo 3] t_stone (x7)",
        "[!] Eşya değişti, işlem iptal edildi: [Depo 0]",
        "[*] Eşya Depo'ya Gönderiliyor: [Çanta 5] t_elixir (x7)",
        "[*] Eşya Guild Depo'ya Gönderiliyor: [Çanta 5] t_elixir (x7)",
        "[*] Depoya 100,000 Gold yatırılıyor...",
        "[*] Depodan 1,500,000 Gold çekiliyor...",
        "Karakteriniz Depo NPC'sinin ({1}) yanında değil!", "Mevcut Mesafe: {1} (Gereken: ≤ {2})",
        "İşlemi gerçekleştirmek için {1} yanına yürümek ister misiniz?",
        "Avatar Kostümü Gerekli", "Çanta Dolu", "Çantanızda boş slot bulunamadığı için ekipman çıkarılamadı!",
        "Çantanızda boş slot bulunamadığı için depodan eşya çekilemedi!", "Depo Dolu", "Depoda boş slot bulunamadı!",
        "Depo NPC Menzil Dışı", "Seal Koruma", "SOS / SOM / SUN mühürlü eşyalar NPC'ye satılamaz!",
        "Eşyayı bölmek için çantada en az 1 boş bölme olmalıdır.", "Kuşan / Giy (Equip)", "Kullan (Use)",
        "✂️ Böl (Split)...", "Depoya Gönder", "Guild Depoya Gönder", "💰 Sat (Sell)...",
        "🛡️ Seal Eşya (NPC'ye Satılamaz)", "Çantaya Çıkar (Unequip)", "Çantaya Çek (Withdraw)",
    };
    const QString turkish = QStringLiteral("ğışçöüİĞŞÇÖÜ");
    for (const char* t : texts) {
        const QString src = QString::fromUtf8(t);
        for (const char* lang : {"en", "ar", "vi", "es"}) {
            const QString shown = orvex::tr(src, QLatin1String(lang));
            EXPECT_NE(shown, src) << lang << ": " << t;
            for (QChar c : turkish) EXPECT_FALSE(shown.contains(c)) << lang << ": " << shown.toStdString();
        }
    }
}

// The context menu runs its own event loop: a sort while it is open moves
// the item it was opened on. Use, wear and withdraw act on that piece where
// it stands now; gone (used up, another item in its slot), nothing is sent
// and one line says so.
TEST(InventoryActions, TheMenuActsOnThePieceItWasOpenedOnWhereverItStandsNow) {
    // The bag and the storage after a sort: each piece of AYLA moved on.
    constexpr const char* SORTED = R"({"full": true,
        "equip": {"ringL": {"itemId": "t_ring_a", "type": "accessory"}, "chest": {"itemId": "t_chest", "type": "armor"}},
        "bag": {
          "0": {"itemId": "t_elixir", "count": 10, "sellPrice": 7},
          "1": {"itemId": "t_robe", "type": "armor", "race": "European"},
          "8": {"itemId": "t_ring_b", "type": "ring1"},
          "9": {"itemId": "t_hp_pot", "count": 30}},
        "storage": {"0": {"itemId": "t_one"}, "5": {"itemId": "t_stone", "count": 20}}})";
    constexpr const char* USED_UP = R"({"full": true, "bag": {"0": {"itemId": "t_elixir", "count": 10}}})";
    struct Case {
        const char* name;
        const char* area;  // "bag" or "storage"
        int slot;          // the cell the menu opens on
        const char* pick;  // the entry chosen
        const char* meanwhile;
        const char* frame;  // what goes out; null: nothing
        const char* want;   // its data (or the cancel line)
    };
    const Case cases[] = {
        {"use after a sort", "bag", 0, "Kullan", SORTED, "inv.use", R"({"slot": 9, "bagSlot": 9})"},
        {"wear after a sort", "bag", 1, "Kuşan", SORTED, "inv.move",
         R"({"from": {"c": "bag", "i": 8}, "to": {"c": "equip", "i": 14}})"},
        {"withdraw after a sort", "storage", 0, "Çantaya Çek", SORTED, "bank.withdrawItem",
         R"({"bankSlot": 5, "qty": 20, "npcId": "npc_ch_warehouse"})"},
        {"use of a stack used up, another item in its slot", "bag", 0, "Kullan", USED_UP, nullptr,
         "[!] Eşya değişti, işlem iptal edildi: [Çanta 0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryPage p;
        p.fill(AYLA);
        (void)p.logs();
        ModalAnswers answers;
        answers.then([&](QWidget* w) {
            auto* m = qobject_cast<QMenu*>(w);
            ASSERT_NE(m, nullptr);
            p.fill(c.meanwhile);
            for (QAction* a : m->actions())
                if (!a->isSeparator() && a->text().startsWith(QString::fromUtf8(c.pick))) m->setActiveAction(a);
            QTest::keyClick(m, Qt::Key_Return);
        });
        // The withdrawal of the whole stack of 20.
        answers.quantity(20);
        const bool bag = QLatin1String(c.area) == QLatin1String("bag");
        p.right_click(bag ? p.tab->bag_slots[std::size_t(c.slot)] : p.tab->storage_slots[std::size_t(c.slot)]);
        const std::vector<SentFrame> sent = p.sent();
        const std::vector<QString> lines = p.logs();
        if (!c.frame) {
            EXPECT_TRUE(sent.empty());
            EXPECT_NE(std::find(lines.begin(), lines.end(), QString::fromUtf8(c.want)), lines.end());
            continue;
        }
        EXPECT_EQ(frame_data(sent, c.frame), js(c.want)) << "the piece the menu was opened on";
    }
}

// The server refuses a guild storage withdrawal (she is not near the
// keeper): the refusal shows on the guild storage page, where the user
// pressed, and on the status bar, with what to do, and says nothing moved.
TEST(InventoryActions, AStorageRefusalShowsOnThePageWithWhatToDo) {
    InventoryPage p;
    p.fill(R"({"guild_storage": {"3": {"itemId": "t_one"}}, "guild_storage_full": true})");
    QMainWindow window;
    window.setCentralWidget(p.tab.get());
    window.show();
    p.answers.reset();
    p.ws()->send_tap = [&](std::string_view type, const std::optional<bj::value>& d) {
        if (type == "guild.bank" && d && d->at("op") == "withdrawItem")
            p.ws()->_dispatch_msg(js(R"({"t": "err", "d": {"code": "ERR_NOT_NEAR", "key": "err.bank.not_near"}})"));
    };
    p.double_click(p.tab->guild_slots[3]);
    EXPECT_TRUE(p.h->tasks_done());
    p.ws()->send_tap = nullptr;
    const QString refusal = QStringLiteral(
        "[!] Guild Depo isteği reddedildi (err.bank.not_near); hiçbir şey taşınmadı. Karakteri NPC'nin yanına getirip "
        "yeniden deneyin.");
    ASSERT_NE(p.tab->lbl_guild_note, nullptr);
    EXPECT_FALSE(p.tab->lbl_guild_note->isHidden()) << "shown on its page";
    EXPECT_EQ(kept_source(p.tab->lbl_guild_note).turkish(), refusal);
    EXPECT_TRUE(p.tab->lbl_guild_note->styleSheet().contains(QLatin1String("#F87171")));
    EXPECT_EQ(window.statusBar()->currentMessage(), refusal);
    const std::vector<QString> lines = p.logs();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), refusal), 1);
    // In the user's language too.
    apply_language(&window, QStringLiteral("en"));
    EXPECT_EQ(p.tab->lbl_guild_note->text(),
              QStringLiteral("[!] Guild storage request refused (err.bank.not_near); nothing was moved. Bring the "
                             "character beside the NPC and try again."));
    apply_language(&window, QStringLiteral("tr"));
    window.takeCentralWidget();
}
