#pragma once

// Shared by the character dialog tests: a catalogue written as the shipped
// asset, a logged-in REST client against the loopback simulator, and a
// worker pool that a test can hold shut so a request stays in flight.

#include "core/i18n/i18n.h"
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <memory>

#include "core/assets/asset_pack.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/char_create_catalog.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {

inline constexpr const char* TEST_CATALOG = R"({
  "presets": [
    {"key": "ch_m1", "kind": "Gezgin", "name": "Bir", "race": "chinese", "gender": "male", "shipped": true, "refObjId": 1907},
    {"key": "ch_m2", "kind": "Savaşçı", "race": "chinese", "gender": "male", "shipped": true},
    {"key": "ch_m3", "race": "chinese", "gender": "male", "shipped": true, "refObjId": "12"},
    {"key": "ch_m4", "kind": "K4", "name": "D", "race": "chinese", "gender": "male", "shipped": true},
    {"key": "ch_m5", "kind": "K5", "race": "chinese", "gender": "male", "shipped": true},
    {"key": "ch_off", "kind": "Off", "race": "chinese", "gender": "male", "shipped": false},
    {"key": "ch_f1", "kind": "Kız", "race": "chinese", "gender": "female", "shipped": true, "refObjId": 1920},
    {"key": "eu_m1", "kind": "Knight", "race": "european", "gender": "male", "shipped": true, "refObjId": "abc"}
  ],
  "armors": {"chinese": [["heavy", "Armor"], ["light", "Protector"], ["clothes", "Garment"]],
             "european": [["heavy", "Heavy Armor"], ["light", "Light Armor"], ["clothes", "Robe"]]},
  "weapons": {"chinese": [["sword", "Sword", "", "Line one\nLine two"], ["bow", "Bow", "x"]],
              "european": [["eu_dagger", "Dagger"], "junk", ["eu_harp", "Harp"], ["eu_axe", "Axe"]]},
  "heights": [0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.12],
  "bodies": [0.8, 1]
})";

// The catalogue asset while it lives (the programs' user dir), then the
// assets as before.
class CatalogAsset {
public:
    explicit CatalogAsset(const char* json = TEST_CATALOG) : dir_(std::make_unique<ScopedUserDir>()) {
        const QString path = dir_->file(QString::fromLatin1(CHAR_CREATE_CATALOG_PATH));
        QDir().mkpath(QFileInfo(path).absolutePath());
        write_all(path, QByteArray(json));
        reload_assets();
    }
    ~CatalogAsset() {
        dir_.reset();
        reload_assets();
    }

private:
    std::unique_ptr<ScopedUserDir> dir_;
};

// The demo world whose server has the catalogue's shipped looks active,
// as the game's server agrees with the catalogue the client ships.
inline sim::SimWorld world_of_catalog(const char* json = TEST_CATALOG) {
    sim::SimWorld w = sim::SimWorld::demo();
    w.shipped_looks.clear();
    const auto parsed = json::try_parse(json);
    const boost::json::value* presets = parsed ? json::get(*parsed, "presets") : nullptr;
    if (!presets || !presets->is_array()) return w;
    for (const boost::json::value& p : presets->get_array()) {
        if (!p.is_object() || !json::truthy(json::get(p, "shipped"))) continue;
        const auto text = [&](const char* key) { return QString::fromStdString(json::text_of(json::get(p, key))); };
        w.shipped_looks.push_back({text("key"), text("race"), text("gender")});
    }
    return w;
}

inline sim::SimHttpReply sim_reply(int status, const QByteArray& body) {
    sim::SimHttpReply r;
    r.status = status;
    r.body = body;
    return r;
}

inline boost::json::object request_body(const sim::SimRequestRecord& rec) {
    auto v = json::try_parse(rec.request.body.toStdString());
    return v && v->is_object() ? v->get_object() : boost::json::object();
}

// A one-thread pool that `hold` keeps busy until `release`, so the next
// request queues behind it.
class HeldPool {
public:
    HeldPool() { pool.setMaxThreadCount(1); }
    ~HeldPool() {
        release();
        pool.waitForDone();
    }
    void hold() {
        held_ = true;
        pool.start([this] { gate_.acquire(); });
    }
    void release() {
        if (held_) gate_.release();
        held_ = false;
    }
    QThreadPool pool;

private:
    QSemaphore gate_;
    bool held_ = false;
};

class CharDialogTest : public testing::Test {
protected:
    void SetUp() override {
        set_language_code("tr");  // the dialogs alone, in their source language
        ASSERT_TRUE(sim.listen());
        api = std::make_shared<VavUvoApiClient>(sim.endpoints());
        api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    }
    std::vector<sim::SimRequestRecord> creates() const { return sim.requests(sim::GameSimulator::route_create()); }

    CatalogAsset asset;
    sim::GameSimulator sim{sim::SimConfig{}, world_of_catalog()};
    std::shared_ptr<VavUvoApiClient> api;
};

}  // namespace orvex::test
