#pragma once

// The guild panel offscreen over a client connected to a recording
// loopback peer (or, `GuildInGuildTest(false)`, one that never connected):
// the own character is Ayla ("c-ayla"), the hooks record and answer the
// question and warning boxes, and the wall clock is the test's. Shared by
// the in-guild page's tests (info and members sub-pages).

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <memory>
#include <vector>

#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/action_harness.h"
#include "ui/tabs/guild/guild_tab.h"

namespace orvex::test {

class GuildInGuildTest : public ::testing::Test {
protected:
    explicit GuildInGuildTest(bool connect = true) : h(connect) {
        set_language_code("tr");
        h.ws->stats.char_id = QStringLiteral("c-ayla");
        h.ws->stats.name = QStringLiteral("Ayla");
        GuildTab::Hooks hooks;
        hooks.confirm = [this](const QString& title, const QString& text) {
            asked << title + QLatin1Char('|') + text;
            return answer;
        };
        hooks.warn = [this](const QString& title, const QString& text) { warned << title + QLatin1Char('|') + text; };
        hooks.wall_clock = [this] { return now; };
        tab = std::make_unique<GuildTab>(h.ws.get(), std::move(hooks));
        tab->resize(1200, 800);
        tab->show();
    }

    void state(const char* record) { tab->update_guild_state(js(record).as_object()); }

    // The "guild.manage" frames of `op` sent since the last forget_sent().
    std::vector<boost::json::object> manage(const char* op) { return frames("guild.manage", op); }
    std::vector<boost::json::object> frames(const char* type, const char* op = nullptr) {
        std::vector<boost::json::object> out;
        for (const SentFrame& f : take_sent()) {
            if (f.type != QLatin1String(type) || !f.data.is_object()) continue;
            if (op && qtext_of(json::get(f.data.get_object(), "op")) != QLatin1String(op)) continue;
            out.push_back(f.data.get_object());
        }
        return out;
    }
    // Everything sent since the last call (kept for the next filter).
    const std::vector<SentFrame>& take_sent() {
        if (h.ws->requests_reach_server()) {
            std::vector<SentFrame> more = h.sent();
            sent_.insert(sent_.end(), more.begin(), more.end());
        }
        return sent_;
    }
    void forget_sent() {
        take_sent();
        sent_.clear();
    }
    int lines_with(const QString& part) const {
        int n = 0;
        for (const QString& l : h.logs) n += l.contains(part) ? 1 : 0;
        return n;
    }

    ActionHarness h;
    std::unique_ptr<GuildTab> tab;
    QStringList asked;
    QStringList warned;
    bool answer = true;
    double now = 1.7e9;

private:
    std::vector<SentFrame> sent_;
};

// Ejderha with Ayla as its master, Cem an officer and Bora a recruit.
inline constexpr const char* AYLA_MASTER = R"({"guild":{"id":3001,"name":"Ejderha","masterId":"c-ayla","gold":500},
    "myPerms":31,"members":[
    {"charId":"c-ayla","name":"Ayla","level":42,"race":"Europe","rank":"master","perms":31,"online":true},
    {"charId":"c-cem","name":"Cem","level":50,"race":"Chinese","rank":"officer","perms":3,"online":true},
    {"charId":"c-bora","name":"Bora","level":0,"rank":"recruit","perms":0,"online":false}]})";

}  // namespace orvex::test
