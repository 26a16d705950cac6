// The game's gold is named in the reader's words wherever a page writes an
// amount of it: the storage gold box's unit, a quest's reward cell, the
// shops' price chips and detail prices, the Rankings wealth figure and the
// guild log's details. In Spanish, Arabic and Vietnamese none of
// them shows the English "Gold"; in English and Turkish each shows it.
// The shop's detail names a category of its own tables in the reader's
// words ("Avatars • Costume (Dress)"), one of the data's as given.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QLabel>
#include <QSpinBox>
#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "tests/ui/scoped_language.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/tabs/quests/quest_book.h"
#include "ui/tabs/rankings/rankings_rules.h"
#include "ui/tabs/shop/item_desc.h"
#include "ui/tabs/shop/shop_cards.h"
#include "ui/window_translator.h"

namespace orvex {
namespace {

namespace bj = boost::json;

TEST(GoldWord, EveryAmountOfGoldIsNamedInTheReadersWords) {
    const test::ScopedLanguage language;
    InventoryTab inv(nullptr);
    shop::ShopEntry priced;
    priced.id = QStringLiteral("pot");
    priced.price = 1250;
    priced.price_known = true;
    shop::ShopEntry with_coins = priced;
    with_coins.coins = 5;
    const shop::Currency gold{QStringLiteral("💰"), QStringLiteral("Gold"), QStringLiteral("#FACC15")};
    const bj::object rewards = bj::parse(R"({"rewards": {"xp": 100, "gold": 2500}})").as_object();
    const bj::object rich = bj::parse(R"({"name": "Ayla", "gold": 99000})").as_object();
    const bj::object deposit = bj::parse(R"({"action": "deposit", "gold": 1200})").as_object();
    static const QRegularExpression english(QStringLiteral("\\bGold\\b"));
    struct Case {
        const char* lang;
        bool english_word;
        const char* word;  // the word each amount shows
    } const cases[] = {{"en", true, "Gold"}, {"tr", true, "Gold"}, {"es", false, "oro"}, {"vi", false, "vàng"},
                       {"ar", false, "ذهب"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        set_language_code(QString::fromLatin1(c.lang));
        apply_language(&inv, QString::fromLatin1(c.lang));
        const std::pair<const char*, QString> shown[] = {
            {"storage box", inv.spn_st_gold->suffix()},
            {"quest reward", render(quests::fmt_rewards(rewards))},
            {"card", shop::price_line(shop::card_price(priced, gold).first)},
            {"detail unit", render(shop::unit_text(priced, gold))},
            {"detail total", render(shop::total_text(with_coins, 2, gold))},
            {"wealth", render(rankings::extract_value(rich, QStringLiteral("rich")))},
            {"guild log", render(guild::guild_log_details(deposit, QStringLiteral("deposit")))},
        };
        for (const auto& [where, text] : shown) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.word))) << where << ": " << text.toStdString();
            EXPECT_EQ(text.contains(english), c.english_word) << where << ": " << text.toStdString();
        }
    }
}

TEST(ShopWords, TheDetailNamesOurCategoriesInTheReadersWords) {
    const test::ScopedLanguage language;
    QWidget host;
    auto [panel, w] = shop::make_detail_panel(&host, {QStringLiteral("Silk"), QStringLiteral("#FBBF24"), QStringLiteral("#A16207"),
                                                      QStringLiteral("#854D0E")},
                                              [] {}, [] {});
    shop::ShopEntry e;
    e.id = QStringLiteral("dress_01");
    e.price = 10;
    e.price_known = true;
    e.cat_label = shop::cat_label(QStringLiteral("avatars"));
    e.sub_label = shop::sub_label(QStringLiteral("dress"));
    shop::ShopEntry data_words = e;
    data_words.cat_label = QStringLiteral("Zorbalar Kulübü");  // the data's own tab name
    data_words.sub_label.clear();
    const shop::Currency silk{QStringLiteral("💎"), QStringLiteral("Silk"), QStringLiteral("#FBBF24")};
    struct Case {
        const char* lang;
        const char* shown;
    } const cases[] = {{"en", "Avatars • Costume (Dress)"}, {"es", "Avatares • Disfraz (Dress)"},
                       {"tr", "Avatarlar • Kostüm (Dress)"}};
    for (const Case& c : cases) {
        set_language_code(QString::fromLatin1(c.lang));
        shop::fill_detail(w, e, silk);
        EXPECT_EQ(w.cat->text(), QString::fromUtf8(c.shown)) << c.lang;
        shop::fill_detail(w, data_words, silk);
        EXPECT_EQ(w.cat->text(), QStringLiteral("Zorbalar Kulübü")) << c.lang;
    }
}

}  // namespace
}  // namespace orvex
