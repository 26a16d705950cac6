// What a pressed Return does in every dialog and question of the bot
// program: the sale, the split and the storage amount confirm what was
// typed, the quick amounts never take it, an amount outside a box's range
// is refused with a line, the character window enters the selected
// character, and every question (Party Match's join and listing, the walk
// to the storage keeper, Ctrl+Q while the bot runs, any box given no
// default) answers No. Each case opens its window through the flow a
// person uses and checks what was sent; the main window's cases come from
// enter_quit_cases.cpp.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "tests/ui/enter_cases.h"
#include "tests/test_support.h"
#include "tests/ui/dialogs/char_dialog_fixture.h"
#include "tests/ui/tabs/inventory/inventory_page_fixture.h"
#include "ui/dialogs/char_select_dialog.h"
#include "ui/message_box.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/widgets/inventory/quantity_dialogs.h"
#include "ui/widgets/typed_amount.h"
#include "tests/ui/typed_text.h"
#include "tests/wheel_turns.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// A stack of 30 at 50 gold a piece in the bag's first slot.
constexpr const char* STACK_OF_30 = R"({"full": true,
    "bag": {"0": {"itemId": "t_hp_pot", "count": 30, "sellPrice": 50}}})";

std::vector<SentFrame> of_type(const std::vector<SentFrame>& frames, const char* type) {
    std::vector<SentFrame> out;
    for (const SentFrame& f : frames)
        if (f.type == QLatin1String(type)) out.push_back(f);
    return out;
}

qint64 qty_of(const std::vector<SentFrame>& frames, const char* type, const char* key = "qty") {
    const std::vector<SentFrame> f = of_type(frames, type);
    if (f.size() != 1) return -1;
    const bj::value* v = f[0].data.is_object() ? f[0].data.as_object().if_contains(key) : nullptr;
    return v && v->is_int64() ? v->as_int64() : -1;
}

// The inventory page over the recording client, the stack in the bag and
// a million gold held.
std::unique_ptr<InventoryPage> stocked_page() {
    auto p = std::make_unique<InventoryPage>();
    p->fill(STACK_OF_30);
    p->ws()->stats.gold = 1'000'000;
    p->tab->activateWindow();
    p->sent();
    return p;
}

const bj::object& bag_item(InventoryPage& p) { return p.tab->raw_bag_items().at(0); }

// The party page over the recording client, with the board shown and its
// one advert selected, asking through its real question box.
struct PartyPage {
    PartyPage() {
        set_language_code(QStringLiteral("tr"));
        h.fake_pauses();
        tab = std::make_unique<PartyTab>(h.ws.get());
        tab->tabs->setCurrentIndex(1);
        tab->update_party_match(bj::parse(R"([{"id":9001,"title":"Ayla's hunt"}])"));
        tab->table_match->selectRow(0);
        h.ws->in_party = true;
        EXPECT_TRUE(h.tasks_done());
        h.sent();
    }
    std::vector<SentFrame> sent() {
        EXPECT_TRUE(h.tasks_done());
        return h.sent();
    }
    ActionHarness h;
    std::unique_ptr<PartyTab> tab;
};


}  // namespace

TEST(EnterAnswers, ReturnConfirmsWhatWasTypedAndAnswersEveryQuestionNo) {
    const EnterCase cases[] = {
        {"the sale confirms the 5 typed, not the whole stack", {QStringLiteral("5")}, {"orvex::SellConfirmDialog"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_on_sell_bag_item(0, bag_item(*p));
             EXPECT_EQ(qty_of(p->sent(), "inv.sell"), 5);
         }},
        {"the split confirms the 7 typed, not 1", {QStringLiteral("7")}, {"orvex::SplitConfirmDialog"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_on_split_bag_item(0, bag_item(*p));
             EXPECT_EQ(qty_of(p->sent(), "inv.split"), 7);
         }},
        {"the storage amount confirms the 5 typed", {QStringLiteral("5")}, {"orvex::StorageQtyDialog"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_send_bag_item_to_storage(0);
             EXPECT_EQ(qty_of(p->sent(), "bank.depositItem"), 5);
         }},
        {"a storage amount of 0 is refused in the dialog, never the whole stack",
         {QStringLiteral("0")},
         {"orvex::StorageQtyDialog", "(still open)"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_send_bag_item_to_storage(0);
             EXPECT_TRUE(of_type(p->sent(), "bank.depositItem").empty());
         }},
        // Typed as the dialog opened: the default is selected, so the keys
        // replace it; what the box cannot take stays there and is refused.
        {"the sale's 1 is replaced by the 5 typed, never 51 or 1", {QStringLiteral("5")}, {"orvex::SellConfirmDialog"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_on_sell_bag_item(0, bag_item(*p));
             EXPECT_EQ(qty_of(p->sent(), "inv.sell"), 5);
         }},
        {"the split's 15 is replaced by the 5 typed, never 155 dropped to 15", {QStringLiteral("5")},
         {"orvex::SplitConfirmDialog"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_on_split_bag_item(0, bag_item(*p));
             EXPECT_EQ(qty_of(p->sent(), "inv.split"), 5);
         }},
        {"a minus in the sale is refused, never 3 sold", {QStringLiteral("-3")},
         {"orvex::SellConfirmDialog", "(still open)"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_on_sell_bag_item(0, bag_item(*p));
             EXPECT_TRUE(of_type(p->sent(), "inv.sell").empty());
         }},
        {"a split past the stack's 29 is refused, never the default split", {QStringLiteral("56")},
         {"orvex::SplitConfirmDialog", "(still open)"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_on_split_bag_item(0, bag_item(*p));
             EXPECT_TRUE(of_type(p->sent(), "inv.split").empty());
         }},
        {"twenty digits to the storage are refused, never the whole stack",
         {QStringLiteral("12345678901234567890")},
         {"orvex::StorageQtyDialog", "(still open)"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_send_bag_item_to_storage(0);
             EXPECT_TRUE(of_type(p->sent(), "bank.depositItem").empty());
         }},
        {"\"1.000\" in a stack of 30 is refused, never 10", {QStringLiteral("1.000")},
         {"orvex::StorageQtyDialog", "(still open)"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_send_bag_item_to_storage(0);
             EXPECT_TRUE(of_type(p->sent(), "bank.depositItem").empty());
         }},
        {"\"1,000\" in a stack of 30 is refused, never 10", {QStringLiteral("1,000")},
         {"orvex::SellConfirmDialog", "(still open)"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->_on_sell_bag_item(0, bag_item(*p));
             EXPECT_TRUE(of_type(p->sent(), "inv.sell").empty());
         }},
        {"500 gold typed below the box's 1,000 is refused with a line, never 100,000 sent",
         {},
         {"Geçersiz Miktar"},
         [](const ReturnOnModals&) {
             auto p = stocked_page();
             p->tab->spn_st_gold->setFocus();
             p->tab->spn_st_gold->selectAll();
             QTest::keyClicks(p->tab->spn_st_gold, QStringLiteral("500"));
             p->logs();
             p->tab->_on_deposit_gold();
             EXPECT_TRUE(of_type(p->sent(), "bank.depositGold").empty());
             const std::vector<QString> lines = p->logs();
             ASSERT_EQ(lines.size(), 1u);
             EXPECT_EQ(lines[0], "[!] '500' kabul edilmedi: 1,000 ile 1,000,000,000 arasında bir sayı girin. "
                                 "Depo isteği gönderilmedi.");
             // The box shows the 500 its line refuses, and goes on refusing
             // it, until another amount is typed.
             EXPECT_EQ(p->tab->spn_st_gold->cleanText(), "500");
         }},
        {"the walk to the keeper names the gold and Return answers No",
         {},
         {"Depo NPC Menzil Dışı"},
         [](const ReturnOnModals& press) {
             auto p = stocked_page();
             p->ws()->stats.position = Vector3{900, 0, 900};
             p->tab->spn_st_gold->selectAll();
             QTest::keyClicks(p->tab->spn_st_gold, QStringLiteral("250000"));
             p->tab->_on_deposit_gold();
             const std::vector<SentFrame> sent = p->sent();
             EXPECT_TRUE(of_type(sent, "bank.depositGold").empty());
             EXPECT_TRUE(of_type(sent, "move.click").empty()) << "no walk";
             ASSERT_EQ(press.texts.size(), 1);
             EXPECT_TRUE(press.texts[0].contains(QStringLiteral("Depoya yatırılacak: 250,000 Gold"))) << press.texts[0].toStdString();
         }},
        {"Party Match's join while in a party answers No", {}, {"Partiye Katıl"},
         [](const ReturnOnModals&) {
             PartyPage p;
             p.tab->_action_join_selected_match();
             EXPECT_TRUE(of_type(p.sent(), "party.match").empty());
         }},
        {"\"Remove My Listing\" answers No", {}, {"İlanı Kaldır"},
         [](const ReturnOnModals&) {
             PartyPage p;
             p.tab->_action_unregister_match();
             EXPECT_TRUE(of_type(p.sent(), "party.match").empty());
         }},
        {"a question given no default answers No", {}, {"Soru", "Soru"},
         [](const ReturnOnModals&) {
             EXPECT_EQ(MsgBox::question(nullptr, QStringLiteral("Soru"), QStringLiteral("Evet mi?")), QMessageBox::No);
             EXPECT_EQ(MsgBox::plain(QMessageBox::Question, nullptr, QStringLiteral("Soru"), QStringLiteral("Evet mi?"),
                                     QMessageBox::Yes | QMessageBox::Cancel),
                       QMessageBox::Cancel);
         }},
    };
    std::vector<EnterCase> all(std::begin(cases), std::end(cases));
    for (EnterCase& c : quit_cases()) all.push_back(std::move(c));
    for (const EnterCase& c : all) {
        SCOPED_TRACE(c.name);
        ReturnOnModals press(c.typed);
        c.act(press);
        QTest::qWait(20);  // a window Return left open is met once more
        EXPECT_EQ(press.seen, c.seen);
    }
}

// The dialogs alone: what Return confirms, what the quick amounts leave to
// it, and the line that refuses an amount outside the box's range.
TEST(EnterAnswers, TheQuantityDialogsConfirmTheTypedAmountAndRefuseOneOutsideTheirRange) {
    set_language_code(QStringLiteral("tr"));
    {
        // "Tümü (30)" clicked, then 4 typed: Return sells the 4.
        SellConfirmDialog d(QStringLiteral("Potion"), QStringLiteral("t_hp_pot"), 30, 50);
        d.show();
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btn_all")), Qt::LeftButton);
        EXPECT_EQ(d.spn_qty->value(), 30);
        d.spn_qty->setFocus();
        d.spn_qty->selectAll();
        QTest::keyClicks(d.spn_qty, QStringLiteral("4"));
        QTest::keyClick(d.spn_qty, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.sell_qty, 4);
    }
    {
        // A quick amount with the focus: Return confirms what it set.
        SplitConfirmDialog d(QStringLiteral("Potion"), QStringLiteral("t_hp_pot"), bj::value(30));
        d.show();
        auto* half = d.findChild<QPushButton*>(QStringLiteral("btn_half"));
        half->setFocus();
        QTest::mouseClick(half, Qt::LeftButton);
        QTest::keyClick(half, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.split_qty, 15);
    }
    {
        // Cleared, then Return: refused in the dialog; then 12: confirmed.
        StorageQtyDialog d(QStringLiteral("Potion"), QStringLiteral("t_hp_pot"), bj::value(30));
        d.show();
        d.spn_qty->setFocus();
        d.spn_qty->selectAll();
        QTest::keyClick(d.spn_qty, Qt::Key_Backspace);
        QTest::keyClick(d.spn_qty, Qt::Key_Return);
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.lbl_refused->text(), "Miktar girilmedi: 1 ile 30 arasında bir sayı girin.");
        QTest::keyClicks(d.spn_qty, QStringLiteral("0"));
        QTest::keyClick(d.spn_qty, Qt::Key_Return);
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.lbl_refused->text(), "'0' kabul edilmedi: 1 ile 30 arasında bir sayı girin.");
        set_language_code(QStringLiteral("en"));
        EXPECT_EQ(render(refused_typing_line(d.spn_qty, QStringLiteral("0"))),
                  "'0' was not taken: type a number from 1 to 30.");
        set_language_code(QStringLiteral("tr"));
        d.spn_qty->selectAll();
        QTest::keyClicks(d.spn_qty, QStringLiteral("12"));
        QTest::keyClick(d.spn_qty, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.chosen_qty, 12);
    }
}

// A sale of a stack of 1,250 opened as a person meets it: what is typed or
// pasted replaces the default, and what the box cannot take (a minus,
// twenty digits, a separator its locale does not group with, a number past
// the stack) stays in the box and is refused with the line, Enter after
// Enter, never sent as another number. The box and the line are one value.
TEST(EnterAnswers, ASaleOpensSelectedAndRefusesWhatItsBoxCannotTake) {
    set_language_code(QStringLiteral("tr"));
    struct Case {
        const char* locale;
        const char* text;
        bool paste;
        int sold;  // 0: refused
    } const cases[] = {
        {"en_US", "5", false, 5},
        {"en_US", "700", true, 700},
        {"en_US", "-3", false, 0},
        {"en_US", "1251", false, 0},
        {"en_US", "12345678901234567890", true, 0},
        {"en_US", "12345678901234567890", false, 0},
        {"en_US", "1.000", false, 0},
        {"en_US", "1,000", false, 1000},
        {"tr_TR", "1.000", false, 1000},
        {"tr_TR", "1,000", false, 0},
        {"es_ES", "1,000", false, 0},
        {"vi_VN", "1,000", false, 0},
        {"ar_EG", "1.000", false, 0},
        {"ar_EG", "-3", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text + (c.paste ? " pasted" : " typed"));
        SellConfirmDialog d(QStringLiteral("Potion"), QStringLiteral("t_hp_pot"), 1250, 50);
        d.spn_qty->setLocale(QLocale(QString::fromLatin1(c.locale)));
        d.show();
        // Active, as the window system makes the dialog a person opens: its
        // amount has the focus, selected.
        ASSERT_EQ(activate_as_opened(&d), d.spn_qty);
        const QString text = QString::fromLatin1(c.text);
        type_or_paste(d.spn_qty, text, c.paste);
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(d.spn_qty, Qt::Key_Return);
            if (c.sold) break;
            EXPECT_NE(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.spn_qty->cleanText(), text) << "the box shows what the line refuses";
            EXPECT_EQ(d.lbl_refused->text(),
                      QStringLiteral("'%1' kabul edilmedi: 1 ile 1,250 arasında bir sayı girin.").arg(text));
        }
        if (c.sold) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.sell_qty, c.sold);
        } else {
            // Typing again replaces the refused text, which stands selected.
            QTest::keyClicks(d.spn_qty, QStringLiteral("8"));
            QTest::keyClick(d.spn_qty, Qt::Key_Return);
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.sell_qty, 8);
        }
    }
}

// The character window: Return enters the selected character, as a double
// click does; it creates none.
class EnterInTheCharacterWindow : public CharDialogTest {};

TEST_F(EnterInTheCharacterWindow, ReturnEntersTheSelectedCharacterAndCreatesNone) {
    CharacterSelectDialog d(api, bj::parse(R"([{"id": 11, "name": "Ayla", "level": 42},
                                               {"id": 12, "name": "Kaan", "level": 17}])")
                                     .as_array());
    d.list_chars->setCurrentRow(1);
    ReturnOnModals press;
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(press.seen, QStringList{"orvex::CharacterSelectDialog"});
    ASSERT_TRUE(d.selected_character);
    EXPECT_EQ(d.selected_character->at("name"), bj::value("Kaan"));
    EXPECT_EQ(d.characters.size(), 2u);
    EXPECT_TRUE(creates().empty()) << "no character created";
    EXPECT_FALSE(d.btn_auto_create->autoDefault());
    EXPECT_FALSE(d.btn_auto_create->isDefault());
}

// No question of either program names Yes as its Enter answer: a caller
// passing a default passes the harmless one.
TEST(EnterAnswers, NoQuestionInTheSourcesNamesYesAsItsDefault) {
    const QRegularExpression yes_default(QStringLiteral(R"(QMessageBox::No\s*,\s*QMessageBox::Yes\s*\))"));
    QStringList found;
    for (const char* dir : {"ui", "manager"}) {
        QDirIterator it(source_dir() + QLatin1Char('/') + QLatin1String(dir), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            if (yes_default.match(QString::fromUtf8(f.readAll())).hasMatch()) found << path;
        }
    }
    EXPECT_EQ(found, QStringList());
}
