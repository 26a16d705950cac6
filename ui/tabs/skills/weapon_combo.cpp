/*
 * Turns detected gear and slot codes into the entries, label texts and decisions that a weapon
 * slot needs, keeping no state between calls. A code is a comma-separated list of weapon types,
 * with "shield" as one more type or "auto" standing alone. The menu builder writes such codes into
 * its entries, and the buff decision splits them again, so both sides must agree on the spelling.
 * Item names travel as arguments of the texts and are not pasted into markup.
 */
#include "ui/tabs/skills/weapon_combo.h"

#include <QSet>

namespace orvex::skills {

// Codes are split at commas without trimming, so a space after a comma would make a type that
// matches nothing. Types in one code are alternatives: "sword,blade,shield" satisfies a buff that
// asks for either sword or blade.
const WeaponTemplate CHINESE_WEAPON_TEMPLATES[4] = {
    {"🗡️ Bicheon: Kılıç / Blade + Kalkan", "sword,blade,shield"},
    {"🔱 Heuksal: Mızrak (Spear) / Glavie", "spear,glavie"},
    {"🏹 Pacheon: Yay (Bow)", "bow"},
    {"🛡️ Sadece Kalkan (Fire / Castle Shield)", "shield"},
};

const WeaponTemplate EUROPEAN_WEAPON_TEMPLATES[7] = {
    {"⚡ Wizard: Büyücü Asası (Staff)", "eu_tstaff"},
    {"✝ Cleric: Cleric Rod + Kalkan", "eu_staff,shield"},
    {"🎵 Bard: Arp (Harp)", "eu_harp"},
    {"⚔️ Warrior: Tek El Kılıç + Kalkan", "eu_sword,shield"},
    {"🗡️ Warrior: Çift El Kılıç / Çift Balta", "eu_tsword,eu_axe"},
    {"🏹 Rogue: Arbalet (Crossbow) / Hançer (Dagger)", "eu_crossbow,eu_dagger"},
    {"🔮 Warlock: Dark Staff + Kalkan", "eu_darkstaff,shield"},
};

namespace {

// An item name in a menu line: an ampersand is a letter, not a shortcut mark.
PlainArg menu_name(const QString& name) { return plain(QString(name).replace(u'&', QStringLiteral("&&"))); }

// Rich-text parts of a slot label: our markup as written, the words kept
// (a name in them shows escaped).
SourceText bold(const char* colour, const SourceText& text) {
    // The colour goes in through %1 first, then the three numbered arguments are joined. Passing
    // the text as a nested argument keeps the names inside it apart from the tags around them.
    return SourceText(QStringLiteral("{1}{2}{3}"),
                      {markup(QStringLiteral("<b style='color:%1;'>").arg(QLatin1String(colour))), text, markup(QStringLiteral("</b>"))});
}

// A plus of 5 gives " +5" with its leading space; zero or less gives an empty string, so callers
// can append the result unconditionally.
QString plus_part(const GearEntry& g) { return g.plus > 0 ? QStringLiteral(" +%1").arg(g.plus) : QString(); }

// The first match in list order wins. The pointer refers into the caller's vector, so it holds
// only while that vector lives unchanged.
const GearEntry* first_of(const std::vector<GearEntry>& v, bool shield) {
    for (const GearEntry& g : v)
        if (g.is_shield == shield) return &g;
    return nullptr;
}

WeaponMenuEntry header(const SourceText& t) { return {WeaponMenuEntry::Header, t, {}, {}, {}, std::nullopt}; }
WeaponMenuEntry separator() { return {WeaponMenuEntry::Separator, {}, {}, {}, {}, std::nullopt}; }

}  // namespace

std::vector<WeaponMenuEntry> weapon_menu_entries(const std::vector<GearEntry>& equipped,
                                                 const std::vector<GearEntry>& bag, const QString& race) {
    // Both lists count: with a one-handed sword worn and a shield only in the bag, the sword's
    // code is still "sword,shield". With no shield in either list it is just "sword".
    const bool any_shield = first_of(equipped, true) || first_of(bag, true);
    auto gear_entry = [any_shield](const GearEntry& g) {
        const QString code = g.is_one_handed && any_shield ? g.w_type + QStringLiteral(",shield") : g.w_type;
        return WeaponMenuEntry{WeaponMenuEntry::Choice, gear_label(g, true, NameEscape::Menu), g.item_id,
                               gear_label(g, false), code, g};
    };
    std::vector<WeaponMenuEntry> out;
    // The "auto" code together with an empty item is the pair that the card takes as a return to
    // the live label.
    out.push_back({WeaponMenuEntry::Choice, QStringLiteral("🔄 Otomatik (Mevcut Kuşanılmış Silah)"), {},
                   SourceText(QStringLiteral("Otomatik")), AUTO_CODE, std::nullopt});
    out.push_back(separator());
    out.push_back(header(QStringLiteral("🛡️ ÜSTÜMÜZDE KUŞANILMIŞ (EQUIPPED)")));
    if (!equipped.empty()) {
        const GearEntry* w = first_of(equipped, false);
        const GearEntry* s = first_of(equipped, true);
        // A two-handed weapon gets no set entry even when a shield is listed as worn. The set
        // entry carries the weapon's record, so its icon is the weapon's and the shield appears
        // only in the text and code.
        if (w && s && w->is_one_handed) {
            const SourceText label(QStringLiteral("{1} + {2} [Üstümüzde Set]"),
                                   {plain(w->name + plus_part(*w)), plain(s->name + plus_part(*s))});
            // Same wording as the label, but with ampersands doubled for the menu: "A&B" becomes
            // "A&&B" here, while the slot label keeps "A&B".
            const SourceText text(QStringLiteral("{1} + {2} [Üstümüzde Set]"),
                                  {menu_name(w->name + plus_part(*w)), menu_name(s->name + plus_part(*s))});
            out.push_back({WeaponMenuEntry::Choice, text, w->item_id, label, w->w_type + QStringLiteral(",shield"), *w});
        }
        for (const GearEntry& g : equipped) out.push_back(gear_entry(g));
    } else {
        out.push_back(header(QStringLiteral("   (Üstümüzde kuşanılmış silah tespit edilmedi)")));
    }
    out.push_back(separator());
    out.push_back(header(SourceText(QStringLiteral("🎒 ENVANTERDEKİ SİLAH & KALKANLAR ({1} Adet)"),
                                    {plain(QString::number(bag.size()))})));
    if (!bag.empty())
        for (const GearEntry& g : bag) out.push_back(gear_entry(g));
    else
        out.push_back(header(QStringLiteral("   (Çantada yedek silah/kalkan bulunamadı)")));
    if (equipped.empty() && bag.empty()) {
        out.push_back(separator());
        out.push_back(header(QStringLiteral("⚙️ ÇEVRİMDIŞI SİLAH TÜRÜ ŞABLONLARI")));
        auto add = [&out](const WeaponTemplate& t) {
            const SourceText text(QString::fromUtf8(t.text));
            // A template stands for a type, not an item, so it has neither icon nor record, and
            // its menu text doubles as the slot label.
            out.push_back({WeaponMenuEntry::Choice, text, {}, text, QString::fromLatin1(t.code), std::nullopt});
        };
        // Only the exact text "Chinese" selects the first table; any other value, an empty one
        // included, gets the European templates.
        if (race == QLatin1String("Chinese"))
            for (const WeaponTemplate& t : CHINESE_WEAPON_TEMPLATES) add(t);
        else
            for (const WeaponTemplate& t : EUROPEAN_WEAPON_TEMPLATES) add(t);
    }
    return out;
}

std::pair<SourceText, std::optional<GearEntry>> auto_weapon_label(const QString& slot_key,
                                                                  const std::vector<GearEntry>& equipped) {
    const SourceText automatic = bold("#F8FAFC", SourceText(QStringLiteral("Otomatik")));
    const GearEntry* w = first_of(equipped, false);
    // Leaving here also covers an attack slot with only a shield worn: without a weapon there is
    // nothing to name and no icon to give.
    if (slot_key != QLatin1String("attack") || !w) return {automatic, std::nullopt};
    const GearEntry* s = first_of(equipped, true);
    const QString shield = w->is_one_handed && s ? QStringLiteral(" + ") + s->name : QString();
    const SourceText worn(QStringLiteral("(Üstümüzde: {1})"), {plain(w->name + plus_part(*w) + shield)});
    return {SourceText(QStringLiteral("{1} {2}{3}{4}"),
                       {automatic, markup(QStringLiteral("<span style='color:#38BDF8; font-size:10px;'>")), worn,
                        markup(QStringLiteral("</span>"))}),
            *w};
}

SourceText chosen_weapon_label(const SourceText& label, const QString& code) {
    return bold(code == AUTO_CODE ? "#F8FAFC" : "#38BDF8", label);
}

BuffWeaponMode determine_buff_weapon_mode(const SkillMeta& meta, const QString& attack_code) {
    const QString code = attack_code.isEmpty() ? AUTO_CODE : attack_code;
    QSet<QString> set;
    // Whole types are compared, not substrings, so "eu_staff" does not match an attack code of
    // "eu_tstaff".
    for (const QString& c : code.split(QLatin1Char(','))) set.insert(c);
    const QString badge = format_weapon_badge(meta).turkish();
    const QString primary = QStringLiteral("Ana Silah");
    // Tested before "auto", so a buff without requirements stays on the main weapon whatever the
    // attack slot holds.
    if (meta.weapons.isEmpty() && !meta.needs_shield) return {QStringLiteral("primary"), primary};
    // "auto" does not tell which weapon is worn, so the skill's own needs decide. A shield,
    // "eu_staff" or "eu_harp" asks for a switch; a buff that needs only a "bow" stays primary.
    if (set.contains(AUTO_CODE)) {
        if (meta.needs_shield) return {QStringLiteral("switch"), QStringLiteral("Kalkan")};
        for (const QString& w : meta.weapons)
            if (w == QLatin1String("eu_staff") || w == QLatin1String("eu_harp")) return {QStringLiteral("switch"), badge};
        return {QStringLiteral("primary"), badge};
    }
    // One matching weapon type is enough, but a needed shield must be there as well. With the code
    // "eu_tsword,eu_axe", a buff for "eu_axe" is primary; if it also needs a shield, it becomes a
    // switch.
    bool weapon_ok = meta.weapons.isEmpty();
    for (const QString& w : meta.weapons) weapon_ok = weapon_ok || set.contains(w);
    const bool shield_ok = !meta.needs_shield || set.contains(QStringLiteral("shield"));
    if (weapon_ok && shield_ok) return {QStringLiteral("primary"), primary};
    return {QStringLiteral("switch"), badge};
}

}  // namespace orvex::skills
