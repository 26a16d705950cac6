// Every text the skills page writes (labels in their states, tool tips,
// menus, feedback and log lines) reaches all four other languages.

#include <gtest/gtest.h>

#include <algorithm>

#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "ui/tabs/skills/skill_raise.h"
#include "ui/tabs/skills/skill_tree_rules.h"

namespace orvex::skills {
namespace {

// A template (and each translated argument) that some language has no row
// for.
QStringList untranslated(const std::vector<SourceText>& texts) {
    // Nothing removes duplicates, so a text gathered twice, or nested in two templates, is listed
    // here twice when a row is lacking.
    QStringList missing;
    // The stack is filled back to front because it is popped from the end: the first text given is
    // the first one checked, and the report follows the order in which the caller gathered its
    // texts.
    std::vector<SourceText> stack(texts.rbegin(), texts.rend());
    // An explicit stack takes the place of recursion. An argument pushed below goes through this
    // same loop, so its own arguments are reached too, however deep the nesting; the loop ends
    // when no text is waiting.
    while (!stack.empty()) {
        // This has to be a copy: pop_back destroys the element, and the push_back below may move
        // the whole vector, so a reference into the stack would dangle while t is still being
        // read.
        const SourceText t = stack.back();
        stack.pop_back();
        // Plain arguments are data, such as a name or a figure, and are passed over. The others
        // are pushed before the test for letters below, so a template that is skipped there still
        // has its nested arguments checked.
        for (const SourceText::Arg& a : t.args())
            if (!a.is_plain()) stack.push_back(a.nested());
        // A template of places alone ("{1}", outside text) needs no row.
        QString words = t.source();
        // Qt fills the %1, so n = 1 gives "{1}" and n = 9 gives "{9}". Only the copy in words is
        // cut down; t.source() stays whole for the lookup and the report.
        for (int n = 1; n <= 9; ++n) words.remove(QStringLiteral("{%1}").arg(n));
        // What counts is whether a letter is left. "{1} + {2}" leaves " + " and is skipped, while
        // " {1} Lv.{2}" leaves " Lv." and must have a row. Letters inside HTML tags count as well,
        // so a text with markup is not skipped.
        if (std::none_of(words.begin(), words.end(), [](QChar c) { return c.isLetter(); })) continue;
        // Turkish is the language the texts are written in, so it is not in this list. The order
        // matters for the report, since the first language that fails is the one named.
        for (const char* lang : {"en", "ar", "vi", "es"}) {
            const QString l = QString::fromLatin1(lang);
            // A template with arguments is asked for its row directly. A text without arguments
            // counts as translated only if tr gives back something other than the source, so a
            // wording that is rightly the same in Turkish and one of these languages would be
            // reported as missing.
            const bool ok = t.has_args() ? has_row(t, l) : orvex::tr(t.source(), l) != t.source();
            if (!ok) {
                missing << t.source() + QStringLiteral(" [") + l + QLatin1Char(']');
                // One entry per text is enough to fail the test. A text lacking both "ar" and "es"
                // is listed with [ar] alone, and [es] shows up only after the Arabic row has been
                // added.
                break;
            }
        }
    }
    return missing;
}

// Gathers texts from three sources: results of the page's own functions, templates written out
// here with sample arguments, and finished sentences without arguments. All go through
// untranslated() in one call. The written-out texts are not read from the page, so a new or
// changed wording there is covered only once it is entered here too.
TEST(SkillsTexts, EveryStateAndMessageIsTranslated) {
    std::vector<SourceText> texts;
    // The real function is called, so its wording cannot drift from this test. The figures differ
    // from call to call, starting with 80 and 80 against 1 and 80, because the text depends on
    // them; only the text is checked, not the other members.
    for (const RaiseButton& b : {raise_button(80, 80, 0, 300, 90, 0, 5), raise_button(1, 80, 300, 300, 90, 0, 5),
                                 raise_button(40, 80, 1, 300, 40, 0, 5), raise_button(1, 80, 1, 300, 50, 0, 12500),
                                 raise_button(1, 80, 1, 300, 50, 99999, 5)})
        texts.push_back(b.text);
    // The badge's tool tip is taken for both 300 of 300 and 20 of 300, and cd_text for a figure
    // and for zero. Whatever nested arguments these results carry are followed by untranslated().
    for (const SourceText& t : {cap_badge(300, 300).tooltip, cap_badge(20, 300).tooltip, cap_badge(20, 300).text,
                                cd_text(1500), cd_text(0)})
        texts.push_back(t);
    // The argument is marked plain, so only the template needs a row: for "⏱️ Bekleme: {1}" with
    // "12.5 sn" the unit "sn" is not looked up. The literals hold Turkish letters and emoji, which
    // is why they are decoded as UTF-8 and not as Latin-1.
    const auto one = [](const char* t, const char* a) {
        return SourceText(QString::fromUtf8(t), {plain(QString::fromUtf8(a))});
    };
    const auto two = [](const char* t, const char* a, const char* b) {
        return SourceText(QString::fromUtf8(t), {plain(QString::fromUtf8(a)), plain(QString::fromUtf8(b))});
    };
    // The arguments are samples and do not affect the result; the template's exact characters do.
    // Leading spaces, emoji and markup belong to it, so " {1} Lv.{2}" and " ⚡ {1} Lv.{2}" stand as
    // two entries, as do the 🟢 and 🔒 forms of one button. Templates with three places, or none,
    // are built in full because the two helpers above take one or two arguments.
    for (const SourceText& t :
         {SourceText(QStringLiteral("{1} Ustalığı — Seviye: {2} / {3}"), {plain("Bicheon"), plain("20"), plain("80")}),
          SourceText(QStringLiteral("(Otomatik Aç/Yükselt: AKTİF ⚡)")), one("{1}'u Otomatik Aç/Yükselt", "Bicheon"),
          one("⚡ Mevcut SP: {1} SP", "2,000"),
          one("💡 <b>Kullanım:</b> Beceriyi Seçmek İçin Sol Tıkla  |  Detay Panelinden veya Çift Tıkla Seviye Yükselt  "
              "|  Sağ Tık: Menü  |  Sunucu Cap: {1}",
              "80"), two(" {1} Lv.{2}", "Bicheon", "20"), two(" ⚡ {1} Lv.{2}", "Bicheon", "20"),
          two("{1} (Lv. {2})", "Bicheon", "20"), two("Kitap {1} · {2}. Seri", "2", "1"),
          two("Durum: Aktif Açık [Seviye {1} / {2}]", "3", "5"), one("Durum: Açılabilir! [SP: {1}]", "1,250"),
          one("Durum: Kilitli [Seviye 0 / {1}]", "5"), one("⚔️ Silah: {1}", "Sword / Blade"),
          one("💧 Tüketim: {1} MP", "12"), one("⏱️ Bekleme: {1}", "12.5 sn"), one("🎯 Hedef: {1}", "Party"),
          one("⚡ Hazırlık: {1}", "0.8 sn"), one("Anında ({1})", "0 sn"), one("🏹 Menzil: {1}", "15 m"),
          one("📌 Bir Sonraki Seviye Şartı (Seviye {1}):", "4"),
          SourceText(QStringLiteral("• Gereken Ustalık: Lv.{1} (Mevcut: Lv.{2} {3})"), {plain("30"), plain("25"), plain("❌")}),
          SourceText(QStringLiteral("• Gereken SP: {1} SP (Mevcut: {2} SP {3})"), {plain("1,850"), plain("2,000"), plain("✅")}),
          one("🟢 Beceriyi Yükselt (+1) [SP: {1}]", "1,850"), one("🔒 Beceriyi Yükselt (+1) [SP: {1}]", "1,850"),
          one("🟢 Beceriyi Aç [SP: {1}]", "0"), one("🔒 Beceriyi Aç [SP: {1}]", "0"),
          // The slot's tool tip.
          two("<span style='color:#38BDF8;'>Seviye: {1} / {2}</span>", "1", "3"),
          two("<span style='color:#FACC15;'>Gereksinim: Ustalık Lv.{1} · {2} SP</span>", "1", "100"),
          one("<span style='color:#A5B4FC;'>Gerekli Silah: {1}</span>", "Sword"),
          two("<span style='color:#94A3B8;'>Tüketim: {1} MP | Bekleme: {2}</span>", "12", "1.5 sn CD"),
          one("<span style='color:#E2E8F0;'>Etki: {1}</span>", "+120%"),
          // The weapon menu's headers.
          one("🎒 ENVANTERDEKİ SİLAH & KALKANLAR ({1} Adet)", "2"), two("{1} + {2} [Üstümüzde Set]", "Blade", "Shield")})
        texts.push_back(t);
    // Many of these repeat a template from above with its figures already filled in: "⚡ Mevcut SP:
    // 2,000 SP" beside "⚡ Mevcut SP: {1} SP". Having no arguments, they take the other branch in
    // untranslated(), where tr itself must turn the finished sentence into another text. Do not
    // add a text that one of the four languages writes just as Turkish does, as it would be
    // reported.
    const QStringList fixed1 = QStringList{} << QStringLiteral("Bicheon'u Otomatik Aç/Yükselt")
          << QStringLiteral("⚡ Mevcut SP: 2,000 SP")
          << QStringLiteral("➕ Ustalık Yükselt (+1)") << QStringLiteral("Bu Ustalığı Otomatik Aç/Yükselt")
          << QStringLiteral("Şartlar sağlandığında veya SP kazandıkça bu ustalığı ve becerilerini otomatik açar ve yükseltir.")
          // The slot's tool tip and menu.
          << QStringLiteral("<span style='color:#38BDF8;'>Seviye: 1 / 3</span>")
          << QStringLiteral("<span style='color:#EAB308; font-weight:bold;'>★ MAKSİMUM SEVİYEYE ULAŞILDI</span>")
          << QStringLiteral("<span style='color:#22C55E; font-weight:bold;'>• Açılabilir / Yükseltilebilir</span>")
          << QStringLiteral("<span style='color:#EF4444; font-weight:bold;'>• Gereksinimler Karşılanmadı</span>")
          << QStringLiteral("<span style='color:#FACC15;'>Gereksinim: Ustalık Lv.1 · 100 SP</span>")
          << QStringLiteral("<span style='color:#A5B4FC;'>Gerekli Silah: Sword</span>")
          << QStringLiteral("<span style='color:#94A3B8;'>Tüketim: 12 MP | Bekleme: 1.5s CD</span>")
          << QStringLiteral("<span style='color:#E2E8F0;'>Etki: +120%</span>")
          << QStringLiteral("<span style='color:#4ADE80; font-size:10px;'>🖱️ <b>Çift Tık:</b> Seviye Yükselt (+1)<br>🖱️ "
                            "<b>Sağ Tık:</b> Seçenekler Menüsü</span>")
          << QStringLiteral("⚔️ Saldırı Rotasyonuna Ekle") << QStringLiteral("🛡️ Parti/Kişisel Bufflara Ekle")
          << QStringLiteral("★ Maksimum") << QStringLiteral("🟢 Beceriyi Aç [SP: 100]")
          << QStringLiteral("➕ Beceriyi Yükselt (+1) [SP: 1,850]")
          << QStringLiteral("<b><font color='#FBBF24'>Seri 2: Kalkan Sanatı</font></b>")
          // The card.
          << QStringLiteral("📋 BECERİ DETAY & KONTROLÜ") << QStringLiteral("Beceri Seçin") << QStringLiteral("Seri / Kitap")
          << QStringLiteral("Durum: Kilitli [Lv. 0]") << QStringLiteral("⚔️ Silah: -") << QStringLiteral("💧 Tüketim: -")
          << QStringLiteral("⏱️ Bekleme: -") << QStringLiteral("🎯 Hedef: -") << QStringLiteral("⚡ Hazırlık: -")
          << QStringLiteral("🏹 Menzil: -") << QStringLiteral("Detay yok.") << QStringLiteral("📈 Beceri Etkileri & Hasar:")
          << QStringLiteral("📖 Resmi Açıklama:") << QStringLiteral("📌 Bir Sonraki Seviye Şartı:")
          << QStringLiteral("• Ustalık: -") << QStringLiteral("• Gereken SP: -")
          << QStringLiteral("🟢 Beceriyi Aç / Yükselt (+1)") << QStringLiteral("⚔️ Rotasyona Ekle")
          << QStringLiteral("🛡️ Buff'a Ekle") << QStringLiteral("🔥 El Yakma Olarak Kullan")
          << QStringLiteral("Bu Skilli Otomatik Aç/Yükselt")
          << QStringLiteral("Şartlar sağlandığında veya SP kazandıkça bu beceriyi otomatik olarak açar ve seviyesini yükseltir.")
          << QStringLiteral("Kitap 2 · 1. Seri") << QStringLiteral("Durum: ★ MAKSİMUM SEVİYE")
          << QStringLiteral("Durum: Aktif Açık [Seviye 3 / 5]") << QStringLiteral("Durum: Açılabilir! [SP: 1,250]")
          << QStringLiteral("Durum: Kilitli [Seviye 0 / 5]") << QStringLiteral("⚔️ Silah: Silahsız / Tümü")
          << QStringLiteral("⚔️ Silah: Sword / Blade") << QStringLiteral("💧 Tüketim: 12 MP")
          << QStringLiteral("⏱️ Bekleme: 12.5s") << QStringLiteral("⏱️ Bekleme: Pasif")
          << QStringLiteral("🎯 Hedef: Düşman (Tekil)") << QStringLiteral("🎯 Hedef: Kendisi")
          << QStringLiteral("⚡ Hazırlık: 0.8s") << QStringLiteral("⚡ Hazırlık: Anında (0s)")
          << QStringLiteral("🏹 Menzil: 15m") << QStringLiteral("🏹 Menzil: Yakın Dövüş")
          << QStringLiteral("Özel hasar veya etki parametresi yok.") << QStringLiteral("★ MAKSİMUM SEVİYE")
          << QStringLiteral("Bu beceri son seviyesine ulaşmıştır.")
          << QStringLiteral("📌 Bir Sonraki Seviye Şartı (Seviye 4):")
          << QStringLiteral("• Gereken Ustalık: Lv.30 (Mevcut: Lv.25 ❌)")
          << QStringLiteral("• Gereken SP: 1,850 SP (Mevcut: 2,000 SP ✅)")
          << QStringLiteral("🟢 Beceriyi Yükselt (+1) [SP: 1,850]") << QStringLiteral("🔒 Beceriyi Yükselt (+1) [SP: 1,850]")
          << QStringLiteral("🟢 Beceriyi Aç [SP: 0]") << QStringLiteral("🔒 Beceriyi Aç [SP: 0]")
          << QStringLiteral("🔥 El Yakma (İmbue) Olarak Ata") << QStringLiteral("✨ Otomatik Ress Becerisi Yap")
          << QStringLiteral("🎯 Lure (Çekme) Skilli Olarak Ata");
    // Each string becomes a SourceText without arguments, which is what sends it to the tr
    // comparison instead of has_row.
    for (const QString& t : fixed1) texts.emplace_back(t);

    // Feedback and log lines, as the raise functions keep them.
    const auto three = [](const char* t, const char* a, const char* b, const char* c) {
        // The order of the arguments gives the place numbers: with "Bicheon", "10" and "100", {1}
        // is the name, {2} the level and {3} the SP spent.
        return SourceText(QString::fromUtf8(t), {plain(QString::fromUtf8(a)), plain(QString::fromUtf8(b)),
                                                 plain(QString::fromUtf8(c))});
    };
    // Lines that have a function are fetched by calling it, the switch lines once with true and
    // once with false so that both wordings are covered. The rest are templates with sample
    // values; the one with four places is built in full, since three() stops at {3}.
    for (const SourceText& t :
         {not_connected_text(), two("Toplam ustalık sınırına ({1}/{2}) ulaşıldı!", "300", "300"),
          one("Yetersiz SP! ({1} SP gerekli)", "1,250"),
          three("[*] '{1}' ustalığı seviye {2} için yükseltme isteği gönderildi (-{3} SP).", "Bicheon", "10", "100"),
          two("[*] '{1}' becerisi seviye yükseltme gönderildi (-{2} SP).", "Alpha", "1,250"),
          mastery_switch_line(QStringLiteral("bicheon"), true), mastery_switch_line(QStringLiteral("bicheon"), false),
          skill_switch_line(QStringLiteral("Alpha"), true), skill_switch_line(QStringLiteral("Alpha"), false),
          unconfirmed_line(QStringLiteral("Alpha")),
          two("'{1}' ustalığı ve becerileri Lv.{2}'e kadar: yükseltme istekleri gönderildi.", "Bicheon", "42"),
          three("+{1} Ustalık, +{2} Beceri Seviyesi istendi (-{3} SP)", "8", "3", "980"),
          two("'{1}' zaten Lv.{2} seviyenizdeki maksimum düzeydedir veya SP yetersizdir.", "Bicheon", "42"),
          SourceText(QStringLiteral("'{1}' becerisi +{2} seviye için istek gönderildi (-{3} SP) -> Lv.{4}"),
                     {plain("Alpha"), plain("2"), plain("1,200"), plain("2")}),
          one("'{1}' zaten maksimum seviyededir!", "Alpha"),
          three("'{1}' için ustalık seviyesi yetersiz! (Gereken: Lv.{2}, Mevcut Ustalık: Lv.{3})", "Alpha", "40", "30"),
          three("'{1}' için yetersiz SP! (Gereken: {2} SP, Mevcut: {3} SP)", "Alpha", "1,850", "1,200"),
          one("'{1}' seviyenizdeki en üst sınıra ulaşmıştır.", "Alpha"),
          one("'{1}' ustalığı için beceri verisi yüklenemedi.", "heuksal"),
          one("[!] Beceri ağacı verisi okunamadı: {1}", "alpha.row")})
        texts.push_back(t);
    const QStringList missing = untranslated(texts);
    // The failure message puts one text on each line with the language it lacks, so a single run
    // shows all the texts that still need a row.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace orvex::skills
