// The weapon-combo rules without widgets: the slot menu's content, the
// slot labels, and the buff-weapon decision.

#include <gtest/gtest.h>

#include "ui/tabs/skills/weapon_combo.h"

namespace orvex::skills {
namespace {

// Builds small gear lists by hand, passes them to the menu, label and buff-mode functions, and
// compares the resulting text and codes. gear() names an item N_ plus its id and uses one string
// for both type and code, so anything extra in an expected line was added by the rules. lines()
// flattens a menu so that its whole content, order included, is checked in one comparison.
// Expected text is Turkish unless a test renders it in another language. The tests share no state.
GearEntry gear(const char* id, const char* w_type, bool shield, bool one_handed, const char* source = "equip", int plus = 0) {
    GearEntry g;
    g.item_id = QString::fromLatin1(id);
    g.name = QStringLiteral("N_") + g.item_id;
    g.w_type = g.code = QString::fromLatin1(w_type);
    g.is_shield = shield;
    g.is_one_handed = one_handed;
    g.source = QString::fromLatin1(source);
    g.plus = plus;
    g.w_type_tr = g.w_type;  // no row: shown as it is
    return g;
}

// The menu as lines: "-" a separator, "#text" a header, "text=code" a choice.
QStringList lines(const std::vector<WeaponMenuEntry>& m) {
    QStringList out;
    for (const WeaponMenuEntry& e : m) {
        if (e.kind == WeaponMenuEntry::Separator) out << QStringLiteral("-");
        else if (e.kind == WeaponMenuEntry::Header) out << QLatin1Char('#') + e.text.turkish();
        else out << e.text.turkish() + QLatin1Char('=') + e.code;
    }
    return out;
}

// With nothing worn and an empty bag, both gear sections still show their header and a placeholder
// line. The placeholders are headers too, not choices.
TEST(WeaponComboMenu, NoGearOffersTheRacesTemplates) {
    const QStringList cn = lines(weapon_menu_entries({}, {}, QStringLiteral("Chinese")));
    EXPECT_EQ(cn, (QStringList{
                      "🔄 Otomatik (Mevcut Kuşanılmış Silah)=auto", "-", "#🛡️ ÜSTÜMÜZDE KUŞANILMIŞ (EQUIPPED)",
                      "#   (Üstümüzde kuşanılmış silah tespit edilmedi)", "-",
                      "#🎒 ENVANTERDEKİ SİLAH & KALKANLAR (0 Adet)", "#   (Çantada yedek silah/kalkan bulunamadı)", "-",
                      "#⚙️ ÇEVRİMDIŞI SİLAH TÜRÜ ŞABLONLARI", "🗡️ Bicheon: Kılıç / Blade + Kalkan=sword,blade,shield",
                      "🔱 Heuksal: Mızrak (Spear) / Glavie=spear,glavie", "🏹 Pacheon: Yay (Bow)=bow",
                      "🛡️ Sadece Kalkan (Fire / Castle Shield)=shield"}));
    const std::vector<WeaponMenuEntry> eu = weapon_menu_entries({}, {}, QStringLiteral("european"));
    // Nine lines come before the templates: the automatic choice, three separators, two section
    // headers, two placeholders and the template header. The other seven are the European
    // templates, found here with the race in lower case.
    EXPECT_EQ(eu.size(), 9u + 7u);
    EXPECT_EQ(eu.back().code, QStringLiteral("eu_darkstaff,shield"));
    // A template stands for a weapon type and not for a piece of gear, so its item is unset; test
    // it before reading through it.
    EXPECT_FALSE(eu.back().item);
}

TEST(WeaponComboMenu, GearEntriesAndTheSet) {
    // A one-handed sword with a worn shield: the set entry first.
    const std::vector<GearEntry> worn = {gear("sw", "sword", false, true, "equip", 7), gear("sh", "shield", true, false)};
    const std::vector<GearEntry> bag = {gear("bw", "bow", false, false, "bag")};
    const std::vector<WeaponMenuEntry> m = weapon_menu_entries(worn, bag, QStringLiteral("Chinese"));
    // A +0 item shows no plus. The lone sword line carries the shield in its code as well, so it
    // and the set line give the same sword,shield. Having gear also drops the template section,
    // which is why the list ends with the bag.
    EXPECT_EQ(lines(m), (QStringList{"🔄 Otomatik (Mevcut Kuşanılmış Silah)=auto", "-",
                                     "#🛡️ ÜSTÜMÜZDE KUŞANILMIŞ (EQUIPPED)", "N_sw +7 + N_sh [Üstümüzde Set]=sword,shield",
                                     "N_sw +7 (sword) [Üstümüzde]=sword,shield", "N_sh (shield) [Üstümüzde]=shield", "-",
                                     "#🎒 ENVANTERDEKİ SİLAH & KALKANLAR (1 Adet)", "N_bw (bow) [Çanta #1]=bow"}));
    // The set is represented by its weapon: item and icon both come from the sword, and the shield
    // shows in the text and the code.
    EXPECT_EQ(m[3].item->item_id, QStringLiteral("sw"));
    EXPECT_EQ(m[3].icon_item_id, QStringLiteral("sw"));
    // The slot label is shorter than the menu text: the type in brackets is left out.
    EXPECT_EQ(m[4].label.turkish(), QStringLiteral("N_sw +7 [Üstümüzde]"));

    // Two-handed with a shield: no set. One-handed with a shield only in
    // the bag: no set, but its code ends in ",shield".
    EXPECT_EQ(lines(weapon_menu_entries({gear("ts", "eu_tsword", false, false), gear("sh", "shield", true, false)}, {},
                                        QStringLiteral("European")))[3],
              QStringLiteral("N_ts (eu_tsword) [Üstümüzde]=eu_tsword"));
    const QStringList bag_shield =
        lines(weapon_menu_entries({gear("sw", "sword", false, true)}, {gear("sh", "shield", true, false, "bag")},
                                  QStringLiteral("Chinese")));
    // Index 3 is the first line under the worn header, after the automatic choice, a separator and
    // that header. A set would stand there, so finding the plain sword shows that none was made.
    EXPECT_EQ(bag_shield[3], QStringLiteral("N_sw (sword) [Üstümüzde]=sword,shield"));
    EXPECT_FALSE(bag_shield.contains(QStringLiteral("#⚙️ ÇEVRİMDIŞI SİLAH TÜRÜ ŞABLONLARI")));
}

TEST(WeaponComboLabels, AutoAndChosen) {
    const std::vector<GearEntry> worn = {gear("sw", "sword", false, true, "equip", 3), gear("sh", "shield", true, false)};
    // The label comes back together with the item it describes. For the attack slot that is the
    // worn weapon, with the shield added to the text.
    auto [attack, item] = auto_weapon_label(QStringLiteral("attack"), worn);
    EXPECT_EQ(attack.turkish(), QStringLiteral("<b style='color:#F8FAFC;'>Otomatik</b> <span style='color:#38BDF8; "
                                               "font-size:10px;'>(Üstümüzde: N_sw +3 + N_sh)</span>"));
    EXPECT_EQ(render(attack, QStringLiteral("en")),
              QStringLiteral("<b style='color:#F8FAFC;'>Automatic</b> <span style='color:#38BDF8; "
                             "font-size:10px;'>(Equipped: N_sw +3 + N_sh)</span>"));
    EXPECT_EQ(item->item_id, QStringLiteral("sw"));
    // The buff slot names no worn gear, although the same sword and shield are passed in, and so
    // it has no item.
    auto [buff, none] = auto_weapon_label(QStringLiteral("buff"), worn);
    EXPECT_EQ(buff.turkish(), QStringLiteral("<b style='color:#F8FAFC;'>Otomatik</b>"));
    EXPECT_FALSE(none);
    // A shield alone does not count as the attack weapon, so the item stays empty.
    EXPECT_FALSE(auto_weapon_label(QStringLiteral("attack"), {gear("sh", "shield", true, false)}).second);
    EXPECT_EQ(chosen_weapon_label(SourceText(QStringLiteral("S_bw")), QStringLiteral("bow")).turkish(),
              QStringLiteral("<b style='color:#38BDF8;'>S_bw</b>"));
}

// A gear line in the reader's language: the data's name as given with the
// gift suffix, the weapon type and the place in our words; its ampersand
// doubled in a menu, the name escaped in the slot's rich label.
TEST(WeaponComboLabels, GearLinesReadInTheCurrentLanguage) {
    GearEntry g = gear("bl", "blade", false, true, "bag");
    // One name carries an ampersand, angle brackets and the gift suffix, so escaping and
    // translation are tested together and must not disturb each other.
    g.name = QStringLiteral("Tom & <Jerry> Blade (Hediye)");
    // Slots count from 0 and are shown from 1: slot 4 reads #5.
    g.slot = 4;
    g.w_type_tr = QStringLiteral("Kılıç (Sword)");
    g.degree = 8;
    struct Case {
        // The full form adds degree and type, as in (8DG Sword); the short form goes straight from
        // the name to the place.
        bool full;
        // A Qt menu takes a single & as the mark of a shortcut key, which is why the menu form
        // doubles it.
        NameEscape escape;
        const char* lang;
        const char* shown;
    } const cases[] = {
        {true, NameEscape::Menu, "en", "Tom && <Jerry> Blade (Gift) (8DG Sword) [Bag #5]"},
        {true, NameEscape::None, "es", "Tom & <Jerry> Blade (Regalo) (8DG Espada) [Bolsa #5]"},
        {false, NameEscape::None, "tr", "Tom & <Jerry> Blade (Hediye) [Çanta #5]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render(gear_label(g, c.full, c.escape), QString::fromLatin1(c.lang)).toStdString(), c.shown) << c.lang;
    // In the slot's rich label the name shows escaped, our bold as written.
    EXPECT_EQ(render(chosen_weapon_label(gear_label(g, false), QStringLiteral("bl")), QStringLiteral("en")).toStdString(),
              "<b style='color:#38BDF8;'>Tom &amp; &lt;Jerry&gt; Blade (Gift) [Bag #5]</b>");
    // Slot 4 is still set, but a worn item shows no slot number.
    g.source = QStringLiteral("equip");
    EXPECT_EQ(render(gear_label(g, false), QStringLiteral("en")).toStdString(), "Tom & <Jerry> Blade (Gift) [Equipped]");
}

TEST(BuffWeaponMode, TheAttackSlotDecides) {
    struct Case {
        const char* code;
        QStringList weapons;
        bool shield;
        const char* mode;
        const char* label;
    };
    // An empty code behaves like auto: there a buff needing a shield or a harp switches, while
    // eu_sword stays primary. With eu_sword,shield chosen, a shield buff finds its shield in the
    // code and stays primary, but an eu_staff buff switches. The code eu_tstaff brings no shield,
    // so the shield buff switches.
    const Case cases[] = {
        {"auto", {}, true, "switch", "Kalkan"},
        {"auto", {"eu_harp"}, false, "switch", "Bard Harp"},
        {"auto", {"eu_sword"}, false, "primary", "1H Kılıç"},
        {"auto", {}, false, "primary", "Ana Silah"},
        {"", {}, true, "switch", "Kalkan"},
        {"eu_sword,shield", {"eu_sword"}, true, "primary", "Ana Silah"},
        {"eu_sword,shield", {"eu_staff"}, false, "switch", "Cleric Rod"},
        {"eu_sword,shield", {}, true, "primary", "Ana Silah"},
        {"eu_tstaff", {}, true, "switch", "Kalkan"},
    };
    for (const Case& c : cases) {
        SkillMeta m;
        m.weapons = c.weapons;
        m.needs_shield = c.shield;
        // The labels hold Turkish letters outside Latin-1, so they must be read as UTF-8; codes
        // and modes are plain ASCII.
        EXPECT_EQ(determine_buff_weapon_mode(m, QString::fromLatin1(c.code)),
                  (BuffWeaponMode{QString::fromLatin1(c.mode), QString::fromUtf8(c.label)}))
            << c.code << " " << c.weapons.join(',').toStdString();
    }
}

}  // namespace
}  // namespace orvex::skills
