// The inventory page in another language offscreen: a switch re-texts every
// label, button, page title, group title, placeholder, the empty cells' tool
// tips and the gear summary; texts the page writes later (the gold and fill
// labels, a passive shield's reason, the menus) come in the chosen
// language; switching back shows the Turkish sources again.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolTip>

#include "tests/ui/tabs/inventory/inventory_page_fixture.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;

namespace {

constexpr const char* WORN = R"({"full": true, "gold": 5000,
    "equip": {"weapon": {"itemId": "t_spear", "type": "weapon", "weaponType": "spear", "name": "Long Spear"}},
    "bag": {"0": {"itemId": "t_hp_pot", "count": 30}, "1": {"itemId": "t_chest", "type": "armor"}}})";

const QString TURKISH_LETTERS = QStringLiteral("ğışçöüİĞŞÇÖÜ");

bool has_turkish_letter(const QString& s) {
    for (QChar c : TURKISH_LETTERS)
        if (s.contains(c)) return true;
    return false;
}

// The tool tip a person sees on hovering `cell`.
QString hovered_tip(ItemSlotWidget* cell) {
    QHelpEvent ev(QEvent::ToolTip, QPoint(2, 2), cell->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(cell, &ev);
    QToolTip::hideText();
    return cell->toolTip();
}

// Every fixed text the page shows: labels, buttons, group titles, page
// titles, the search placeholder and the empty equipment cells' tool tips.
QStringList shown_texts(InventoryTab& tab) {
    QStringList out;
    for (QLabel* l : tab.findChildren<QLabel*>())
        if (l->objectName() != QLatin1String("qtooltip_label")) out << l->text();
    for (QAbstractButton* b : tab.findChildren<QAbstractButton*>()) out << b->text();
    for (QGroupBox* g : tab.findChildren<QGroupBox*>()) out << g->title();
    for (int i = 0; i < tab.tabs->count(); ++i) out << tab.tabs->tabText(i);
    out << tab.txt_bag_search->placeholderText();
    for (const auto& [id, cell] : tab.equip_slots)
        if (!cell->item_data()) out << hovered_tip(cell);
    out.removeAll(QString());
    return out;
}

}  // namespace

TEST(InventoryLanguage, ASwitchRetextsThePageAndWhatItWritesLater) {
    InventoryPage p;
    p.fill(WORN);
    ASSERT_TRUE(p.tab->equip_slots.at(7)->is_passive_locked());

    apply_language(p.tab.get(), QStringLiteral("en"));
    for (const QString& t : shown_texts(*p.tab)) EXPECT_FALSE(has_turkish_letter(t)) << t.toStdString();
    EXPECT_EQ(p.tab->tabs->tabText(0).toStdString(), "Bag");
    EXPECT_EQ(p.tab->lbl_bag_count->text().toStdString(), "Full: <b>2 / 96</b>");
    EXPECT_EQ(p.tab->lbl_bag_gold()->text().toStdString(), "Gold: <b style='color:#F59E0B;'>5,000 Gold</b>");
    // The shield beside the spear: its reason in the chosen language too.
    EXPECT_FALSE(has_turkish_letter(hovered_tip(p.tab->equip_slots.at(7))));
    EXPECT_TRUE(p.tab->equip_slots.at(7)->toolTip().contains(QStringLiteral("Long Spear")));

    // Later updates write their labels in the chosen language; so do the
    // menus the page opens.
    constexpr const char* LATER = R"({"gold": 7000, "storage": {"0": {"itemId": "t_stone", "count": 3}}, "storage_gold": 12})";
    p.fill(LATER);
    EXPECT_EQ(p.tab->lbl_bag_gold()->text().toStdString(), "Gold: <b style='color:#F59E0B;'>7,000 Gold</b>");
    EXPECT_FALSE(has_turkish_letter(p.tab->lbl_storage_gold->text()));
    EXPECT_FALSE(has_turkish_letter(p.tab->lbl_storage_count->text()));
    QStringList entries;
    {
        ModalAnswers answers;
        answers.menu(&entries).menu(&entries).menu(&entries);
        p.right_click(p.tab->bag_slots[0]);
        p.right_click(p.tab->equip_slots.at(6));
        p.right_click(p.tab->storage_slots[0]);
        EXPECT_TRUE(answers.done());
    }
    EXPECT_EQ(entries.size(), 8) << entries.join('|').toStdString();
    for (const QString& e : entries) EXPECT_FALSE(has_turkish_letter(e)) << e.toStdString();
    for (const char* source : {"Kullan (Use)", "Çantaya Çıkar (Unequip)", "Çantaya Çek (Withdraw)"})
        EXPECT_TRUE(entries.contains(orvex::tr(QString::fromUtf8(source), QStringLiteral("en")))) << source;

    // Back to Turkish: the page looks like one that never left Turkish,
    // the later texts included.
    apply_language(p.tab.get(), QStringLiteral("tr"));
    EXPECT_EQ(p.tab->lbl_bag_gold()->text().toStdString(), "Altın: <b style='color:#F59E0B;'>7,000 Gold</b>");
    EXPECT_EQ(p.tab->tabs->tabText(0).toStdString(), "Çanta");
    EXPECT_EQ(hovered_tip(p.tab->equip_slots.at(0)).toStdString(),
              "<span style='color:#94A3B8;'>Kask (Head) (Boş)</span>");
    InventoryPage never(true);
    never.fill(WORN);
    never.fill(LATER);
    EXPECT_EQ(shown_texts(*p.tab), shown_texts(*never.tab));
}

// The three gold labels read their unit in the language shown, not the
// English word beside a translated caption ("Vàng: 141,965 Gold").
TEST(InventoryLanguage, TheGoldLabelsNameTheirUnitInTheLanguageShown) {
    struct Case {
        const char* lang;
        const char* unit;
    };
    const Case cases[] = {{"vi", " vàng</b>"}, {"es", " oro</b>"}, {"ar", " ذهب</b>"}, {"en", " Gold</b>"}};
    InventoryPage p;
    p.fill(R"({"gold": 141965, "storage_gold": 12, "guild_gold": 3})");
    for (const Case& c : cases) {
        apply_language(p.tab.get(), QString::fromLatin1(c.lang));
        for (const QLabel* l : {p.tab->lbl_bag_gold(), p.tab->lbl_storage_gold, p.tab->lbl_guild_gold})
            EXPECT_TRUE(l->text().endsWith(QString::fromUtf8(c.unit))) << c.lang << ": " << l->text().toStdString();
    }
    apply_language(p.tab.get(), QStringLiteral("tr"));
}

// The texts the update writes (fill and gold labels of the three stores, the
// gear summary) pass the shared translation check like the start texts.
TEST(InventoryLanguage, TextsWrittenByUpdatesPassTheTranslationCheck) {
    InventoryPage p(false, false);
    p.fill(WORN);
    p.fill(R"({"storage": {"0": {"itemId": "t_stone"}}, "storage_gold": 12,
               "guild_storage": {"0": {"itemId": "t_g"}}, "guild_gold": 3})");
    // Item names are the same in every language: the occupied cells' tool
    // tips come from the reference data.
    QStringList allowed{QStringLiteral("Devil's Spirit")};
    for (ItemSlotWidget* cell : p.tab->findChildren<ItemSlotWidget*>())
        if (cell->item_data()) allowed << cell->toolTip();
    EXPECT_EQ(allowed.size(), 6);
    EXPECT_EQ(test::untranslated_sources(p.tab.get(), allowed), QStringList());
}
