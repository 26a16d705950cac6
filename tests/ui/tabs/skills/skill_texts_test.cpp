// Every text the skills page writes (labels in their states, tool tips,
// menus, feedback and log lines) reaches all four other languages.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "ui/tabs/skills/skill_raise.h"
#include "ui/tabs/skills/skill_tree_rules.h"

namespace orvex::skills {
namespace {

QStringList untranslated(const QStringList& texts) {
    QStringList missing;
    for (const QString& t : texts)
        for (const char* lang : {"en", "ar", "vi", "es"})
            if (orvex::tr(t, QString::fromLatin1(lang)) == t) {
                missing << t + QStringLiteral(" [") + QString::fromLatin1(lang) + QLatin1Char(']');
                break;
            }
    return missing;
}

TEST(SkillsTexts, EveryStateAndMessageIsTranslated) {
    QStringList texts;
    for (const RaiseButton& b : {raise_button(80, 80, 0, 300, 90, 0, 5), raise_button(1, 80, 300, 300, 90, 0, 5),
                                 raise_button(40, 80, 1, 300, 40, 0, 5), raise_button(1, 80, 1, 300, 50, 0, 12500),
                                 raise_button(1, 80, 1, 300, 50, 99999, 5)})
        texts << b.text;
    texts << cap_badge(300, 300).tooltip << cap_badge(20, 300).tooltip << cap_badge(20, 300).text;
    texts << QStringLiteral("Bicheon Ustalığı — Seviye: 20 / 80\n(Otomatik Aç/Yükselt: AKTİF ⚡)")
          << QStringLiteral("Bicheon'u Otomatik Aç/Yükselt")
          << QStringLiteral("'heuksal' ustalığı için beceri verisi yüklenemedi.")
          << QStringLiteral("⚡ Mevcut SP: 2,000 SP")
          << QStringLiteral("➕ Ustalık Yükselt (+1)") << QStringLiteral("Bu Ustalığı Otomatik Aç/Yükselt")
          << QStringLiteral("Şartlar sağlandığında veya SP kazandıkça bu ustalığı ve becerilerini otomatik açar ve yükseltir.")
          << QStringLiteral("💡 <b>Kullanım:</b> Beceriyi Seçmek İçin Sol Tıkla  |  Detay Panelinden veya Çift Tıkla "
                            "Seviye Yükselt  |  Sağ Tık: Menü  |  Sunucu Cap: 80")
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

    // Feedback and log lines.
    texts << not_connected_text() << QStringLiteral("Toplam ustalık sınırına (300/300) ulaşıldı!")
          << QStringLiteral("Yetersiz SP! (1,250 SP gerekli)")
          << QStringLiteral("[*] 'Bicheon' ustalığı seviye 10 için yükseltme isteği gönderildi (-100 SP).")
          << QStringLiteral("[*] 'Alpha' becerisi seviye yükseltme gönderildi (-1,250 SP).")
          << mastery_switch_line(QStringLiteral("bicheon"), true) << mastery_switch_line(QStringLiteral("bicheon"), false)
          << skill_switch_line(QStringLiteral("Alpha"), true) << unconfirmed_line(QStringLiteral("Alpha"))
          << QStringLiteral("'Bicheon' ustalığı ve becerileri Lv.42'e kadar maksladı.\n+8 Ustalık, +3 Beceri Seviyesi "
                            "Yükseltildi (-980 SP)")
          << QStringLiteral("[+] 'Bicheon' ustalığı ve becerileri Lv.42'e kadar maksladı. +8 Ustalık, +3 Beceri Seviyesi "
                            "Yükseltildi (-980 SP)")
          << QStringLiteral("[+] 'Bicheon' zaten Lv.42 seviyenizdeki maksimum düzeydedir veya SP yetersizdir.")
          << QStringLiteral("⚡ 'Alpha' becerisi +2 seviye yükseltildi (-1,200 SP) -> Lv.2")
          << QStringLiteral("⚠️ 'Alpha' zaten maksimum seviyededir!")
          << QStringLiteral("⚠️ 'Alpha' için ustalık seviyesi yetersiz! (Gereken: Lv.40, Mevcut Ustalık: Lv.30)")
          << QStringLiteral("⚠️ 'Alpha' için yetersiz SP! (Gereken: 1,850 SP, Mevcut: 1,200 SP)")
          << QStringLiteral("⚠️ 'Alpha' seviyenizdeki en üst sınıra ulaşmıştır.")
          << QStringLiteral("[!] Beceri ağacı verisi okunamadı: alpha.row");
    const QStringList missing = untranslated(texts);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace orvex::skills
