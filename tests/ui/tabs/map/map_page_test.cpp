// The map page offscreen: alone with recording hooks (each control calls
// its hook once with its arguments), the bar's look, the scene box, the
// training area edited from the map (the range pop-up driven like a
// person), the pick line; then inside the real window: row 7, the channel
// box filled by the channel list, the death log's focus, the translations.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <boost/json.hpp>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "ui/map/tactical_map_widget.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/translation_check.h"
#include "tests/ui/window_fixture.h"
#include "ui/settings_controller.h"
#include "ui/tabs/map/map_page.h"
#include "ui/tabs/training/training_tab.h"
#include "core/settings/settings_files.h"
#include "ui/training_area.h"
#include "ui/theme.h"
#include "ui/window_translator.h"
#include <QStyleOptionButton>

namespace orvex {
namespace {

struct Recorder {
    QStringList calls;
    MapPage::Hooks hooks() {
        MapPage::Hooks h;
        h._append_log = [this](const SourceText& l) { calls << "log " + l.turkish(); };
        h._action_navigate_to = [this](double x, double z) { calls << QString("navigate %1 %2").arg(x).arg(z); };
        h._on_waypoint_reached = [this](double x, double z) { calls << QString("waypoint %1 %2").arg(x).arg(z); };
        h._action_nav_stop = [this] { calls << "stop"; };
        h._action_return_town = [this] { calls << "town"; };
        h._action_change_channel = [this] { calls << "change channel"; };
        h._action_refresh_channels = [this] { calls << "refresh channels"; };
        return h;
    }
};

class MapPageAlone : public ::testing::Test {
protected:
    void SetUp() override {
        // The page alone writes in the current language: Turkish here.
        set_language_code(QStringLiteral("tr"));
        page = std::make_unique<MapPage>(&ws, area, rec.hooks());
        page->resize(900, 600);
    }
    void report_position(double x, double z) {
        ws.stats.position = {x, 0.0, z};
        page->radar_widget->update_stats(ws.stats);
    }
    VavUvoWsClient ws;
    TrainingArea area;
    Recorder rec;
    std::unique_ptr<MapPage> page;
};

TEST_F(MapPageAlone, TheBarsWidgetsInOrderWithTheirTextsTooltipsAndWidths) {
    auto* bar = page->nav_bar->layout();
    QStringList order;
    for (int i = 0; i < bar->count(); ++i) {
        QLayoutItem* it = bar->itemAt(i);
        if (auto* b = qobject_cast<QPushButton*>(it->widget())) order << b->text();
        else if (auto* l = qobject_cast<QLabel*>(it->widget())) order << l->text();
        else if (auto* c = qobject_cast<QComboBox*>(it->widget())) order << (c == page->cmb_map_scene ? "scene" : "channel");
        else if (it->spacerItem()) order << (it->spacerItem()->sizeHint().width() == 6 ? "gap" : "stretch");
    }
    EXPECT_EQ(order, (QStringList{"scene", "🎯 Odak", "gap", "🌐 Kanal:", "channel", "Kanala Geç", "⟳", "gap", "🎯 Eğitim Alanı",
                                  "📏 Eğitim Menzili (45 m) ▾", "stretch", "Dur", "🔄 Şehre Dön"}));
    struct Button {
        QPushButton* b;
        const char* tip;
    };
    for (const Button& c : {Button{page->btn_focus, "Harita kamerasını karakterinize odaklar"},
                            Button{page->btn_ch_switch, "Seçili kanala geçiş yap"},
                            Button{page->btn_ch_refresh, "Kanal listesini ve yoğunlukları yenile"},
                            Button{page->btn_set_train, "Karakterin mevcut konumunu eğitim alanı merkezi yap"},
                            Button{page->btn_train_range, "Eğitim alanı menzilini ayarlamak için tıklayın"},
                            Button{page->btn_stop, ""}, Button{page->btn_town, ""}}) {
        EXPECT_EQ(c.b->property("class").toString(), "action-btn") << c.b->text().toStdString();
        EXPECT_EQ(c.b->toolTip(), QString::fromUtf8(c.tip)) << c.b->text().toStdString();
    }
    EXPECT_EQ(page->cmb_map_scene->width(), 185);
    EXPECT_EQ(page->cmb_map_channel->width(), 185);
    EXPECT_EQ(page->btn_ch_refresh->width(), 28);
    EXPECT_EQ(page->cmb_map_scene->maxVisibleItems(), 18);
    EXPECT_EQ(page->cmb_map_scene->toolTip(), "Harita kamerasını seçilen sahneye / bölgeye odaklar");
    EXPECT_TRUE(page->btn_stop->styleSheet().contains("#881337"));
    EXPECT_TRUE(page->btn_town->styleSheet().isEmpty());
    EXPECT_EQ(page->cmb_map_channel->count(), 0);
    // The map fills the rest of the page.
    auto* lay = qobject_cast<QVBoxLayout*>(page->layout());
    ASSERT_NE(lay, nullptr);
    EXPECT_EQ(lay->itemAt(1)->widget(), page->radar_widget);
    EXPECT_EQ(lay->stretch(1), 1);
}

TEST_F(MapPageAlone, The25ScenesInOrderAndAChoiceFocusesTheCamera) {
    ASSERT_EQ(page->cmb_map_scene->count(), 25);
    EXPECT_EQ(page->cmb_map_scene->itemText(0), "🗺️ Jangan");
    EXPECT_EQ(page->cmb_map_scene->itemText(6), "🗺️ Taklamakan (Çöl)");
    EXPECT_EQ(page->cmb_map_scene->itemText(24), "🗺️ Garden of Gods");
    for (int i = 0; i < 25; ++i) {
        const QVariantList d = page->cmb_map_scene->itemData(i).toList();
        ASSERT_EQ(d.size(), 3);
        EXPECT_EQ(d[0].toString(), QString::fromUtf8(MAP_SCENES[std::size_t(i)].zone.data(), qsizetype(MAP_SCENES[std::size_t(i)].zone.size())));
        EXPECT_EQ(d[1].toDouble(), MAP_SCENES[std::size_t(i)].x);
    }
    report_position(9653.0, 1628.0);
    TacticalMapWidget* map = page->radar_widget;
    page->cmb_map_scene->activated(22);  // Constantinople
    EXPECT_EQ(map->zone_name, "europe");
    EXPECT_DOUBLE_EQ(map->view_center_x(), -15973.5);
    EXPECT_DOUBLE_EQ(map->view_center_z(), 3820.8);
    EXPECT_DOUBLE_EQ(map->zoom, 0.45);
    // The same scene again focuses it again.
    map->camera_offset_x = 0.0;
    page->cmb_map_scene->activated(22);
    EXPECT_DOUBLE_EQ(map->view_center_x(), -15973.5);
    // "Odak" brings the view back; an index without data does nothing.
    page->btn_focus->click();
    EXPECT_DOUBLE_EQ(map->view_center_x(), 9653.0);
    page->_on_map_scene_selected(99);
    EXPECT_DOUBLE_EQ(map->view_center_x(), 9653.0);
    EXPECT_TRUE(rec.calls.isEmpty());
}

TEST_F(MapPageAlone, EachControlAndMapCallbackCallsItsHookOnce) {
    page->btn_ch_switch->click();
    page->btn_ch_refresh->click();
    page->btn_stop->click();
    page->btn_town->click();
    page->radar_widget->on_click_move(9700.5, 1600.25);
    page->radar_widget->on_waypoint_reached(9701.0, 1601.0);
    EXPECT_EQ(rec.calls, (QStringList{"change channel", "refresh channels", "stop", "town", "navigate 9700.5 1600.25",
                                      "waypoint 9701 1601"}));
}

TEST_F(MapPageAlone, ThePickLineNamesTheEntityWithMinusOneWhileItsHpIsUnknown) {
    Entity e;
    e.entity_id = 51;
    e.name = QStringLiteral("Kurt\nLideri");
    e.entity_type = QStringLiteral("monster");
    ws.entities.insert_or_assign(e);
    page->radar_widget->on_select_target(51);
    page->radar_widget->on_select_target(52);  // gone: nothing
    EXPECT_EQ(rec.calls, (QStringList{"log [*] Hedef: Kurt Lideri (Tip: monster, HP: -1/-1)"}));
}

TEST_F(MapPageAlone, TheCentreWaitsForAPositionThenTakesItAndKeepsTheRadius) {
    // Before any report: the warning, nothing moves.
    page->btn_set_train->click();
    EXPECT_EQ(rec.calls, (QStringList{"log [!] Karakter koordinatları henüz alınamadı (Dünyaya giriş bekleniyor)."}));
    EXPECT_EQ(area.spn_x(), 9651.0);
    EXPECT_FALSE(page->radar_widget->training_center);
    rec.calls.clear();
    int edits = 0;
    QObject::connect(&area, &TrainingArea::edited, [&] { ++edits; });
    area.move_range(480);  // the tab allows up to 500; the centre keeps it
    report_position(10012.345, 1611.26);
    page->btn_set_train->click();
    EXPECT_DOUBLE_EQ(area.spn_x(), 10012.3);
    EXPECT_DOUBLE_EQ(area.spn_z(), 1611.3);
    EXPECT_EQ(area.spn_range(), 480);
    EXPECT_EQ(page->radar_widget->training_center, (GroundPoint{10012.345, 1611.26}));
    EXPECT_EQ(page->radar_widget->training_radius, 480.0);
    EXPECT_EQ(page->btn_train_range->text(), "📏 Eğitim Menzili (480 m) ▾");
    EXPECT_EQ(rec.calls, (QStringList{"log [+] Eğitim alanı mevcut konuma ayarlandı: (10012.3, 1611.3) Menzil: 480 m"}));
    EXPECT_GT(edits, 0);
}

TEST_F(MapPageAlone, TheRadiusFromTheMapKeepsTheMapsCentreAndFallsBackToTheCharacter) {
    report_position(9700.0, 1500.0);
    struct Case {
        double val;
        int want;
    };
    for (const Case& c : {Case{75.9, 75}, Case{5.0, 10}, Case{450.0, 450}, Case{999.0, 500}}) {
        page->_apply_train_range_from_map(c.val);
        EXPECT_EQ(area.spn_range(), c.want);
        EXPECT_EQ(page->btn_train_range->text(), render(MapPage::range_caption(c.want)));
        // No centre yet: the character's; the area's centre stays.
        EXPECT_EQ(page->radar_widget->training_center, (GroundPoint{9700.0, 1500.0}));
        EXPECT_EQ(page->radar_widget->training_radius, double(c.want));
        EXPECT_EQ(area.spn_x(), 9651.0);
    }
    page->radar_widget->set_training_area(1.0, 2.0, 50.0);
    page->_apply_train_range_from_map(30);
    EXPECT_EQ(page->radar_widget->training_center, (GroundPoint{1.0, 2.0}));
    EXPECT_TRUE(rec.calls.isEmpty());  // nothing logged
}

// Runs `act` on the pop-up once it is open, then lets the modal run end.
void with_popup(MapPage& page, const std::function<void(QMenu&)>& act) {
    page.run_menu = [act](QMenu& menu, const QPoint& at) {
        QTimer::singleShot(0, &menu, [&menu, act] {
            act(menu);
            if (menu.isVisible()) menu.close();
        });
        menu.exec(at);
    };
}

TEST_F(MapPageAlone, ThePopupQuickButtonsTypingApplyAndEscape) {
    page->show();
    QList<int> applied;
    QObject::connect(&area, &TrainingArea::area_changed, [&] { applied << area.spn_range(); });
    // Opened and closed untouched: nothing changes.
    with_popup(*page, [](QMenu& m) { QTest::keyClick(&m, Qt::Key_Escape); });
    page->btn_train_range->click();
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_EQ(area.spn_range(), 45);
    // A quick button applies its value and closes.
    with_popup(*page, [](QMenu& m) {
        for (auto* b : m.findChildren<QPushButton*>())
            if (b->text() == "30 m") b->click();
    });
    page->btn_train_range->click();
    EXPECT_EQ(area.spn_range(), 30);
    EXPECT_EQ(page->btn_train_range->text(), "📏 Eğitim Menzili (30 m) ▾");
    // Typing over the selected value applies the number once it is whole:
    // none of the prefixes on the way.
    applied.clear();
    with_popup(*page, [](QMenu& m) {
        auto* spin = m.findChild<QSpinBox*>("spn_map_range");
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->value(), 30);
        spin->selectAll();
        QTest::keyClicks(spin, "120");
        for (auto* b : m.findChildren<QPushButton*>())
            if (b->text() == "Uygula") b->click();
    });
    page->btn_train_range->click();
    EXPECT_FALSE(applied.contains(12)) << applied.size();
    EXPECT_EQ(area.spn_range(), 120);
    // The pop-up edits the one radius within the Training tab's bounds: a
    // radius of 450 opens as 450, "Uygula" keeps 450, and the box's ends
    // are the tab's.
    area.move_range(450);
    with_popup(*page, [](QMenu& m) {
        auto* spin = m.findChild<QSpinBox*>("spn_map_range");
        EXPECT_EQ(spin->value(), 450);
        EXPECT_EQ(spin->minimum(), settings::TrainingSettings::RANGE_MIN);
        EXPECT_EQ(spin->maximum(), settings::TrainingSettings::RANGE_MAX);
        for (auto* b : m.findChildren<QPushButton*>())
            if (b->text() == "Uygula") b->click();
    });
    page->btn_train_range->click();
    EXPECT_EQ(area.spn_range(), 450);
    EXPECT_EQ(page->radar_widget->training_radius, 450.0);
    EXPECT_EQ(page->btn_train_range->text(), "📏 Eğitim Menzili (450 m) ▾");
}

// Only Apply, Enter and a quick button apply: a whole range typed, then
// Escape or a click outside, keeps the range from before; Enter applies it;
// a range the box refuses keeps the pop-up open, grown to hold its line
// whole with the box and Apply at their full size.
TEST_F(MapPageAlone, ACancelKeepsTheRangeEnterAppliesItAndARefusalGrowsThePopup) {
    page->show();
    const auto typed = [](QMenu& m, const char* text) {
        auto* spin = m.findChild<QSpinBox*>("spn_map_range");
        EXPECT_NE(spin, nullptr);
        if (spin) {
            spin->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(spin, QString::fromLatin1(text));
        }
        return spin;
    };
    with_popup(*page, [&](QMenu& m) {
        if (QSpinBox* spin = typed(m, "75")) QTest::keyClick(spin, Qt::Key_Escape);
        EXPECT_FALSE(m.isVisible());
    });
    page->btn_train_range->click();
    EXPECT_EQ(area.spn_range(), 45) << "Escape";
    with_popup(*page, [&](QMenu& m) {
        typed(m, "75");
        m.close();  // as a click outside closes it
    });
    page->btn_train_range->click();
    EXPECT_EQ(area.spn_range(), 45) << "a click outside";
    EXPECT_EQ(page->btn_train_range->text(), "📏 Eğitim Menzili (45 m) ▾");
    with_popup(*page, [&](QMenu& m) {
        if (QSpinBox* spin = typed(m, "75")) QTest::keyClick(spin, Qt::Key_Return);
        EXPECT_FALSE(m.isVisible());
    });
    page->btn_train_range->click();
    EXPECT_EQ(area.spn_range(), 75) << "Enter";

    with_popup(*page, [&](QMenu& m) {
        QSpinBox* spin = typed(m, "999");
        ASSERT_NE(spin, nullptr);
        QTest::keyClick(spin, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(m.isVisible()) << "a refusal keeps the pop-up open";
        auto* line = m.findChild<QLabel*>("lbl_map_range_refused");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->text(), "'999' kabul edilmedi: 10 ile 500 arasında bir sayı girin.");
        EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "the line shows whole";
        QPushButton* apply = nullptr;
        for (auto* b : m.findChildren<QPushButton*>())
            if (b->text() == "Uygula") apply = b;
        ASSERT_NE(apply, nullptr);
        for (QWidget* w : {static_cast<QWidget*>(spin), static_cast<QWidget*>(apply)}) {
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->metaObject()->className();
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->metaObject()->className();
        }
        QTest::keyClick(spin, Qt::Key_Escape);
    });
    page->btn_train_range->click();
    EXPECT_EQ(area.spn_range(), 75) << "the refused range, then Escape";
}

// ---- In the window ------------------------------------------------------------------

TEST(MapPageInWindow, Row7BuildsThePageAndTheMapShowsTheHuntingAreaFromTheStart) {
    test::ScopedUserDir home;
    set_language_code(QStringLiteral("tr"));
    OrvexMainWindow w(test::fake_window_options());
    auto* page = dynamic_cast<MapPage*>(w.page_map);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(w.stacked_pages->widget(7), page);
    EXPECT_EQ(w.radar_widget, page->radar_widget);
    EXPECT_EQ(w.cmb_map_channel, page->cmb_map_channel);
    // The 45 m area at (9651, 1445) the engine hunts in, caption and circle.
    EXPECT_EQ(page->btn_train_range->text(), "📏 Eğitim Menzili (45 m) ▾");
    EXPECT_EQ(w.training_center(), (GroundPoint{9651.0, 1445.0}));
    EXPECT_EQ(page->radar_widget->training_radius, 45.0);
    // The channel list fills the map's box.
    boost::json::array channels;
    for (int i = 1; i <= 3; ++i) channels.push_back(boost::json::object{{"id", i}, {"name", "CH " + std::to_string(i)}});
    w._populate_channels(channels);
    EXPECT_EQ(page->cmb_map_channel->count(), 3);
    // The engine gets the walk control and the map as its route view.
    EXPECT_NE(w.bot_engine->main_win, nullptr);
    EXPECT_EQ(w.bot_engine->page_radar, static_cast<RadarInputs*>(page->radar_widget));
}

TEST(MapPageInWindow, TheDeathLogsFocusShowsTheMapAtThePlaceWithoutMovingTheCharacter) {
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    TacticalMapWidget* map = w.map_widget();
    ASSERT_NE(map, nullptr);
    const QString store_zone = NAV_MESH().current_zone();
    ASSERT_TRUE(w.settings_ctl->hooks().focus_map);
    w.settings_ctl->hooks().focus_map(188.25, 12.45);
    EXPECT_EQ(w.stacked_pages->currentWidget(), w.page_map);
    EXPECT_NEAR(map->view_center_x(), 188.25, 1e-9);
    EXPECT_NEAR(map->view_center_z(), 12.45, 1e-9);
    EXPECT_EQ(map->zone_name, NAV_MESH().zone_for_coords(188.25, 12.45));
    EXPECT_EQ(NAV_MESH().current_zone(), store_zone);
    EXPECT_EQ(w.ws->stats.position.x, 0.0);
    QAbstractButton* nav = nullptr;
    for (QAbstractButton* b : w.nav_group->buttons())
        if (b->objectName() == "nav_page_map") nav = b;
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->isChecked());
}

// The range caption follows the area after every kind of change: a profile
// loaded after start-up, the training tab's own box, the pop-up, the
// engine's move and the centre button (which keeps the radius).
TEST(MapPageInWindow, TheRangeCaptionFollowsEveryChangeOfTheArea) {
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    auto* page = dynamic_cast<MapPage*>(w.page_map);
    auto* tab = dynamic_cast<TrainingTab*>(w.page_training);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(tab, nullptr);
    test::write_all(settings::char_profile_path("Ayla"), R"({"training": {"range": 120}})");
    w.ws->stats.position = {9700.0, 0.0, 1500.0};
    struct Step {
        const char* what;
        std::function<void()> act;
        qint64 want;
    };
    const std::vector<Step> steps = {
        {"profile load", [&] { w._load_character_profile("Ayla"); }, 120},
        {"training tab", [&] { tab->spn_range->setValue(80); }, 80},
        {"pop-up", [&] {
             with_popup(*page, [](QMenu& m) {
                 for (auto* b : m.findChildren<QPushButton*>())
                     if (kept_source(b).turkish() == "150 m") b->click();
             });
             page->btn_train_range->click();
         }, 150},
        {"engine", [&] { w.training_area->set_spn_range(200); }, 200},
        {"centre", [&] { page->btn_set_train->click(); }, 200},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(w.training_area->spn_range(), s.want) << s.what;
        EXPECT_EQ(kept_source(page->btn_train_range).turkish(), MapPage::range_caption(s.want).turkish()) << s.what;
        EXPECT_EQ(page->btn_train_range->text(), render(MapPage::range_caption(s.want))) << s.what;
        EXPECT_EQ(tab->spn_range->value(), s.want) << s.what;
    }
    EXPECT_EQ(page->radar_widget->training_center, (GroundPoint{9700.0, 1500.0}));
}

// A radius picked while another language is shown is captioned in it, and
// a later language pass keeps the new radius.
TEST(MapPageInWindow, TheRangeCaptionFollowsTheRadiusInTheLanguageShown) {
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    auto* page = dynamic_cast<MapPage*>(w.page_map);
    ASSERT_NE(page, nullptr);
    apply_language(&w, QStringLiteral("en"));
    EXPECT_EQ(page->btn_train_range->text(), "📏 Training Range (45 m) ▾");
    page->_apply_train_range_from_map(30.0);
    EXPECT_EQ(page->btn_train_range->text(), "📏 Training Range (30 m) ▾");
    apply_language(&w, QStringLiteral("es"));
    EXPECT_EQ(page->btn_train_range->text(), render(MapPage::range_caption(30), QStringLiteral("es")));
    apply_language(&w, QStringLiteral("tr"));
    EXPECT_EQ(page->btn_train_range->text(), "📏 Eğitim Menzili (30 m) ▾");
}

// Every caption of the bar fits its button in every language, the widest
// radius included, in the window as it opens and at its smallest: a bar
// too narrow for one line goes on over a second, in the same order.
TEST(MapPageInWindow, TheBarsCaptionsFitTheirButtonsInEveryLanguage) {
    // The program's sheet (both themes pad the bar's buttons alike).
    const QString sheet_before = qApp->styleSheet();
    qApp->setStyleSheet(application_sheet(false));
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    auto* page = dynamic_cast<MapPage*>(w.page_map);
    ASSERT_NE(page, nullptr);
    w.stacked_pages->setCurrentWidget(page);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QSize opened = w.size();
    for (const QSize size : {opened, w.minimumSize()}) {
        w.resize(size);
        for (const qint64 radius : {45, 400}) {
            page->_apply_train_range_from_map(double(radius));
            for (const char* lang : {"tr", "en", "ar", "vi", "es"}) {
                apply_language(&w, QString::fromLatin1(lang));
                QApplication::processEvents();
                const QString where = QString::fromLatin1(lang) + QStringLiteral(" %1 %2x%3")
                                                                      .arg(radius)
                                                                      .arg(size.width())
                                                                      .arg(size.height());
                for (QPushButton* b : page->nav_bar->findChildren<QPushButton*>()) {
                    QStyleOptionButton opt;
                    opt.initFrom(b);
                    opt.text = b->text();
                    const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
                    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), contents.width())
                        << where.toStdString() << " " << b->text().toStdString();
                    // Inside the bar, and the bar above the map.
                    EXPECT_TRUE(page->nav_bar->rect().contains(b->geometry())) << where.toStdString();
                }
                EXPECT_LE(page->nav_bar->geometry().bottom(), page->radar_widget->geometry().top())
                    << where.toStdString();
            }
        }
    }
    apply_language(&w, QStringLiteral("tr"));
    qApp->setStyleSheet(sheet_before);
}

// The bar, the pop-up built on a click and the caption after a radius
// follow the language: in English at once, then after a switch there and
// back every kept text shows its render and nothing was written past the
// setter. Place names stay as written; a Turkish description is translated.
TEST(MapPageInWindow, TheBarAndThePopupFollowTheLanguageAfterEvents) {
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    auto* page = dynamic_cast<MapPage*>(w.page_map);
    ASSERT_NE(page, nullptr);
    apply_language(&w, QStringLiteral("en"));
    EXPECT_EQ(page->btn_ch_switch->text(), "Switch");
    EXPECT_EQ(page->cmb_map_scene->itemText(0), "🗺️ Jangan");
    EXPECT_EQ(page->cmb_map_scene->itemText(6), "🗺️ Taklamakan (Desert)");
    QStringList popup_texts;
    QString popup_suffix;
    page->run_menu = [&](QMenu& menu, const QPoint&) {
        for (auto* l : menu.findChildren<QLabel*>()) popup_texts << l->text();
        for (auto* b : menu.findChildren<QPushButton*>()) popup_texts << b->text();
        if (auto* spin = menu.findChild<QSpinBox*>("spn_map_range")) popup_suffix = spin->suffix();
        EXPECT_EQ(untracked_texts(&menu), QStringList{});
    };
    page->btn_train_range->click();
    EXPECT_EQ(popup_texts, (QStringList{"📏 Training Area Range (Metres)", "Apply", "30 m", "50 m", "75 m", "100 m",
                                        "150 m"}));
    EXPECT_EQ(popup_suffix, " m");
    page->_apply_train_range_from_map(120.0);
    for (const char* lang : {"es", "ar", "en"}) {
        apply_language(&w, QString::fromLatin1(lang));
        EXPECT_EQ(test::stale_texts(page), QStringList{}) << lang;
        EXPECT_EQ(untracked_texts(page), QStringList{}) << lang;
    }
    EXPECT_EQ(page->btn_train_range->text(), "📏 Training Range (120 m) ▾");
    EXPECT_EQ(test::untranslated_sources(page), QStringList{});
    apply_language(&w, QStringLiteral("tr"));
    EXPECT_EQ(page->btn_ch_switch->text(), "Kanala Geç");
    EXPECT_EQ(page->cmb_map_scene->itemText(6), "🗺️ Taklamakan (Çöl)");
}

TEST(MapPageInWindow, EveryTextOfThePageHasItsTranslations) {
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    EXPECT_EQ(test::untranslated_sources(w.page_map), QStringList{});
    // The pop-up's texts and the log lines with changing parts.
    for (const char* line : {"📏 Eğitim Alanı Menzili (Metre)", "Uygula", "📏 Eğitim Menzili ({1}) ▾",
                             "[*] Güvenli rota oluşturuldu (12 adım) -> Hedef: (1.0, 2.0)",
                             "[+] Bufflar tamamlandı! 'Hotan' noktasından (1.0, 2.0) hedefine yürünülüyor (3 adım)...",
                             "[!] Işınlanma gerçekleşmedi; bekleyen yürüyüş bırakıldı.",
                             "[-] Karakter hareketi durduruldu.",
                             "[*] Şehre dönüş başlatılıyor (return.start)..."}) {
        const QString src = QString::fromUtf8(line);
        for (const char* lang : {"en", "ar", "vi", "es"})
            EXPECT_NE(orvex::tr(src, QString::fromLatin1(lang)), src) << line << " " << lang;
    }
}

}  // namespace
}  // namespace orvex
