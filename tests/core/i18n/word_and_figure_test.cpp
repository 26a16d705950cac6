#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/parse.hpp>
#include <vector>

#include "core/client/drop_report.h"
#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "core/i18n/units.h"
#include "core/i18n/word_and_figure.h"
#include "tests/drawn_text.h"

using namespace orvex;
using test::wraps_inside;

namespace {

struct UnitCase {
    const char* where;
    SourceText text;
    std::vector<const char*> units;  // each as the reader sees it, left to right
    // The figures, signs and arrows of the whole from the left, where their
    // order is the reader's (an arrow between two figures).
    const char* drawn = nullptr;
};

boost::json::object obj(const char* json) { return boost::json::parse(json).as_object(); }

}  // namespace

// Every template that joins a word to a figure reads, in Arabic, each pair
// as one unit in its own order ("(1 DG)", never "(DG 1)"; "Lv.38", never
// "38.Lv"), one left-to-right isolate that no width wraps inside, an icon
// with it.
TEST(WordAndFigure, EveryTemplateReadsEachWordWithItsFigureInArabic) {
    _reset_i18n_for_tests();
    const UnitCase cases[] = {
        {"Item Logs' drop cell", drop_item_type(obj(R"({"type":"weapon","degree":"1"})")), {"1 DG"}},
        {"Alchemy's materials filter",
         SourceText(QStringLiteral("Filtre: {1} · {2}DG ({3} uygun malzeme)"),
                    {SourceText(QStringLiteral("Silah")), plain(QStringLiteral("1")), plain(QStringLiteral("12"))}),
         {"1DG"}},
        {"the taxi's join line",
         SourceText(QStringLiteral("Yeni üye '{1}' (Lv.{2}) partiye katıldı — {3} ödeme süresi başladı."),
                    {plain(QStringLiteral("Mangyang")), plain(QStringLiteral("38")), units::minutes(5)}),
         {"Lv.38"}},
        {"the target line",
         SourceText(QStringLiteral("[🎯 Hedef] {1} Lv.{3} ({2}) seçildi!"),
                    {plain(QStringLiteral("Mangyang")), plain(QStringLiteral("Normal")), plain(QStringLiteral("?"))}),
         {"Lv.?"}},
        {"Alchemy's blue count",
         SourceText(QStringLiteral("💎 Blue ({1}/9): {2}"), {plain(QStringLiteral("0")), plain(QStringLiteral("—"))}),
         {"0/9"}},
        {"a grade and its item", SourceText(QStringLiteral("{1} DG · {2}"), {plain(QStringLiteral("3")), plain(QStringLiteral("Blade"))}),
         {"3 DG"}},
        {"two labelled figures",
         SourceText(QStringLiteral("(HP: {1} MP: {2})"), {plain(QStringLiteral("1200")), plain(QStringLiteral("80"))}),
         {"HP: 1200", "MP: 80"}},
        {"a range with its word",
         SourceText(QStringLiteral("{1}x Canavar (Lv.{2}-{3})"),
                    {plain(QStringLiteral("3")), plain(QStringLiteral("20")), plain(QStringLiteral("25"))}),
         {"3x", "Lv.20-25"}},
        {"a cost in skill points",
         SourceText(QStringLiteral("➕ Yükselt: Lv.{1} ({2} SP)"), {plain(QStringLiteral("4")), plain(QStringLiteral("12"))}),
         {"12 SP"}},
        {"a channel", SourceText(QStringLiteral("[+] Dünya bileti alındı (CH {1}). Bağlanılıyor: {2}..."),
                                 {plain(QStringLiteral("2")), plain(QStringLiteral("ws://x"))}),
         {"CH 2"}},
        {"a position", SourceText(QStringLiteral("[+] Karakter Dünyada! ({1}) HP:{2} MP:{3} Konum: x={4} z={5}"),
                                  {plain(QStringLiteral("Hero")), plain(QStringLiteral("100")), plain(QStringLiteral("50")),
                                   plain(QStringLiteral("12.5")), plain(QStringLiteral("-3.0"))}),
         {"HP:100", "MP:50", "x=12.5", "z=-3.0"}},
        {"a figure with its unit after its word",
         SourceText(QStringLiteral("[💊 HP Pot] Slot {1} kullanıldı! HP: {2} (Eşik: {3})"),
                    {plain(QStringLiteral("0")), units::percent(48.0), units::percent(50.0)}),
         {"HP: 48"}},
        {"a build", SourceText(QStringLiteral("[+] Sunucu Karşılaması Alındı (Proto {1}, Build {2}). Giriş bileti doğrulanıyor..."),
                               {plain(QStringLiteral("10")), plain(QStringLiteral("2026.10.29-p9h364"))}),
         {"Proto 10", "Build 2026.10.29-p9h364"}},
        // The figures a fixed text writes itself: signs, ranges, an arrow
        // between two figures, which points the reader's way.
        {"Alchemy's first page", SourceText(QStringLiteral("⚗️ Oto Artı (+1 → +10)")), {"+1", "+10"}, "+10 ← +1"},
        {"the estimate's step",
         SourceText(QStringLiteral("Sonraki (+{1} → +{2}) Tahmini Başarı Oranı: {3}"),
                    {plain(QStringLiteral("3")), plain(QStringLiteral("4")), units::percent(50.0)}),
         {"+3", "+4"}, "+4 ← +3"},
        {"the guild name's placeholder", SourceText(QStringLiteral("3–16 karakter (harf ile başlamalı, ör. ShadowOrder)")),
         {"3–16"}},
        {"the guild creation's hint", SourceText(QStringLiteral("Lonca kurmak VavUVO'da şu an ücretsizdir. 3–16 harf/rakam kullanın.")),
         {"3–16"}},
        {"the guild name's refusal", SourceText(QStringLiteral("Lonca adı 3–16 karakter olmalıdır.")), {"3–16"}},
        {"a range with its unit",
         SourceText(QStringLiteral("Parti buff, heal, cure ve otomatik diriltme (Ress) becerileri için ayrı dinamik menzil (5–150 m).")),
         {"5–150 m"}},
        {"a sign with its percent", SourceText(QStringLiteral("🍀 Otomatik Lucky Taşı bas (+%5)")), {"+5%"}},
        {"a spaced pair", SourceText(QStringLiteral("0 / 5 açık başvuru • Her başvuru 48 saat sonra zaman aşımına uğrar.")),
         {"0 / 5"}},
        {"a sign in markup", SourceText(QStringLiteral("🟢 Beceriyi Aç / Yükselt (+1)")), {"+1"}},
        {"the data's own markup with a sign",
         SourceText(QStringLiteral("<span style='color:#E2E8F0;'>Etki: {1}</span>"), {markup(QStringLiteral("+115%"))}),
         {"+115%"}},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(has_row(c.text, QStringLiteral("ar"))) << c.text.source().toStdString();
        const QString shown = render(c.text, QStringLiteral("ar"));
        // One isolate holds each unit whole (its own unit sign, "٪", with
        // it), held together, drawn in its own order.
        std::vector<QString> units;
        for (const char* unit : c.units) units.push_back(QString::fromUtf8(unit));
        test::expect_read_right_to_left(shown, units, c.drawn ? QString::fromUtf8(c.drawn) : QString());
        // Left to right nothing is added.
        EXPECT_FALSE(render(c.text, QStringLiteral("en")).contains(QChar(0x2066))) << c.where;
    }
    _reset_i18n_for_tests();
}

// An icon stays with the value it marks: right to left no line ends on the
// icon of "🍀 Lck:0".
TEST(WordAndFigure, AnIconGoesWithItsValue) {
    const SourceText line(QStringLiteral("{1}  ·  🛡️ {2}  ·  🍀 {3}"),
                          {plain(QStringLiteral("Bag #4")), as_given_ltr(text::unbroken(u"Imm:2")),
                           as_given_ltr(text::unbroken(u"Lck:13"))});
    const QString shown = render(line, QStringLiteral("ar"));
    for (const QString icon : {QStringLiteral("🛡️"), QStringLiteral("🍀")}) {
        const qsizetype at = shown.indexOf(icon);
        ASSERT_GE(at, 0);
        const qsizetype end = shown.indexOf(QChar(0x2069), at);
        EXPECT_EQ(shown[at + icon.size()], QChar(0x00A0)) << icon.toStdString();
        EXPECT_FALSE(wraps_inside(shown, at, end + 1 - at)) << icon.toStdString();
    }
    // A separator of the status bar's is no icon.
    EXPECT_EQ(render(SourceText(QStringLiteral("│ {1}"), {plain(QStringLiteral("7"))}), QStringLiteral("ar")),
              QStringLiteral(u"│ \u20667\u2069"));
}

// The unit's own rule: blanks held, a joiner where a figure meets a word,
// none inside a number or after a sign.
TEST(WordAndFigure, UnbrokenHoldsAUnitTogether) {
    const QString wj(QChar(0x2060)), nb(QChar(0x00A0));
    const struct {
        const char16_t* in;
        QString out;
    } cases[] = {
        {u"Lv.38", "Lv." + wj + "38"},   {u"1DG", "1" + wj + "DG"},      {u"1 DG", "1" + nb + "DG"},
        {u"Lck:13", "Lck:" + wj + "13"}, {u"0/9", "0/9"},                {u"1.5x", "1.5" + wj + "x"},
        {u"-3.0", "-3.0"},               {u"x=12.5", "x=" + wj + "12.5"}, {u"Lv.?", "Lv." + wj + "?"},
        {u"Imm:\u20602", "Imm:" + wj + "2"},
        {u"29-p9", "29" + wj + "-" + wj + "p" + wj + "9"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::unbroken(c.in), c.out) << QString::fromUtf16(c.in).toStdString();
}
