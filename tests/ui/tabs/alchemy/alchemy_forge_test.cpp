// The forge estimate (all forty figures, with the exact halves rounded to
// the even neighbour), the stat line and the item card over fixed stats
// and blue lines, including a name holding markup shown as typed.

#include "ui/tabs/alchemy/alchemy_forge.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "tests/ui/scoped_language.h"
#include "tests/ui/tabs/skills/skills_tab_fixture.h"

using namespace orvex;
using namespace orvex::alchemy;
namespace bj = boost::json;

namespace {

// Malformed text throws here, so a mistyped fixture fails its test instead of running on as an
// empty record.
bj::object obj(std::string_view t) { return bj::parse(t).as_object(); }

// Both callables ignore the record they are handed, so every item looked up through the result has
// the same stats and blue lines. A test can then vary the record and definition without the data
// side moving.
CardData fixed_data(std::vector<std::pair<std::string, double>> stats, std::vector<std::string> blues = {}) {
    // The captures are copies because the callables run after the parameters of this function are
    // gone.
    return CardData{[stats](const bj::value&) {
                        ItemStats s;
                        for (const auto& [k, v] : stats) s.set(k, v);
                        return s;
                    },
                    [blues](const bj::value&) {
                        std::vector<SourceText> lines;
                        // as_given marks the line as the data's own text, which rendering leaves
                        // untranslated; the stat line test relies on this.
                        for (const std::string& l : blues) lines.push_back(as_given(QString::fromStdString(l)));
                        return lines;
                    }};
}

// Reads the card as the document shows it: tags are dropped and entities decoded. Escaped markup
// therefore comes back as typed, while markup that slipped through unescaped would be missing from
// the result.
QString plain_of(const QString& html) {
    QTextDocument d;
    d.setHtml(html);
    return d.toPlainText();
}

}  // namespace

// The columns are plain, powder, lucky, both. The figures fit powder as half as much again, lucky
// as five points more, and a cap at 100. Rounding comes once, at the end: at +6 powder gives 25 *
// 1.5 = 37.5, to the even 38, while both give 37.5 + 5 = 42.5, to the even 42. Rounding before the
// five points are added would give 43.
TEST(AlchemyEstimate, EveryPlusPlainPowderLuckyBoth) {
    const int want[10][4] = {{90, 100, 95, 100}, {75, 100, 80, 100}, {60, 90, 65, 95}, {50, 75, 55, 80},
                             {40, 60, 45, 65},   {32, 48, 37, 53},   {25, 38, 30, 42}, {20, 30, 25, 35},
                             {16, 24, 21, 29},   {13, 20, 18, 24}};
    for (int plus = 0; plus < 10; ++plus) {
        EXPECT_EQ(estimate_percent(plus, false, false), want[plus][0]) << plus;
        EXPECT_EQ(estimate_percent(plus, true, false), want[plus][1]) << plus;
        EXPECT_EQ(estimate_percent(plus, false, true), want[plus][2]) << plus;
        EXPECT_EQ(estimate_percent(plus, true, true), want[plus][3]) << plus;
    }
    // A negative plus gets the figure of the last row, +9, not the 90 of an item at +0.
    EXPECT_EQ(estimate_percent(-1, false, false), 13);
    // The text takes its 50 from the same row as the table above. Turkish sets the percent sign
    // before the figure and English after it, so the sign belongs to the translated pattern and
    // not to the number.
    EXPECT_EQ(estimate_text(3, false, false).turkish(), "Sonraki (+3 → +4) Tahmini Başarı Oranı: %50");
    EXPECT_EQ(render(estimate_text(3, false, false), "en"), "Next (+3 → +4) Estimated Success Rate: 50%");
    // From +10 on there is no next step, so the maximum is reported whatever the two flags say,
    // and it still names +10 for an item at +12.
    EXPECT_EQ(estimate_text(10, true, true).turkish(), "Maksimum artıya (+10) ulaşıldı!");
    EXPECT_EQ(estimate_text(12, false, false).turkish(), "Maksimum artıya (+10) ulaşıldı!");
}

TEST(AlchemyStatLine, BluesFromDataElseRecordAndSixWhites) {
    EXPECT_EQ(blue_stat_line(obj("{}"), fixed_data({})).turkish(), "💎 Blue (0/9): Henüz blue yok");
    // Five entries, three counted. A name is read from "k" or "key" and upper-cased, with the
    // value added when there is one; a bare string is only trimmed, so luck stays in lower case.
    // The number 5 and the object without a name are dropped and do not count towards the nine.
    const bj::object rec = obj(R"({"blues": [{"k": "str", "value": 3}, {"key": "int"}, " luck ", 5, {"v": 1}]})");
    EXPECT_EQ(blue_stat_line(rec, fixed_data({})).turkish(), "💎 Blue (3/9): STR +3 · INT · luck");
    // One line from the data replaces all three of the record's blues; the two sources are not
    // merged.
    EXPECT_EQ(blue_stat_line(rec, fixed_data({}, {"Str +5"})).turkish(), "💎 Blue (1/9): Str +5");
    // Eight whites are offered and six shown, so attack rate and critical drop off the end. 10.9
    // reads as 10: the fraction is cut, not rounded.
    const CardData eight = fixed_data({{"_pct_physAtkMin", 10.9}, {"_pct_magAtkMin", 20}, {"_pct_physDef", 30},
                                       {"_pct_magDef", 40}, {"_pct_physAbsorb", 50}, {"_pct_magAbsorb", 60},
                                       {"_pct_attackRate", 70}, {"_pct_critRating", 80}});
    EXPECT_EQ(blue_stat_line(obj("{}"), eight).turkish(),
              "💎 Blue (0/9): Henüz blue yok\n📊 White: FizAtak:%10 · BüyüAtak:%20 · "
              "FizDef:%30 · BüyüDef:%40 · FizAbs:%50 · BüyüAbs:%60");
    // The labels, the percent and the empty word in the reader's language;
    // the data's blues as given, even a word of ours.
    EXPECT_EQ(render(blue_stat_line(obj("{}"), eight), "en"),
              "💎 Blue (0/9): None yet\n📊 White: PhyAtk:10% · MagAtk:20% · PhyDef:30% · MagDef:40% · PhyAbs:50% · MagAbs:60%");
    EXPECT_EQ(render(blue_stat_line(obj("{}"), fixed_data({}, {"Henüz blue yok"})), "en"), "💎 Blue (1/9): Henüz blue yok");
    // The two whites that fell off the end above do appear when nothing comes before them, so the
    // limit counts the whites present and is not a fixed list of six names.
    const CardData rolls = fixed_data({{"_pct_attackRate", 7}, {"_pct_critRating", 3}});
    EXPECT_EQ(render(blue_stat_line(obj("{}"), rolls), "es"), "💎 Bonus azul (0/9): Aún ninguno\n📊 Bonus blanco: Prec:7 % · Crít:3 %");
}

TEST(AlchemyCard, TitleSealAdvancedAndSale) {
    // The card's words are ours, written in the current language.
    const test::ScopedLanguage language;
    set_language_code("en");
    // Without stats or blues from the data, whatever the cases find must come from the record, the
    // definition or the id.
    const CardData none = fixed_data({});
    // The strings in has and lacks are looked for in the raw HTML, which lets a case check a
    // colour or a closing tag as well as words.
    struct Case {
        const char* name;
        const char* it;
        const char* def;
        const char* iid;
        std::vector<const char*> has;
        std::vector<const char*> lacks;
    };
    // The title's plus is the sum 3 + 2 = 5. An advPlus that is present wins even at 0, so the adv
    // of 4 beside it is not read. A seal comes from the definition or from the id, as with _sos
    // for the star. A definition price of 0 counts as absent and the record's is used, and a plus
    // or price in words counts as none.
    const Case cases[] = {
        {"plus and advanced plus", R"({"plus": 3, "advPlus": 2})", R"({"name": "Blade"})", "b",
         {"Blade (+5)", "Advanced Elixir is in effect (+2)."}, {}},
        {"advPlus present but 0 hides adv", R"({"advPlus": 0, "adv": 4})", R"({"name": "Blade"})", "b",
         {"Able to use Advanced Elixir."}, {"(+4)"}},
        {"sun seal", "{}", R"({"name": "S", "seal": "sun"})", "s", {"Seal of Sun", "color:#FACC15"}, {}},
        {"star by the id", "{}", R"({"name": "S"})", "blade_sos", {"Seal of Star"}, {}},
        {"blue title", R"({"blues": [1]})", R"({"name": "B"})", "b", {"color:#60A5FA"}, {"Seal of"}},
        {"degree line", "{}", R"({"name": "D", "degree": 8})", "d", {"Degree: 8"}, {"degrees"}},
        {"no degree line", "{}", R"({"name": "D"})", "d", {}, {"Degree:"}},
        {"not sellable gift", "{}", R"({"name": "G", "is_gift": true, "sellPrice": 100})", "g",
         {"🔒 Cannot Be Sold (Account Bound)"}, {}},
        {"price falls back to the record", R"({"sellPrice": 1234567})", R"({"name": "P", "sellPrice": 0})", "p",
         {"💰 Sale Price: 1,234,567 Gold"}, {}},
        {"sort and part in title case", "{}", R"({"name": "A", "armorClass": "heavy_armor", "slot": "1h sword"})", "a",
         {"Sort of item: Heavy Armor", "Mounting part: 1H Sword"}, {}},
        {"a value in words still builds the card", R"({"plus": "lots", "sellPrice": "x"})", R"({"name": "W"})", "w",
         {"W</div>", "Cannot Be Sold"}, {}},
    };
    for (const Case& c : cases) {
        const QString html = detail_html(obj(c.it), obj(c.def), QString::fromLatin1(c.iid), none);
        // The expected strings hold emoji, so they are decoded as UTF-8; Latin-1 would split each
        // into several wrong characters and never match.
        for (const char* s : c.has) EXPECT_TRUE(html.contains(QString::fromUtf8(s))) << c.name << ": " << s;
        for (const char* s : c.lacks) EXPECT_FALSE(html.contains(QString::fromUtf8(s))) << c.name << ": " << s;
    }
}

TEST(AlchemyCard, StatsDurabilityAndBreaks) {
    const test::ScopedLanguage language;
    set_language_code("en");
    // A minimum without its maximum makes no attack line, even with a percent for it. The
    // reinforcement pair wins over the single 9.0, and 1.25, an exact half at one decimal, goes to
    // the even 1.2.
    const CardData d = fixed_data({{"physAtkMin", 10.7}, {"physReinforceMinPct", 1.25}, {"physReinforceMaxPct", 3.0},
                                   {"physReinforcePct", 9.0}, {"durability", 47.5}, {"_pct_physAtkMin", 73.6}});
    const QString html = detail_html(obj("{}"), obj(R"({"name": "S"})"), "s", d);
    EXPECT_FALSE(html.contains("Physical Attack Power")) << "no maximum, no attack line";
    EXPECT_TRUE(html.contains("Physical Reinforcement: 1.2 % ~ 3.0 %")) << html.toStdString();
    EXPECT_FALSE(html.contains("Physical Reinforcement: 9.0 %"));
    // Durability rounds halves to the even neighbour too: 47.5 gives 48 and 46.5 below gives 46,
    // where rounding halves up would give 47.
    EXPECT_TRUE(html.contains("Durability: 48/48"));
    EXPECT_TRUE(detail_html(obj("{}"), obj("{}"), "s", fixed_data({{"durability", 46.5}})).contains("Durability: 46/46"));
    // Without requirements or blue lines exactly one break precedes the
    // advanced-elixir line.
    const QString bare = detail_html(obj("{}"), obj(R"({"name": "S"})"), "s", fixed_data({}));
    EXPECT_EQ(bare.count("<br>"), 1);
}

TEST(AlchemyCard, MarkupInNamesShowsAsTyped) {
    // The definition is empty, so the name comes from the record; the blue line comes from the
    // data. Both sources have to be escaped.
    const QString html = detail_html(obj(R"({"name": "<b>Evil</b> & co"})"), obj("{}"), "x",
                                     fixed_data({}, {"<i>blue</i>"}));
    EXPECT_FALSE(html.contains("<b>Evil</b>"));
    // The check on the raw HTML alone would also pass if the name were lost. Reading the text back
    // proves that it is still there, tags and ampersand included.
    const QString shown = plain_of(html);
    EXPECT_TRUE(shown.contains("<b>Evil</b> & co")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("<i>blue</i>"));
}

// Right to left the target's line reads each word with its figure as one
// unit ("Lck:0", never "Lck" and a lone "0"), and no width wraps a line
// inside a unit; left to right it reads as written.
TEST(AlchemyCard, TheTargetLineHoldsEachFigureWithItsWord) {
    const test::ScopedLanguage language;
    const Counters c{2, 0, 13};
    // The line is built once, before a language is set, and rendered twice below: the language is
    // applied by render, not when the line is made.
    const SourceText line = item_info_line(as_given(QStringLiteral("Bag #4")), 1, c);
    set_language_code("en");
    // U+2060, the word joiner, has no width, so it is removed before comparing what a reader sees.
    EXPECT_EQ(render(line).remove(QChar(0x2060)), QStringLiteral("[Bag #4]  ·  1DG  ·  🛡️ Imm:2  ·  🔮 Ast:0  ·  🍀 Lck:13"));
    set_language_code("ar");
    const QString shown = render(line);
    // U+2066 opens a left-to-right isolate and U+2069 closes it, which keeps word and figure in
    // order inside a right-to-left line. The word joiner between them forbids a break there.
    const QString lri(QChar(0x2066)), pdi(QChar(0x2069)), wj(QChar(0x2060));
    const QStringList units = {lri + "1" + wj + "DG" + pdi, lri + "Imm:" + wj + "2" + pdi, lri + "Ast:" + wj + "0" + pdi,
                               lri + "Lck:" + wj + "13" + pdi};
    for (const QString& u : units) EXPECT_TRUE(shown.contains(u)) << shown.toStdString();
    // Wrapped at every width from a unit's to the line's: no line starts
    // or ends inside a unit.
    QFont font;
    font.setPixelSize(11);
    const QFontMetricsF fm(font);
    for (int width = 20; width < 600; width += 7) {
        QTextLayout layout(shown, font);
        QTextOption o;
        o.setTextDirection(Qt::RightToLeft);
        o.setWrapMode(QTextOption::WordWrap);  // as a word-wrapped label lays out
        layout.setTextOption(o);
        layout.beginLayout();
        QList<int> breaks;
        // Each line needs its width before the next is created, since the width decides where it
        // ends and so where the next one starts. An invalid line means the text is used up.
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            breaks << l.textStart();
        }
        layout.endLayout();
        for (const QString& u : units) {
            const int at = int(shown.indexOf(u));
            // Both bounds are strict: a line may start at a unit's opening mark or just after its
            // closing one. For the six characters of the 1DG unit, starts at offsets 1 to 5 fail.
            for (int b : breaks)
                EXPECT_FALSE(b > at && b < at + u.size()) << "width " << width << ": a line starts inside " << u.toStdString();
        }
    }
}

// Right to left every line of the card stands at the right, the item's
// Latin name and seal with the translated lines.
TEST(AlchemyCard, RightToLeftTheTitleStandsWithItsLines) {
    const test::ScopedLanguage language;
    for (const char* lang : {"ar", "en"}) {
        SCOPED_TRACE(lang);
        set_language_code(lang);
        QTextDocument d;
        // A fixed width gives the lines room to stand at one side or the other, and gives the gap
        // on the right a known edge to be measured from.
        d.setTextWidth(400);
        d.setHtml(detail_html(obj(R"({"plus": 3})"), obj(R"({"name": "Iron Sword", "seal": "sun", "sellPrice": 100})"), "s",
                              fixed_data({{"durability", 40}})));
        (void)d.size();  // laid out
        const bool rtl = QByteArray(lang) == "ar";
        int blocks = 0;
        for (QTextBlock b = d.firstBlock(); b.isValid(); b = b.next()) {
            const QTextLayout* l = b.layout();
            // Spacer blocks have no text whose side could be measured.
            if (b.text().trimmed().isEmpty() || !l || l->lineCount() == 0) continue;
            ++blocks;
            // The natural rectangle covers just the text as aligned; the line's full rectangle
            // would span the whole width and show no side.
            const QRectF r = l->lineAt(0).naturalTextRect();
            // Positions are relative to the block, whose width is the document's less a margin on
            // both sides. With a margin of 4 that is 392, so text ending at 390 has a gap of 2 on
            // the right.
            const qreal left = r.left(), right = 400 - 2 * d.documentMargin() - r.right();
            // Right to left every block with text is checked; left to right the title alone stands
            // for the card.
            if (rtl) {
                EXPECT_LT(right, left) << b.text().toStdString();
            } else if (b.text().startsWith(QStringLiteral("Iron"))) {
                EXPECT_LT(left, right) << b.text().toStdString();
            }
        }
        // Guards against a card that came out nearly empty, where the loop would have little or
        // nothing to check.
        EXPECT_GE(blocks, 4);
    }
}
