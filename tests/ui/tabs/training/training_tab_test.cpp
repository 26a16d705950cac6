// The training tab over the window's training area, offscreen: its fresh
// state, the spot presets, the centre from the character's position, the
// live labels and their count rule, the record applied through it, typed
// centres that reach the model only once committed, and its texts.

#include "ui/tabs/training/training_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <boost/json.hpp>
#include <limits>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/theme/theme_colors.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/window_translator.h"
#include "ui/tabs/training/training_counts.h"
#include "ui/tabs/training/training_presets.h"
#include "ui/training_area.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

// Builds one entity for the counting tests. The doubles are narrowed to float, so 10.01 is stored
// as the nearest float, still beyond 10, and infinity stays infinity. is_alive keeps its default,
// so a test that needs it false sets it afterwards.
Entity monster(qint64 id, double x, double z, qint64 hp = 100, const char* type = "monster") {
    Entity e;
    e.entity_id = id;
    e.entity_type = QString::fromLatin1(type);
    e.hp = hp;
    e.position.x = float(x);
    e.position.z = float(z);
    return e;
}

// Wires a tab to a real TrainingArea and a client that is never started, and records what comes
// out of them: map pushes, log lines, save requests and settings_changed signals. The tests drive
// either the widgets or the area and then compare the other side with these records.
class TrainingTabTest : public ::testing::Test {
protected:
    TrainingTabTest() {
        // Set before the tab is built, because the expected label texts below are the Turkish
        // ones.
        set_language_code("tr");
        _set_current_theme(false);  // another test may have left the light look
        area.set_map_push([this](double x, double z, double r) { pushes.emplace_back(x, z, r); });
        TrainingTab::Hooks h;
        // Logs the Turkish source of the line, so the log checks do not depend on the language in
        // use.
        h._append_log = [this](const SourceText& l) { log << l.turkish(); };
        tab = std::make_unique<TrainingTab>(&ws, area, std::move(h));
        // The first callback receives lines about values that cannot be read, the second is called
        // when the tab wants its record saved. Counting the calls lets a test tell a person's
        // edit, which asks for a save, from a move by the engine or a loaded record, which does
        // not.
        tab->attach_settings("training", [this](const QString& l) { log << l; }, [this] { ++saves; });
        // Attached last, so the spy counts only signals sent after the set-up.
        changed = std::make_unique<QSignalSpy>(tab.get(), &TrainingTab::settings_changed);
    }
    // Writes the position straight into the client's stats, where _action_set_current_pos picks it
    // up. It does not refresh the live labels; those change through update_stats and
    // update_entities.
    void place(double x, double z) {
        ws.stats.position.x = float(x);
        ws.stats.position.z = float(z);
    }

    // Declaration order matters: members are destroyed in reverse, so the spy and the tab go
    // before the area and the client they refer to, and before the lists their callbacks write
    // into.
    VavUvoWsClient ws;
    TrainingArea area;
    // Each entry is one map push as (centre x, centre z, radius), in the order they came.
    std::vector<std::tuple<double, double, double>> pushes;
    QStringList log;
    int saves = 0;
    std::unique_ptr<TrainingTab> tab;
    std::unique_ptr<QSignalSpy> changed;
};

}  // namespace

TEST_F(TrainingTabTest, AFreshTabShowsEveryDefault) {
    EXPECT_EQ(tab->cmb_presets->currentIndex(), 0);
    EXPECT_EQ(tab->cmb_presets->count(), 10);
    EXPECT_EQ(tab->cmb_presets->itemText(0), "🎯 Manuel / Özel Koordinat");
    EXPECT_DOUBLE_EQ(tab->spn_x->value(), 9651.0);
    EXPECT_DOUBLE_EQ(tab->spn_z->value(), 1445.0);
    EXPECT_EQ(tab->spn_x->decimals(), 1);
    EXPECT_DOUBLE_EQ(tab->spn_x->minimum(), -50000.0);
    EXPECT_DOUBLE_EQ(tab->spn_z->maximum(), 50000.0);
    EXPECT_EQ(tab->spn_range->value(), 45);
    EXPECT_EQ(tab->spn_range->minimum(), 10);
    EXPECT_EQ(tab->spn_range->maximum(), 500);
    EXPECT_EQ(tab->spn_range->suffix(), " m");
    EXPECT_EQ(tab->btn_cur_pos->text(), "📍 Mevcut Konumu Kasma Merkezi Yap");
    EXPECT_EQ(tab->lbl_live_pos->text(), "Karakter Konumu: (Bekleniyor...)");
    EXPECT_EQ(tab->lbl_dist_center->text(), "Merkeze Mesafe: 0.0 m");
    EXPECT_EQ(tab->lbl_mobs_in_range->text(), "Menzildeki Canavar: 0 adet");
    EXPECT_TRUE(tab->lbl_dist_center->styleSheet().contains("#38BDF8"));
    // Green with a count of 0 holds only until the first table with entities arrives; after that a
    // count of 0 is grey.
    EXPECT_TRUE(tab->lbl_mobs_in_range->styleSheet().contains("#4ADE80"));
    for (QCheckBox* c : {tab->chk_stay_in_area, tab->chk_return_to_center, tab->chk_walk_back, tab->chk_avoid_obstacles,
                         tab->chk_prefer_near})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    // Keyboard tracking is off on the three boxes.
    for (QAbstractSpinBox* s : {static_cast<QAbstractSpinBox*>(tab->spn_x), static_cast<QAbstractSpinBox*>(tab->spn_z),
                                static_cast<QAbstractSpinBox*>(tab->spn_range)})
        EXPECT_FALSE(s->keyboardTracking());
    // Widgets carry their names.
    for (const char* n : {"cmb_presets", "spn_x", "spn_z", "spn_range", "btn_cur_pos", "lbl_live_pos",
                          "lbl_dist_center", "lbl_mobs_in_range", "chk_stay_in_area", "chk_return_to_center",
                          "chk_walk_back", "chk_avoid_obstacles", "chk_prefer_near"})
        EXPECT_NE(tab->findChild<QWidget*>(n), nullptr) << n;
    // Boost.JSON objects keep insertion order, so the first key checks the order in which the
    // record is written, not just its content.
    const bj::object rec = tab->get_settings().as_object();
    EXPECT_EQ(rec.size(), 8u);
    EXPECT_EQ(rec.begin()->key(), "center_x");
}

// The push callback and both spies are in place before the tab exists, so anything the constructor
// set off would be counted. The null client and empty hooks also show that a tab can be built
// without either.
TEST(TrainingTabBuild, ConstructionRunsNothingConnected) {
    TrainingArea area;
    int pushes = 0;
    area.set_map_push([&](double, double, double) { ++pushes; });
    QSignalSpy synced(&area, &TrainingArea::synced);
    QSignalSpy edited(&area, &TrainingArea::edited);
    TrainingTab tab(nullptr, area, {});
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(synced.count(), 0);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(tab.lbl_live_pos->text(), "Karakter Konumu: (Bekleniyor...)");
}

TEST_F(TrainingTabTest, EachPresetMovesTheAreaAndChoosingTheShownEntryDoesNothing) {
    // Starts at 1 because entry 0 is the manual one and moves nothing.
    for (int i = 1; i < int(TRAINING_SPOT_PRESETS.size()); ++i) {
        const TrainingSpot& spot = TRAINING_SPOT_PRESETS[std::size_t(i)].spot;
        pushes.clear();
        tab->cmb_presets->setCurrentIndex(i);
        EXPECT_DOUBLE_EQ(area.spn_x(), spot.x) << i;
        EXPECT_DOUBLE_EQ(area.spn_z(), spot.z) << i;
        EXPECT_EQ(area.spn_range(), spot.radius) << i;
        EXPECT_DOUBLE_EQ(tab->spn_x->value(), spot.x) << i;
        EXPECT_EQ(tab->spn_range->value(), spot.radius) << i;
        ASSERT_FALSE(pushes.empty()) << i;
        // Only the last push is compared: x, z and radius may change one after another, and
        // earlier pushes can carry a mix of the old and the new spot.
        EXPECT_EQ(pushes.back(), std::make_tuple(spot.x, spot.z, double(spot.radius))) << i;
    }
    EXPECT_TRUE(log.isEmpty());
    // Hand edits, then the entry already shown: nothing.
    tab->spn_x->setValue(1.0);
    pushes.clear();
    // QComboBox sends no index change when the index stays the same, so the hand-edited 1.0
    // survives.
    tab->cmb_presets->setCurrentIndex(tab->cmb_presets->currentIndex());
    EXPECT_TRUE(pushes.empty());
    EXPECT_DOUBLE_EQ(area.spn_x(), 1.0);
    // The manual entry changes nothing; the spot again applies it.
    tab->cmb_presets->setCurrentIndex(0);
    EXPECT_TRUE(pushes.empty());
    EXPECT_DOUBLE_EQ(area.spn_x(), 1.0);
    // Index 9 was showing before the step to 0. Passing through the manual entry makes it a real
    // change again, which is how a person gets the spot back after editing by hand.
    tab->cmb_presets->setCurrentIndex(9);
    EXPECT_DOUBLE_EQ(area.spn_x(), -4500.0);
    // A preset that matches the area still ends with one push.
    tab->cmb_presets->setCurrentIndex(0);
    pushes.clear();
    tab->cmb_presets->setCurrentIndex(9);
    // The area already holds this spot's figures, so no box changes value; the one push comes from
    // choosing the preset itself.
    EXPECT_EQ(pushes.size(), 1u);
}

TEST_F(TrainingTabTest, TheCentreFromTheCharactersPosition) {
    tab->show();
    // A spot other than the manual one, so the test can see that a refused click leaves the entry
    // alone and an accepted one sets it back to 0.
    tab->cmb_presets->setCurrentIndex(3);
    pushes.clear();
    saves = 0;
    // Not reported yet: the warning, nothing moves.
    place(0.05, -0.08);
    // Both axes are within a tenth of zero (0.05 and 0.08), which counts as a position not
    // reported yet.
    tab->_action_set_current_pos();
    EXPECT_EQ(log.back(), "[!] Karakter koordinatları henüz alınamadı (Dünyaya giriş bekleniyor).");
    EXPECT_EQ(QToolTip::text(), "⚠️ Karakter konumu henüz sunucudan gelmedi!");
    EXPECT_EQ(tab->cmb_presets->currentIndex(), 3);
    EXPECT_DOUBLE_EQ(area.spn_x(), 8920.0);
    EXPECT_TRUE(pushes.empty());
    // One axis beyond a tenth is enough.
    place(0.2, 0.0);
    tab->_action_set_current_pos();
    EXPECT_DOUBLE_EQ(area.spn_x(), 0.2);
    EXPECT_DOUBLE_EQ(area.spn_z(), 0.0);
    EXPECT_EQ(tab->cmb_presets->currentIndex(), 0);
    // At the hunting ground: rounded to the tenth, radius kept, one push.
    tab->spn_range->setValue(45);
    pushes.clear();
    place(9651.04, 1445.06);
    tab->_action_set_current_pos();
    EXPECT_DOUBLE_EQ(tab->spn_x->value(), 9651.0);
    EXPECT_DOUBLE_EQ(tab->spn_z->value(), 1445.1);
    // Both axes change, from 0.2 to 9651.0 and from 0.0 to 1445.1, yet the move is pushed once, so
    // no push carries the new x with the old z.
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0], std::make_tuple(9651.0, 1445.1, 45.0));
    EXPECT_EQ(log.back(), "[+] Kasma Alanı Güncellendi: Merkez=(9651.0, 1445.1) | Yarıçap=45 m");
    EXPECT_EQ(QToolTip::text(), "📍 Kasma alanı ayarlandı:\nX: 9651.0\nZ: 1445.1\nYarıçap: 45 m");
    EXPECT_GT(saves, 0);  // a person's edit
}

TEST_F(TrainingTabTest, TheDistanceLabelIsBlueOnTheCircleAndRedBeyond) {
    CharacterStats st;
    // The fresh centre is (9651, 1445) with radius 45 and z is equal, so the offset in x is the
    // distance. 45 m is exactly on the circle and still counts as inside; 46 m does not.
    st.position.x = 9651.0f + 45.0f;
    st.position.z = 1445.0f;
    tab->update_stats(st);
    EXPECT_EQ(tab->lbl_live_pos->text(), "Karakter Konumu: (9696.0, 1445.0)");
    EXPECT_EQ(tab->lbl_dist_center->text(), "Merkeze Mesafe: 45.0 m");
    EXPECT_TRUE(tab->lbl_dist_center->styleSheet().contains("#38BDF8"));
    st.position.x = 9651.0f + 46.0f;
    tab->update_stats(st);
    EXPECT_EQ(tab->lbl_dist_center->text(), "Merkeze Mesafe: 46.0 m");
    EXPECT_TRUE(tab->lbl_dist_center->styleSheet().contains("#EF4444"));
    // The origin is shown as it is; a position that is not finite is not.
    st.position = Vector3{};
    // Unlike the button that sets the centre, the label does not treat the origin as a missing
    // position.
    tab->update_stats(st);
    EXPECT_EQ(tab->lbl_live_pos->text(), "Karakter Konumu: (0.0, 0.0)");
    st.position.x = std::numeric_limits<float>::quiet_NaN();
    // A NaN coordinate leaves the previous text standing instead of printing it.
    tab->update_stats(st);
    EXPECT_EQ(tab->lbl_live_pos->text(), "Karakter Konumu: (0.0, 0.0)");
}

// A monster counts when its type is monster, unique or mob, its hp is not 0 and its distance from
// the centre is at most the radius. An hp of -1 means not reported and counts; is_alive has no
// say.
TEST_F(TrainingTabTest, TheMonsterCountMeasuresFromTheCentre) {
    // With the centre at the origin and a radius of 10, an entity's x is its distance when z is 0.
    area.move_x(0.0);
    area.move_z(0.0);
    area.move_range(10);
    struct Case {
        const char* what;
        Entity e;
        int count;
    };
    Entity not_alive = monster(5, 1.0, 1.0);
    not_alive.is_alive = false;
    const Case cases[] = {
        {"on the circle", monster(1, 10.0, 0.0), 1},
        {"0.01 m beyond", monster(2, 10.01, 0.0), 0},
        {"hp never reported", monster(3, 1.0, 0.0, -1), 1},
        {"hp 0", monster(4, 1.0, 0.0, 0), 0},
        {"is_alive false with hp", not_alive, 1},
        {"unique", monster(6, 0.0, 0.0, 10, "unique"), 1},
        {"mob", monster(7, 0.0, 0.0, 10, "mob"), 1},
        {"npc", monster(8, 0.0, 0.0, 10, "npc"), 0},
        {"player", monster(9, 0.0, 0.0, 10, "player"), 0},
        {"pet", monster(10, 0.0, 0.0, 10, "pet"), 0},
        {"drop", monster(11, 0.0, 0.0, 10, "drop"), 0},
        {"no type", monster(12, 0.0, 0.0, 10, ""), 0},
        {"position not finite", monster(13, std::numeric_limits<double>::infinity(), 0.0), 0},
    };
    for (const Case& c : cases) {
        // A new table for each case, so the count can only be 0 or 1 and belongs to that entity
        // alone.
        EntityTable t;
        t.insert_or_assign(c.e);
        tab->update_entities(t);
        EXPECT_EQ(tab->lbl_mobs_in_range->text(),
                  QString("Menzildeki Canavar: %1 adet").arg(c.count)) << c.what;
        EXPECT_TRUE(tab->lbl_mobs_in_range->styleSheet().contains(c.count ? "#4ADE80" : "#94A3B8")) << c.what;
    }
    // Near the character but outside the area: not counted.
    place(100.0, 0.0);
    EntityTable t;
    // This one is 1 m from the character but 101 m from the centre; the next is 98 m from the
    // character but 2 m from the centre, and is the one counted.
    t.insert_or_assign(monster(20, 101.0, 0.0));
    t.insert_or_assign(monster(21, 2.0, 0.0));
    tab->update_entities(t);
    EXPECT_EQ(tab->lbl_mobs_in_range->text(), "Menzildeki Canavar: 1 adet");
    // An empty table: the text only, the colour stays.
    tab->update_entities(EntityTable{});
    EXPECT_EQ(tab->lbl_mobs_in_range->text(), "Menzildeki Canavar: 0 adet");
    EXPECT_TRUE(tab->lbl_mobs_in_range->styleSheet().contains("#4ADE80"));
}

TEST_F(TrainingTabTest, AnAppliedRecordPushesAsTheBoxesWouldAndLogsWhatItCannotRead) {
    // Here pushes is one for each box whose value really changes plus a closing one, while an
    // empty record gives none at all. lines is the number of values that could not be read.
    struct Case {
        const char* json;
        double x, z;
        int range;
        std::size_t pushes;
        int lines;
    };
    // For example, range 5 is held to the minimum 10: the box changes, so 2 pushes. Range 45.9 is
    // cut to 45 and 1445.04 rounds to 1445.0, so no box changes and only the closing push remains.
    // The text "9000" is read as a number, while "abc" and "nan" leave their boxes alone and log a
    // line each; range 60 beside them still applies.
    const Case cases[] = {
        {R"({})", 9651.0, 1445.0, 45, 0, 0},
        {R"({"range":5})", 9651.0, 1445.0, 10, 2, 0},
        {R"({"range":800})", 9651.0, 1445.0, 500, 2, 0},
        {R"({"range":45.9})", 9651.0, 1445.0, 45, 1, 0},
        {R"({"center_x":60000})", 50000.0, 1445.0, 45, 2, 0},
        {R"({"center_x":"9000"})", 9000.0, 1445.0, 45, 2, 0},
        {R"({"center_z":1445.04})", 9651.0, 1445.0, 45, 1, 0},
        {R"({"center_x":9651.0,"center_z":1445.0,"range":45,"prefer_near":true})", 9651.0, 1445.0, 45, 1, 0},
        {R"({"center_x":"abc","center_z":"nan","range":60})", 9651.0, 1445.0, 60, 2, 2},
    };
    for (const Case& c : cases) {
        // A new area and tab for each case, so every push is counted from the default figures
        // rather than from the previous case.
        TrainingArea a;
        std::size_t n = 0;
        a.set_map_push([&](double, double, double) { ++n; });
        QStringList lines;
        TrainingTab t(nullptr, a, {});
        int saved = 0;
        t.attach_settings("training", [&](const QString& l) { lines << l; }, [&] { ++saved; });
        QSignalSpy spy(&t, &TrainingTab::settings_changed);
        t.apply_settings(bj::parse(c.json));
        EXPECT_DOUBLE_EQ(t.spn_x->value(), c.x) << c.json;
        EXPECT_DOUBLE_EQ(t.spn_z->value(), c.z) << c.json;
        EXPECT_EQ(t.spn_range->value(), c.range) << c.json;
        EXPECT_EQ(n, c.pushes) << c.json;
        // settings_changed goes out as often as the area is pushed, closing push included.
        EXPECT_EQ(std::size_t(spy.count()), c.pushes) << c.json;
        EXPECT_EQ(lines.size(), c.lines) << c.json;
        // Loading a record must not ask for a save, or each start would write back what it had
        // just read.
        EXPECT_EQ(saved, 0) << c.json;
    }
    // Rules, and the preset entry left showing.
    tab->cmb_presets->setCurrentIndex(2);
    tab->apply_settings(bj::parse(R"({"stay_in_area":0,"walk_back":"x","extra":[1]})"));
    EXPECT_FALSE(tab->chk_stay_in_area->isChecked());
    EXPECT_TRUE(tab->chk_walk_back->isChecked());
    EXPECT_EQ(tab->cmb_presets->currentIndex(), 2);
    // A key the tab does not know is kept and handed back by get_settings.
    EXPECT_TRUE(tab->get_settings().as_object().contains("extra"));
}

TEST_F(TrainingTabTest, ATypedCentreReachesTheModelOnlyWhenCommitted) {
    tab->show();
    // Focus and key handling need a window that is really up, so the test stops here if it is not.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    tab->spn_x->setFocus();
    // Selects the old text so that the typed digits replace it instead of being inserted into it.
    tab->spn_x->selectAll();
    pushes.clear();
    saves = 0;
    QTest::keyClicks(tab->spn_x, "8450");
    // Half-typed values (8, 84, 845) never reach the area the engine reads.
    EXPECT_DOUBLE_EQ(area.spn_x(), 9651.0);
    EXPECT_TRUE(pushes.empty());
    // With keyboard tracking off, the spin box holds back its value change until Return or a loss
    // of focus, so four typed digits end in one push and one save.
    QTest::keyClick(tab->spn_x, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(area.spn_x(), 8450.0);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0], std::make_tuple(8450.0, 1445.0, 45.0));
    EXPECT_EQ(saves, 1);
    // A focus change commits too.
    tab->spn_range->setFocus();
    tab->spn_range->selectAll();
    QTest::keyClicks(tab->spn_range, "120");
    // Typed but not committed: the box shows 120 while the area still has 45.
    EXPECT_EQ(area.spn_range(), 45);
    tab->spn_x->setFocus();
    tab->spn_range->clearFocus();
    EXPECT_EQ(area.spn_range(), 120);
}

TEST_F(TrainingTabTest, TheEnginesMovesShowOnTheTabWithoutASave) {
    // Moves the area through the TrainingInputs interface rather than through the tab's widgets.
    // Each of the two moves updates its box and sends settings_changed, but neither asks for a
    // save.
    TrainingInputs& in = area;
    in.set_spn_x(100.0);
    in.set_spn_range(60);
    EXPECT_DOUBLE_EQ(tab->spn_x->value(), 100.0);
    EXPECT_EQ(tab->spn_range->value(), 60);
    EXPECT_EQ(changed->count(), 2);
    EXPECT_EQ(saves, 0);
    // A person's check-box edit is saved and changes the model.
    tab->chk_prefer_near->click();
    EXPECT_FALSE(area.chk_prefer_near());
    EXPECT_EQ(saves, 1);
}

TEST_F(TrainingTabTest, LiveLabelsShowTextAndEveryTextIsTranslated) {
    // Plain text keeps Qt from guessing the format and reading a label's text as markup.
    for (QLabel* l : {tab->lbl_live_pos, tab->lbl_dist_center, tab->lbl_mobs_in_range})
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
    // Every preset name has its entry too; the first is all place names in
    // English.
    EXPECT_EQ(test::untranslated_sources(tab.get(), {"Jangan - Mangyang Spot (Lv. 1-3)"}), QStringList{});
}

// The live labels and the range suffix in the language, with their units:
// a switch there and back re-renders the last figures, never the first.
TEST_F(TrainingTabTest, TheLiveLabelsFollowTheLanguageWithTheirUnits) {
    apply_language(tab.get(), "en");
    CharacterStats st;
    // 45 m from the centre in x and none in z. The monster below stands on the centre, so the
    // count is 1.
    st.position.x = 9651.0f + 45.0f;
    st.position.z = 1445.0f;
    tab->update_stats(st);
    EntityTable ents;
    ents.insert_or_assign(monster(1, 9651.0, 1445.0));
    tab->update_entities(ents);
    // Starts in the language already set, goes through another translation and the Turkish source,
    // and comes back. The figures are given once, before the loop, so each step has to rebuild its
    // text from the stored 45.0 and 1.
    struct Step {
        const char* lang;
        const char* dist;
        const char* mobs;
        const char* suffix;
    } steps[] = {
        {"en", "Distance to Center: 45.0 m", "Monsters in Range: 1 pcs", " m"},
        {"es", "Distancia al Centro: 45.0 m", "Monstruos en Alcance: 1 uds.", " m"},
        {"tr", "Merkeze Mesafe: 45.0 m", "Menzildeki Canavar: 1 adet", " m"},
        {"en", "Distance to Center: 45.0 m", "Monsters in Range: 1 pcs", " m"},
    };
    for (const Step& s : steps) {
        apply_language(tab.get(), s.lang);
        EXPECT_EQ(tab->lbl_dist_center->text(), s.dist) << s.lang;
        EXPECT_EQ(tab->lbl_mobs_in_range->text(), s.mobs) << s.lang;
        EXPECT_EQ(tab->spn_range->suffix(), s.suffix) << s.lang;
        EXPECT_EQ(test::stale_texts(tab.get()), QStringList{}) << s.lang;
        EXPECT_EQ(untracked_texts(tab.get()), QStringList{}) << s.lang;
    }
    // The last step was English, and the position is still the one given before the first switch.
    EXPECT_EQ(tab->lbl_live_pos->text(), "Character Position: (9696.0, 1445.0)");
    // The language is shared by the whole process, so it is put back for the tests that follow.
    apply_language(nullptr, "tr");
}

TEST_F(TrainingTabTest, TheLiveColoursFollowTheLook) {
    CharacterStats st;
    // More than 10 km from the centre, so the label is red before the look changes.
    st.position.x = 20000.0f;
    tab->update_stats(st);
    ASSERT_TRUE(tab->lbl_dist_center->styleSheet().contains("#EF4444"));
    // The look is switched before the tab is told, because adapt_hex takes only a colour and
    // depends on the current look for the rest.
    _set_current_theme(true);
    tab->on_theme_changed(true);
    const QString red = adapt_hex(QStringLiteral("#EF4444"));
    EXPECT_TRUE(tab->lbl_dist_center->styleSheet().contains(red)) << tab->lbl_dist_center->styleSheet().toStdString();
    // No table has reached this label, so it is still in its first green, now in the light
    // version.
    EXPECT_TRUE(tab->lbl_mobs_in_range->styleSheet().contains(adapt_hex(QStringLiteral("#4ADE80"))));
    // A change while light is written in the light colours too.
    st.position.x = 9651.0f;
    st.position.z = 1445.0f;
    tab->update_stats(st);
    EXPECT_TRUE(tab->lbl_dist_center->styleSheet().contains(adapt_hex(QStringLiteral("#38BDF8"))));
    // The look is shared by the process too, so the dark one is restored.
    _set_current_theme(false);
}
