// The weapon-combo card offscreen: the slots' labels following the worn
// gear of the client's inventory, the "Seç" menu through the menu seam and
// what each kind of entry sets, "Otomatik", and the race change.

#include <gtest/gtest.h>

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QWidgetAction>
#include <boost/json.hpp>
#include <map>
#include <string>

#include "core/i18n/i18n.h"
#include "tests/ui/tabs/skills/skills_tab_fixture.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/skills/weapon_combo_card.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

// Names and kinds of the card's items; every item has a 20/22 px icon but
// "bare_bow".
struct CardBench : TurkishTexts, SkillsTabBench {
    // TurkishTexts is the first base, so its language is in force before the page is built. The
    // bench is asked for a client, because the card reads the worn gear from that client's
    // inventory. The lambdas hold `this`, so a bench has to stay where it was built.
    CardBench() : SkillsTabBench(true) {
        defs["iron_sword"] = bj::parse(R"({"type": "weapon", "weaponType": "sword", "race": "chinese"})").as_object();
        defs["buckler"] = bj::parse(R"({"type": "shield"})").as_object();
        defs["bare_bow"] = bj::parse(R"({"type": "weapon", "weaponType": "bow"})").as_object();
        defs["odd_spear"] = bj::parse(R"({"type": "weapon", "weaponType": "spear"})").as_object();
        names["iron_sword"] = QStringLiteral("Iron Sword");
        names["buckler"] = QStringLiteral("Buckler");
        names["bare_bow"] = QStringLiteral("Bare Bow");
        names["odd_spear"] = QStringLiteral("Spear <of> & Co");
        // Unknown ids give nothing. The potion in the bag below is such an id, which keeps it out
        // of the menu's count of weapons and shields.
        tab->gear_data.item = [this](std::string_view id) -> std::optional<bj::object> {
            auto it = defs.find(std::string(id));
            return it == defs.end() ? std::nullopt : std::optional<bj::object>(it->second);
        };
        // An item without a name is shown by its id.
        tab->gear_data.display_name = [this](std::string_view id) {
            auto it = names.find(std::string(id));
            return it == names.end() ? QString::fromUtf8(id.data(), qsizetype(id.size())) : it->second;
        };
        card = tab->gb_weapons;
        card->item_icon = [this](const QString& id, int size) {
            icon_sizes.push_back(size);
            // A null pixmap stands for an item without a picture, which must hide the icon label.
            if (id == QLatin1String("bare_bow")) return QPixmap();
            QPixmap pm(size, size);
            pm.fill(Qt::red);
            return pm;
        };
        // Turns the menu into plain lines that a test can compare: "-" is a separator, "#" marks
        // an entry that cannot be chosen and " [i]" one with an icon. It then returns the entry
        // named by `choose`, or null as if the menu had been closed.
        tab->menu_runner = [this](QMenu& m, const QPoint&) -> QAction* {
            menu_lines.clear();
            QAction* pick = nullptr;
            for (QAction* a : m.actions()) {
                const QString line = a->isSeparator() ? QStringLiteral("-")
                                                      : (a->isEnabled() ? QString() : QStringLiteral("#")) + a->text() +
                                                            (a->icon().isNull() ? QString() : QStringLiteral(" [i]"));
                menu_lines << line;
                // A header wraps within the screen's width instead of
                // widening the menu past it.
                if (auto* wa = qobject_cast<QWidgetAction*>(a)) {
                    ++headers_seen;
                    auto* l = qobject_cast<QLabel*>(wa->defaultWidget());
                    // Once a header fails, the flag stays false for the rest of the test, so one
                    // check at the end covers every menu opened before it.
                    header_fits = header_fits && l && l->wordWrap() && !l->text().isEmpty() &&
                                  l->maximumWidth() <= m.screen()->availableGeometry().width();
                }
                // Compared with the entry's own text, without the marks added above. A disabled
                // header is not picked even if its text matches.
                if (!choose.isEmpty() && a->isEnabled() && a->text() == choose) pick = a;
            }
            return pick;
        };
    }
    // Replaces the client's whole inventory and then calls the page's handler. The event passed on
    // is empty, so what the card shows has to come from the client.
    void wear(const char* inventory) {
        h->ws->inventory = bj::parse(inventory).as_object();
        tab->on_inventory_updated({});
    }
    QString label(int i) const { return card->value_labels[i]->text(); }
    bool icon_shown(int i) const { return !card->icon_labels[i]->isHidden(); }
    // The menu runs through the seam within the click, so `menu_lines` and the slot's new value
    // are ready when this returns. An empty entry closes the menu without a choice.
    void pick(int slot, const QString& entry) {
        choose = entry;
        card->pick_buttons[slot]->click();
    }

    WeaponComboCard* card;
    std::map<std::string, bj::object> defs;
    std::map<std::string, QString> names;
    std::vector<int> icon_sizes;
    QStringList menu_lines;
    bool header_fits = true;
    // Counts the headers seen, since `header_fits` starts as true and would stay so if no header
    // came up.
    int headers_seen = 0;
    QString choose;
};

// A sword with a plus and a shield without one, a potion that is no gear, and a bow in bag slot 4.
// Slots count from 0 and are shown from 1, so the bow is listed as "#5".
const char* kSwordAndShield = R"({"equip": {"weapon": {"itemId": "iron_sword", "plus": 3},
                                            "shield": {"itemId": "buckler"}},
                                  "bag": [{"slot": 0, "itemId": "hp_potion"}, {"slot": 4, "itemId": "bare_bow"}]})";

// Nothing is chosen in this test: the slots stay on "auto" and just the label follows the
// inventory, from no gear to a set, a single weapon and nothing again.
TEST(WeaponComboCard, TheRowsAndTheAutomaticLabelsFollowTheWornGear) {
    CardBench b;
    EXPECT_EQ(b.card->title(), QStringLiteral("Silah Komboları"));
    QStringList captions;
    auto* grid = qobject_cast<QGridLayout*>(b.card->layout());
    ASSERT_TRUE(grid);
    for (int r = 0; r < 3; ++r) captions << qobject_cast<QLabel*>(grid->itemAtPosition(r, 0)->widget())->text();
    EXPECT_EQ(grid->columnMinimumWidth(0), 130);  // at least; a longer caption widens it
    EXPECT_EQ(captions, (QStringList{"Savaş Silahı:", "Buff Silahı:", "2. Silah (Hotbar 2):"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.card->pick_buttons[i]->text(), QStringLiteral("Seç"));
        EXPECT_EQ(b.card->auto_buttons[i]->text(), QStringLiteral("Otomatik"));
        EXPECT_EQ(b.label(i), QStringLiteral("<b style='color:#F8FAFC;'>Otomatik</b>"));
        EXPECT_FALSE(b.icon_shown(i));
    }
    EXPECT_EQ(b.tab->attack_weapon_code(), QStringLiteral("auto"));

    b.wear(kSwordAndShield);
    // The plus is written when the item has one: the sword gets "+3", the shield nothing. The worn
    // set appears for the battle weapon alone, and the other two slots keep the plain label.
    EXPECT_EQ(b.label(0), QStringLiteral("<b style='color:#F8FAFC;'>Otomatik</b> <span style='color:#38BDF8; "
                                         "font-size:10px;'>(Üstümüzde: Iron Sword +3 + Buckler)</span>"));
    EXPECT_TRUE(b.icon_shown(0));
    EXPECT_EQ(b.card->icon_labels[0]->pixmap().width(), 20);
    EXPECT_EQ(b.label(1), QStringLiteral("<b style='color:#F8FAFC;'>Otomatik</b>"));
    EXPECT_FALSE(b.icon_shown(1));
    EXPECT_FALSE(b.icon_shown(2));

    // A name that could read as markup goes in as text.
    b.wear(R"({"equip": {"weapon": {"itemId": "odd_spear"}}})");
    EXPECT_TRUE(b.label(0).contains(QStringLiteral("(Üstümüzde: Spear &lt;of&gt; &amp; Co)")));
    // Nothing worn: plain "Otomatik", no icon.
    b.wear(R"({"equip": {}, "bag": {}})");
    EXPECT_EQ(b.label(0), QStringLiteral("<b style='color:#F8FAFC;'>Otomatik</b>"));
    EXPECT_FALSE(b.icon_shown(0));
}

// One card goes through each kind of entry: the worn set, a bagged item, the automatic entry and a
// race template. What a slot holds carries over from step to step.
TEST(WeaponComboCard, TheMenuListsTheGearAndEachEntrySetsItsSlot) {
    CardBench b;
    b.wear(kSwordAndShield);
    b.pick(0, QStringLiteral("Iron Sword +3 + Buckler [Üstümüzde Set]"));
    // The doubled "&&" is how Qt writes one ampersand in a menu text. The count of 1 takes in the
    // bow and not the potion.
    EXPECT_EQ(b.menu_lines,
              (QStringList{"🔄 Otomatik (Mevcut Kuşanılmış Silah)", "-", "#🛡️ ÜSTÜMÜZDE KUŞANILMIŞ (EQUIPPED)",
                           "Iron Sword +3 + Buckler [Üstümüzde Set] [i]", "Iron Sword +3 (Kılıç (Sword)) [Üstümüzde] [i]",
                           "Buckler (Kalkan (Shield)) [Üstümüzde] [i]", "-",
                           "#🎒 ENVANTERDEKİ SİLAH && KALKANLAR (1 Adet)", "Bare Bow (Yay (Bow)) [Çanta #5]"}));
    // The set: its text in the chosen colour, the weapon's icon, its code.
    EXPECT_EQ(b.label(0), QStringLiteral("<b style='color:#38BDF8;'>Iron Sword +3 + Buckler [Üstümüzde Set]</b>"));
    EXPECT_TRUE(b.icon_shown(0));
    EXPECT_EQ(b.tab->attack_weapon_code(), QStringLiteral("sword,shield"));
    ASSERT_TRUE(b.card->_weapon_combo_items().at(QStringLiteral("attack")));
    // The set covers two items, and the one stored for the slot is the weapon.
    EXPECT_EQ(b.card->_weapon_combo_items().at(QStringLiteral("attack"))->item_id, QStringLiteral("iron_sword"));
    // A chosen slot keeps its label through inventory events.
    b.wear(R"({"equip": {}, "bag": {}})");
    EXPECT_EQ(b.tab->attack_weapon_code(), QStringLiteral("sword,shield"));
    EXPECT_TRUE(b.label(0).contains(QStringLiteral("[Üstümüzde Set]")));

    // A bagged item without an icon: its short label, the icon hidden.
    b.wear(kSwordAndShield);
    b.pick(1, QStringLiteral("Bare Bow (Yay (Bow)) [Çanta #5]"));
    // The menu entry names the kind, "(Yay (Bow))", and the label leaves it out to stay short.
    EXPECT_EQ(b.label(1), QStringLiteral("<b style='color:#38BDF8;'>Bare Bow [Çanta #5]</b>"));
    EXPECT_FALSE(b.icon_shown(1));
    EXPECT_EQ(b.card->code(QStringLiteral("buff")), QStringLiteral("bow"));
    // Closing the menu changes nothing.
    b.pick(1, QString());
    EXPECT_EQ(b.card->code(QStringLiteral("buff")), QStringLiteral("bow"));
    // "Otomatik" restores the automatic label at once; so does the menu's entry.
    b.card->auto_buttons[0]->click();
    EXPECT_EQ(b.tab->attack_weapon_code(), QStringLiteral("auto"));
    EXPECT_TRUE(b.label(0).contains(QStringLiteral("(Üstümüzde: Iron Sword +3 + Buckler)")));
    b.pick(1, QStringLiteral("🔄 Otomatik (Mevcut Kuşanılmış Silah)"));
    EXPECT_EQ(b.label(1), QStringLiteral("<b style='color:#F8FAFC;'>Otomatik</b>"));
    EXPECT_FALSE(b.card->_weapon_combo_items().at(QStringLiteral("buff")));

    // No gear at all: the race's templates; a template stores no item and
    // shows no icon.
    b.wear(R"({"equip": [], "bag": []})");
    b.pick(2, QStringLiteral("🏹 Pacheon: Yay (Bow)"));
    EXPECT_EQ(b.menu_lines.size(), 13);
    EXPECT_TRUE(b.header_fits);
    // Makes sure that at least one header was measured, as the check above would also pass without
    // any.
    EXPECT_GT(b.headers_seen, 0);
    EXPECT_EQ(b.menu_lines.last(), QStringLiteral("🛡️ Sadece Kalkan (Fire / Castle Shield)"));
    EXPECT_EQ(b.label(2), QStringLiteral("<b style='color:#38BDF8;'>🏹 Pacheon: Yay (Bow)</b>"));
    EXPECT_EQ(b.card->code(QStringLiteral("hotbar2")), QStringLiteral("bow"));
    EXPECT_FALSE(b.icon_shown(2));
    // A template stands for a kind of weapon and not for an item, so the slot has a code but no
    // stored item.
    EXPECT_FALSE(b.card->_weapon_combo_items().at(QStringLiteral("hotbar2")));
}

TEST(WeaponComboCard, TheMenuSpeaksTheLanguageAndNamesKeepTheirAmpersand) {
    CardBench b;
    b.wear(R"({"equip": {}, "bag": [{"slot": 1, "itemId": "odd_spear"}]})");
    const QString was = get_language();
    set_language_code(QStringLiteral("en"));
    // The menu is built while English is set, and nothing is chosen. The language goes back before
    // the first assert, so a failure here cannot leave later tests in English.
    b.pick(0, QString());
    set_language_code(was);
    // Asserted, because the checks below read the lines by index, up to the seventh.
    ASSERT_EQ(b.menu_lines.size(), 7);
    EXPECT_NE(b.menu_lines[2], QStringLiteral("#🛡️ ÜSTÜMÜZDE KUŞANILMIŞ (EQUIPPED)"));
    EXPECT_FALSE(b.menu_lines[3].contains(QStringLiteral("Üstümüzde kuşanılmış"))) << b.menu_lines[3].toStdString();
    // The type and the place in English too; the data's name as given.
    EXPECT_EQ(b.menu_lines[6], QStringLiteral("Spear <of> && Co (Spear) [Bag #2] [i]"));
}

TEST(WeaponComboCard, ARaceChangePutsEverySlotBackOnAuto) {
    CardBench b;
    b.wear(kSwordAndShield);
    b.pick(0, QStringLiteral("Iron Sword +3 (Kılıç (Sword)) [Üstümüzde]"));
    b.pick(1, QStringLiteral("Buckler (Kalkan (Shield)) [Üstümüzde]"));
    // The sword was picked by itself, yet its code is "sword,shield", the same as for the whole
    // set.
    EXPECT_EQ(b.tab->attack_weapon_code(), QStringLiteral("sword,shield"));
    EXPECT_EQ(b.card->code(QStringLiteral("buff")), QStringLiteral("shield"));
    CharacterStats st = b.ayla();
    st.race = QStringLiteral("European");
    b.tab->update_stats(st);
    for (const char* s : {"attack", "buff", "hotbar2"}) {
        EXPECT_EQ(b.card->code(QString::fromLatin1(s)), QStringLiteral("auto")) << s;
        EXPECT_FALSE(b.card->_weapon_combo_items().at(QString::fromLatin1(s))) << s;
    }
    // The Chinese sword is not the European character's: nothing worn counts.
    EXPECT_EQ(b.label(0), QStringLiteral("<b style='color:#F8FAFC;'>Otomatik</b>"));
}

// Builds the card without the page, with just the race, the menu seam and the code callback given,
// to see exactly what it reports.
TEST(WeaponComboCard, EveryCodeASlotTakesIsToldOnItsOwn) {
    TurkishTexts tr;
    std::vector<std::pair<QString, QString>> told;
    WeaponComboCard::MenuRunner runner = [](QMenu& m, const QPoint&) -> QAction* {
        for (QAction* a : m.actions())
            if (a->text().startsWith(QStringLiteral("🏹"))) return a;
        return nullptr;
    };
    WeaponComboCard::Deps d;
    d.race = [] { return QStringLiteral("Chinese"); };  // no gear: the templates
    // The card gets a pointer to the runner, so `runner` is declared before the card and outlives
    // it.
    d.menu_runner = &runner;
    d.on_code = [&told](const QString& slot, const QString& code) { told.emplace_back(slot, code); };
    WeaponComboCard card(std::move(d));
    card.pick_buttons[0]->click();
    card.auto_buttons[0]->click();
    card.pick_buttons[2]->click();
    // One report for each click, in order, and none while the card was being built. Going back to
    // automatic is told as well, as "auto".
    EXPECT_EQ(told, (std::vector<std::pair<QString, QString>>{
                        {"attack", "bow"}, {"attack", "auto"}, {"hotbar2", "bow"}}));
    EXPECT_EQ(card.lbl_weapon_attack->text(), QStringLiteral("<b style='color:#F8FAFC;'>Otomatik</b>"));
}

TEST(WeaponComboCard, ItsTextsAreTranslated) {
    CardBench b;
    b.wear(kSwordAndShield);
    // The two worn items' names come from the data and may stay as they are. The bagged bow needs
    // no exception, as its name is shown in the menu and not on the card.
    EXPECT_EQ(untranslated_sources(b.card, {QStringLiteral("Iron Sword"), QStringLiteral("Buckler")}), QStringList());
}

}  // namespace
}  // namespace orvex::test
