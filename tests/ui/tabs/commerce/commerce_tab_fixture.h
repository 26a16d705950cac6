/*
 * Gives each test a commerce tab of its own with Turkish texts, its hooks and settings callbacks
 * bound to the fixture's members. Tests feed it through its event methods and the client's bag,
 * then look at the collected questions, notices, lines and saves and at the harness's sent frames.
 * Setting `answer` before a press decides how the next question is answered.
 */
#pragma once

// The commerce tab offscreen over a client connected to a recording
// loopback peer, on a fake clock: the questions and notices it shows kept,
// the frames sent and the log lines read back.

#include <gtest/gtest.h>

#include <QStringList>
#include <boost/json.hpp>
#include <memory>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/theme/theme_colors.h"
#include "tests/action_harness.h"
#include "tests/ui/row_action_cells.h"
#include "ui/tabs/commerce/commerce_tab.h"

namespace orvex::test {

class CommerceTabTest : public ::testing::Test {
protected:
    CommerceTabTest() {
        set_language_code("tr");
        _set_current_theme(false);
        CommerceTab::Hooks hooks;
        hooks.ask = [this](const QString& title, const QString& text) {
            asked << title + QLatin1Char('|') + text;
            return answer;
        };
        hooks.inform = [this](const QString& title, const QString& text) { informed << title + QLatin1Char('|') + text; };
        tab = std::make_unique<CommerceTab>(h.ws.get(), std::move(hooks));
        tab->build_market_views();  // the listings and the box wait for their first show
        tab->attach_settings("commerce", [this](const QString& l) { lines << l; }, [this] { ++saves; });
        // Set after the tab is built, so its label still shows zeros while a purchase already
        // counts the 5000. The own-stall tests match an ownerId against 77.
        h.ws->stats.gold = 5000;
        h.ws->stats.silk = 40;
        h.ws->stats.entity_id = 77;
    }
    // Reading empties the harness's record, frames of other types included; a test that needs two
    // types from one action must read them in one call.
    std::vector<SentFrame> sent_of(const char* type) {
        std::vector<SentFrame> out;
        for (SentFrame& f : h.sent())
            if (f.type == QLatin1String(type)) out.push_back(std::move(f));
        return out;
    }
    std::vector<QString> sent_types() {
        std::vector<QString> out;
        for (const SentFrame& f : h.sent()) out.push_back(f.type);
        return out;
    }
    void set_bag(const char* bag) {
        h.ws->inventory["bag"] = js(bag);
        // Rewrites the tables at once; a test that sets the inventory directly leaves them showing
        // the old bag.
        tab->refresh_bag_tables_now();
    }
    void list(const char* rows) {
        tab->on_market_event(QStringLiteral("market.list"),
                             boost::json::object{{"page", 1}, {"pages", 1}, {"rows", js(rows)}});
    }
    void buy(int row) { click_row_action(tab->tbl_mk_browse, row, 5); }
    bool can_buy(int row) const { return row_action_enabled(tab->tbl_mk_browse, row, 5); }
    bool has_line(const QString& part) const {
        for (const QString& l : h.logs)
            if (l.contains(part)) return true;
        return false;
    }

    // Declared before the tab, so the client the tab points to outlives it.
    ActionHarness h;
    std::unique_ptr<CommerceTab> tab;
    QStringList asked;
    QStringList informed;
    QStringList lines;
    bool answer = true;
    int saves = 0;
};

}  // namespace orvex::test
