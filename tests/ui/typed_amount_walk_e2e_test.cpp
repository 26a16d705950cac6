// A number is in force only once it is typed whole, on every page of
// ORVEX: the real window with every real page, Ayla in the demo world as
// ./scripts/run starts it, every number box of every page, sub-page and
// tab walked (tests/typed_walk.h) with texts its first keys fit but which
// it cannot take. Each stays shown, nothing a save writes moves (with the
// caret in the box, after Tab, in the account file), its line shows as a
// tip, and the box's action sends nothing and shows the line; after every
// page hidden and shown again, the window minimised and restored, hidden
// to the tray and shown, and a switch to Arabic and back, each box still
// shows what was typed and its action still refuses. Then a whole number
// and Enter is in force and saved or sent. Beside it: the automatic sale
// sells at the price in force while the caret holds a refused one in its
// box, and a close with the caret there keeps the price from before for
// the next start; the advert's dialog, the map's range pop-up and the
// bag's quantity dialogs refuse the same way. A cancel of the pop-up or the
// advert keeps what was in force, a preset or a reset shows the number it
// set over a refused text, a preview follows the text as it is typed, and
// the browse filter's prices and Follow's Start ask the one place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <boost/json/serialize.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "tests/typed_walk.h"
#include "tests/ui/page_walk.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "ui/settings_controller.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/tabs/chat/chat_tab.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/follow/follow_tab.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/map/map_page.h"
#include "ui/tabs/party/party_register_dialog.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/tabs/shop/shop_tab.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/tabs/taxi/taxi_tab.h"
#include "ui/tabs/training/training_tab.h"
#include "ui/widgets/inventory/quantity_dialogs.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {
namespace {

using namespace orvex::test;
namespace bj = boost::json;

// Shows the page, sub-page and tab that hold `w`.
void bring_to_sight(QWidget* w) {
    bring_forward(w);
    drain();
}

// Answers every message box as Enter does (No to a question), keeping
// its text: where an action's line shows.
class MessageBoxes {
public:
    MessageBoxes() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == answered_) return;
            answered_ = box;
            texts << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer_.start();
    }
    QStringList texts;

private:
    QTimer timer_;
    QPointer<QMessageBox> answered_;
};

class TypedAmountWalk : public AcceleratedWorldTest {
protected:
    // The demo data set read in as the program reads its pack.
    TypedAmountWalk() : AcceleratedWorldTest(4.0, true, 1.7e9, true) {}

    void open_window() {
        build_real_pages_window();
        w->resize(1280, 800);
        w->_apply_language_mode(QStringLiteral("en"), false);
        drain();
        QApplication::setActiveWindow(&*w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*w));
    }
    // Ayla in the world, every page built and what the pages fill in from
    // the world come (two seconds alike), the account file written.
    void enter_and_settle() {
        ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
        ASSERT_TRUE(settle([&] { return w->ws->stats.vitals_known; }));
        visit_pages(*w, [](const QString&) {}, true);
        ASSERT_TRUE(settle([&] {
            const QString was = saved_state();
            wait_until([] { return false; }, 2000);
            return saved_state() == was;
        }, 30000));
        timers.advance(60000);
        w->_save_account();
        drain();
    }
    QString saved_state() const {
        return QString::fromStdString(bj::serialize(w->settings_ctl->registry().collect_all()));
    }
    QString account() const { return home.file(QStringLiteral("data/account_config.json")); }
    int frames(const char* type) const { return int(sim_->frames(QLatin1String(type)).size()); }

    template <class T>
    T* page() const {
        T* p = w->findChild<T*>();
        EXPECT_TRUE(p);
        return p;
    }
    // What each box's page does with it, as a person presses it.
    void add_actions(TypedWalk& walk) {
        auto* commerce = page<CommerceTab>();
        const auto sell = [this, commerce] {
            commerce->tbl_mk_bag->setCurrentCell(0, 0);
            QTest::mouseClick(commerce->btn_mk_sell, Qt::LeftButton);
        };
        const auto sold = [this] { return frames("market.sell"); };
        walk.actions[commerce->spn_sell_qty] = {sell, sold, true, QStringLiteral("sell")};
        walk.actions[commerce->spn_sell_price] = {sell, sold, true, QStringLiteral("sell")};
        const auto add = [commerce] {
            commerce->tbl_stall_bag->setCurrentCell(0, 0);
            QTest::mouseClick(commerce->btn_stall_add, Qt::LeftButton);
        };
        const auto added = [commerce] {
            int n = 0;
            for (const commerce::StallItem& e : commerce->_stall_items) n += int(e.qty + e.price);
            return n;
        };
        walk.actions[commerce->spn_stall_qty] = {add, added, true, QStringLiteral("stall")};
        walk.actions[commerce->spn_stall_price] = {add, added, true, QStringLiteral("stall")};
        walk.actions[commerce->spn_tr_qty] = {[commerce] {
                                                  commerce->tbl_tr_bag->setCurrentCell(0, 0);
                                                  QTest::mouseClick(commerce->btn_tr_offer, Qt::LeftButton);
                                              },
                                              [this] { return frames("trade.offerItem"); }, false};
        walk.actions[commerce->spn_tr_gold] = {[commerce] { QTest::mouseClick(commerce->btn_tr_gold, Qt::LeftButton); },
                                               [this] { return frames("trade.setGold"); }, false};

        auto* inv = page<InventoryTab>();
        walk.actions[inv->spn_st_gold] = {[inv] { QTest::mouseClick(inv->btn_st_deposit, Qt::LeftButton); },
                                          [this] { return frames("exch.open") + frames("storage.depositGold"); }, false};

        auto* alchemy = page<AlchemyTab>();
        const auto runs = [alchemy](const char* mode) { return alchemy->loop().mode == QLatin1String(mode) ? 1 : 0; };
        const auto enhance = [alchemy] { QTest::mouseClick(alchemy->btn_start_alc, Qt::LeftButton); };
        for (QSpinBox* s : {alchemy->spn_target_plus, alchemy->spn_delay_ms, alchemy->spn_powder_min_plus})
            walk.actions[s] = {enhance, [runs] { return runs("enhance"); }, false};
        walk.actions[alchemy->spn_stone_max] = {[alchemy] { QTest::mouseClick(alchemy->btn_start_stone, Qt::LeftButton); },
                                                [runs] { return runs("stone"); }, false};

        auto* taxi = page<TaxiTab>();
        for (QSpinBox* s : std::initializer_list<QSpinBox*>{taxi->spn_hourly_price, taxi->spn_min_payment, taxi->spn_grace_min,
                                                            taxi->spn_warn_min, taxi->spn_ad_interval})
            walk.actions[s] = {[taxi] { QTest::mouseClick(taxi->btn_toggle_taxi, Qt::LeftButton); },
                               [taxi] { return taxi->_taxi_active() ? 1 : 0; }, false};

        auto* job = page<JobTab>();
        walk.actions[job->spn_trade_qty] = {[job] { QTest::mouseClick(job->btn_auto_caravan, Qt::LeftButton); },
                                            [job] { return job->caravan().running() ? 1 : 0; }, false};

        auto* follow = page<FollowTab>();
        walk.actions[follow->spn_dist] = {[follow] { QTest::mouseClick(follow->btn_start_follow, Qt::LeftButton); },
                                          [follow] { return follow->chk_enable_follow->isChecked() ? 1 : 0; }, false};

        auto* skills = page<SkillsTab>();
        auto routes = std::make_shared<int>(0);
        QObject::connect(skills->lu.txt_lure_script, &QPlainTextEdit::textChanged, [routes] { ++*routes; });
        walk.actions[skills->lu.spin_lure_range] = {
            [skills] { QTest::mouseClick(skills->lu.btn_lure_auto_route, Qt::LeftButton); }, [routes] { return *routes; }};
    }
    // The walk with this window's state, actions and places of lines.
    void prepare(TypedWalk& walk) {
        walk.state = [this] { return saved_state(); };
        walk.elsewhere = [this] { return boxes.texts.join(u'\n') + u'\n' + kept_console_text(*w); };
        add_actions(walk);
    }

    MessageBoxes boxes;
};

TEST_F(TypedAmountWalk, EveryBoxKeepsWhatItCannotTakeAndItsNumberInForceThroughEveryShow) {
    ASSERT_TRUE(start_sim(sim::SimWorld::demo(), on_this_clock(run_script_sim_config(home.path()))));
    open_window();
    enter_and_settle();
    const QByteArray stored = read_all(account());
    ASSERT_FALSE(stored.isEmpty());

    TypedWalk walk;
    prepare(walk);
    visit_pages(*w, [&](const QString& where) {
        const QWidget* p = w->stacked_pages->currentWidget();
        walk.over_boxes(&*w, where.isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : where);
    }, true);
    EXPECT_GE(walk.kept.size(), 60) << walk.skipped.join(u'\n').toStdString();
    for (const QAbstractSpinBox* b : walk.actions.keys())
        EXPECT_TRUE(walk.kept.contains(const_cast<QAbstractSpinBox*>(b))) << box_path(b).toStdString() << " not walked";
    timers.advance(60000);
    drain();
    EXPECT_TRUE(read_all(account()) == stored) << "the account file changed";

    walk.leave_refused([](QAbstractSpinBox* b) { bring_to_sight(b); });
    EXPECT_TRUE(read_all(account()) == stored) << "the account file changed";
    // Every page hidden and shown again, the window minimised and
    // restored, hidden to the tray and shown, the language switched and
    // back: each box shows what was typed, its number in force as before.
    visit_pages(*w, [](const QString&) {}, true);
    walk.still_kept(QStringLiteral("every page shown again"));
    w->showMinimized();
    drain();
    w->showNormal();
    drain();
    walk.still_kept(QStringLiteral("minimised and restored"));
    w->hide();
    drain();
    w->show();
    drain();
    walk.still_kept(QStringLiteral("from the tray"));
    w->_apply_language_mode(QStringLiteral("ar"), false);
    drain();
    walk.still_kept(QStringLiteral("in Arabic"));
    w->_apply_language_mode(QStringLiteral("en"), false);
    drain();
    walk.still_kept(QStringLiteral("in English again"));
    walk.actions_refuse_again(QStringLiteral("after the shows and the switch"), [](QAbstractSpinBox* b) { bring_to_sight(b); });
    timers.advance(60000);
    drain();
    EXPECT_TRUE(read_all(account()) == stored) << "the account file changed";

    // A whole number and Enter: in force, and saved or used. Neither: the
    // shown list's filters, and what acts only at a counter or in a trade
    // (walked in their own pages' tests): the storage's gold, the trade's
    // quantity and gold, the shops' quantities.
    auto* commerce = page<CommerceTab>();
    QSet<const QAbstractSpinBox*> neither{commerce->spn_mk_min_plus, commerce->spn_tr_qty, commerce->spn_tr_gold,
                                          page<InventoryTab>()->spn_st_gold};
    for (const char* bound : {"spn_mk_min_price", "spn_mk_max_price"})
        neither.insert(commerce->findChild<QAbstractSpinBox*>(QLatin1String(bound)));
    for (QAbstractSpinBox* b : w->page_shop->findChildren<QAbstractSpinBox*>())
        neither.insert(b);
    const QList<QAbstractSpinBox*> unused = walk.take_whole([](QAbstractSpinBox* b) { bring_to_sight(b); });
    EXPECT_TRUE(walk.failures.isEmpty()) << walk.failures.size() << " failures in " << walk.typed << " texts:\n"
                                         << walk.failures.join(u'\n').toStdString();
    for (const QAbstractSpinBox* b : unused)
        EXPECT_TRUE(neither.contains(b)) << walk.kept.value(const_cast<QAbstractSpinBox*>(b)).where.toStdString()
                                         << ": a whole number was neither saved nor used";
}

// The automatic sale reads the price in force while the caret holds a
// text the box cannot take, the account file keeps it, and a close with
// the caret there keeps it for the next start, the follow distance left
// with a refused text beside it.
TEST_F(TypedAmountWalk, TheAutomaticSaleAndACloseKeepThePriceFromBeforeTheTyping) {
    ASSERT_TRUE(start_sim(sim::SimWorld::demo(), on_this_clock(run_script_sim_config(home.path()))));
    open_window();
    enter_and_settle();
    auto* commerce = page<CommerceTab>();
    auto* follow = page<FollowTab>();
    const int price = commerce->spn_mk_auto_price->value();
    const QString distance = number_in_force(follow->spn_dist);
    bring_to_sight(follow->spn_dist);
    type_into(follow->spn_dist, QStringLiteral("25"));
    QTest::keyClick(follow->spn_dist, Qt::Key_Tab);
    bring_to_sight(commerce->spn_mk_auto_price);
    type_into(commerce->spn_mk_auto_price, QStringLiteral("1.000"));
    ASSERT_TRUE(commerce->spn_mk_auto_price->hasFocus());
    // The caret in the box: what a save writes is the price from before.
    timers.advance(60000);
    drain();
    EXPECT_EQ(stored_ayla_section(account(), "commerce").at("market_auto_price"), price);
    // The rule (the first bag row's name) set while the caret stays in the
    // price: the sale goes at the price in force.
    ASSERT_GT(commerce->tbl_mk_bag->rowCount(), 0);
    const QString rule = commerce->tbl_mk_bag->item(0, 1)->text();
    commerce->txt_mk_auto_item->setText(rule);
    commerce->chk_market_auto_relist->setChecked(true);
    const bool sold = settle([&] { return frames("market.sell") >= 1; }, 20000);
    EXPECT_TRUE(sold);
    if (sold) {
        EXPECT_EQ(sim_->frames(QStringLiteral("market.sell"))[0].message.at("d").at("price"), price);
    }
    EXPECT_TRUE(commerce->spn_mk_auto_price->hasFocus());
    EXPECT_EQ(shown_text(commerce->spn_mk_auto_price), QStringLiteral("1.000"));
    timers.advance(60000);
    drain();
    EXPECT_EQ(stored_ayla_section(account(), "commerce").at("market_auto_price"), price);
    EXPECT_EQ(stored_ayla_section(account(), "commerce").at("market_auto_item"), bj::value(rule.toStdString()));

    // Closed as Ctrl+Q closes it (the bot stopped), the caret in the box.
    ASSERT_TRUE(commerce->spn_mk_auto_price->hasFocus());
    w->quit_asked();
    drain();
    w.reset();
    EXPECT_EQ(stored_ayla_section(account(), "commerce").at("market_auto_price"), price);
    open_window();
    ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
    commerce = page<CommerceTab>();
    follow = page<FollowTab>();
    EXPECT_EQ(commerce->spn_mk_auto_price->value(), price);
    EXPECT_EQ(shown_text(commerce->spn_mk_auto_price), QString::number(price));
    EXPECT_EQ(number_in_force(follow->spn_dist), distance);
    EXPECT_EQ(commerce->txt_mk_auto_item->text(), rule);
}

// The advert's dialog and the map's range pop-up: a level or a range the
// box cannot take keeps the dialog (the pop-up) open with its line, sends
// and saves nothing, also after the dialog is shown again and the language
// switched; whole numbers are published and applied.
TEST_F(TypedAmountWalk, TheAdvertAndTheMapRangeRefuseWhatTheirBoxesCannotTake) {
    ASSERT_TRUE(start_sim(sim::SimWorld::demo(), on_this_clock(run_script_sim_config(home.path()))));
    open_window();
    enter_and_settle();
    const auto adverts = [this] {
        std::vector<bj::value> out;
        for (const bj::value& d : sent("party.match"))
            if (d.at("op") == "register") out.push_back(d);
        return out;
    };
    auto* party = page<PartyTab>();
    bring_to_sight(party->btn_match_register);
    TypedWalk walk;
    prepare(walk);
    QString levels;
    QTimer::singleShot(0, &*w, [&] {
        auto* d = qobject_cast<PartyMatchRegisterDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QApplication::setActiveWindow(d);
        drain();
        QPushButton* ok = d->buttons->button(QDialogButtonBox::Ok);
        for (QSpinBox* s : {d->spn_min, d->spn_max})
            walk.actions[s] = {[ok] { QTest::mouseClick(ok, Qt::LeftButton); },
                               [d] { return d->isVisible() ? 0 : 1; }, false};
        walk.over_boxes(d, QStringLiteral("advert"));
        walk.leave_refused([](QAbstractSpinBox*) {});
        d->hide();
        d->show();
        QApplication::setActiveWindow(d);
        drain();
        walk.still_kept(QStringLiteral("shown again"));
        w->_apply_language_mode(QStringLiteral("ar"), false);
        drain();
        walk.still_kept(QStringLiteral("in Arabic"));
        w->_apply_language_mode(QStringLiteral("en"), false);
        drain();
        walk.actions_refuse_again(QStringLiteral("after the shows"), [](QAbstractSpinBox*) {});
        EXPECT_TRUE(adverts().empty());
        levels = whole_text(d->spn_min) + u'-' + whole_text(d->spn_max);
        // Enter in each box: the second publishes both.
        walk.take_whole([](QAbstractSpinBox*) {});
    });
    QTest::mouseClick(party->btn_match_register, Qt::LeftButton);
    drain();
    EXPECT_EQ(walk.kept.size(), 2);
    ASSERT_TRUE(settle([&] { return adverts().size() == 1; }));
    EXPECT_EQ(QStringLiteral("%1-%2").arg(adverts()[0].at("minLevel").to_number<int>()).arg(adverts()[0].at("maxLevel").to_number<int>()),
              levels);

    // The range pop-up: the range it cannot take stays, Apply keeps the
    // pop-up open with the line and saves nothing.
    auto* map = page<MapPage>();
    bring_to_sight(map->btn_train_range);
    QString applied;
    map->run_menu = [&](QMenu& menu, const QPoint& at) {
        menu.popup(at);
        drain();
        auto* box = menu.findChild<QSpinBox*>(QStringLiteral("spn_map_range"));
        QPushButton* apply = nullptr;
        for (QPushButton* b : menu.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Apply")) apply = b;
        ASSERT_TRUE(box && apply);
        const QString saved = saved_state();
        for (const auto& [text, paste] : refused_texts(box)) {
            SCOPED_TRACE(text.toStdString());
            type_into(box, text, paste);
            QTest::mouseClick(apply, Qt::LeftButton);
            drain();
            EXPECT_TRUE(menu.isVisible());
            EXPECT_TRUE(shown_texts({&menu}).contains(refusal_line(box, text)));
            EXPECT_EQ(shown_text(box), text);
            EXPECT_EQ(saved_state(), saved);
        }
        applied = whole_text(box);
        type_into(box, applied);
        QTest::mouseClick(apply, Qt::LeftButton);
        drain();
        EXPECT_FALSE(menu.isVisible());
    };
    QTest::mouseClick(map->btn_train_range, Qt::LeftButton);
    drain();
    ASSERT_FALSE(applied.isEmpty());
    EXPECT_EQ(number_in_force(page<TrainingTab>()->spn_range), applied);
    EXPECT_TRUE(walk.failures.isEmpty()) << walk.failures.join(u'\n').toStdString();
}

// Only what applies applies: a whole range typed in the map's pop-up, then
// Escape or a click outside, and a whole level typed in the advert, then
// Escape, keep what was in force, and nothing is saved or published. A
// button that sets a number (the chat's interval presets, the revive
// page's waits, the mall's reset to one at a plan) shows the number it set
// over a refused text of that same number.
TEST_F(TypedAmountWalk, ACancelKeepsWhatWasInForceAndAButtonShowsTheNumberItSet) {
    ASSERT_TRUE(start_sim(sim::SimWorld::demo(), on_this_clock(run_script_sim_config(home.path()))));
    open_window();
    enter_and_settle();
    const QString saved = saved_state();

    auto* map = page<MapPage>();
    auto* training = page<TrainingTab>();
    const QString range = number_in_force(training->spn_range);
    bring_to_sight(map->btn_train_range);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "a click outside");
        bool closed = false;
        map->run_menu = [&](QMenu& menu, const QPoint& at) {
            menu.popup(at);
            drain();
            auto* box = menu.findChild<QSpinBox*>(QStringLiteral("spn_map_range"));
            ASSERT_TRUE(box);
            type_into(box, whole_text(box));
            if (escape) QTest::keyClick(box, Qt::Key_Escape);
            else menu.close();
            drain();
            closed = !menu.isVisible();
        };
        QTest::mouseClick(map->btn_train_range, Qt::LeftButton);
        drain();
        EXPECT_TRUE(closed);
        EXPECT_EQ(number_in_force(training->spn_range), range) << "the cancel applied the range typed";
    }

    auto* party = page<PartyTab>();
    bring_to_sight(party->btn_match_register);
    QString level, kept;
    bool advert_closed = false;
    QTimer::singleShot(0, &*w, [&] {
        auto* d = qobject_cast<PartyMatchRegisterDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QApplication::setActiveWindow(d);
        drain();
        level = number_in_force(d->spn_min);
        type_into(d->spn_min, whole_text(d->spn_min));
        QTest::keyClick(d->spn_min, Qt::Key_Escape);
        drain();
        advert_closed = !d->isVisible();
        kept = number_in_force(d->spn_min);
        if (d->isVisible()) d->reject();
    });
    QTest::mouseClick(party->btn_match_register, Qt::LeftButton);
    drain();
    EXPECT_TRUE(advert_closed);
    EXPECT_EQ(kept, level) << "the cancel put the level typed in force";
    for (const bj::value& d : sent("party.match")) EXPECT_NE(d.at("op"), "register") << "an advert went out";
    timers.advance(60000);
    drain();
    EXPECT_EQ(saved_state(), saved) << "a cancel changed what a save writes";

    // Each button over a refused text of its own number.
    struct Button {
        QString name;
        QAbstractButton* button;
        QSpinBox* box;
        int value;
    };
    std::vector<Button> buttons;
    auto* chat = page<ChatTab>();
    for (const int minutes : {10, 15, 30, 60})
        buttons.push_back({QStringLiteral("chat %1").arg(minutes),
                           chat->findChild<QPushButton*>(QStringLiteral("btn_preset_%1").arg(minutes)),
                           chat->spn_auto_interval, minutes});
    auto* protection = page<ProtectionTab>();
    const int waits[] = {60, 300, 600};
    for (int i = 0; i < 3; ++i)
        buttons.push_back({QStringLiteral("revive %1").arg(waits[i]), protection->ui.btn_wait_presets[i],
                           protection->ui.spn_revive_wait_sec, waits[i]});
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name.toStdString());
        ASSERT_TRUE(b.button && b.box);
        bring_to_sight(b.button);
        QTest::mouseClick(b.button, Qt::LeftButton);
        ASSERT_EQ(b.box->value(), b.value);
        const auto [text, paste] = refused_texts(b.box).front();
        type_into(b.box, text, paste);
        QTest::keyClick(b.box, Qt::Key_Tab);
        drain();
        QToolTip::hideText();
        ASSERT_EQ(shown_text(b.box), text);
        QTest::mouseClick(b.button, Qt::LeftButton);
        drain();
        EXPECT_EQ(shown_text(b.box), QString::number(b.value)) << "the box kept the refused text";
        EXPECT_EQ(b.box->value(), b.value);
    }

    // The mall's quantity goes back to one at a plan (bought one at a time).
    auto* shop = page<ShopTab>();
    const shop::ShopEntry* item = nullptr;
    const shop::ShopEntry* plan = nullptr;
    for (const shop::ShopEntry& e : shop->_mall_entries)
        (e.kind == QLatin1String("premium") ? plan : item) = &e;
    ASSERT_TRUE(item && plan);
    shop->_select_mall_entry(*item);
    QSpinBox* qty = shop->_mall_det.qty;
    take_value(qty, 1);
    bring_to_sight(qty);
    const auto [text, paste] = refused_texts(qty).front();
    type_into(qty, text, paste);
    QTest::keyClick(qty, Qt::Key_Tab);
    drain();
    QToolTip::hideText();
    ASSERT_EQ(shown_text(qty), text);
    shop->_select_mall_entry(*plan);
    drain();
    EXPECT_EQ(shown_text(qty), QStringLiteral("1")) << "the mall's box kept the refused text at a plan";
}

// A preview beside a box follows its text as it is typed, before Enter or
// Tab end the typing: the figures of a whole number (the same as once it is
// in force), the refusal while the text cannot be taken. Follow's Start
// over a refused distance starts nothing and says why. The browse filter's
// prices are number boxes: a price they cannot take leaves the bound in
// force with its line under the filters, an emptied box is no bound.
TEST_F(TypedAmountWalk, APreviewFollowsTheTypingAndTheFilterAndFollowAskTheOnePlace) {
    ASSERT_TRUE(start_sim(sim::SimWorld::demo(), on_this_clock(run_script_sim_config(home.path()))));
    open_window();
    enter_and_settle();

    auto* commerce = page<CommerceTab>();
    auto* shop = page<ShopTab>();
    const shop::ShopEntry* item = nullptr;
    for (const shop::ShopEntry& e : shop->_mall_entries)
        if (e.kind != QLatin1String("premium")) item = &e;
    ASSERT_TRUE(item);
    shop->_select_mall_entry(*item);
    struct Preview {
        const char* name;
        QSpinBox* box;
        QString whole;  // typed: figures other than the ones before
        QWidget* page;
        std::function<QString()> figures;
        // What stands in the figures' place while the text cannot be taken
        // (besides the line shown anywhere on the page).
        QString refused;
    };
    const Preview previews[] = {
        {"market net gain", commerce->spn_sell_price, QStringLiteral("200000"), commerce,
         [commerce] { return commerce->lbl_sell_net->isVisible() ? commerce->lbl_sell_net->text() : QString(); }, {}},
        {"mall total", shop->_mall_det.qty, QStringLiteral("3"), shop, [shop] { return shop->_mall_det.total->text(); }, QStringLiteral("—")},
    };
    for (const Preview& p : previews) {
        SCOPED_TRACE(p.name);
        bring_to_sight(p.box);
        const QString number = number_in_force(p.box);
        const QString was = p.figures();
        const QString& whole = p.whole;
        type_into(p.box, whole);
        drain();
        const QString typed = p.figures();
        EXPECT_NE(typed, was) << "the preview showed the number from before: " << typed.toStdString();
        EXPECT_EQ(number_in_force(p.box), number);
        QTest::keyClick(p.box, Qt::Key_Tab);
        drain();
        QToolTip::hideText();
        EXPECT_EQ(number_in_force(p.box), whole);
        EXPECT_EQ(p.figures(), typed) << "while typed it showed another number";

        const auto [text, paste] = refused_texts(p.box).front();
        type_into(p.box, text, paste);
        drain();
        if (p.refused.isEmpty())
            EXPECT_TRUE(shown_texts({p.page}).contains(refusal_line(p.box, text)))
                << "no refusal beside '" << text.toStdString() << "' while it is typed";
        else
            EXPECT_EQ(p.figures(), p.refused) << "figures beside '" << text.toStdString() << "'";
        type_into(p.box, number);
        QTest::keyClick(p.box, Qt::Key_Tab);
        drain();
        QToolTip::hideText();
    }

    auto* follow = page<FollowTab>();
    bring_to_sight(follow->spn_dist);
    const QString distance = number_in_force(follow->spn_dist);
    type_into(follow->spn_dist, QStringLiteral("25"));
    QTest::mouseClick(follow->btn_start_follow, Qt::LeftButton);
    drain();
    QToolTip::hideText();
    EXPECT_FALSE(follow->chk_enable_follow->isChecked()) << "Start began at the distance from before";
    EXPECT_EQ(number_in_force(follow->spn_dist), distance);
    EXPECT_TRUE(shown_texts({follow}).contains(refusal_line(follow->spn_dist, QStringLiteral("25"))))
        << "no line on the page";

    auto* min_price = commerce->findChild<QSpinBox*>(QStringLiteral("spn_mk_min_price"));
    auto* max_price = commerce->findChild<QSpinBox*>(QStringLiteral("spn_mk_max_price"));
    ASSERT_TRUE(min_price && max_price) << "the browse filter's prices are not number boxes";
    for (QSpinBox* box : {min_price, max_price}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const auto bound = [&] {
            const commerce::MarketFilter f = commerce->market_filter();
            return box == min_price ? f.min_price : f.max_price;
        };
        bring_to_sight(box);
        EXPECT_EQ(bound(), std::nullopt);
        EXPECT_EQ(shown_text(box), QString()) << "no bound shows empty";
        for (const char* typed : {"-3", "abc", "1.5"}) {
            const QString text = QString::fromLatin1(typed);
            type_into(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
            drain();
            QToolTip::hideText();
            EXPECT_EQ(shown_text(box), text);
            EXPECT_EQ(bound(), std::nullopt) << text.toStdString() << " changed the bound";
            EXPECT_TRUE(shown_texts({commerce}).contains(refusal_line(box, text))) << "no line under the filters";
        }
        type_into(box, QStringLiteral("2000"));
        QTest::keyClick(box, Qt::Key_Return);
        drain();
        EXPECT_EQ(bound(), 2000);
        EXPECT_FALSE(shown_texts({commerce}).contains(refusal_line(box, QStringLiteral("1.5"))));
        // Emptied: no bound again.
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Return);
        drain();
        EXPECT_EQ(bound(), std::nullopt);
        EXPECT_EQ(shown_text(box), QString());
    }
}

}  // namespace
}  // namespace orvex
