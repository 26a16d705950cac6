#pragma once

// Recording stand-ins for the tab pages: each offers the handlers, hooks,
// counters and flags the shell reaches by name, and writes every call into
// one shared record ("page.method").

#include <QCheckBox>
#include <QStringList>
#include <QWidget>
#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/world/character_stats.h"
#include "ui/bridge_signals.h"

namespace orvex::test {

inline QStringList& page_calls() {
    static QStringList calls;
    return calls;
}
inline void rec(const QString& s) { page_calls() << s; }
// Called inside a recorded handler (for throwing or modal handlers).
inline std::function<void(const QString&)>& page_hook() {
    static std::function<void(const QString&)> h;
    return h;
}
inline void rec_hooked(const QString& s) {
    rec(s);
    if (page_hook()) page_hook()(s);
}

class FakeGuildPage : public QWidget {
    Q_OBJECT
public:
    explicit FakeGuildPage(QWidget* parent) : QWidget(parent) { setObjectName("guild_tab"); }
    Q_INVOKABLE void update_guild_state(const boost::json::object&) { rec("guild.update_guild_state"); }
    Q_INVOKABLE void update_guild_log(const boost::json::object&) { rec("guild.update_guild_log"); }
    Q_INVOKABLE void on_guild_invite_received(const boost::json::object&) { rec("guild.on_guild_invite_received"); }
    Q_INVOKABLE void update_guild_rankings(const boost::json::object&) { rec("guild.update_guild_rankings"); }
    Q_INVOKABLE void update_guild_directory(const boost::json::object&) { rec("guild.update_guild_directory"); }
    Q_INVOKABLE void update_my_applications(const boost::json::object&) { rec("guild.update_my_applications"); }
    Q_INVOKABLE void append_guild_chat(const QString& who, const QString& text) {
        rec("guild.append_guild_chat(" + who + "," + text + ")");
    }
};

class FakeCharPage : public QWidget {
    Q_OBJECT
public:
    FakeCharPage(QWidget* parent, bool with_guild) : QWidget(parent) {
        if (with_guild) new FakeGuildPage(this);
    }
    Q_INVOKABLE void on_inventory_updated(const boost::json::object&) { rec_hooked("char.on_inventory_updated"); }
    Q_INVOKABLE void on_social_event(const QString& t, const boost::json::value&) { rec("char.on_social_event(" + t + ")"); }
    Q_INVOKABLE void update_active_buffs(const boost::json::array& b) {
        rec("char.update_active_buffs(" + QString::number(b.size()) + ")");
    }
    Q_INVOKABLE void update_position(double x, double z) {
        rec("char.update_position(" + QString::number(x) + "," + QString::number(z) + ")");
    }
    Q_INVOKABLE void record_kill() { rec("char.record_kill"); }
    Q_INVOKABLE void record_drop() { rec("char.record_drop"); }
};

class FakeInvPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void update_inventory(const boost::json::object&) { rec_hooked("inv.update_inventory"); }
};

class FakeSkillsPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void on_inventory_updated(const boost::json::object&) { rec_hooked("skills.on_inventory_updated"); }
};

class FakeSkillsPageWithParty : public FakeSkillsPage {
    Q_OBJECT
public:
    using FakeSkillsPage::FakeSkillsPage;
    Q_INVOKABLE void update_party(const boost::json::object&) { rec("skills.update_party"); }
};

class FakeProtectPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void update_inventory(const boost::json::object&) { rec("protect.update_inventory"); }
};

class FakeTaxiPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool _taxi_active MEMBER taxi_active)
public:
    explicit FakeTaxiPage(QWidget* parent) : QWidget(parent) { setObjectName("taxi_tab"); }
    bool taxi_active = false;
    Q_INVOKABLE void update_party_members(const boost::json::object&) { rec("taxi.update_party_members"); }
    Q_INVOKABLE void on_trade_event(const QString& t, const boost::json::value&) { rec("taxi.on_trade_event(" + t + ")"); }
};

class FakePartyPage : public QWidget {
    Q_OBJECT
public:
    FakePartyPage(QWidget* parent, bool with_applications) : QWidget(parent), with_applications_(with_applications) {
        taxi = new FakeTaxiPage(this);
        auto_ltp = new QCheckBox(this);
        auto_ltp->setObjectName("chk_auto_ltp_join");
    }
    FakeTaxiPage* taxi;
    QCheckBox* auto_ltp;
    Q_INVOKABLE void update_party(const boost::json::object&) { rec("party.update_party"); }
    Q_INVOKABLE void update_party_match(const boost::json::value&) { rec("party.update_party_match"); }
    Q_INVOKABLE void on_party_invite_received(const boost::json::object&) { rec_hooked("party.on_party_invite_received"); }
    Q_INVOKABLE void on_enter_tab() { rec("party.on_enter_tab"); }
    Q_INVOKABLE void on_leave_tab() { rec("party.on_leave_tab"); }
    bool with_applications_;
};

class FakePartyPageWithApplications : public FakePartyPage {
    Q_OBJECT
public:
    explicit FakePartyPageWithApplications(QWidget* parent) : FakePartyPage(parent, true) {}
    Q_INVOKABLE void on_party_application_received(const boost::json::object&) { rec("party.on_party_application_received"); }
};

class FakeChatPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void append_chat(const QString& ch, const QString& who, const QString& text) {
        rec("chat.append_chat(" + ch + "," + who + "," + text + ")");
    }
};

class FakeShopPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int balances = 0;
    const CharacterStats* last_stats = nullptr;
    Q_INVOKABLE void update_balances(const orvex::CharacterStats& st) {
        ++balances;
        last_stats = &st;
        rec("shop.update_balances");
    }
    Q_INVOKABLE void on_shop_info(const boost::json::object&) { rec("shop.on_shop_info"); }
};

class FakeEventsPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void update_unique_timers(const boost::json::object&) { rec("events.update_unique_timers"); }
    Q_INVOKABLE void update_unique_damage(const boost::json::object&) { rec("events.update_unique_damage"); }
    Q_INVOKABLE void on_event_packet(const QString& t, const boost::json::value&) { rec("events.on_event_packet(" + t + ")"); }
};

class FakeRankingsPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void update_rankings(const boost::json::object&) { rec("rankings.update_rankings"); }
    Q_INVOKABLE void refresh_current() { rec("rankings.refresh_current"); }
};

class FakeCommercePage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool _stall_active MEMBER stall_active)
    Q_PROPERTY(bool _trade_active MEMBER trade_active)
public:
    using QWidget::QWidget;
    bool stall_active = false;
    bool trade_active = false;
    Q_INVOKABLE void on_market_event(const QString& t, const boost::json::value&) { rec("commerce.on_market_event(" + t + ")"); }
    Q_INVOKABLE void on_stall_event(const QString& t, const boost::json::value&) { rec("commerce.on_stall_event(" + t + ")"); }
    Q_INVOKABLE void on_p2p_trade_event(const QString& t, const boost::json::value&) {
        rec("commerce.on_p2p_trade_event(" + t + ")");
    }
    Q_INVOKABLE void refresh_bag_tables() { rec_hooked("commerce.refresh_bag_tables"); }
    Q_INVOKABLE void on_enter_tab() { rec("commerce.on_enter_tab"); }
};

class FakeQuestsPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void update_quests(const boost::json::object&) { rec("quests.update_quests"); }
};

class FakeAlchemyPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString _running_mode MEMBER running_mode)
public:
    using QWidget::QWidget;
    QString running_mode;
    Q_INVOKABLE void on_alchemy_event(const QString& t, const boost::json::value&) { rec("alchemy.on_alchemy_event(" + t + ")"); }
    Q_INVOKABLE void on_inventory_update(const boost::json::object&) { rec_hooked("alchemy.on_inventory_update"); }
};

class FakeItemLogsPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int total_kills MEMBER total_kills)
public:
    using QWidget::QWidget;
    int total_kills = 0;
    Q_INVOKABLE void update_tick() { rec("logs.update_tick"); }
    Q_INVOKABLE void add_drop(const QString& n, const QString& t, const QString& r, const QString& p) {
        rec("logs.add_drop(" + n + "," + t + "," + r + "," + p + ")");
    }
};

class FakeJobPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool _auto_caravan_running MEMBER caravan)
    Q_PROPERTY(bool _switching_to_trade_ch MEMBER switching_to_trade_ch)
    Q_PROPERTY(bool _auto_resumed_this_conn MEMBER auto_resumed_this_conn)
    Q_PROPERTY(bool _user_stopped_caravan MEMBER user_stopped_caravan)
public:
    using QWidget::QWidget;
    bool caravan = false;
    bool switching_to_trade_ch = false;
    bool auto_resumed_this_conn = false;
    bool user_stopped_caravan = false;
    Q_INVOKABLE void _stop_auto_caravan(const QString& why) {
        caravan = false;
        rec("job._stop_auto_caravan(" + why + ")");
    }
};

class FakeFollowPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool _following MEMBER following)
public:
    explicit FakeFollowPage(QWidget* parent) : QWidget(parent) {
        for (const char* n : {"chk_follow_attack", "chk_follow_buffs", "chk_follow_ress"}) {
            auto* b = new QCheckBox(this);
            b->setObjectName(n);
        }
    }
    bool following = false;
};

// A page that offers an "always" handler under a wrong name.
class MisnamedChatPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void append_chat_line(const QString&, const QString&, const QString&) {}
};

}  // namespace orvex::test

namespace orvex::test {

// A tactical map stand-in that counts its refreshes.
class CountingMap : public QWidget {
    Q_OBJECT
public:
    CountingMap(QWidget* parent, std::shared_ptr<int> stats, std::shared_ptr<int> entities)
        : QWidget(parent), stats_(std::move(stats)), entities_(std::move(entities)) {}
    Q_INVOKABLE void update_stats(const orvex::CharacterStats&) { ++*stats_; }
    Q_INVOKABLE void update_entities(const orvex::EntityTable&) { ++*entities_; }

private:
    std::shared_ptr<int> stats_, entities_;
};

}  // namespace orvex::test
