#pragma once

// The protection tab over a client, with recording hooks, a tab that
// records its trip starts in place of the client's trip, and the settings
// walk attached to a log and a save counter. Its pages are built at once
// (they wait for their first show) unless a test asks for a tab without.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/theme/theme_colors.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "ui/tabs/protection/protection_tab.h"

namespace orvex::test {

class RecordingProtectionTab : public ProtectionTab {
public:
    using ProtectionTab::ProtectionTab;
    std::vector<TripStart> starts;
    bool client_accepts = true;  // the trip starts (else: refused, nothing runs)

protected:
    void start_trip(TripStart s) override {
        if (client_accepts && ws()) ws()->_town_loop_running = true;
        starts.push_back(std::move(s));
    }
};

class ProtectionTabFixture : public ::testing::Test {
protected:
    explicit ProtectionTabFixture(bool connected = false) : harness(connected) {
        set_language_code("tr");
        _set_current_theme(false);
        hooks._apply_protection_settings = [this] { ++transfers; };
        hooks._action_start_bot = [this] { ++bot_starts; };
        hooks.is_bot_running = [this] { return bot_running; };
        make();
    }
    void make(bool built = true) {
        tab = std::make_unique<RecordingProtectionTab>(harness.ws.get(), hooks);
        if (built) tab->build_pages();
        tab->attach_settings("protection", [this](const QString& l) { lines << l; }, [this] { ++saves; });
        turn();
    }
    VavUvoWsClient& ws() { return *harness.ws; }
    // Lets the posted work of the turn run.
    static void turn() {
        QCoreApplication::sendPostedEvents();
        QTest::qWait(1);
        QCoreApplication::processEvents();
    }
    static boost::json::value js(const char* t) { return boost::json::parse(t); }

    ActionHarness harness;
    ProtectionTab::Hooks hooks;
    std::unique_ptr<RecordingProtectionTab> tab;
    QStringList lines;
    int saves = 0;
    int transfers = 0;
    int bot_starts = 0;
    bool bot_running = false;
};

}  // namespace orvex::test
