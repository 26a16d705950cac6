// The item mall: the catalogue ingest over small documents, the cache and
// the live catalogue over a loopback HTTP server (what is kept, what is
// dropped, one fetch at a time), and the asked purchase with its balance
// checks.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "tests/action_harness.h"
#include "tests/loopback_http_server.h"
#include "ui/tabs/shop/item_desc.h"
#include "ui/tabs/shop/mall_catalog.h"
#include "ui/tabs/shop/shop_tab.h"

using namespace orvex;
using namespace orvex::test;
using shop::MallCatalog;
using shop::ShopEntry;
namespace bj = boost::json;

namespace {

// Knows the single key ref_item and answers nullopt for the rest, so a name or icon coming from
// here shows that the ingest asked the reference.
shop::ItemLookup ref_items() {
    return [](const QString& key) -> std::optional<bj::object> {
        if (key == QLatin1String("ref_item")) return bj::object{{"name", "From Reference"}, {"icon", "ref_icon"}};
        return std::nullopt;
    };
}

// The document has to be a JSON object, since as_object() converts nothing; a top-level array
// belongs in the acceptance tests below.
MallCatalog ingest(const char* doc) { return shop::ingest_mall_catalog(js(doc).as_object(), ref_items()); }

TEST(MallIngest, ItemsSubTabsAndDefinitions) {
    const MallCatalog c = ingest(R"({"tabs":[{"name":" Avatars ","subTabs":["Dress","Hat",""],"items":[
        {"itemId":"avatar_01","jade":120,"qty":1,"sub":"Hat"},
        {"itemId":"a2","jade":null,"priceJade":300,"sub":"Scrolls"},
        {"itemId":"a3","priceJade":"300","qty":"5","sub":"dress"},
        {"itemId":" ","jade":5},{"itemId":0},{"itemId":1001,"qty":2.7},
        {"itemId":"ref_item"},{"itemId":"own","qty":0},{"itemId":"vis"}]}],
      "defs":{"own":{"icon":"x"},"ref_item":{},"vis":{"visuals":{"female":{"icon":"f1"},"male":{"icon":"m1"}}}}})");
    // Nine items go in and seven come out: the blank id and the id 0 give neither an entry nor a
    // skip, which is why the skipped count stays 0.
    ASSERT_EQ(c.entries.size(), 7u);
    EXPECT_EQ(c.skipped, 0);
    const ShopEntry& a = c.entries[0];
    EXPECT_EQ(a.kind, QStringLiteral("item"));
    // The key is the tab's name trimmed and in lower case (" Avatars " gives "avatars"), while the
    // label is the Turkish wording for it.
    EXPECT_EQ(a.cat_key, QStringLiteral("avatars"));
    EXPECT_EQ(a.cat_label, QStringLiteral("Avatarlar"));
    EXPECT_EQ(a.sub_key, QStringLiteral("hat"));
    EXPECT_EQ(a.sub_label, QStringLiteral("Şapka (Hat)"));
    EXPECT_EQ(a.price, 120);
    EXPECT_EQ(a.desc.turkish(), QStringLiteral("Resmi VavUVO mağaza eşyası.\nAlt Sekme: Şapka (Hat)"));
    EXPECT_EQ(c.entries[1].price, 0) << "a present jade wins, even null";
    // a3 gives its price and quantity as strings, "300" and "5", and both are read as numbers.
    EXPECT_EQ(c.entries[2].price, 300);
    EXPECT_EQ(c.entries[2].pack_qty, 5);
    // A numeric id becomes text, and the fractional quantity 2.7 beside it is cut down to 2, not
    // rounded to 3.
    EXPECT_EQ(c.entries[3].id, QStringLiteral("1001"));
    EXPECT_EQ(c.entries[3].pack_qty, 2);
    EXPECT_EQ(c.entries[4].name, QStringLiteral("From Reference")) << "an empty own definition asks the reference";
    EXPECT_EQ(c.entries[5].name, QStringLiteral("own")) << "a non-empty own definition wins, without a name";
    // A quantity of 0 is raised to 1, so a pack holds at least one piece.
    EXPECT_EQ(c.entries[5].pack_qty, 1);
    // With no icon of its own, the item takes one from its visuals, and the male icon is preferred
    // although the female one stands first in the document.
    EXPECT_EQ(c.entries[6].icon_name, QStringLiteral("m1"));
    // Only a jade or priceJade that is given prices an item: the rest are
    // unknown, never free.
    for (std::size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(c.entries[i].price_known, i == 0 || i == 2) << i;
    EXPECT_EQ(c.cat_order, (std::vector<QString>{QStringLiteral("avatars")}));
    // The blank sub-tab is dropped, and the subs that items name without the tab declaring them,
    // Scrolls and dress, are added. Names are compared with their case here, so "dress" stands
    // beside "Dress" even though sub_key is in lower case.
    EXPECT_EQ(c.subtabs.at(QStringLiteral("avatars")),
              (std::vector<QString>{QStringLiteral("Dress"), QStringLiteral("Hat"), QStringLiteral("Scrolls"),
                                    QStringLiteral("dress")}));
}

// Every kind's sentence of a description, with its pack and sub-tab lines,
// reads in each of the other languages with no Turkish word left.
TEST(ItemDescriptions, EveryKindsSentenceIsTranslated) {
    struct Case {
        const char* id;
        const char* slot;
        const char* sub;
    };
    // A case reaches its sentence through its slot, its sub-tab or its id; the neutral id "x" is
    // used where the slot or sub-tab has to decide.
    const Case cases[] = {
        {"x", "avatarDress", ""}, {"x", "avatarHat", ""}, {"x", "avatarAttach", ""}, {"x", "", "balloons"},
        {"title_color_red", "", ""}, {"title_01", "", ""}, {"silk_scroll_10", "", ""}, {"magicstone_astral", "", ""},
        {"devil_spirit", "", ""}, {"pet_wolf", "", ""}, {"bag_expand", "", ""}, {"res_scroll_01", "", ""},
        {"stat_reset", "", ""}, {"plain_box", "", ""},
    };
    QStringList sentences;
    for (const Case& c : cases) {
        // An empty slot string leaves the member out altogether, so the builder meets a missing
        // slot and not an empty one.
        const bj::object meta = *c.slot ? bj::object{{"slot", c.slot}} : bj::object();
        // The quantity is 5 because a pack of 1 gets no pack line, as the first test shows, and
        // the check for its Turkish heading below would then prove nothing.
        const std::optional<SourceText> desc = shop::build_item_desc(QString::fromLatin1(c.id), meta, 5, QString::fromLatin1(c.sub));
        ASSERT_TRUE(desc.has_value());
        // The first line alone is compared, because the pack and sub-tab lines after it may be the
        // same for several cases.
        const QString first = desc->turkish().section(QLatin1Char('\n'), 0, 0);
        EXPECT_FALSE(sentences.contains(first)) << c.id;  // each case reaches its own sentence
        sentences << first;
        for (const char* lang : {"en", "ar", "vi", "es"}) {
            const QString out = render(*desc, QString::fromLatin1(lang));
            EXPECT_FALSE(out.contains(first)) << lang << ": " << out.toStdString();
            EXPECT_FALSE(out.contains(QStringLiteral("Paket İçeriği"))) << lang;
        }
    }
    // The sentences are appended even when the duplicate check fails, so this count shows that all
    // fourteen cases ran; it doesn't show that they differ.
    EXPECT_EQ(sentences.size(), 14);
}

TEST(MallIngest, PremiumPlans) {
    // The first_ fields describe the first premium entry found in the catalogue, while order is
    // the complete category order, so an extra or misplaced category fails the case.
    struct Case {
        const char* name;
        const char* doc;
        std::vector<const char*> order;
        const char* cat;
        const char* first_name;
        const char* first_icon;
        const char* first_desc;
        const char* first_desc_en;  // the plan's length in our words, its features as given
    };
    // The cases fix the defaults: without a label, "gold" becomes "Gold Premium"; without
    // durationDays, a plan lasts 30 days; the tier Gold_Plus gets the silver icon. Plans go into a
    // tab named Premium, whatever its case, or else into a category "premiums" at the end. With no
    // features, the description still ends in the newline after its length.
    const Case cases[] = {
        {"own category after the tabs",
         R"({"tabs":[{"name":"Pets","items":[{"itemId":"p","jade":1}]}],
             "premium":[{"tier":"gold","priceJade":500,"features":["A","B"]},{"tier":"silver"}]})",
         {"pets", "premiums"}, "premiums", "Gold Premium", "zuv_item_etc_ticket_premium_gold", "Süre: 30 Gün\n• A\n• B",
         "Duration: 30 Days\n• A\n• B"},
        {"joins a Premium tab", R"({"tabs":[{"name":"PREMIUM"}],"premium":[{"tier":"Gold_Plus","durationDays":7}]})",
         {"premium"}, "premium", "Gold_Plus Premium", "zuv_item_etc_ticket_premium_silver", "Süre: 7 Gün\n",
         "Duration: 7 Days\n"},
        {"premium only", R"({"tabs":[],"premium":[{"tier":" silver ","label":"S"},{"tier":""}]})", {"premiums"}, "premiums",
         "S", "zuv_item_etc_ticket_premium_silver", "Süre: 30 Gün\n", "Duration: 30 Days\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MallCatalog m = ingest(c.doc);
        std::vector<QString> order;
        for (const char* o : c.order) order.push_back(QString::fromUtf8(o));
        EXPECT_EQ(m.cat_order, order);
        const auto plan = std::find_if(m.entries.begin(), m.entries.end(),
                                       [](const ShopEntry& e) { return e.kind == QLatin1String("premium"); });
        // This must stop the test, because the lines below dereference plan.
        ASSERT_NE(plan, m.entries.end());
        EXPECT_EQ(plan->cat_key, QString::fromUtf8(c.cat));
        EXPECT_EQ(plan->name, QString::fromUtf8(c.first_name));
        EXPECT_EQ(plan->icon_name, QString::fromUtf8(c.first_icon));
        EXPECT_EQ(plan->desc.turkish(), QString::fromUtf8(c.first_desc));
        EXPECT_EQ(render(plan->desc, QStringLiteral("en")), QString::fromUtf8(c.first_desc_en));
        EXPECT_EQ(plan->pack_qty, 1);
    }
}

// Bad items skip themselves; the rest of the catalogue loads.
TEST(MallIngest, BadItemsAreSkippedAndCounted) {
    // The twelve skips are the tab 7, the items a, b, c, d, "e", g, h and j, and all three premium
    // entries. Item g is good in itself and falls through its definition, whose reqLevel is text;
    // h is one above the highest price, 10^15.
    const MallCatalog c = ingest(R"({"tabs":[7,{"name":"X","items":[
        {"itemId":"a","jade":"abc"},{"itemId":"b","jade":-5},{"itemId":"c","jade":1e300},{"itemId":"d","qty":[1]},
        "e",{"itemId":"f","jade":10},{"itemId":"g"},{"itemId":"h","jade":1000000000000001},
        {"itemId":"i","jade":"1000000000000000"},{"itemId":"j","jade":5,"qty":1e300}]}],
      "defs":{"g":{"reqLevel":"high"}},
      "premium":[{"tier":"t","priceJade":"x"},{"tier":"u","features":"ab"},3]})");
    ASSERT_EQ(c.entries.size(), 2u);
    EXPECT_EQ(c.entries[0].id, QStringLiteral("f"));
    EXPECT_EQ(c.entries[1].id, QStringLiteral("i"));  // 10^15 itself is a price
    EXPECT_EQ(c.entries[1].price, 1'000'000'000'000'000);
    EXPECT_EQ(c.skipped, 12);
    // When defs is not an object, no entry is made at all, not even for an item that is good by
    // itself.
    EXPECT_TRUE(ingest(R"({"tabs":[{"name":"X","items":[{"itemId":"a"}]}],"defs":[1]})").entries.empty());
}

TEST(MallSources, StoredAndLiveAcceptance) {
    // A stored catalogue needs tabs: premium plans alone do not make it usable. The array, the
    // text cut in the middle and the byte that is not valid UTF-8 are refused too.
    const std::pair<const char*, bool> stored[] = {
        {R"({"tabs":[{"name":"a"}]})", true}, {R"({"tabs":[],"premium":[{"tier":"g"}]})", false},
        {R"([1])", false},                    {R"({"tabs":[{"name":"a")", false},
        {"{\"tabs\":[{\"name\":\"\xff\"}]}", false},
    };
    for (const auto& [text, want] : stored) EXPECT_EQ(shop::read_stored_catalog(QByteArray(text)).has_value(), want) << text;
    // The live rule is wider than the stored one: the same premium-only document is accepted here,
    // and is refused once both lists are empty.
    EXPECT_TRUE(shop::acceptable_live(js(R"({"tabs":[],"premium":[{"tier":"g"}]})")));
    EXPECT_FALSE(shop::acceptable_live(js(R"({"tabs":[],"premium":[]})")));
    EXPECT_FALSE(shop::acceptable_live(js("[1]")));
    const bj::object doc = js(R"({"z":1,"tabs":[{"name":"Şapka"}],"a":2})").as_object();
    // Members keep the order of the document (z, tabs, a) and are not sorted, a space follows each
    // colon and comma, and the Turkish letter is written as itself, not as an escape.
    EXPECT_EQ(shop::cache_text(doc), QByteArray(R"({"z": 1, "tabs": [{"name": "Şapka"}], "a": 2})"));
}

// Gives three entries in this order: live_1 at 250, live_2 at 10 in packs of 10, and the gold plan
// at 700. The tests below pick them by index.
const char* const kLive = R"({"tabs":[{"name":"Avatars","items":[{"itemId":"live_1","jade":250},{"itemId":"live_2","jade":10,"qty":10}]}],
                               "premium":[{"tier":"gold","priceJade":700}]})";

// Each test sets the cache and the route first and calls make() afterwards, because building the
// tab already shows the cache and starts the fetch. The tab is declared after the directory, the
// server and the harness, so it is destroyed before them, while the client it points to still
// lives.
class ShopMallTest : public ::testing::Test {
protected:
    ShopMallTest() {
        set_language_code("tr");
        cache = dir.filePath(QStringLiteral("data/mall_live_cache.json"));
        // QFile creates no directories, so without this write_cache() could not open its file.
        QDir().mkpath(dir.filePath(QStringLiteral("data")));
    }
    // May be called several times in a test; the new tab is built before the old one is destroyed.
    // With live false the endpoints keep their default and the loopback server is not used.
    void make(bool live = true) {
        ShopTab::Hooks hooks;
        hooks.ask = [this](const QString& title, const QString& text) {
            asked << title + QLatin1Char('|') + text;
            // Runs before the answer is returned, which lets a test change the balance while the
            // question counts as open.
            if (during_ask) during_ask();
            return answer;
        };
        hooks.warn = [this](const QString& title, const QString& text) { warned << title + QLatin1Char('|') + text; };
        if (live) hooks.endpoints = net::GameEndpoints::loopback(server.port());
        hooks.mall_cache_path = cache;
        tab = std::make_unique<ShopTab>(h.ws.get(), std::move(hooks));
    }
    // Opening for writing truncates, so each call replaces the whole cache; the file is closed on
    // return, before a tab can read it.
    void write_cache(const QByteArray& text) {
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A missing file reads as empty bytes, the same as an empty one.
    QByteArray cache_bytes() {
        QFile f(cache);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs the event loop while waiting, for up to 10 seconds, and returns false if the fetch is
    // still going then.
    bool wait_fetch() { return QTest::qWaitFor([this] { return !tab->mall_fetch_running(); }, 10000); }
    // Has to come before the make() or the refresh click whose fetch should get this answer.
    void route(const QByteArray& body, int status = 200) {
        HttpRoute r;
        r.status = status;
        r.body = body;
        server.set_route(shop::MALL_LIVE_PATH, r);
    }
    std::vector<QString> ids() const {
        std::vector<QString> out;
        for (const ShopEntry& e : tab->_mall_entries) out.push_back(e.id);
        return out;
    }
    bool has_line(const QString& part) const {
        for (const QString& l : h.logs)
            if (l.contains(part)) return true;
        return false;
    }

    QTemporaryDir dir;
    QString cache;
    LoopbackHttpServer server;
    ActionHarness h;
    // Null until make() is called.
    std::unique_ptr<ShopTab> tab;
    QStringList asked;
    QStringList warned;
    bool answer = true;
    std::function<void()> during_ask;
};

}  // namespace

TEST_F(ShopMallTest, TheCacheShowsAtStartAndTheLiveAnswerReplacesAndIsCached) {
    write_cache(R"({"tabs":[{"name":"Pets","items":[{"itemId":"cached_1","jade":5}]}]})");
    route(kLive);
    make();
    // No event has been processed since make(), so this is the cached catalogue and not yet the
    // live one.
    EXPECT_EQ(ids(), (std::vector<QString>{QStringLiteral("cached_1")}));
    EXPECT_EQ(tab->lbl_mall_count->text(), QStringLiteral("Katalog: 1 ürün"));
    ASSERT_TRUE(wait_fetch());
    // The live catalogue replaces the cached one and is not merged with it: cached_1 is gone.
    EXPECT_EQ(ids(), (std::vector<QString>{QStringLiteral("live_1"), QStringLiteral("live_2"), QStringLiteral("gold")}));
    EXPECT_EQ(tab->_mall_active_cat, QStringLiteral("avatars"));
    // Two cards for three entries: the gold plan belongs to another category than the active
    // avatars.
    EXPECT_EQ(tab->mall_cards->cards().size(), 2u);
    // What is stored is the document written anew by cache_text(), not the bytes the server sent.
    EXPECT_EQ(cache_bytes(), shop::cache_text(js(kLive).as_object()));
    ASSERT_EQ(server.requests().size(), 1);
}

TEST_F(ShopMallTest, FailingJunkAndRefusedAnswersLeavePageAndCache) {
    const QByteArray stored = R"({"tabs":[{"name":"Pets","items":[{"itemId":"cached_1","jade":5}]}]})";
    const std::pair<QByteArray, int> answers[] = {
        {QByteArray(kLive), 500},
        {QByteArray("not json"), 200},
        {QByteArray(R"({"tabs":[],"premium":[]})"), 200},
        // Every item bad: the ingest takes nothing, so nothing is cached.
        {QByteArray(R"({"tabs":[{"name":"X","items":[{"itemId":"a","jade":"abc"}]}]})"), 200},
    };
    for (const auto& [body, status] : answers) {
        SCOPED_TRACE(body.toStdString());
        // The cache is written afresh in each round, so a round that spoiled it could not affect
        // the next.
        write_cache(stored);
        route(body, status);
        make();
        ASSERT_TRUE(wait_fetch());
        EXPECT_EQ(ids(), (std::vector<QString>{QStringLiteral("cached_1")}));
        EXPECT_EQ(cache_bytes(), stored);
    }
    EXPECT_TRUE(has_line(QStringLiteral("[!] Mağaza kataloğu: 1 hatalı ürün atlandı (canlı katalog)")));
}

TEST_F(ShopMallTest, ACutOrPremiumOnlyCacheCountsAsNone) {
    // The first text is broken JSON; the second is well formed and would be accepted as a live
    // answer, but not from the cache.
    for (const QByteArray& c : {QByteArray(R"({"tabs":[{"name":"Pets","items":[{"itemId":"x")"),
                                QByteArray(R"({"tabs":[],"premium":[{"tier":"gold"}]})")}) {
        write_cache(c);
        make(false);
        EXPECT_TRUE(tab->_mall_entries.empty()) << c.toStdString();
        EXPECT_EQ(tab->lbl_mall_count->text(), QStringLiteral("Katalog: 0 ürün"));
    }
}

TEST_F(ShopMallTest, OneFetchAtATimeAndTheBodyIsBounded) {
    HttpRoute slow;
    slow.body = kLive;
    // Some 180 bytes in pieces of 16, 30 ms apart, take about a third of a second, long enough for
    // both clicks to fall within the running fetch.
    slow.chunk_size = 16;
    slow.chunk_delay_ms = 30;
    server.set_route(shop::MALL_LIVE_PATH, slow);
    make();
    ASSERT_TRUE(tab->mall_fetch_running());
    QTest::mouseClick(tab->btn_mall_refresh, Qt::LeftButton);
    QTest::mouseClick(tab->btn_mall_refresh, Qt::LeftButton);
    ASSERT_TRUE(wait_fetch());
    // Clicks during a fetch are dropped and not queued: no second request follows once the first
    // has ended.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(tab->_mall_entries.size(), 3u);

    QByteArray big = R"({"tabs":[{"name":"A","items":[{"itemId":"x","pad":")";
    // The padding alone is as long as the limit, so the JSON around it takes the body over. The
    // document is otherwise valid, which leaves its size as the reason for refusal.
    big += QByteArray(int(shop::MALL_MAX_BODY), 'a');
    big += R"("}]}]})";
    route(big);
    QTest::mouseClick(tab->btn_mall_refresh, Qt::LeftButton);
    ASSERT_TRUE(wait_fetch());
    EXPECT_TRUE(has_line(QStringLiteral("[!] Canlı mağaza kataloğu çok büyük; alınmadı.")));
    EXPECT_EQ(tab->_mall_entries.size(), 3u);
}

TEST_F(ShopMallTest, PurchasesCheckSilkAskAndSend) {
    route(kLive);
    make();
    ASSERT_TRUE(wait_fetch());
    h.fake_pauses();
    CharacterStats st = h.ws->stats;
    st.silk = 1000;
    tab->update_balances(st);
    tab->_select_mall_entry(tab->_mall_entries[0]);  // 250 silk
    // 4 x 250 is exactly the 1,000 silk held: a balance equal to the total is enough and leaves 0.
    tab->_mall_det.qty->setValue(4);
    QTest::mouseClick(tab->_mall_det.buy, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("• Adet: 4\n• Toplam Tutar: 1,000 Silk\n• Mevcut Silk Bakiyesi: 1,000 Silk\n"
                                                 "• İşlem Sonrası Kalan: 0 Silk")));
    ASSERT_TRUE(h.tasks_done());
    std::vector<QString> ids;
    // A quantity of 4 goes out as four mall.buy frames, each with its own purchaseId; the set
    // below would shrink if two shared one.
    for (const SentFrame& f : h.sent())
        if (f.type == QLatin1String("mall.buy")) ids.push_back(QString::fromStdString(std::string(f.data.at("purchaseId").as_string())));
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(std::set<QString>(ids.begin(), ids.end()).size(), 4u);
    EXPECT_EQ(tab->_mall_det.qty->value(), 1);

    // A premium plan is bought once, whatever the quantity shows.
    tab->_select_mall_entry(tab->_mall_entries[2]);
    EXPECT_FALSE(tab->_mall_det.qty->isEnabled());
    QTest::mouseClick(tab->_mall_det.buy, Qt::LeftButton);
    ASSERT_TRUE(h.tasks_done());
    int premium = 0;
    for (const SentFrame& f : h.sent()) premium += f.type == QLatin1String("premium.buy");
    EXPECT_EQ(premium, 1);

    // Too little silk; and a balance that falls while the question is open.
    st.silk = 999;
    tab->update_balances(st);
    tab->_select_mall_entry(tab->_mall_entries[0]);
    tab->_mall_det.qty->setValue(4);
    // Drops the questions of the two earlier purchases, so the list shows whether this click asks
    // anything.
    asked.clear();
    QTest::mouseClick(tab->_mall_det.buy, Qt::LeftButton);
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0].contains(QStringLiteral("Gerekli Tutar: 1,000 Silk\nMevcut Silk: 999 Silk")));
    EXPECT_TRUE(asked.isEmpty());
    // 5,000 passes the check before the question, so the question opens; the fall to 10 is then
    // caught by the check made after the yes, which gives the second warning.
    st.silk = 5000;
    tab->update_balances(st);
    during_ask = [&] {
        st.silk = 10;
        tab->update_balances(st);
    };
    QTest::mouseClick(tab->_mall_det.buy, Qt::LeftButton);
    EXPECT_EQ(warned.size(), 2);
    ASSERT_TRUE(h.tasks_done());
    // sent() gives the frames since its last call, so the four purchases read earlier do not
    // appear again here.
    for (const SentFrame& f : h.sent()) EXPECT_NE(f.type, QStringLiteral("mall.buy"));
}
