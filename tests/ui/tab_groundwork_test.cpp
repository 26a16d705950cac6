// The groundwork every tab plugs into, through the real window: a small page
// built from the client and the window's hooks, implementing its settings
// section and two page contracts. Its stored record applies at world entry,
// an edit is saved once a second later (a fake clock), a pending save runs
// on close, an unreadable value keeps the previous one with its line, and
// keys the page does not read survive every save.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <optional>

#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "core/settings/section_page.h"
#include "core/settings/settings_files.h"
#include "tests/fake_save_timers.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/page_contracts.h"
#include "ui/tab_hooks.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// The training section's page, as small as a tab can be.
class GroundworkPage : public QWidget, public settings::SectionPage, public StatsView, public EntitiesView {
    Q_OBJECT
public:
    GroundworkPage(VavUvoWsClient* client, TabHooks hooks, QWidget* parent)
        : QWidget(parent), client_(client), hooks_(std::move(hooks)) {
        auto* lay = new QVBoxLayout(this);
        spn_range = new QSpinBox(this);
        spn_range->setRange(10, 500);
        spn_range->setValue(45);
        chk_stay = new QCheckBox(this);
        lay->addWidget(spn_range);
        lay->addWidget(chk_stay);
        connect(spn_range, &QSpinBox::valueChanged, this, [this] { settings_changed(); });
        connect(chk_stay, &QCheckBox::toggled, this, [this] { settings_changed(); });
    }
    QSpinBox* spn_range;
    QCheckBox* chk_stay;
    int stats_seen = 0;
    int entities_seen = 0;

    // The engine moves the area: not the user's edit.
    void set_spn_range(int r) {
        QuietWrites quiet(*this);
        spn_range->setValue(r);
    }
    void update_stats(const CharacterStats& st) override {
        ++stats_seen;
        if (hooks_.active_name) last_name = hooks_.active_name();
        (void)st;
    }
    void update_entities(const EntityTable&) override { ++entities_seen; }
    QString last_name;
    VavUvoWsClient* client() const { return client_; }

protected:
    void read_settings(settings::SectionReader& r) override {
        int range = spn_range->value();
        if (r.read("range", range)) spn_range->setValue(range);
        bool stay = chk_stay->isChecked();
        if (r.read("stay_in_area", stay)) chk_stay->setChecked(stay);
    }
    void write_settings(settings::SectionWriter& w) const override {
        w.put("range", spn_range->value());
        w.put("stay_in_area", chk_stay->isChecked());
    }
    void apply_defaults() override {
        spn_range->setValue(45);
        chk_stay->setChecked(false);
    }

private:
    VavUvoWsClient* client_;
    TabHooks hooks_;
};


class TabGroundwork : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen());
        // The character's stored section, with a key no tab reads yet.
        write_all(home.file("data/account_config.json"),
                  R"({"profiles": {"Ayla": {"training": {"range": 120, "zone_note": "kuzey", "stay_in_area": true}}}})");
        MainWindowOptions o = fake_window_options();
        o.page_factories["page_training"] = [](OrvexMainWindow& w) -> QWidget* {
            return new GroundworkPage(w.ws.get(), w.tab_hooks(), &w);
        };
        o.edit_save_timer = timers.factory();
        // The loot section keeps no page here (its stored record passes through).
        o.page_factories["page_loot"] = {};
        w.emplace(std::move(o));
        w->api = std::make_shared<net::VavUvoApiClient>(sim.endpoints());
        w->select_dialog_factory = [](OrvexMainWindow&, const bj::array& chars) {
            return CharSelectOutcome{false, chars, std::nullopt};
        };
        page = dynamic_cast<GroundworkPage*>(w->page_training);
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        if (w) w->close();
    }
    void enter_ayla() {
        ASSERT_NO_THROW(w->api->login("demo", "demo"));
        w->_enter_character_world(bj::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}});
        ASSERT_TRUE(wait_until(
            [&] {
                drain();
                return w->ws->state.load() == BotState::IDLE && w->session_workers_running() == 0;
            },
            10000));
    }
    // The training section as the account file and the profile file hold it.
    bj::object stored_section() const {
        const bj::object rec = read_json_object(home.file("data/account_config.json"));
        const bj::value* p = rec.if_contains("profiles");
        const bj::value* a = p && p->is_object() ? p->get_object().if_contains("Ayla") : nullptr;
        const bj::value* t = a && a->is_object() ? a->get_object().if_contains("training") : nullptr;
        return t && t->is_object() ? t->get_object() : bj::object{};
    }
    bj::object profile_file_section() const {
        const bj::object rec = read_json_object(settings::char_profile_path("Ayla"));
        const bj::value* t = rec.if_contains("training");
        return t && t->is_object() ? t->get_object() : bj::object{};
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }

    ScopedUserDir home;
    sim::GameSimulator sim;
    orvex::test::FakeSaveTimers timers;  // outlives the window, which owns the timer
    std::optional<OrvexMainWindow> w;
    GroundworkPage* page = nullptr;
};

}  // namespace

TEST_F(TabGroundwork, TheStoredRecordAppliesAtWorldEntryAndAnEditIsSavedOnceASecondLater) {
    // Plugged once and bound: the two contracts reach the page.
    EXPECT_TRUE(w->edit_save());
    EXPECT_EQ(page->spn_range->value(), 45);  // the start-up load holds no training section
    enter_ayla();
    EXPECT_EQ(page->spn_range->value(), 120);
    EXPECT_TRUE(page->chk_stay->isChecked());
    EXPECT_FALSE(w->edit_save()->pending());  // applying is no edit
    drain();
    w->ws->on_stats_update(w->ws->stats);
    w->ws->on_entities_update(w->ws->entities);
    drain();
    EXPECT_GE(page->stats_seen, 1);
    EXPECT_GE(page->entities_seen, 1);
    EXPECT_EQ(page->last_name, "Ayla");  // the hooks reach the window
    EXPECT_EQ(page->client(), w->ws.get());

    // Two edits half a second apart: one save, a second after the last.
    page->spn_range->setValue(200);
    timers.advance(500);
    page->chk_stay->setChecked(false);
    timers.advance(999);
    EXPECT_EQ(stored_section().at("range"), bj::value(120));
    timers.advance(1);
    const bj::object saved = stored_section();
    EXPECT_EQ(saved.at("range"), bj::value(200));
    EXPECT_EQ(saved.at("stay_in_area"), bj::value(false));
    // The key the page does not read is written back in its place.
    EXPECT_EQ(keys_of(saved), (std::vector<std::string>{"range", "zone_note", "stay_in_area"}));
    EXPECT_EQ(saved.at("zone_note"), bj::value("kuzey"));
    EXPECT_EQ(profile_file_section(), saved);
    // Once: a later change of the file by someone else stays.
    bj::object rec = read_json_object(home.file("data/account_config.json"));
    rec["marker"] = 1;
    write_all(home.file("data/account_config.json"), QByteArray::fromStdString(bj::serialize(rec)));
    timers.advance(10000);
    EXPECT_TRUE(read_json_object(home.file("data/account_config.json")).contains("marker"));

    // The engine's own write into the page saves nothing.
    page->set_spn_range(300);
    EXPECT_FALSE(w->edit_save()->pending());
}

TEST_F(TabGroundwork, AnUnreadableValueKeepsThePreviousOneWithItsLineAndTheOthersApply) {
    enter_ayla();
    write_all(settings::char_profile_path("Ayla"),
              R"({"training": {"range": "geniş", "stay_in_area": false, "zone_note": "güney"}})");
    w->_load_character_profile("Ayla");
    EXPECT_EQ(page->spn_range->value(), 120);
    EXPECT_FALSE(page->chk_stay->isChecked());
    const QString line = QStringLiteral("Ayar okunamadı, önceki değer kalıyor: training.range");
    EXPECT_EQ(log_text().count(line), 1);
    w->_load_character_profile("Ayla");
    EXPECT_EQ(log_text().count(line), 1);  // once per key and run
    EXPECT_FALSE(w->edit_save()->pending());
    // The sidebar's save writes the value the page holds, and the rest as stored.
    ASSERT_TRUE(w->_save_account());
    const bj::object saved = profile_file_section();
    EXPECT_EQ(saved.at("range"), bj::value(120));
    EXPECT_EQ(saved.at("zone_note"), bj::value("güney"));

    // A section that is no object: kept aside with one line, defaults shown.
    write_all(settings::char_profile_path("Ayla"), R"({"training": [1, 2]})");
    w->_load_character_profile("Ayla");
    EXPECT_EQ(page->spn_range->value(), 45);
    EXPECT_FALSE(page->chk_stay->isChecked());
    EXPECT_EQ(log_text().count("Ayar bölümü okunamadı, varsayılanlar kullanılıyor: training"), 1);
}

TEST_F(TabGroundwork, APendingSaveRunsOnClose) {
    enter_ayla();
    page->spn_range->setValue(77);
    ASSERT_TRUE(w->edit_save()->pending());
    w->close();
    EXPECT_EQ(stored_section().at("range"), bj::value(77));
    EXPECT_EQ(stored_section().at("zone_note"), bj::value("kuzey"));
}

TEST_F(TabGroundwork, ASectionWithoutAPageKeepsItsStoredRecord) {
    // The loot section has no page here: what is stored passes through.
    write_all(settings::char_profile_path("Ayla"),
              R"({"training": {"range": 90}, "loot": {"rules": [1, "x"], "mode": null}})");
    enter_ayla();
    EXPECT_EQ(page->spn_range->value(), 90);
    ASSERT_TRUE(w->_save_account());
    const bj::object rec = read_json_object(settings::char_profile_path("Ayla"));
    ASSERT_TRUE(rec.contains("loot"));
    EXPECT_EQ(rec.at("loot"), bj::parse(R"({"rules": [1, "x"], "mode": null})"));
}

#include "tab_groundwork_test.moc"
