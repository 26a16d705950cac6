// The character card: the empty state, the identity lines, the tier table
// and a kept tier for a call without one, one picture load per key (a
// missing picture is not tried again), the crop of wide, tall and exact
// pictures, the frame colour read back from a rendered card, and the fixed
// words painted in the language current at paint time.

#include "ui/widgets/inventory/hero_paperdoll_widget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <map>

#include "core/i18n/i18n.h"
#include "tests/ui/widgets/inventory/paint_counter.h"
#include "ui/widgets/inventory/paperdoll_rules.h"

using namespace orvex;
using namespace orvex::inventory;

namespace {

// A card whose pictures come from a table and whose key is the style, or
// the race and gender when there is none; it counts every load.
struct CardFixture {
    std::map<QString, QSize> files;
    std::map<QString, int> loads;
    HeroPaperdollWidget card{nullptr,
                             [this](const QString& rel) {
                                 ++loads[rel];
                                 auto it = files.find(rel);
                                 if (it == files.end()) return QPixmap();
                                 QPixmap p(it->second);
                                 p.fill(Qt::red);
                                 return p;
                             },
                             [](const PortraitQuery& q) {
                                 return q.style.empty() ? q.race + "_" + q.gender : q.style;
                             }};
};

QColor left_frame(HeroPaperdollWidget& card) {
    QImage img(card.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    card.render(&img);
    return img.pixelColor(1, 129);
}

}  // namespace

TEST(HeroPaperdoll, EmptyStateAndIdentityLines) {
    CardFixture f;
    EXPECT_EQ(f.card.size(), QSize(188, 258));
    EXPECT_EQ(f.card.aura_tier(), QStringLiteral("normal"));
    EXPECT_FALSE(f.card.has_image());
    EXPECT_EQ(card_top_line({}, 0).toStdString(), "VavUVO Kahramanı");
    EXPECT_EQ(card_bottom_line({}).toStdString(), "VavUVO");

    f.card.update_character("   ", -3, "  European ", "", "", "", 0);
    EXPECT_TRUE(f.card.char_name().isEmpty());
    EXPECT_EQ(f.card.char_race(), QStringLiteral("European"));
    EXPECT_EQ(f.card.char_gender(), QStringLiteral("Erkek"));  // empty: looked up as "Erkek"
    EXPECT_EQ(f.card.hero_file(), QStringLiteral("European_Erkek.png"));
    f.card.update_character("Ayla", 42, "Chinese", "   ", "", "", 0);
    EXPECT_EQ(f.card.char_gender(), QString());  // white space only: empty

    struct Case {
        const char* name;
        int level;
        const char* top;
    };
    const Case tops[] = {{"", 0, "VavUVO Kahramanı"}, {"Ayla", 0, "Ayla"}, {"Ayla", -1, "Ayla"}, {"Ayla", 42, "Ayla  Lv.42"}};
    for (const Case& c : tops) EXPECT_EQ(card_top_line(c.name, c.level).toStdString(), c.top);
    struct Race {
        const char* race;
        const char* bottom;
    };
    const Race races[] = {{"European", "Avrupa (EU)"}, {"EU", "Avrupa (EU)"}, {"Chinese", "Çin (CH)"}, {"", "VavUVO"}};
    for (const Race& r : races) EXPECT_EQ(card_bottom_line(r.race).toStdString(), r.bottom);

    set_language_code("en");
    EXPECT_EQ(orvex::tr(card_top_line({}, 42)).toStdString(), "VavUVO Hero  Lv.42");
    EXPECT_EQ(orvex::tr(card_bottom_line("Chinese")).toStdString(), "Chinese (CH)");
    set_language_code("tr");
}

TEST(HeroPaperdoll, TierTableAndAKeptTier) {
    struct Case {
        const char* tier;
        Rgba frame;
        const char* accent;
    };
    const Case cases[] = {
        {"normal", {56, 189, 248, 155}, "#93C5FD"}, {"plus", {16, 185, 129, 195}, "#6EE7B7"},
        {"star", {14, 165, 233, 210}, "#7DD3FC"},   {"moon", {147, 51, 234, 220}, "#D8B4FE"},
        {"sun", {245, 158, 11, 225}, "#FDE047"},    {"SUN", {56, 189, 248, 155}, "#93C5FD"},
        {"gold", {56, 189, 248, 155}, "#93C5FD"},
    };
    for (const Case& c : cases) {
        const AuraColours a = aura_colours(c.tier);
        EXPECT_EQ(a.frame.r, c.frame.r) << c.tier;
        EXPECT_EQ(a.frame.g, c.frame.g) << c.tier;
        EXPECT_EQ(a.frame.b, c.frame.b) << c.tier;
        EXPECT_EQ(a.frame.a, c.frame.a) << c.tier;
        EXPECT_STREQ(a.accent, c.accent);
    }

    CardFixture f;
    const QColor normal = left_frame(f.card);
    f.card.update_character("Ayla", 42, "Chinese", "Kadın", "", "", 0, "sun");
    EXPECT_EQ(f.card.aura_tier(), QStringLiteral("sun"));
    const QColor sun = left_frame(f.card);
    EXPECT_GT(sun.red(), normal.red() + 80);
    // The window's stats update names no tier: the frame stays.
    f.card.update_character("Ayla", 43, "Chinese", "Kadın", "", "", 0);
    EXPECT_EQ(f.card.aura_tier(), QStringLiteral("sun"));
    EXPECT_EQ(left_frame(f.card), sun);
    f.card.update_character("Ayla", 43, "Chinese", "Kadın", "", "", 0, "");
    EXPECT_EQ(f.card.aura_tier(), QStringLiteral("sun"));
}

TEST(HeroPaperdoll, OneLoadPerKey) {
    CardFixture f;
    f.files["data/chars/chinawoman_adventurer.png"] = QSize(300, 400);
    f.card.update_character("Ayla", 42, "Chinese", "Kadın", "", "chinawoman_adventurer", 0);
    f.card.update_character("Ayla", 43, "Chinese", "Kadın", "", "chinawoman_adventurer", 0);
    EXPECT_TRUE(f.card.has_image());
    EXPECT_EQ(f.loads["data/chars/chinawoman_adventurer.png"], 1);

    // A missing picture: no image, and the same key is not tried again.
    f.card.update_character("Ayla", 43, "Chinese", "Kadın", "", "no_such_look", 0);
    f.card.update_character("Ayla", 43, "Chinese", "Kadın", "", "no_such_look", 0);
    EXPECT_FALSE(f.card.has_image());
    EXPECT_EQ(f.card.hero_file(), QStringLiteral("no_such_look.png"));
    EXPECT_EQ(f.loads["data/chars/no_such_look.png"], 1);
    f.card.update_character("Ayla", 43, "Chinese", "Kadın", "", "chinawoman_adventurer", 0);
    EXPECT_TRUE(f.card.has_image());
    EXPECT_EQ(f.loads["data/chars/chinawoman_adventurer.png"], 2);
    // The card paints with or without it.
    EXPECT_NE(left_frame(f.card), QColor(Qt::black));
}

// The window calls the card at every stats update: only a call that changes
// what it shows repaints it (and the page behind it).
TEST(HeroPaperdoll, RepaintsOnlyWhatChanged) {
    CardFixture f;
    test::PaintCounter paints;
    f.card.installEventFilter(&paints);
    f.card.show();
    f.card.update_character("Ayla", 42, "Chinese", "Kadın", "", "", 0, "moon");
    QCoreApplication::processEvents();
    struct Call {
        const char* what;
        QString name;
        int level;
        QString gender, tier;
        int paints;
    };
    const Call calls[] = {
        {"the same", "Ayla", 42, "Kadın", "", 0},
        {"the same tier given again", "Ayla", 42, "Kadın", "moon", 0},
        {"a level", "Ayla", 43, "Kadın", "", 1},
        {"a name", "Aylin", 43, "Kadın", "", 1},
        {"a gender", "Aylin", 43, "Erkek", "", 1},
        {"a tier", "Aylin", 43, "Erkek", "sun", 1},
    };
    for (const Call& c : calls) {
        paints.paints = 0;
        f.card.update_character(c.name, c.level, "Chinese", c.gender, "", "", 0, c.tier);
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.paints, c.paints) << c.what;
    }
}

TEST(HeroPaperdoll, CropOfWideTallAndExactPictures) {
    const QSize card(188, 258);
    struct Case {
        QSize image;
        QSize scaled;
        QPoint origin;
    };
    const Case cases[] = {
        {{376, 258}, {376, 258}, {94, 0}},    // wider: full height, even excess cut alike
        {{377, 258}, {377, 258}, {94, 0}},    // odd excess: one more column cut on the right
        {{188, 400}, {188, 400}, {0, 71}},    // taller
        {{188, 401}, {188, 401}, {0, 71}},
        {{94, 129}, {188, 258}, {0, 0}},      // exact proportions: only scaled
        {{1000, 1000}, {258, 258}, {35, 0}},
    };
    for (const Case& c : cases) {
        const CardCrop crop = card_crop(c.image, card);
        EXPECT_EQ(crop.scaled, c.scaled);
        EXPECT_EQ(crop.source.topLeft(), c.origin);
        EXPECT_EQ(crop.source.size(), card);
        const int cut_right = crop.scaled.width() - crop.source.right() - 1;
        EXPECT_TRUE(cut_right == c.origin.x() || cut_right == c.origin.x() + 1);
    }
}

// The fixed words are translated when the card paints: the same card
// paints other words in another language, and the Turkish ones again after.
TEST(HeroPaperdoll, PaintedWordsFollowTheLanguageAtPaintTime) {
    CardFixture f;
    f.card.update_character("", 0, "Chinese", "", "", "", 0);
    auto painted = [&f] {
        QImage img(f.card.size(), QImage::Format_ARGB32);
        img.fill(Qt::black);
        f.card.render(&img);
        return img;
    };
    set_language_code("tr");
    const QImage turkish = painted();
    set_language_code("en");
    const QImage english = painted();
    set_language_code("tr");
    EXPECT_NE(english, turkish);
    EXPECT_EQ(painted(), turkish);
}
