// The shop tab offscreen over a client connected to a recording loopback
// peer, on a fake clock: the shell and its sub-page requests, the city NPC
// page (cities, shops, catalogue, filters, cards and selection), the
// near / walking / far display with the re-aim and the walk's give-up, the
// asked purchase with its balance checks, and the texts.

#include "ui/tabs/shop/shop_tab.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <boost/json.hpp>
#include <functional>
#include <optional>
#include <string>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "tests/action_harness.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/page_in_stack.h"
#include "tests/ui/tabs/translation_check.h"
#include "tests/ui/typed_text.h"
#include "ui/window_translator.h"
#include "ui/theme.h"
#include "ui/widgets/typed_amount.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

const char* const kShopDoc = R"({
  "npcs": {
    "npc_merchant_wang": {"name": "Herbalist Yangyun", "shop": {"tabs": [
      {"name": "Potions", "items": [{"itemId": "hp_s", "name": "HP <b>Small</b>", "price": 100},
                                    {"itemId": "mp_s", "name": "MP Small", "price": 50}]},
      {"name": "Scrolls", "items": [{"itemId": "ret", "name": "Return Scroll", "price": 300}]}]}},
    "npc_ch_smith": {"name": "Blacksmith Chulsan", "shop": {"items": [{"itemId": "sw", "name": "Sword", "price": 10}]}}
  }, "prices": {}})";

class ShopTabTest : public ::testing::Test {
protected:
    explicit ShopTabTest(bool connect = true) : h(connect) {
        set_language_code("tr");
        ShopTab::Hooks hooks;
        hooks.navigate_to = [this](double x, double z) { walks.emplace_back(x, z); };
        hooks.ask = [this](const QString& title, const QString& text) {
            asked << title + QLatin1Char('|') + text;
            if (during_ask) during_ask();
            return answer;
        };
        hooks.warn = [this](const QString& title, const QString& text) { warned << title + QLatin1Char('|') + text; };
        hooks.map_document = [this]() -> std::optional<bj::value> { return map_doc; };
        tab = std::make_unique<ShopTab>(h.ws.get(), std::move(hooks));
        tab->_shop_data = js(kShopDoc).as_object();
        tab->_load_active_npc_catalog();
        h.ws->stats.position = Vector3{1000, 0, 1000};
    }
    std::vector<SentFrame> sent_of(const char* type) {
        std::vector<SentFrame> out;
        for (SentFrame& f : h.sent())
            if (f.type == QLatin1String(type)) out.push_back(std::move(f));
        return out;
    }
    void npc_at(double dx, double dz, const char* code = "npc_merchant_wang") {
        h.ws->entities.insert_or_assign(zone_object(9, "npc", "", "", 1000 + dx, 1000 + dz, code));
    }
    void set_gold(qint64 g) {
        CharacterStats st = h.ws->stats;
        st.gold = g;
        tab->update_balances(st);
    }
    void select_card(int i) {
        ASSERT_LT(std::size_t(i), tab->npc_cards->cards().size());
        QTest::mouseClick(tab->npc_cards->cards()[std::size_t(i)], Qt::LeftButton);
    }
    bool has_line(const QString& part) const {
        for (const QString& l : h.logs)
            if (l.contains(part)) return true;
        return false;
    }

    ActionHarness h;
    std::unique_ptr<ShopTab> tab;
    std::vector<std::pair<double, double>> walks;
    QStringList asked;
    QStringList warned;
    bool answer = true;
    std::function<void()> during_ask;
    std::optional<bj::value> map_doc;
};

class ShopTabOffline : public ShopTabTest {
protected:
    ShopTabOffline() : ShopTabTest(false) {}
};

}  // namespace

TEST_F(ShopTabTest, TheShellHoldsFourPagesInOrderAndBindsItsContract) {
    const QStringList titles = {QStringLiteral("💎 Silk Item Mall"), QStringLiteral("🎁 Gift Silk Shop (Jangan)"),
                                QStringLiteral("⚖️ Job Shop (Jangan)"), QStringLiteral("🏪 Şehir NPC Dükkanları")};
    ASSERT_EQ(tab->sub_tabs->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tab->sub_tabs->tabText(i), titles[i]);
    EXPECT_NE(dynamic_cast<ShopView*>(tab.get()), nullptr);
    EXPECT_EQ(tab->_npc_active_city, QStringLiteral("jangan"));
    EXPECT_EQ(tab->_npc_active_id, QStringLiteral("npc_merchant_wang"));
    EXPECT_TRUE(tab->_npc_city_buttons.at(QStringLiteral("jangan"))->isChecked());
    EXPECT_TRUE(tab->_npc_shop_buttons.at(QStringLiteral("npc_merchant_wang"))->isChecked());
    // Each detail panel's quantity lies within the client's clamp for its request.
    EXPECT_EQ(tab->_npc_det.qty->maximum(), 10000);
    EXPECT_EQ(tab->_job_det.qty->maximum(), 50);
    EXPECT_EQ(tab->_mall_det.qty->maximum(), 20);
    EXPECT_EQ(tab->_gift_det.qty->maximum(), 20);
    EXPECT_EQ(tab->_mall_det.name->text(), QStringLiteral("Bir ürün seçin"));
    EXPECT_EQ(tab->_mall_det.unit->text(), QStringLiteral("0 Silk"));
    EXPECT_FALSE(tab->_mall_det.buy->isEnabled());
    // The gift page's notice is set by its first proximity refresh: no NPC in view, far without a distance.
    EXPECT_EQ(tab->_gift_det.guard->text(),
              QStringLiteral("⚠️ Satın alım için Jangan Gift Shop NPC'sinin yanında olmalısınız. Yukarıdaki '🚶 Jangan Gift "
                             "Shop'a Git' butonunu kullanın."));
    EXPECT_EQ(tab->_gift_det.buy->text(), QStringLiteral("🔒 NPC'ye Yaklaşın"));
}

TEST_F(ShopTabOffline, SubPageRequestsFollowConnectionAndLoadedFlags) {
    struct Case {
        int index;
        bool up;
        bool loaded;
        const char* npc;  // "exch.open" for the wallet, else the shop.info npcId; "" for nothing
    };
    const Case cases[] = {
        {0, false, false, ""},           {1, false, false, ""},          {2, false, false, ""},
        {3, false, false, ""},           {0, true, false, "exch.open"}, {0, true, true, "exch.open"},
        {1, true, false, "npc_gift_shop"}, {1, true, true, ""},          {2, true, false, "npc_job_shop"},
        {2, true, true, ""},             {3, true, false, "npc_merchant_wang"}, {3, true, true, "npc_merchant_wang"},
    };
    EXPECT_TRUE(h.sent().empty()) << "building while disconnected sends nothing";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " up=" << c.up << " loaded=" << c.loaded);
        if (c.up && !h.ws->requests_reach_server()) {
            ASSERT_TRUE(h.connect());
        }
        if (!c.up) {
            ASSERT_FALSE(h.ws->requests_reach_server());
        }
        tab->_gift_loaded_once = c.loaded;
        tab->_job_loaded_once = c.loaded;
        tab->_on_subtab_changed(c.index);
        if (!c.up) continue;  // the peer is not there yet: nothing can have gone out
        const std::vector<SentFrame> got = h.sent();
        if (!*c.npc) {
            EXPECT_TRUE(got.empty());
        } else if (QLatin1String(c.npc) == QLatin1String("exch.open")) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].type, QStringLiteral("exch.open"));
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].type, QStringLiteral("shop.info"));
            EXPECT_EQ(got[0].data.at("npcId").as_string(), c.npc);
        }
    }
}

TEST_F(ShopTabTest, CitiesShopsCategoriesAndFilters) {
    // Two tabs: "Tümü" first and checked, the row shown.
    EXPECT_FALSE(tab->npc_cat_frame->isHidden());
    ASSERT_EQ(tab->_npc_cat_buttons.size(), 3u);
    EXPECT_TRUE(tab->_npc_cat_buttons.at(QStringLiteral("all"))->isChecked());
    EXPECT_EQ(tab->npc_cards->cards().size(), 3u);
    EXPECT_EQ(tab->lbl_npc_active_info->text(), QStringLiteral("NPC: Herbalist Yangyun  (3 ürün)"));
    QTest::mouseClick(tab->_npc_cat_buttons.at(QStringLiteral("scrolls")), Qt::LeftButton);
    EXPECT_EQ(tab->npc_cards->cards().size(), 1u);

    // A shop of one category: no row, its only category active.
    QTest::mouseClick(tab->_npc_shop_buttons.at(QStringLiteral("npc_ch_smith")), Qt::LeftButton);
    EXPECT_TRUE(tab->npc_cat_frame->isHidden());
    EXPECT_EQ(tab->_npc_filters.cat, QStringLiteral("genel"));
    EXPECT_EQ(tab->npc_cards->cards().size(), 1u);
    EXPECT_TRUE(tab->npc_filter_frame->isHidden());

    // Another city chooses its potion seller; the same city again falls back to it.
    QTest::mouseClick(tab->_npc_city_buttons.at(QStringLiteral("hotan")), Qt::LeftButton);
    EXPECT_EQ(tab->_npc_active_id, QStringLiteral("npc_kt_potion"));
    ASSERT_EQ(tab->_npc_shop_buttons.size(), 5u);
    EXPECT_EQ(tab->lbl_npc_active_info->text(), QStringLiteral("NPC: npc_kt_potion  (0 ürün)"));
    EXPECT_TRUE(tab->_npc_filters.cat.isEmpty());
    QTest::mouseClick(tab->_npc_city_buttons.at(QStringLiteral("jangan")), Qt::LeftButton);
    EXPECT_EQ(tab->_npc_active_id, QStringLiteral("npc_merchant_wang"));
    EXPECT_FALSE(tab->_npc_selected);

    // Search changes of one turn give one rebuild; the text stays across shops.
    const int before = tab->npc_cards->rebuilds();
    QTest::keyClicks(tab->txt_npc_search, QStringLiteral(" SMALL"));
    EXPECT_EQ(tab->npc_cards->rebuilds(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->npc_cards->rebuilds(), before + 1);
    EXPECT_EQ(tab->npc_cards->cards().size(), 2u);
}

// The shop buttons are built again at each switch of town, after the
// language was chosen: each reads in the language shown, there and back
// on Jangan (they read "İksirci", "Demirci", … in every language).
TEST_F(ShopTabTest, TheShopButtonsOfEveryTownReadInTheLanguageShown) {
    for (const char* lang : {"en", "ar", "vi", "es"}) {
        apply_language(tab.get(), QString::fromLatin1(lang));
        for (const char* town : {"donwhang", "jangan"}) {
            QTest::mouseClick(tab->_npc_city_buttons.at(QString::fromLatin1(town)), Qt::LeftButton);
            ASSERT_EQ(tab->_npc_shop_buttons.size(), 5u);
            QStringList shown;
            for (const auto& [id, b] : tab->_npc_shop_buttons) shown << b->text();
            EXPECT_TRUE(shown.contains(render(SourceText(QStringLiteral("🧪 İksirci")))))
                << lang << " " << town << ": " << shown.join(u'|').toStdString();
            EXPECT_TRUE(shown.contains(render(SourceText(QStringLiteral("⚔️ Demirci")))))
                << lang << " " << town << ": " << shown.join(u'|').toStdString();
            EXPECT_EQ(test::stale_texts(tab.get(), QString::fromLatin1(lang)), QStringList()) << lang << " " << town;
        }
    }
    apply_language(tab.get(), QStringLiteral("tr"));
}

TEST_F(ShopTabTest, PressingACardRestylesTwoCardsAndBuildsNone) {
    select_card(0);
    const int made = tab->npc_cards->cards_made();
    const int rebuilt = tab->npc_cards->rebuilds();
    select_card(1);
    EXPECT_EQ(tab->npc_cards->cards_made(), made);
    EXPECT_EQ(tab->npc_cards->rebuilds(), rebuilt);
    const auto& cards = tab->npc_cards->cards();
    EXPECT_FALSE(cards[0]->chosen());
    EXPECT_TRUE(cards[1]->chosen());
    EXPECT_FALSE(cards[2]->chosen());
    EXPECT_EQ(tab->_npc_det.name->text(), QStringLiteral("MP Small"));
    EXPECT_EQ(tab->_npc_det.unit->text(), QStringLiteral("💰 50 Gold"));
    tab->_npc_det.qty->setValue(30);
    EXPECT_EQ(tab->_npc_det.total->text(), QStringLiteral("💰 1,500 Gold"));
    // A rebuild draws the chosen card again, found by id and kind.
    QTest::mouseClick(tab->_npc_cat_buttons.at(QStringLiteral("potions")), Qt::LeftButton);
    EXPECT_TRUE(tab->npc_cards->cards()[1]->chosen());
}

TEST_F(ShopTabTest, NearWalkingAndFarStates) {
    select_card(0);
    struct Case {
        double dist;
        bool walking;
        const char* buy;
        bool enabled;
        const char* guard_part;
    };
    const Case cases[] = {
        {25.0, false, "🛒 Satın Al (Gold)", true, "✅ NPC'nin yanındasınız"},
        {25.1, false, "🔒 NPC'ye Yaklaşın", false, "(Mesafe: 25 m)"},
        {25.1, true, "🚶 NPC'ye Gidiliyor...", false, "🚶 NPC'ye gidiliyor: Herbalist Yangyun (25 m)..."},
        // Within the buy reach but short of the walk's arrival: it goes on.
        {22.0, true, "🚶 NPC'ye Gidiliyor...", false, "🚶 NPC'ye gidiliyor: Herbalist Yangyun (22 m)..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist);
        npc_at(c.dist, 0);
        tab->_npc_walking_active = c.walking;
        tab->_npc_walk_claim.release();
        if (c.walking) tab->_npc_walk_claim = h.ws->claim_steering(SteeringKind::ShopWalk);
        tab->_npc_walking_label = QStringLiteral("Herbalist Yangyun");
        tab->_npc_walk_progress.start(h.clock, c.dist);
        tab->update_balances(h.ws->stats);
        EXPECT_EQ(tab->_npc_det.buy->text(), QString::fromUtf8(c.buy));
        EXPECT_EQ(tab->_npc_det.buy->isEnabled(), c.enabled);
        EXPECT_TRUE(tab->_npc_det.guard->text().contains(QString::fromUtf8(c.guard_part))) << tab->_npc_det.guard->text().toStdString();
    }
}

TEST_F(ShopTabTest, AWalkToAKnownPositionIsReAimedAtTheNpcOnceInSight) {
    map_doc = js(R"({"towns": {"1": {"name": "Jangan", "labels": [{"name": "drug store", "x": 1200, "z": 1000}]}}})");
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0], (std::pair<double, double>{1200, 1000}));
    EXPECT_EQ(tab->_pending_go_npc_id, QStringLiteral("npc_merchant_wang"));
    EXPECT_TRUE(has_line(QStringLiteral("[🚶 Şehir NPC] Seçili NPC'ye gidiliyor: Herbalist Yangyun (1200.0, 1000.0)")));
    EXPECT_EQ(tab->btn_go_npc->text(), QStringLiteral("🚶 Gidiliyor... (200 m)"));
    npc_at(40, 0);
    tab->update_balances(h.ws->stats);
    ASSERT_EQ(walks.size(), 2u);
    EXPECT_EQ(walks[1], (std::pair<double, double>{1040, 1000}));
    EXPECT_TRUE(tab->_pending_go_npc_id.isEmpty());
    EXPECT_TRUE(tab->_npc_det.guard->text().contains(QStringLiteral("(40 m)")));
    tab->update_balances(h.ws->stats);
    EXPECT_EQ(walks.size(), 2u) << "one re-aim";
}

// The map's label can stand farther from the NPC than its shop serves: a
// walk aimed at the label goes on to the NPC even when it first shows
// within the near distance.
TEST_F(ShopTabTest, AWalkToAKnownPositionGoesOnToTheNpcFirstSeenNear) {
    select_card(0);
    map_doc = js(R"({"towns": {"1": {"name": "Jangan", "labels": [{"name": "drug store", "x": 1030, "z": 1000}]}}})");
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    ASSERT_EQ(walks.size(), 1u);
    npc_at(20, 0);
    tab->update_balances(h.ws->stats);
    ASSERT_EQ(walks.size(), 2u);
    EXPECT_EQ(walks[1], (std::pair<double, double>{1020, 1000}));
    EXPECT_TRUE(tab->_pending_go_npc_id.isEmpty());
    EXPECT_TRUE(tab->_npc_det.buy->isEnabled());  // near: the buy button enables on the way
    tab->update_balances(h.ws->stats);
    EXPECT_EQ(walks.size(), 2u) << "one re-aim";
}

TEST_F(ShopTabTest, WithoutAnyPositionTheWalkGoesToTheCityCentre) {
    QTest::mouseClick(tab->_npc_shop_buttons.at(QStringLiteral("npc_ch_armor")), Qt::LeftButton);
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0], (std::pair<double, double>{9653.25, 1609.8}));
    EXPECT_EQ(tab->_npc_walking_label, QStringLiteral("npc_ch_armor (Jangan)"));
    EXPECT_TRUE(has_line(QStringLiteral("(9653.2, 1609.8)")));
}

// A failed map load keeps no table; the next go request loads again.
TEST_F(ShopTabTest, AFailedPositionLoadIsTriedAgain) {
    map_doc = js(R"({"towns": {"1": {"name": "Jangan", "labels": [{"name": "drug store", "x": 1200, "z": 1000}]}},
                     "npcs": {"a": [{"name": "x", "x": "bad", "z": 0}]}})");
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    EXPECT_TRUE(tab->_npc_known_coords.empty());
    EXPECT_TRUE(has_line(QStringLiteral("[!] NPC konumları okunamadı (orig_map.json)")));
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0], (std::pair<double, double>{9653.25, 1609.8}));
    map_doc = js(R"({"towns": {"1": {"name": "Jangan", "labels": [{"name": "drug store", "x": 1200, "z": 1000}]}}})");
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    ASSERT_EQ(walks.size(), 2u);
    EXPECT_EQ(walks[1], (std::pair<double, double>{1200, 1000}));
}

// The city walk is judged by its progress on the automation clock: one that
// keeps getting nearer goes on past the minute a fixed bound allowed (its
// claim renewed as it goes); one that stands is given up after the stall
// span with its line, the far state and the claim gone.
TEST_F(ShopTabTest, ACityWalkGoesOnWhileItGetsNearerAndIsGivenUpWhenItStalls) {
    using shop::WalkProgress;
    select_card(0);
    npc_at(500, 0);
    const double t0 = h.clock;
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    ASSERT_TRUE(tab->_npc_walking_active);
    // 5 m a second for 80 s: 400 m on, still walking and holding her.
    for (int i = 1; i <= 80; ++i) {
        h.clock = t0 + i;
        h.ws->stats.position = Vector3{1000.0 + 5 * i, 0, 1000};
        tab->update_balances(h.ws->stats);
        ASSERT_TRUE(tab->_npc_walking_active) << "second " << i;
        ASSERT_TRUE(h.ws->steering_owner()) << "second " << i;
    }
    EXPECT_FALSE(has_line(QStringLiteral("NPC'ye ulaşılamadı")));
    // Then she stands, 100 m short: given up once the stall span has passed.
    h.clock += WalkProgress::STALL_S - 1;
    tab->update_balances(h.ws->stats);
    EXPECT_TRUE(tab->_npc_walking_active);
    h.clock += 1;
    tab->update_balances(h.ws->stats);
    EXPECT_FALSE(tab->_npc_walking_active);
    EXPECT_TRUE(has_line(QStringLiteral("[🚶 Şehir NPC] NPC'ye ulaşılamadı: Herbalist Yangyun")));
    EXPECT_EQ(tab->_npc_det.buy->text(), QStringLiteral("🔒 NPC'ye Yaklaşın"));
    EXPECT_EQ(tab->btn_go_npc->text(), QStringLiteral("🚶 Seçili NPC'ye Git"));
    EXPECT_FALSE(h.ws->steering_owner()) << "the claim goes with the walk";
}

// The city walk holds the character's claim from its start until it
// arrives, then the stay at the NPC holds it; a second press on the way
// sends nothing; a start while another
// owner holds the claim is refused with one line naming it (also on the
// page) and sends nothing; a zone change ends the walk with its line.
TEST_F(ShopTabTest, TheCityWalkHoldsTheClaimUntilNear) {
    select_card(0);
    npc_at(120, 0);
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    ASSERT_EQ(walks.size(), 1u);
    ASSERT_TRUE(h.ws->steering_owner());
    EXPECT_EQ(h.ws->steering_owner()->kind, SteeringKind::ShopWalk);
    EXPECT_EQ(h.ws->steering_owner()->label, QStringLiteral("Herbalist Yangyun"));
    EXPECT_EQ(h.ws->steering_owner()->bound, shop::WalkProgress::STALL_S + ShopTab::WALK_CLAIM_SLACK_S);
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    EXPECT_EQ(walks.size(), 1u) << "a second press sends nothing";
    EXPECT_FALSE(tab->_npc_det.buy->isEnabled());
    npc_at(20, 0);
    tab->update_balances(h.ws->stats);
    EXPECT_TRUE(tab->_npc_det.buy->isEnabled());
    EXPECT_FALSE(tab->_npc_walking_active);
    ASSERT_TRUE(h.ws->steering_owner()) << "arrived: she stays for the purchase";
    EXPECT_TRUE(h.ws->steering_owner()->gives_way);

    // Another owner first: refused, nothing sent.
    npc_at(120, 0);
    SteeringToken follow = h.ws->claim_steering(SteeringKind::Follow, QStringLiteral("Bora"));
    walks.clear();
    h.logs.clear();
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    EXPECT_TRUE(walks.empty());
    EXPECT_FALSE(tab->_npc_walking_active);
    EXPECT_EQ(h.logs, std::vector<QString>{QStringLiteral("[-] Dükkan yürüyüşü başlamadı: karakteri şu an Takip: Bora yönetiyor")});
    EXPECT_EQ(tab->_npc_det.guard->text(), QStringLiteral("⚠️ Karakteri şu an Takip: Bora yönetiyor — yürüyüş başlatılmadı."));
    follow.release();

    // The zone changes on the way: the walk ends with its line.
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    ASSERT_TRUE(h.ws->steering_owner());
    h.logs.clear();
    tab->end_walks_for_zone_change();
    EXPECT_FALSE(tab->_npc_walking_active);
    EXPECT_FALSE(h.ws->steering_owner());
    EXPECT_EQ(h.logs, std::vector<QString>{QStringLiteral("[🚶 Herbalist Yangyun] Bölge değişti — yürüyüş bırakıldı.")});
    EXPECT_EQ(tab->btn_go_npc->text(), QStringLiteral("🚶 Seçili NPC'ye Git"));
    tab->end_walks_for_zone_change();
    EXPECT_EQ(h.logs.size(), 1u) << "nothing under way: no line";

    // A walk to another shop of the page gives way: the city walk ends.
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    QTest::mouseClick(tab->btn_go_job, Qt::LeftButton);
    EXPECT_FALSE(tab->_npc_walking_active);
    ASSERT_TRUE(h.ws->steering_owner());
    EXPECT_EQ(h.ws->steering_owner()->label, QStringLiteral("Jangan Job Shop"));
}

// Arrived (20 m, inside the 25 m buy reach), the walk's claim stays with her
// at the NPC, so the hunt does not walk her off before the purchase: the buy
// button is open and the stay's watch runs. It ends at the first of its
// causes, each as the user meets it; only its time has a line. A walk that
// stops short within the buy reach arrives there.
TEST_F(ShopTabTest, AfterArrivalTheClaimStaysUntilAPurchaseAnotherStartOrItsTime) {
    h.ws->stats.gold = 100000;
    SteeringToken other;
    double arrived_at = 0.0;
    struct Case {
        const char* name;
        std::function<void()> end_it;
        std::optional<SteeringKind> owner_after;  // who holds the wheel after
        const char* line;                         // the log's line, if any
    };
    const Case cases[] = {
        {"a purchase from that NPC", [&] { QTest::mouseClick(tab->_npc_det.buy, Qt::LeftButton); }, std::nullopt,
         nullptr},
        {"the user's map click", [&] { other = h.ws->claim_steering(SteeringKind::MapWalk); }, SteeringKind::MapWalk,
         nullptr},
        {"a start of follow", [&] { other = h.ws->claim_steering(SteeringKind::Follow, QStringLiteral("Bora")); },
         SteeringKind::Follow, nullptr},
        {"another shop's walk", [&] { QTest::mouseClick(tab->btn_go_job, Qt::LeftButton); }, SteeringKind::ShopWalk,
         nullptr},
        {"a zone change", [&] { tab->end_walks_for_zone_change(); }, std::nullopt, nullptr},
        {"a teleport out of the buy reach",
         [&] {
             h.ws->stats.position = Vector3{3000, 0, 3000};
             tab->_on_stay_tick();
         },
         std::nullopt, nullptr},
        {"its time",
         [&] {
             h.clock = arrived_at + shop::ArrivalStay::SPAN_S - 0.5;
             tab->_on_stay_tick();
             ASSERT_TRUE(h.ws->steering_owner()) << "not yet";
             h.clock = arrived_at + shop::ArrivalStay::SPAN_S;
             tab->_on_stay_tick();
         },
         std::nullopt, "[🛒 Herbalist Yangyun] 30 sn içinde satın alma olmadı — karakter serbest bırakıldı."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.ws->stats.position = Vector3{1000, 0, 1000};
        npc_at(120, 0);
        select_card(0);
        QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
        ASSERT_TRUE(tab->_npc_walking_active);
        npc_at(21, 0);
        tab->update_balances(h.ws->stats);
        ASSERT_TRUE(tab->_npc_walking_active) << "in the buy reach, not yet arrived";
        npc_at(19, 0);
        tab->update_balances(h.ws->stats);
        arrived_at = h.clock;
        ASSERT_FALSE(tab->_npc_walking_active);
        ASSERT_TRUE(tab->_npc_det.buy->isEnabled());
        ASSERT_TRUE(h.ws->steering_owner());
        EXPECT_EQ(h.ws->steering_owner()->label, QStringLiteral("Herbalist Yangyun"));
        EXPECT_TRUE(tab->_stay_timer->isActive());
        // Deliveries and stay ticks while she stands there end nothing.
        h.clock += 5;
        tab->update_balances(h.ws->stats);
        tab->_on_stay_tick();
        ASSERT_TRUE(h.ws->steering_owner());
        const std::size_t buys = sent_of("shop.buy").size();
        h.logs.clear();
        c.end_it();
        const auto owner = h.ws->steering_owner();
        EXPECT_EQ(owner ? std::optional(owner->kind) : std::nullopt, c.owner_after);
        if (c.line)
            EXPECT_EQ(h.logs, std::vector<QString>{QString::fromUtf8(c.line)});
        else
            EXPECT_FALSE(has_line(QStringLiteral("satın alma olmadı"))) << "only its time has a line";
        EXPECT_EQ(sent_of("shop.buy").size(), buys + (std::string(c.name) == "a purchase from that NPC" ? 1 : 0));
        tab->_on_stay_tick();
        EXPECT_FALSE(tab->_stay_timer->isActive()) << "the watch ends with the stay";
        other.release();
        tab->end_walks_for_zone_change();  // the next shop's walk, if any
    }

    // A walk that stands 23 m off (the NPC behind a stall) for the stall
    // span: inside the buy reach, it has arrived, without a line.
    h.ws->stats.position = Vector3{1000, 0, 1000};
    npc_at(120, 0);
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    npc_at(23, 0);
    tab->update_balances(h.ws->stats);
    h.logs.clear();
    h.clock += shop::WalkProgress::STALL_S;
    tab->update_balances(h.ws->stats);
    EXPECT_FALSE(tab->_npc_walking_active);
    EXPECT_TRUE(h.logs.empty()) << h.logs.front().toStdString();
    EXPECT_TRUE(tab->_npc_det.buy->isEnabled());
    EXPECT_TRUE(h.ws->steering_owner()) << "it stays";
}

TEST_F(ShopTabTest, ThePurchaseChecksGoldAndAsksFirst) {
    npc_at(5, 0);
    set_gold(1000);
    select_card(0);  // 100 gold each
    ASSERT_TRUE(tab->_npc_det.buy->isEnabled());

    tab->_npc_det.qty->setValue(11);
    QTest::mouseClick(tab->_npc_det.buy, Qt::LeftButton);
    ASSERT_EQ(warned.size(), 1);
    EXPECT_EQ(warned[0], QStringLiteral("Yetersiz Gold Bakiyesi|Gold bakiyeniz yetersiz!\n\nÜrün: HP <b>Small</b> (x11)\n"
                                        "Gerekli Gold: 1,100\nMevcut Gold: 1,000"));
    EXPECT_TRUE(asked.isEmpty());

    tab->_npc_det.qty->setValue(3);
    answer = false;
    QTest::mouseClick(tab->_npc_det.buy, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("• Ürün: HP <b>Small</b>\n• Adet: 3\n• Toplam Tutar: 💰 300 Gold")));
    EXPECT_EQ(tab->_npc_det.qty->value(), 3) << "a declined purchase keeps the quantity";
    EXPECT_TRUE(sent_of("shop.buy").empty());

    answer = true;
    QTest::mouseClick(tab->_npc_det.buy, Qt::LeftButton);
    const std::vector<SentFrame> buys = sent_of("shop.buy");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].data, js(R"({"npcId":"npc_merchant_wang","itemId":"hp_s","qty":3})"));
    EXPECT_EQ(tab->_npc_det.qty->value(), 1);
}

// The balance can fall while the question box is open.
TEST_F(ShopTabTest, TheBalanceIsCheckedAgainAfterTheQuestion) {
    npc_at(5, 0);
    set_gold(1000);
    select_card(0);
    tab->_npc_det.qty->setValue(5);
    during_ask = [this] { set_gold(200); };
    QTest::mouseClick(tab->_npc_det.buy, Qt::LeftButton);
    EXPECT_EQ(asked.size(), 1);
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0].startsWith(QStringLiteral("Yetersiz Gold Bakiyesi|")));
    EXPECT_TRUE(sent_of("shop.buy").empty());
}

TEST_F(ShopTabOffline, DisconnectedGoAndBuyOnlyTellTheUser) {
    tab->_npc_walking_active = false;
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    EXPECT_EQ(tab->_npc_det.guard->text(), QStringLiteral("⚠️ NPC'ye gitmek için önce oyuna bağlanmalısınız."));
    EXPECT_TRUE(walks.empty());
    tab->_select_npc_entry(tab->_npc_entries[0]);
    tab->_action_buy_npc_item();
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0].startsWith(QStringLiteral("Bağlantı Yok|")));
    EXPECT_TRUE(asked.isEmpty());
}

// Out of sight (not the stack's current page) a delivery keeps what the
// purchases and the city walk read (the balances; the walk's re-aim, its end
// near the NPC and the claim given back) and writes no label or panel; once
// in sight the page shows the latest of it, and while seen every delivery
// draws at once.
TEST_F(ShopTabTest, OutOfSightADeliveryKeepsTheFiguresAndTheWalkAndTheNextShowDrawsThem) {
    select_card(0);
    map_doc = js(R"({"towns": {"1": {"name": "Jangan", "labels": [{"name": "drug store", "x": 1200, "z": 1000}]}}})");
    QTest::mouseClick(tab->btn_go_npc, Qt::LeftButton);
    ASSERT_EQ(walks.size(), 1u);
    ASSERT_TRUE(h.ws->steering_owner());
    h.ws->entities.insert_or_assign(zone_object(8, "npc", "Gift Shop", "", 1010, 1000));

    PageInStack stack(tab.get());
    const int writes = tab->display_writes();
    const QString gold_shown = tab->lbl_gold_bal->text();
    const QString guard_shown = tab->_npc_det.guard->text();
    const QString go_shown = tab->btn_go_npc->text();
    const QString gift_guard_shown = tab->_gift_det.guard->text();
    CharacterStats st = h.ws->stats;
    st.gold = 7770;
    st.silk = 55;
    st.gift_silk = 9;
    h.ws->inventory["bag"] = js(R"({"0":{"itemId":"arena_coin","qty":12}})");

    // The NPC comes into view 40 m off: the walk turns to it, unseen.
    npc_at(40, 0);
    tab->update_balances(st);
    ASSERT_EQ(walks.size(), 2u);
    EXPECT_EQ(walks[1], (std::pair<double, double>{1040, 1000}));
    EXPECT_EQ(tab->_npc_proximity.state, shop_ui::Proximity::Walking);
    EXPECT_EQ(tab->_npc_proximity.distance, 40.0);
    EXPECT_EQ(tab->_gold, 7770);
    EXPECT_EQ(tab->_silk, 55);
    EXPECT_EQ(tab->_gift_silk, 9);
    EXPECT_EQ(tab->_arena_coins, 12);
    // Arrived: the walk ends and she stays for the purchase, unseen too.
    npc_at(20, 0);
    tab->update_balances(st);
    EXPECT_FALSE(tab->_npc_walking_active);
    EXPECT_TRUE(h.ws->steering_owner());
    EXPECT_EQ(tab->_npc_proximity.state, shop_ui::Proximity::Near);

    EXPECT_EQ(tab->display_writes(), writes);
    EXPECT_EQ(tab->lbl_gold_bal->text(), gold_shown);
    EXPECT_EQ(tab->_npc_det.guard->text(), guard_shown);
    EXPECT_EQ(tab->btn_go_npc->text(), go_shown);
    EXPECT_FALSE(tab->_npc_det.buy->isEnabled());
    EXPECT_EQ(tab->_gift_det.guard->text(), gift_guard_shown);

    stack.bring_into_sight();
    EXPECT_EQ(tab->display_writes(), writes + 1);
    EXPECT_EQ(tab->lbl_gold_bal->text(), QStringLiteral("💰 Gold: 7,770"));
    EXPECT_EQ(tab->lbl_job_gold_bal->text(), QStringLiteral("💰 Gold: 7,770"));
    EXPECT_EQ(tab->lbl_job_arena_bal->text(), QStringLiteral("🏅 Arena Coin: 12"));
    EXPECT_EQ(tab->lbl_silk_bal->text(), QStringLiteral("💎 Silk Bakiyesi: 55"));
    EXPECT_EQ(tab->lbl_gift_bal->text(), QStringLiteral("🎁 Gift Silk Bakiyesi: 9"));
    EXPECT_TRUE(tab->_npc_det.guard->text().startsWith(QStringLiteral("✅ NPC'nin yanındasınız")))
        << tab->_npc_det.guard->text().toStdString();
    EXPECT_TRUE(tab->_npc_det.buy->isEnabled());
    EXPECT_EQ(tab->btn_go_npc->text(), QStringLiteral("🚶 Seçili NPC'ye Git"));
    EXPECT_NE(tab->_gift_det.guard->text(), gift_guard_shown) << "the gift shop's NPC, 10 m off, in its panel";

    st.gold = 7771;
    tab->update_balances(st);
    EXPECT_EQ(tab->lbl_gold_bal->text(), QStringLiteral("💰 Gold: 7,771"));
    EXPECT_EQ(tab->display_writes(), writes + 2);
    // Hidden and shown again with nothing delivered between: nothing to write.
    stack.take_out_of_sight();
    stack.bring_into_sight();
    EXPECT_EQ(tab->display_writes(), writes + 2);
}

TEST_F(ShopTabTest, BalancesAreShownGrouped) {
    CharacterStats st = h.ws->stats;
    st.gold = 1000000;
    st.silk = 0;
    st.gift_silk = 250;
    h.ws->inventory["bag"] = js(R"({"0":{"itemId":"arena_coin","qty":1200}})");
    tab->update_balances(st);
    EXPECT_EQ(tab->lbl_gold_bal->text(), QStringLiteral("💰 Gold: 1,000,000"));
    EXPECT_EQ(tab->lbl_job_gold_bal->text(), QStringLiteral("💰 Gold: 1,000,000"));
    EXPECT_EQ(tab->lbl_job_arena_bal->text(), QStringLiteral("🏅 Arena Coin: 1,200"));
    EXPECT_EQ(tab->lbl_silk_bal->text(), QStringLiteral("💎 Silk Bakiyesi: 0"));
    EXPECT_EQ(tab->lbl_gift_bal->text(), QStringLiteral("🎁 Gift Silk Bakiyesi: 250"));
}

// The notices, buttons, balances and the chosen item after their events
// follow each language; the walk's distance is in the user's units.
TEST_F(ShopTabTest, ItsLiveTextsFollowEachLanguage) {
    select_card(0);
    h.ws->stats.gift_silk = 250;
    const struct {
        double dist;
        bool walking;
        const char* guard_en;
        const char* buy_en;
    } cases[] = {
        {5.0, false, "✅", nullptr},
        {40.0, false, "(Distance: 40 m). Use the '🚶 Go to Selected NPC' button above.", "🔒 Get Close to the NPC"},
        {40.0, true, "(40 m)...", "🚶 Walking to NPC..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dist);
        apply_language(tab.get(), QStringLiteral("tr"));
        npc_at(c.dist, 0);
        tab->_npc_walking_active = c.walking;
        tab->_npc_walk_claim.release();
        if (c.walking) tab->_npc_walk_claim = h.ws->claim_steering(SteeringKind::ShopWalk);
        tab->_npc_walking_label = QStringLiteral("Herbalist Yangyun");
        tab->_npc_walk_progress.start(h.clock, c.dist);
        tab->update_balances(h.ws->stats);
        EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("en")}),
                  QStringList());
        apply_language(tab.get(), QStringLiteral("en"));
        EXPECT_TRUE(tab->_npc_det.guard->text().contains(QString::fromUtf8(c.guard_en)))
            << tab->_npc_det.guard->text().toStdString();
        if (c.buy_en) {
            EXPECT_EQ(tab->_npc_det.buy->text(), QString::fromUtf8(c.buy_en));
        }
        EXPECT_EQ(tab->lbl_gift_bal->text(), QStringLiteral("🎁 Gift Silk Balance: 250"));
        // A refresh while English shows is written in English.
        tab->update_balances(h.ws->stats);
        EXPECT_EQ(tab->lbl_silk_bal->text(), QStringLiteral("💎 Silk Balance: 40").replace(QStringLiteral("40"),
                                                                                           text::grouped(h.ws->stats.silk)));
    }
    apply_language(tab.get(), QStringLiteral("tr"));
}

// The game's usual category names and our gift suffix read in the user's
// language; the data's item names stay as given.
TEST_F(ShopTabTest, CategoryChipsAndGiftSuffixesFollowTheLanguage) {
    tab->_shop_data = js(R"js({"npcs": {"npc_merchant_wang": {"name": "Herbalist Yangyun", "shop": {"tabs": [
        {"name": "Potions", "items": [{"itemId": "hp_g", "name": "HP Small (Hediye)", "price": 100}]},
        {"name": "Supplies", "items": [{"itemId": "ret", "name": "Return Scroll", "price": 300}]}]}}},
        "prices": {}})js").as_object();
    tab->_load_active_npc_catalog();
    select_card(0);
    const struct {
        const char* lang;
        const char* all;
        const char* potions;
        const char* supplies;
        const char* name;
    } cases[] = {
        {"es", "Todos", "Pociones", "Suministros", "HP Small (Regalo)"},
        {"en", "All", "Potions", "Supplies", "HP Small (Gift)"},
        {"tr", "Tümü", "İksirler", "Malzemeler", "HP Small (Hediye)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        apply_language(tab.get(), QString::fromLatin1(c.lang));
        EXPECT_EQ(tab->_npc_cat_buttons.at(QStringLiteral("all"))->text(), QString::fromUtf8(c.all));
        EXPECT_EQ(tab->_npc_cat_buttons.at(QStringLiteral("potions"))->text(), QString::fromUtf8(c.potions));
        EXPECT_EQ(tab->_npc_cat_buttons.at(QStringLiteral("supplies"))->text(), QString::fromUtf8(c.supplies));
        EXPECT_EQ(tab->_npc_det.name->text(), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("en")}),
              QStringList());
    apply_language(tab.get(), QStringLiteral("tr"));
}

TEST_F(ShopTabTest, EveryTextIsTranslated) {
    const QStringList allowed = {"💎 Silk Item Mall", "🎁 Gift Silk Shop (Jangan)", "⚖️ Job Shop (Jangan)",
                                 "💰 Gold: 0", "🏅 Arena Coin: 0", "0 Silk", "0 Gift Silk", "0 Gold",
                                 "🏯 Jangan", "🏜️ Donwhang", "🕌 Hotan", "🏛️ Samarkand", "🏰 Constantinople"};
    const QStringList missing = test::untranslated_sources(tab.get(), allowed);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// Sheets the tab sets after the theme engine recorded their widgets (the
// proximity notice, a chosen card) follow the light look, and go back with
// the dark one.
TEST_F(ShopTabTest, SheetsSetInCodeFollowTheLook) {
    apply_app_theme(nullptr, tab.get(), QStringLiteral("light"));
    npc_at(5, 0);
    select_card(1);
    tab->update_balances(h.ws->stats);
    const QString near_bg = QStringLiteral("#0B1F16"), chosen_bg = QStringLiteral("#17253B");
    EXPECT_FALSE(tab->_npc_det.guard->styleSheet().contains(near_bg)) << tab->_npc_det.guard->styleSheet().toStdString();
    EXPECT_FALSE(tab->npc_cards->cards()[1]->styleSheet().contains(chosen_bg));
    apply_app_theme(nullptr, tab.get(), QStringLiteral("dark"));
    EXPECT_TRUE(tab->_npc_det.guard->styleSheet().contains(near_bg));
    EXPECT_TRUE(tab->npc_cards->cards()[1]->styleSheet().contains(chosen_bg));
}

// A quantity the box cannot take (a minus, past its 10,000, twenty digits
// pasted, a separator) is refused in the detail's result line: nothing is
// asked or bought, and the box keeps what was typed.
TEST_F(ShopTabTest, AQuantityTheBoxCannotTakeIsRefusedWithALineAndNothingBought) {
    npc_at(5, 0);
    set_gold(1000);
    select_card(0);
    QSpinBox* qty = tab->_npc_det.qty;
    qty->setLocale(QLocale(QStringLiteral("en_US")));
    const struct {
        const char* text;
        bool paste;
    } cases[] = {{"-3", false}, {"10001", false}, {"12345678901234567890", true}, {"1.000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        take_value(qty, 2);
        QTest::keyClick(qty, Qt::Key_A, Qt::ControlModifier);
        const QString text = QString::fromLatin1(c.text);
        type_or_paste(qty, text, c.paste);
        QTest::mouseClick(tab->_npc_det.buy, Qt::LeftButton);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(warned.isEmpty());
        EXPECT_TRUE(sent_of("shop.buy").empty());
        EXPECT_EQ(qty->cleanText(), text);
        EXPECT_FALSE(tab->_npc_det.result->isHidden());
        EXPECT_EQ(tab->_npc_det.result->text(),
                  QStringLiteral("'%1' kabul edilmedi: 1 ile 10,000 arasında bir sayı girin.").arg(text));
    }
}
