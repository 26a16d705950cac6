// A composed activity line taken apart again: the row it fills and its
// places as written, or the line as its own source.

#include "core/telemetry/activity_text.h"

#include <gtest/gtest.h>

#include "core/i18n/i18n.h"

using namespace orvex;

TEST(ActivitySource, AComposedLineGivesItsRowAndPlacesAsWritten) {
    struct Case {
        const char* composed;
        const char* row;          // the source found
        QStringList places;       // its places, {1} first
    };
    const Case cases[] = {
        {"⚔️ Farm (Wild Boar)", activity_rows::FARM_AT, {"Wild Boar"}},
        {"⚔️ Farm (Kurt (Elit))", activity_rows::FARM_AT, {"Kurt (Elit)"}},
        {"🚶 NPC yürüyüşü: Bakkal: Jangan", activity_rows::NPC_WALK_TO, {"Bakkal: Jangan"}},
        {"🛒 Dükkan yürüyüşü: Aktif", activity_rows::SHOP_WALK_TO, {"Aktif"}},
        {"🪤 Lure (3/10)", activity_rows::LURE_STEP, {"3", "10"}},
        {"⚠️ Kasma alanına ulaşılamadı (84 m kaldı) — bulunduğu yerden kasılıyor.", activity_rows::WALK_BACK_GAVE_UP,
         {"84 m"}},
        // No place filled, another line, a place left empty: the line itself.
        {"🛒 Dükkan yürüyüşü", "🛒 Dükkan yürüyüşü", {}},
        {"🧭 Takip (Atak+Buff)", "🧭 Takip (Atak+Buff)", {}},
        {"🚶 NPC yürüyüşü: ", "🚶 NPC yürüyüşü: ", {}},
        {"x ⚔️ Farm (Kurt)", "x ⚔️ Farm (Kurt)", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        const SourceText t = activity_source(QString::fromUtf8(c.composed));
        EXPECT_EQ(t.source(), QString::fromUtf8(c.row)) << c.composed;
        QStringList places;
        for (const SourceText::Arg& a : t.args()) {
            ASSERT_TRUE(a.is_plain()) << c.composed;
            places << a.plain_text();
        }
        EXPECT_EQ(places, c.places) << c.composed;
        EXPECT_EQ(t.turkish(), QString::fromUtf8(c.composed)) << "composes back to the line it was";
    }
}

TEST(ActivitySource, APlaceIsShownAsWrittenInEveryLanguage) {
    // A name that is a word of the table, or holds a place's mark, stays.
    EXPECT_EQ(render(activity_source(QStringLiteral("🛒 Dükkan yürüyüşü: Aktif")), "en"), "🛒 Shop walk: Aktif");
    EXPECT_EQ(render(activity_source(QStringLiteral("🚶 NPC yürüyüşü: {2}")), "en"), "🚶 NPC walk: {2}");
    EXPECT_EQ(render(activity_source(QStringLiteral("🛒 Dükkan yürüyüşü")), "es"), orvex::tr("🛒 Dükkan yürüyüşü", "es"));
}
