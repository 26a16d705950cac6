#include <gtest/gtest.h>

#include <QVariant>
#include <cmath>
#include <limits>

#include "core/i18n/i18n.h"
#include "core/i18n/joined_text.h"
#include "core/i18n/source_text.h"
#include "core/i18n/source_text_size.h"
#include "core/i18n/units.h"

using namespace orvex;

namespace {

class SourceTextRender : public ::testing::Test {
protected:
    void SetUp() override { _reset_i18n_for_tests(); }
    void TearDown() override { _reset_i18n_for_tests(); }
};

struct RenderCase {
    const char* what;
    SourceText text;
    const char* lang;
    const char* shown;
};

}  // namespace

TEST_F(SourceTextRender, FillsEachPlaceOnceAndNeverTranslatesPlainArguments) {
    const SourceText hours = units::hours(2);
    const RenderCase cases[] = {
        {"no places", SourceText("Ayarlar"), "en", "Settings"},
        {"Turkish fills as written", SourceText("{1} sa", {plain("5")}), "tr", "5 sa"},
        {"a unit", SourceText("{1} sa", {plain("5")}), "en", "5 h"},
        {"nested, rendered alike", SourceText("{1} {2}", {hours, units::minutes(5)}), "en", "2 h 5 min"},
        {"nested in Spanish", SourceText("{1} {2}", {hours, units::minutes(5)}), "es", "2 h 5 min"},
        {"a plain name that is a word", SourceText("{1} sa", {plain("Aktif")}), "en", "Aktif h"},
        {"a plain name holding a place", SourceText("{1} sa", {plain("{1}{2}")}), "en", "{1}{2} h"},
        {"a plain %1 and markup", SourceText("{1} sa", {plain("%1 <b>x</b>")}), "en", "%1 <b>x</b> h"},
        {"a line break and a bidi mark", SourceText("{1} sa", {plain(QStringLiteral(u"a\nb\u200F"))}), "en",
         "a\nb\u200F h"},
        {"a place without its argument stays", SourceText("{1} {2}", {plain("x")}), "en", "x {2}"},
        {"percent before its figure in Turkish", units::percent(70.0), "tr", "%70"},
        {"percent after it in English", units::percent(70.0), "en", "70%"},
        {"a language with no row: Turkish template, filled", SourceText("Hiç çevrilmemiş {1}", {plain("7")}),
         "en", "Hiç çevrilmemiş 7"},
        {"an empty text", SourceText(), "en", ""},
    };
    for (const RenderCase& c : cases) EXPECT_EQ(render(c.text, QString::fromLatin1(c.lang)), QString::fromUtf8(c.shown)) << c.what;
}

// Markup (a tag in a template, nested or not, a markup part, a text made
// markup) shows our markup as written and every plain argument, nested
// ones too, as one escaped line; a text of plain words keeps them as given.
TEST_F(SourceTextRender, AMarkupTextShowsItsPlainArgumentsEscapedOnOneLine) {
    const PlainArg img = plain(QStringLiteral(u"<img src=\"file:///x.png\">&\u2028b"));
    const char* escaped = "&lt;img src=&quot;file:///x.png&quot;&gt;&amp; b";
    const RenderCase cases[] = {
        {"a tag in the template", SourceText("<b>{1}</b>", {img}), "tr", "<b>&lt;img src=&quot;file:///x.png&quot;&gt;&amp; b</b>"},
        {"a markup part", SourceText("{1}{2}{3}", {markup("<i>"), img, markup("</i>")}), "en",
         "<i>&lt;img src=&quot;file:///x.png&quot;&gt;&amp; b</i>"},
        {"a tag in a nested template", SourceText("{1} {2}", {img, SourceText("<br>{1}", {plain("x")})}), "tr",
         "&lt;img src=&quot;file:///x.png&quot;&gt;&amp; b <br>x"},
        {"made markup", as_markup(as_given(QStringLiteral("<h1>x</h1>"))), "tr", "&lt;h1&gt;x&lt;/h1&gt;"},
        {"places stay as given", SourceText("<b>{1}</b>", {plain("{1}%1")}), "en", "<b>{1}%1</b>"},
        {"plain words keep them", SourceText("{1} sa", {img}), "tr", "<img src=\"file:///x.png\">&\u2028b sa"},
        {"a comparison is no tag", SourceText("{1} < 5 > 2", {img}), "tr", "<img src=\"file:///x.png\">&\u2028b < 5 > 2"},
        {"nor a word in brackets", SourceText("{1} <Boş>", {img}), "tr", "<img src=\"file:///x.png\">&\u2028b <Boş>"},
        {"a closing tag is one", SourceText("{1}</b>", {plain("&")}), "tr", "&amp;</b>"},
    };
    for (const RenderCase& c : cases) EXPECT_EQ(render(c.text, QString::fromLatin1(c.lang)), QString::fromUtf8(c.shown)) << c.what;
    EXPECT_EQ(render(concat({markup("<p>"), img, markup("</p>")}), QStringLiteral("tr")),
              QStringLiteral("<p>") + QString::fromUtf8(escaped) + QStringLiteral("</p>"));
    // Right to left a pair with our markup around its separator is one
    // isolate; our markup is never isolated.
    EXPECT_EQ(render(SourceText("{1}{2}{3}", {plain("12"), markup("</b> / <b style='color:#C4B5FD;'>"), plain("7")}),
                     QStringLiteral("ar")),
              QStringLiteral(u"\u206612</b> / <b style='color:#C4B5FD;'>7\u2069"));
    EXPECT_EQ(render(SourceText("{1}{2}", {markup("<b>"), plain("7")}), QStringLiteral("ar")), QStringLiteral(u"<b>\u20667\u2069"));
    // A long name is cut to a tip's bound inside markup.
    const QString shown = render(SourceText("<b>{1}</b>", {plain(QString(100 * 1024, u'N'))}), QStringLiteral("tr"));
    EXPECT_EQ(shown.size(), qsizetype(3 + 1000 + 1 + 4));
    EXPECT_TRUE(is_markup(SourceText("{1}", {SourceText("{1}", {markup("<b>")})})));
    EXPECT_FALSE(is_markup(SourceText("{1}", {plain("<b>x</b>")})));
}

TEST_F(SourceTextRender, TheTurkishSizeIsTheRenderedSizeInAnyLanguage) {
    const SourceText nested("{1} / {2}", {plain("ab"), SourceText("{1}{1}", {plain(QStringLiteral(u"\U0001F600"))})});
    const SourceText cases[] = {
        SourceText(),
        SourceText("Ayarlar"),
        SourceText("{1} sa", {plain("5")}),
        SourceText("{1} {2}", {plain("x")}),  // a place without its argument stays
        SourceText("{0} {10} {a} {1", {plain("x")}),
        SourceText("{1}{1}{1}", {plain("xyz")}),
        SourceText("[{1}] {2}", {nested, plain("")}),
        SourceText("", {plain("lost")}),
        SourceText("{1}", {SourceText("")}),
        SourceText("{1}", {plain("{2}")}),  // an argument is never scanned again
        units::percent(70.0),
    };
    // The language shown never changes it: it counts the source text.
    for (const char* lang : {"tr", "ar"}) {
        set_language_code(QString::fromLatin1(lang));
        for (const SourceText& t : cases) EXPECT_EQ(turkish_size(t), t.turkish().size()) << qPrintable(t.turkish());
    }
}

TEST_F(SourceTextRender, ATranslationWithOtherPlacesIsNotTrusted) {
    EXPECT_EQ(places_of(QStringLiteral("{2} x {1}{1}")), QStringLiteral("112"));
    EXPECT_EQ(places_of(QStringLiteral("{0} {10} {a}")), QString());
    // A row that drops a place would show a half-filled text: the Turkish
    // form shows instead. The table's rows never do this (the dictionary
    // test refuses them), so the case is built from places_of's rule.
    EXPECT_NE(places_of(QStringLiteral("{1} h")), places_of(QStringLiteral("{1} {2} h")));
}

TEST_F(SourceTextRender, EqualityIsDeepAndTheVariantReadsAsTurkish) {
    const SourceText a("{1} sa", {plain("5")});
    const SourceText b("{1} sa", {plain("5")});
    const SourceText c("{1} sa", {plain("6")});
    const SourceText d("{1} sa", {SourceText("5")});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);  // a plain argument is not a translated one
    const QVariant v = QVariant::fromValue(a);
    EXPECT_EQ(v.value<SourceText>(), a);
    EXPECT_EQ(v.toString(), QStringLiteral("5 sa"));
    EXPECT_TRUE(v == QVariant::fromValue(b));
}

namespace {

struct UnitCase {
    const char* what;
    SourceText text;
    const char* tr;
    const char* en;
    const char* ar;
    const char* vi;
    const char* es;
};

}  // namespace

TEST_F(SourceTextRender, UnitsInEveryLanguage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const UnitCase cases[] = {
        {"two largest units", units::duration(7500), "2 sa 5 dk", "2 h 5 min", "\u20662\u2069 س \u20665\u2069 د", "2 giờ 5 phút", "2 h 5 min"},
        {"minutes and seconds", units::duration(65), "1 dk 5 sn", "1 min 5 s", "\u20661\u2069 د \u20665\u2069 ث", "1 phút 5 giây",
         "1 min 5 s"},
        {"days drop the seconds", units::duration(90061), "1 g 1 sa", "1 d 1 h", "\u20661\u2069 ي \u20661\u2069 س", "1 ngày 1 giờ",
         "1 d 1 h"},
        {"a whole unit alone", units::duration(3600), "1 sa", "1 h", "\u20661\u2069 س", "1 giờ", "1 h"},
        {"below a second", units::duration(0.4), "0 sn", "0 s", "\u20660\u2069 ث", "0 giây", "0 s"},
        {"negative", units::duration(-1), "—", "—", "—", "—", "—"},
        {"not finite", units::duration(nan), "—", "—", "—", "—", "—"},
        {"countdown", units::countdown(307), "05:07", "05:07", "05:07", "05:07", "05:07"},
        {"countdown past an hour", units::countdown(3907), "1:05:07", "1:05:07", "1:05:07", "1:05:07", "1:05:07"},
        {"per hour", units::per_hour(QStringLiteral("187")), "187/sa", "187/h", "\u2066187\u2069/س", "187/giờ", "187/h"},
        {"metres", units::metres(120), "120 m", "120 m", "\u2066120\u2069 م", "120 m", "120 m"},
        {"pieces", units::pieces(1800), "1,800 adet", "1,800 pcs", "\u20661,800\u2069 قطعة", "1,800 cái", "1,800 uds."},
        {"percent", units::percent(5.0), "%5", "5%", "\u20665\u2069٪", "5%", "5 %"},
    };
    for (const UnitCase& c : cases) {
        EXPECT_EQ(render(c.text, "tr"), QString::fromUtf8(c.tr)) << c.what;
        EXPECT_EQ(render(c.text, "en"), QString::fromUtf8(c.en)) << c.what;
        EXPECT_EQ(render(c.text, "ar"), QString::fromUtf8(c.ar)) << c.what;
        EXPECT_EQ(render(c.text, "vi"), QString::fromUtf8(c.vi)) << c.what;
        EXPECT_EQ(render(c.text, "es"), QString::fromUtf8(c.es)) << c.what;
    }
    EXPECT_EQ(render(units::suffix(units::Unit::Seconds), "en"), QStringLiteral(" s"));
    EXPECT_EQ(render(units::suffix(units::Unit::Minutes), "en"), QStringLiteral(" min"));
}

// In right-to-left text every plain value is a left-to-right isolate, so
// figures, coordinates and Latin names keep their order; a value inside a
// markup tag, a text that is the value alone, an empty value and one
// already isolated stay as they are; other languages are untouched.
TEST_F(SourceTextRender, PlainValuesAreIsolatedInRightToLeftText) {
    const QString l = QStringLiteral("\u2066"), r = QStringLiteral("\u2069");
    const QString pair = QStringLiteral("(1523.5, -80.1)");
    struct Case {
        const char* what;
        SourceText text;
        QString ar;
    };
    const Case cases[] = {
        // Its brackets outside the isolate: one inside it Qt draws at the far end.
        {"a coordinate pair", SourceText("p {1}", {plain(pair)}), "p (" + l + "1523.5, -80.1" + r + ")"},
        // Two values around a pair's separator are one pair: one isolate.
        {"a pair of two values", SourceText("{1} / {2}", {plain("3"), plain("15")}), l + "3 / 15" + r},
        {"a pair in brackets", SourceText("({1}, {2})", {plain("1.5"), plain("-2")}), "(" + l + "1.5, -2" + r + ")"},
        {"no pair: words between", SourceText(QStringLiteral(u"{1} و {2}"), {plain("3"), plain("15")}),
         l + "3" + r + QStringLiteral(u" و ") + l + "15" + r},
        {"no pair: a nested value", SourceText("{1} / {2}", {plain("3"), units::metres(5)}),
         l + "3" + r + " / " + l + "5" + r + " م"},
        {"a value in a tag stays bare", SourceText("<b style='color:{1};'>{2}</b>", {plain("#F87171"), plain("x")}),
         "<b style='color:#F87171;'>" + l + "x" + r + "</b>"},
        {"the value alone", as_given(pair), pair},
        {"an empty value", SourceText("a{1}b", {plain("")}), QStringLiteral("ab")},
        {"already isolated", SourceText("a {1}", {plain(l + "7" + r)}), "a " + l + "7" + r},
        {"nested: the inner value", SourceText("x {1}", {units::metres(45)}), "x " + l + "45" + r + " م"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.text, "ar"), c.ar) << c.what;
    // Outside text alone is never looked up, even when it reads as a source.
    for (const char* lang : {"tr", "en", "ar", "vi", "es"})
        EXPECT_EQ(render(as_given("Davet"), lang), "Davet") << lang;
    for (const char* lang : {"tr", "en", "vi", "es"})
        EXPECT_EQ(render(SourceText("p {1}", {plain(pair)}), lang), "p " + pair) << lang;
}

TEST_F(SourceTextRender, JoinedPartsRenderEachInItsPlace) {
    const RenderCase cases[] = {
        {"words and names", joined({SourceText("Davet"), plain("{1} Duyuru"), units::minutes(3)}, " · "), "en",
         "Invite · {1} Duyuru · 3 min"},
        {"Turkish", joined({SourceText("Davet"), plain("x")}, " / "), "tr", "Davet / x"},
        {"one part", joined({plain("Aktif")}, " · "), "en", "Aktif"},
        {"no part", joined({}, " · "), "en", ""},
        // Places run out at nine: the tenth part and beyond are dropped.
        {"ten parts", joined({plain("1"), plain("2"), plain("3"), plain("4"), plain("5"), plain("6"), plain("7"),
                              plain("8"), plain("9"), plain("10")},
                             ","),
         "en", "1,2,3,4,5,6,7,8,9"},
    };
    for (const RenderCase& c : cases) EXPECT_EQ(render(c.text, QString::fromLatin1(c.lang)), QString::fromUtf8(c.shown)) << c.what;
}
