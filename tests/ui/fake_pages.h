/*
 * Turns calls on the tab pages into text that a test can compare. A fake appends "page.method",
 * sometimes with arguments in brackets, to the one list behind page_calls(), so the order of calls
 * across different pages can be checked as well as their number. A few handlers go through
 * rec_hooked(), which then runs the callable a test has put in page_hook(). State that flows the
 * other way, from page to caller, sits in public fields that a test sets and the const getters
 * return. Some setters and the character card write to fields instead of the list, and CountingMap
 * counts through shared integers.
 */
#pragma once

// Recording stand-ins for the tab pages: each implements the page contracts
// (ui/page_contracts.h) the shell binds on its page and writes every call
// into one shared record ("page.method").

#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/world/character_stats.h"
#include "ui/bridge_signals.h"
#include "ui/page_contracts.h"

namespace orvex::test {

// One list serves the whole program, since a static inside an inline function is the same object
// in every source file that includes this header. It lives until the process ends, so entries from
// an earlier test stay in it until someone clears it; the returned reference allows that.
inline QStringList& page_calls() {
    static QStringList calls;
    return calls;
}
inline void rec(const QString& s) { page_calls() << s; }
// Called inside a recorded handler (for throwing or modal handlers).
inline std::function<void(const QString&)>& page_hook() {
    // Starts empty, which means no hook. Assigning through the returned reference installs one,
    // and it stays installed until it is replaced or set to nullptr, so a lambda that captures a
    // test's locals must be taken out before those locals go.
    static std::function<void(const QString&)> h;
    return h;
}
inline void rec_hooked(const QString& s) {
    // The entry is written before the hook runs, so a call whose hook throws, or sits in a modal
    // loop, is already in the list.
    rec(s);
    // The test for an empty hook is needed because calling an empty std::function throws
    // std::bad_function_call. The hook receives the same text that was recorded, so one hook can
    // pick out a single handler by name.
    if (page_hook()) page_hook()(s);
}

// QWidget comes first among the bases because moc requires the QObject side to lead when a class
// has several bases. The JSON handlers here record just their name and drop the payload.
class FakeGuildPage : public QWidget, public GuildView {
    Q_OBJECT
public:
    explicit FakeGuildPage(QWidget* parent) : QWidget(parent) {}
    void update_guild_state(const boost::json::object&) override { rec("guild.update_guild_state"); }
    void update_guild_log(const boost::json::object&) override { rec("guild.update_guild_log"); }
    void on_guild_invite_received(const boost::json::object&) override { rec("guild.on_guild_invite_received"); }
    void update_guild_rankings(const boost::json::object&) override { rec("guild.update_guild_rankings"); }
    void update_guild_directory(const boost::json::object&) override { rec("guild.update_guild_directory"); }
    void update_my_applications(const boost::json::object&) override { rec("guild.update_my_applications"); }
    void append_guild_chat(const ChatLineIn& line) override {
        // The orvex:: prefix is needed: inside a widget a bare render would find QWidget::render.
        // The sender is rendered in the language currently set, so the expected entry depends on
        // it, unlike the chat page's, which takes the Turkish text.
        rec("guild.append_guild_chat(" + orvex::render(line.sender()) + "," + line.text() + ")");
    }
    void reset_guild_state() override { rec("guild.reset_guild_state"); }
};

class FakeCharPage : public QWidget,
                     public InventoryListener,
                     public CharacterEvents,
                     public PositionView,
                     public KillRecorder,
                     public GuildHost {
    Q_OBJECT
public:
    // With with_guild false, guild keeps its nullptr and guild_tab() returns null, which gives a
    // character page without a guild page. Otherwise the guild page is a child widget and Qt
    // deletes it with this page.
    FakeCharPage(QWidget* parent, bool with_guild) : QWidget(parent) {
        if (with_guild) guild = new FakeGuildPage(this);
    }
    FakeGuildPage* guild = nullptr;
    GuildView* guild_tab() const override { return guild; }
    void on_inventory_updated(const boost::json::object&) override { rec_hooked("char.on_inventory_updated"); }
    void on_social_event(const QString& t, const boost::json::value&) override {
        rec("char.on_social_event(" + t + ")");
    }
    void update_active_buffs(const boost::json::array& b) override {
        // Records how many buffs came, not which: an array of three gives
        // "char.update_active_buffs(3)".
        rec("char.update_active_buffs(" + QString::number(b.size()) + ")");
    }
    void update_position(double x, double z) override {
        // QString::number keeps six significant digits by default, so 900 is recorded as "900" but
        // 1234.567 as "1234.57". Expected entries must be written in that form.
        rec("char.update_position(" + QString::number(x) + "," + QString::number(z) + ")");
    }
    void record_kill() override { rec("char.record_kill"); }
    void record_drop() override { rec("char.record_drop"); }
    void record_death() override { rec("char.record_death"); }
};

// The inventory page with its gold label and character card (the card's
// calls are kept apart from the shared record).
class FakeInvPage : public QWidget, public InventoryView, public InventoryCard, public CharacterCard {
    Q_OBJECT
public:
    explicit FakeInvPage(QWidget* parent) : QWidget(parent), gold(new QLabel(this)) {}
    QLabel* gold;
    QStringList cards;
    void update_inventory(const boost::json::object&) override { rec_hooked("inv.update_inventory"); }
    QLabel* lbl_bag_gold() const override { return gold; }
    // The page is its own character card. The contract's getter is const yet hands out a mutable
    // card, hence the cast.
    CharacterCard* paperdoll() const override { return const_cast<FakeInvPage*>(this); }
    void update_character(const QString& name, int level, const QString& race, const QString& gender,
                          const QString& icon, const QString& style, int ref) override {
        // One entry per call, seven fields in parameter order. An empty field keeps its place:
        // name "Ayla", level 42, race "a", gender "b", no icon, style "c" and ref 0 give
        // "Ayla|42|a|b||c|0".
        cards << QStringList{name, QString::number(level), race, gender, icon, style, QString::number(ref)}.join('|');
    }
};

class FakeSkillsPage : public QWidget, public InventoryListener {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void on_inventory_updated(const boost::json::object&) override { rec_hooked("skills.on_inventory_updated"); }
};

// Adds PartyUpdates, which the base class lacks, so tests can have a skills page with that
// contract or without it. Inventory updates are still recorded, and hooked, by the base.
class FakeSkillsPageWithParty : public FakeSkillsPage, public PartyUpdates {
    Q_OBJECT
public:
    using FakeSkillsPage::FakeSkillsPage;
    void update_party(const boost::json::object&) override { rec("skills.update_party"); }
};

class FakeProtectPage : public QWidget, public InventoryView {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void update_inventory(const boost::json::object&) override { rec("protect.update_inventory"); }
};

class FakeTaxiPage : public QWidget, public TaxiView {
    Q_OBJECT
public:
    explicit FakeTaxiPage(QWidget* parent) : QWidget(parent) {}
    bool taxi_active = false;
    bool _taxi_active() const override { return taxi_active; }
    void update_party_members(const boost::json::object&) override { rec("taxi.update_party_members"); }
    void on_trade_event(const QString& t, const boost::json::value&) override {
        rec("taxi.on_trade_event(" + t + ")");
    }
    // Fixed answer, not recorded: no name counts as removed by the taxi.
    bool removed_by_taxi(const QString&) const override { return false; }
};

class FakePartyPage : public QWidget, public PartyView, public TabEnterHook, public TabLeaveHook {
    Q_OBJECT
public:
    FakePartyPage(QWidget* parent, bool with_applications) : QWidget(parent), with_applications_(with_applications) {
        // Made in every case, so taxi_tab() has a page to return from construction on, whereas the
        // character page's guild may be null. The party page owns it as its parent.
        taxi = new FakeTaxiPage(this);
    }
    FakeTaxiPage* taxi;
    bool auto_ltp = false;
    TaxiView* taxi_tab() const override { return taxi; }
    bool chk_auto_ltp_join() const override { return auto_ltp; }
    void update_party(const boost::json::object&) override { rec("party.update_party"); }
    void update_party_match(const boost::json::value&) override { rec("party.update_party_match"); }
    void on_party_invite_received(const boost::json::object&) override {
        rec_hooked("party.on_party_invite_received");
    }
    void on_enter_tab() override { rec("party.on_enter_tab"); }
    void on_leave_tab() override { rec("party.on_leave_tab"); }
    bool with_applications_;
};

// The applications contract comes from this class, not from the flag passed to the base. Entries
// keep the "party." prefix, so the list alone does not tell which of the two classes was in use.
class FakePartyPageWithApplications : public FakePartyPage, public PartyApplications {
    Q_OBJECT
public:
    explicit FakePartyPageWithApplications(QWidget* parent) : FakePartyPage(parent, true) {}
    void on_party_application_received(const boost::json::object&) override {
        rec("party.on_party_application_received");
    }
};

class FakeChatPage : public QWidget, public ChatView {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void append_chat(const ChatLineIn& line) override {
        // Takes the sender's Turkish text whatever language is set, so the expected entry stays
        // the same when a test switches language.
        rec("chat.append_chat(" + line.channel() + "," + line.sender().turkish() + "," + line.text() + ")");
    }
};

class FakeShopPage : public QWidget, public ShopView {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int balances = 0;
    const CharacterStats* last_stats = nullptr;
    void update_balances(const orvex::CharacterStats& st) override {
        ++balances;
        // Keeps the address, not a copy. A test can check that the very same stats object was
        // handed over, but may read through the pointer only while that object lives.
        last_stats = &st;
        rec("shop.update_balances");
    }
    void on_shop_info(const boost::json::object&) override { rec("shop.on_shop_info"); }
};

class FakeEventsPage : public QWidget, public EventsView {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void update_unique_timers(const boost::json::object&) override { rec("events.update_unique_timers"); }
    void update_unique_damage(const boost::json::object&) override { rec("events.update_unique_damage"); }
    void on_event_packet(const QString& t, const boost::json::value&) override {
        rec("events.on_event_packet(" + t + ")");
    }
};

class FakeRankingsPage : public QWidget, public RankingsView {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void update_rankings(const boost::json::object&) override { rec("rankings.update_rankings"); }
    void refresh_current() override { rec("rankings.refresh_current"); }
};

class FakeCommercePage : public QWidget, public CommerceView, public TabEnterHook, public CommerceFlags {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Set by the test; the stall and trade events below record their type and leave both flags as
    // they are.
    bool stall_active = false;
    bool trade_active = false;
    bool _stall_active() const override { return stall_active; }
    bool _trade_active() const override { return trade_active; }
    void on_market_event(const QString& t, const boost::json::value&) override {
        rec("commerce.on_market_event(" + t + ")");
    }
    void on_stall_event(const QString& t, const boost::json::value&) override {
        rec("commerce.on_stall_event(" + t + ")");
    }
    void on_p2p_trade_event(const QString& t, const boost::json::value&) override {
        rec("commerce.on_p2p_trade_event(" + t + ")");
    }
    void refresh_bag_tables() override { rec_hooked("commerce.refresh_bag_tables"); }
    void on_enter_tab() override { rec("commerce.on_enter_tab"); }
};

class FakeQuestsPage : public QWidget, public QuestsView, public WorldEntryHook {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void update_quests(const boost::json::object&) override { rec("quests.update_quests"); }
    void on_world_entered() override { rec("quests.on_world_entered"); }
};

class FakeAlchemyPage : public QWidget, public AlchemyView, public AlchemyModeView, public BotStopHook {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Set by the test and returned as it stands; on_bot_stopped() records the call without
    // clearing it.
    QString running_mode;
    QString _running_mode() const override { return running_mode; }
    void on_bot_stopped() override { rec("alchemy.on_bot_stopped"); }
    void on_alchemy_event(const QString& t, const boost::json::value&) override {
        rec("alchemy.on_alchemy_event(" + t + ")");
    }
    void on_inventory_update(const boost::json::object&) override { rec_hooked("alchemy.on_inventory_update"); }
};

class FakeItemLogsPage : public QWidget, public DropLogView {
    Q_OBJECT
public:
    using QWidget::QWidget;
    qint64 kills = 0;
    qint64 total_kills() const override { return kills; }
    // Replaces the total instead of adding to it, and leaves no entry in the list; read it back
    // through kills.
    void set_total_kills(qint64 n) override { kills = n; }
    void update_tick() override { rec("logs.update_tick"); }
    void add_drop(const QString& n, const SourceText& t, const SourceText& r, const SourceText& p) override {
        rec("logs.add_drop(" + n + "," + t.turkish() + "," + r.turkish() + "," + p.turkish() + ")");
    }
};

class FakeJobPage : public QWidget, public CaravanView {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool caravan = false;
    bool switching_to_trade_ch = false;
    bool auto_resumed_this_conn = false;
    bool user_stopped_caravan = false;
    bool _auto_caravan_running() const override { return caravan; }
    bool _switching_to_trade_ch() const override { return switching_to_trade_ch; }
    // This setter and the next leave no entry in the list, so a test checks the fields.
    void set_auto_resumed_this_conn(bool on) override { auto_resumed_this_conn = on; }
    void set_user_stopped_caravan(bool on) override { user_stopped_caravan = on; }
    void _stop_auto_caravan(const SourceText& why) override {
        // Cleared so that _auto_caravan_running() answers false after a stop, as a caller asking
        // again would expect. The stop is recorded even when the flag was already false, so two
        // calls leave two entries.
        caravan = false;
        rec("job._stop_auto_caravan(" + why.turkish() + ")");
    }
};

class FakeFollowPage : public QWidget, public FollowSwitches, public EngineLink {
    Q_OBJECT
public:
    explicit FakeFollowPage(QWidget* parent) : QWidget(parent) {}
    bool following = false;
    bool attack = false, buffs = false, ress = false;
    // Borrowed: the page stores the pointer it is given, null included, and never deletes or uses
    // the engine.
    BotEngine* engine = nullptr;
    bool _following() const override { return following; }
    bool chk_follow_attack() const override { return attack; }
    bool chk_follow_buffs() const override { return buffs; }
    bool chk_follow_ress() const override { return ress; }
    void set_bot_engine(BotEngine* e) override { engine = e; }
};

// A chat page that does not implement the chat contract (its handler under
// another name): the contract its row requires is missing.
class MisnamedChatPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Overrides nothing and records nothing, so a chat line sent here would leave no trace in the
    // list.
    void append_chat_line(const QString&, const QString&, const QString&) {}
};

}  // namespace orvex::test

namespace orvex::test {

// A tactical map stand-in that counts its refreshes.
class CountingMap : public QWidget, public StatsView, public EntitiesView {
    Q_OBJECT
public:
    // The counters are shared with the caller, who can still read them after the map is destroyed.
    // Both must be non-null, because the updates below increment through them unchecked.
    CountingMap(QWidget* parent, std::shared_ptr<int> stats, std::shared_ptr<int> entities)
        : QWidget(parent), stats_(std::move(stats)), entities_(std::move(entities)) {}
    void update_stats(const orvex::CharacterStats&) override { ++*stats_; }
    void update_entities(const orvex::EntityTable&) override { ++*entities_; }

private:
    std::shared_ptr<int> stats_, entities_;
};

}  // namespace orvex::test
