// The guild panel's no-guild page offscreen against a client on a loopback
// peer, on a driven wall clock: the directory's controls and paging, the
// selection's rule with the leave penalty, applying (Enter only when the
// button may, the message kept when nothing went out), the own
// applications with their withdrawal, the sub-page switches, and founding
// a guild with its hint and guards.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Base time in seconds since the epoch. Penalty ends and expiry times are written as offsets from
// it, and it is a whole number, so the casts to std::int64_t below lose nothing.
constexpr double NOW = 1.7e9;
// Compared with whole log lines by lines_with, so any change to the panel's wording has to be made
// here too.
const QString NOT_SENT = QStringLiteral("[🛡️ Lonca] Oyuna bağlı değil — istek gönderilmedi.");

struct Warning {
    QString title, text;
};

// Builds the real panel on the harness's client and feeds it replies by calling its update methods
// directly, so a test decides when each reply arrives. Requests are read back through frames(),
// warnings through the warn hook, and time moves only when a test changes now or calls
// _tick_timers().
class NoGuildPage : public ::testing::Test {
protected:
    // The language is set before the panel is built, because the tests compare Turkish texts from
    // construction on. With connect false the harness stays offline and no request can go out.
    explicit NoGuildPage(bool connect = true) : h(connect) {
        set_language_code("tr");
        GuildTab::Hooks hooks;
        // Reads the member at each call, so adding to now moves the panel's clock without
        // rebuilding anything.
        hooks.wall_clock = [this] { return now; };
        hooks.warn = [this](const QString& t, const QString& x) { warnings.push_back({t, x}); };
        // Answers no to every question. Applying, withdrawing and founding still send their
        // requests in these tests, so none of them depends on a confirmation.
        hooks.confirm = [](const QString&, const QString&) { return false; };
        tab = std::make_unique<GuildTab>(h.ws.get(), std::move(hooks));
        tab->_tick_timer->stop();  // the tests drive the ticks
    }

    // The frames sent since the last call, as "type data" texts.
    QStringList frames() {
        QStringList out;
        // Reading the harness's frames also consumes them, which is why some tests call frames()
        // only to drop what came before.
        for (const SentFrame& f : h.sent())
            out << f.type + QLatin1Char(' ') + QString::fromStdString(ordered(f.data));
        return out;
    }
    // Boost.JSON serializes an object's keys in the order they were inserted, so the expected
    // frame texts pin the order of the keys as well as their values.
    static std::string ordered(const bj::value& v) { return bj::serialize(v); }
    // as_object() throws on anything else, so the reply text must be a JSON object at its top
    // level.
    void directory(const char* reply) { tab->update_guild_directory(js(reply).as_object()); }
    void applications(const std::string& reply) { tab->update_my_applications(js(reply.c_str()).as_object()); }
    // A state without a guild carrying the penalty end `until` (seconds).
    void penalty(double until) {
        // Frames sent up to here are then thrown away, so a later frames() holds only what the
        // test itself caused.
        tab->update_guild_state(bj::object{{"guild", nullptr}, {"penaltyUntil", until}});
        h.sent();
    }
    static QString cell(QTableWidget* t, int row, int col) {
        const QTableWidgetItem* it = t->item(row, col);
        return it ? it->text() : QStringLiteral("<none>");
    }
    static QString src(QWidget* w) {
        const QVariant v = w->property(I18N_TEXT_PROP);
        if (v.isValid()) return v.toString();
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        return static_cast<QAbstractButton*>(w)->text();
    }
    // Taking the logs empties them, so each call counts only lines written since the previous
    // take, and a second count of the same event gives 0.
    int lines_with(const QString& line) {
        int n = 0;
        for (const QString& l : h.take_logs()) n += l == line ? 1 : 0;
        return n;
    }

    // Wall-clock time in seconds as the panel sees it. Moving it triggers nothing by itself: the
    // panel notices at its next tick or evaluation.
    double now = NOW;
    // Must stay declared before tab: members are destroyed in reverse order, and the panel holds a
    // raw pointer to the client that the harness owns.
    ActionHarness h;
    std::unique_ptr<GuildTab> tab;
    // One entry for each call of the warn hook, in order, so an empty list proves that no warning
    // was raised.
    std::vector<Warning> warnings;
};

class OfflineNoGuildPage : public NoGuildPage {
protected:
    OfflineNoGuildPage() : NoGuildPage(false) {}
};

// Five values that give four rows, since 7 is no record. Row 0 is full by its counts but has no
// "full" flag, row 1 is closed but allowed by "canApply", row 2 is already applied to, and row 3
// has a null id and empty names, so its id comes from "guildId". Tests pick rows by these
// positions.
const char* const THREE_GUILDS = R"({"guilds": [
    {"id": 3001, "name": "Ejderha", "level": 3, "memberCount": 15, "memberCap": 15, "masterName": "Cem",
     "intro": "Birlikte avlanırız."},
    {"id": 3002, "name": "Kurt", "open": false, "canApply": true},
    {"id": 3003, "name": "Tilki", "applied": true},
    7,
    {"id": null, "guildId": 3005, "name": "", "guildName": ""}], "total": 5})";

// No reply is fed here, so every text and button state is the one construction leaves, including
// the limit of 5 applications used until a reply names another.
TEST_F(NoGuildPage, BuiltQuietWithItsControls) {
    EXPECT_EQ(tab->stack->currentIndex(), 0);
    EXPECT_EQ(tab->noguild_tabs->currentIndex(), 0);
    EXPECT_TRUE(tab->penalty_banner->isHidden());
    EXPECT_EQ(tab->lbl_dir_page->text(), "Lonca listesi yükleniyor...");
    EXPECT_EQ(tab->lbl_dir_sel->text(), "Başvurmak için listeden bir lonca seçin.");
    EXPECT_EQ(tab->lbl_my_apps_info->text(), "0 / 5 açık başvuru • Her başvuru 48 saat sonra zaman aşımına uğrar.");
    EXPECT_EQ(tab->lbl_create_hint->text(), "Lonca kurmak VavUVO'da şu an ücretsizdir. 3–16 harf/rakam kullanın.");
    QStringList titles;
    for (int i = 0; i < tab->noguild_tabs->count(); ++i) titles << tab->noguild_tabs->tabText(i);
    EXPECT_EQ(titles, (QStringList{"🔍 Lonca Bul", "📨 Başvurularım (0)", "🏰 Lonca Kur"}));
    for (QPushButton* b : {tab->btn_send_apply, tab->btn_dir_prev, tab->btn_dir_next, tab->btn_withdraw_app})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // On although the name box is empty: clicking it then leads to a warning about the name
    // instead of a request.
    EXPECT_TRUE(tab->btn_create_guild->isEnabled());
    for (QTableWidget* t : {tab->tbl_directory, tab->tbl_my_apps}) {
        EXPECT_EQ(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(t->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(t->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_TRUE(t->verticalHeader()->isHidden());
    }
    EXPECT_EQ(tab->tbl_directory->columnCount(), 6);
    EXPECT_EQ(tab->tbl_my_apps->columnCount(), 3);
    // The boxes cut what is typed: 120 and 16 characters.
    QTest::keyClicks(tab->txt_apply_msg, QString(125, QLatin1Char('m')));
    EXPECT_EQ(tab->txt_apply_msg->text().size(), 120);
    QTest::keyClicks(tab->txt_create_name, QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
    EXPECT_EQ(tab->txt_create_name->text(), "ABCDEFGHIJKLMNOP");
    // Building (and typing) asked for nothing.
    EXPECT_TRUE(frames().isEmpty());
    // Looks the widgets up by object name, which is separate from the C++ member: findChild
    // returns null when a widget has no such name or sits outside the panel's tree.
    for (const char* name : {"txt_dir_search", "tbl_directory", "lbl_dir_sel", "txt_apply_msg", "btn_send_apply",
                             "btn_dir_prev", "lbl_dir_page", "btn_dir_next", "penalty_banner", "lbl_penalty",
                             "noguild_tabs", "lbl_my_apps_info", "tbl_my_apps", "btn_withdraw_app", "txt_create_name",
                             "btn_create_guild", "btn_refresh_noguild", "lbl_create_hint"})
        EXPECT_NE(tab->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(NoGuildPage, DirectoryControlsAskForTheirPages) {
    // Typing alone sends nothing. Only Enter and the search button do, and both trim the box's
    // text, so "  ejd " goes out as "ejd" with the first page.
    QTest::keyClicks(tab->txt_dir_search, QStringLiteral("  ejd "));
    QTest::keyClick(tab->txt_dir_search, Qt::Key_Return);
    tab->findChild<QPushButton*>("btn_dir_search")->click();
    EXPECT_EQ(frames(), (QStringList{R"(guild.query {"op":"directory","search":"ejd","page":0})",
                                     R"(guild.query {"op":"directory","search":"ejd","page":0})"}));
    // The reply's page becomes the current one and switches the paging buttons on. Without it the
    // clicks below would do nothing, as click() on a disabled button is ignored.
    directory(R"({"guilds": [{"id": 1}], "page": 1, "total": 61})");
    tab->findChild<QPushButton*>("btn_dir_refresh")->click();  // the page shown, not the first
    tab->btn_dir_prev->click();
    EXPECT_EQ(tab->_dir_page, 0);
    // The click on the previous button has already stored page 0. This reply puts the panel back
    // on page 1, so the next button asks for page 2.
    directory(R"({"guilds": [{"id": 1}], "page": 1, "total": 61})");
    tab->btn_dir_next->click();
    EXPECT_EQ(frames(), (QStringList{R"(guild.query {"op":"directory","search":"ejd","page":1})",
                                     R"(guild.query {"op":"directory","search":"ejd","page":0})",
                                     R"(guild.query {"op":"directory","search":"ejd","page":2})"}));
    // A request stores its page; nothing else changes until the reply.
    EXPECT_EQ(tab->_dir_page, 2);
    // Still the last reply's text: page 1 is shown as 2, and 61 guilds at 20 a page need 4 pages.
    EXPECT_EQ(tab->lbl_dir_page->text(), "Sayfa 2 / 4 (61 lonca)");
    // A negative page is raised to 0, the first page.
    tab->_load_directory(-4);
    EXPECT_EQ(tab->_dir_page, 0);
}

TEST_F(NoGuildPage, PagingFollowsTheReplies) {
    // The replies are fed in order to a new panel, and the label and the two buttons are checked
    // once, after the last reply.
    struct Case {
        const char* name;
        int asked;                      // the page asked for before the replies
        std::vector<const char*> replies;
        const char* label;
        bool prev, next;
    };
    // 25 empty records with no page given; a record without fields still counts as an entry. The
    // three strings must outlive the cases array, which keeps only their c_str() pointers.
    const std::string twenty_five = [] {
        std::string s = R"({"guilds": [)";
        for (int i = 0; i < 25; ++i) s += std::string(i ? "," : "") + "{}";
        return s + R"(], "total": 25})";
    }();
    // A full page of 20 with zero-based page 2 and a total of 41, which makes three pages, so this
    // is the last and the next button is off.
    const std::string twenty = [] {
        std::string s = R"({"guilds": [)";
        for (int i = 0; i < 20; ++i) s += std::string(i ? "," : "") + "{}";
        return s + R"(], "page": 2, "total": 41})";
    }();
    const std::string eighteen_on_page_one = [] {
        std::string s = R"({"guilds": [)";
        for (int i = 0; i < 18; ++i) s += std::string(i ? "," : "") + "{}";
        return s + R"(], "page": 1, "total": 18})";
    }();
    // Pages count from 0 in replies and from 1 in labels. After a page of 25 entries, 41 guilds
    // fill 2 pages, where 20 a page would give 3. The page count never falls below the page shown:
    // page 3 with 2 guilds reads 4 / 4. A total of 0 gives way to the number of entries, and a
    // list or page of the wrong type counts as absent. An empty page past the start keeps the
    // previous button on, so there is a way back.
    const Case cases[] = {
        {"no total counts the entries", 0, {R"({"guilds": [{}, {}, {}, {}, {}], "total": 0})"}, "Sayfa 1 / 1 (5 lonca)",
         false, false},
        {"the last of three pages", 0, {twenty.c_str()}, "Sayfa 3 / 3 (41 lonca)", true, false},
        {"a long page grows the page size", 0,
         {twenty_five.c_str(), R"({"guilds": [{}], "page": 0, "total": 41})"}, "Sayfa 1 / 2 (41 lonca)", false, true},
        {"no page keeps the one asked for", 3, {R"({"guilds": [{}, {}]})"}, "Sayfa 4 / 4 (2 lonca)", true, false},
        // Page 1 of 18 guilds at the 20 a page learned: the second of two.
        {"a page past what its total counts", 0, {eighteen_on_page_one.c_str()}, "Sayfa 2 / 2 (18 lonca)", true, false},
        {"an empty page past the end", 2, {R"({"guilds": []})"}, "Lonca bulunamadı.", true, false},
        {"a list that is no list", 0, {R"({"guilds": "x", "rows": 5, "page": "p"})"}, "Lonca bulunamadı.", false,
         false},
    };
    for (const Case& c : cases) {
        // A new panel for each case, because the page size learned from a long reply and the
        // stored page would carry over. It has no client, yet _load_directory still stores the
        // page asked for.
        GuildTab t(nullptr);
        t._tick_timer->stop();
        t._load_directory(c.asked);
        for (const char* r : c.replies) t.update_guild_directory(js(r).as_object());
        EXPECT_EQ(t.lbl_dir_page->text(), QString::fromUtf8(c.label)) << c.name;
        EXPECT_EQ(t.btn_dir_prev->isEnabled(), c.prev) << c.name;
        EXPECT_EQ(t.btn_dir_next->isEnabled(), c.next) << c.name;
    }
}

TEST_F(NoGuildPage, RowsShowTheirStatusAndTheSelectionItsRule) {
    // Drops whatever was logged during set-up, so that the exact comparison below sees only the
    // lines of this reply.
    h.take_logs();
    directory(THREE_GUILDS);
    QTableWidget* t = tab->tbl_directory;
    // The value that is no record is skipped and told in one line.
    EXPECT_EQ(h.take_logs(), std::vector<QString>{"[!] guild.directory: kayıt olmayan 1 satır atlandı."});
    ASSERT_EQ(t->rowCount(), 4);
    EXPECT_EQ(cell(t, 0, 0), "Ejderha");
    EXPECT_EQ(cell(t, 0, 1), "Lv. 3");
    EXPECT_EQ(cell(t, 0, 2), "15/15");
    EXPECT_EQ(cell(t, 0, 3), "Cem");
    EXPECT_EQ(cell(t, 0, 4), "Birlikte avlanırız.");
    // Full follows from the counts alone, 15 of 15. The status column and the right to apply are
    // judged separately: this row reads as full and can still be applied to below.
    EXPECT_EQ(cell(t, 0, 5), "Dolu");
    EXPECT_EQ(t->item(0, 5)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(cell(t, 1, 5), "Kapalı");
    EXPECT_EQ(cell(t, 2, 5), "📨 Başvuruldu");
    // An empty name shows as a dash in the table, but as the word "Lonca" in the selection line. A
    // record without "open" counts as open.
    EXPECT_EQ(cell(t, 3, 0), "—");
    EXPECT_EQ(cell(t, 3, 5), "✅ Açık");

    struct Pick {
        int row;
        const char* label;
        bool can_apply;
    };
    // Full by the counts yet not marked full, and closed but allowed: both
    // may be applied to; an applied one may not.
    for (const Pick& p : {Pick{0, "Seçili: Ejderha", true}, Pick{1, "Seçili: Kurt", true},
                          Pick{2, "Seçili: Tilki", false}, Pick{3, "Seçili: Lonca", true}}) {
        t->selectRow(p.row);
        EXPECT_EQ(tab->lbl_dir_sel->text(), QString::fromUtf8(p.label)) << p.row;
        EXPECT_EQ(tab->btn_send_apply->isEnabled(), p.can_apply) << p.row;
    }
    // Losing the selection brings back the opening hint and turns the button off, so no earlier
    // pick stays active.
    t->clearSelection();
    EXPECT_EQ(tab->lbl_dir_sel->text(), "Başvurmak için listeden bir lonca seçin.");
    EXPECT_FALSE(tab->btn_send_apply->isEnabled());

    // A refill keeps the row selected by position: it describes the guild now in it.
    t->selectRow(1);
    // Row 1 was Kurt, which could be applied to, and is now a guild marked full. The line and the
    // button both change without a new click.
    directory(R"({"guilds": [{"id": 9, "name": "A"}, {"id": 10, "name": "<b>B</b>", "full": true}]})");
    EXPECT_EQ(tab->lbl_dir_sel->text(), "Seçili: <b>B</b>");
    // A QLabel guesses rich text by default, so a name containing tags would be rendered as
    // markup. Plain text shows it exactly as it came.
    EXPECT_EQ(tab->lbl_dir_sel->textFormat(), Qt::PlainText);
    EXPECT_FALSE(tab->btn_send_apply->isEnabled());
}

TEST_F(NoGuildPage, TheLeavePenaltyHoldsTheApplyButtonUntilTheNextLook) {
    directory(THREE_GUILDS);
    // The penalty is known before the first selection, so picking row 0, otherwise open to
    // applying, leaves the button off.
    penalty(NOW + 30);
    tab->tbl_directory->selectRow(0);
    EXPECT_FALSE(tab->btn_send_apply->isEnabled());
    now += 31;  // over: the button follows at the next evaluation only
    tab->_tick_timers();
    EXPECT_FALSE(tab->btn_send_apply->isEnabled());
    // Another row is needed here: selecting the row already selected changes no selection, so
    // nothing would be evaluated again.
    tab->tbl_directory->selectRow(1);
    EXPECT_TRUE(tab->btn_send_apply->isEnabled());
}

TEST_F(NoGuildPage, ApplyingSendsThenAsksForThePageAndTheApplications) {
    // Typed without pressing Enter, yet the directory request that follows the application uses
    // it: that request reads the box as it stands at that moment.
    QTest::keyClicks(tab->txt_dir_search, QStringLiteral("e"));
    directory(THREE_GUILDS);
    tab->tbl_directory->selectRow(0);
    QTest::keyClicks(tab->txt_apply_msg, QStringLiteral("  Aktif oyuncuyum  "));
    tab->btn_send_apply->click();
    EXPECT_EQ(frames(), (QStringList{R"(guild.manage {"op":"apply","guildId":3001,"message":"Aktif oyuncuyum"})",
                                     R"(guild.query {"op":"directory","search":"e","page":0})",
                                     R"(guild.query {"op":"apps"})"}));
    // Cleared because the application went out; the offline test below shows the message kept when
    // it did not.
    EXPECT_TRUE(tab->txt_apply_msg->text().isEmpty());
    // Enter does what the button does; the id falls back to "guildId" and an
    // empty message goes out empty.
    tab->tbl_directory->selectRow(3);
    QTest::keyClick(tab->txt_apply_msg, Qt::Key_Return);
    const QStringList sent = frames();
    // Guards the index below: an ASSERT ends the test here, where reading an empty list would be
    // undefined.
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent[0], R"(guild.manage {"op":"apply","guildId":3005,"message":""})");
}

TEST_F(NoGuildPage, EnterDoesNothingTheApplyButtonRefuses) {
    directory(THREE_GUILDS);
    tab->tbl_directory->selectRow(2);  // already applied
    QTest::keyClicks(tab->txt_apply_msg, QStringLiteral("tekrar"));
    QTest::keyClick(tab->txt_apply_msg, Qt::Key_Return);
    // Row 0 may be applied to when it is picked, so only the penalty that arrives next can stop
    // the second Enter.
    tab->tbl_directory->selectRow(0);
    penalty(NOW + 600);  // a penalty that began after the selection
    QTest::keyClick(tab->txt_apply_msg, Qt::Key_Return);
    EXPECT_TRUE(frames().isEmpty());
    EXPECT_EQ(tab->txt_apply_msg->text(), "tekrar");
    EXPECT_FALSE(tab->btn_send_apply->isEnabled());
    // One second past the end. Enter judges the rule afresh against the clock, so it sends without
    // a tick or a new selection, unlike the button, which stays off until something evaluates it.
    now += 601;
    QTest::keyClick(tab->txt_apply_msg, Qt::Key_Return);
    ASSERT_FALSE(frames().isEmpty());
}

TEST_F(OfflineNoGuildPage, AnApplicationThatDidNotGoOutKeepsItsMessage) {
    directory(THREE_GUILDS);
    tab->tbl_directory->selectRow(0);
    QTest::keyClicks(tab->txt_apply_msg, QStringLiteral("Merhaba"));
    tab->btn_send_apply->click();
    EXPECT_EQ(tab->txt_apply_msg->text(), "Merhaba");
    // Exactly one line: the directory and application requests that follow a successful send add
    // none of their own here.
    EXPECT_EQ(lines_with(NOT_SENT), 1);
}

TEST_F(NoGuildPage, OwnApplicationsFillTheTableAndWithdraw) {
    // 47 hours, 59 minutes and 30 seconds ahead, which the table rounds down to 1 day 23 hours.
    // The cast matters because std::to_string on a double would write decimals.
    const std::string left48 = std::to_string(std::int64_t(NOW) + 48 * 3600 - 30);
    // The second record takes its name from "name" and its id from "id", since "guildName" is
    // absent and "guildId" is null. It expired 5 seconds ago, so its cell shows the waiting text
    // with no time left. A "max" of 0 is ignored and the limit stays 5.
    applications(R"({"mine": [{"guildName": "Ejderha", "message": "selam", "expiresAt": )" + left48 +
                 R"(, "guildId": 3001}, 5, {"name": "Kurt", "expiresAt": )" + std::to_string(std::int64_t(NOW - 5)) +
                 R"(, "guildId": null, "id": 3002}], "max": 0})");
    // The value that is no record is skipped (one reader line).
    EXPECT_EQ(lines_with(QStringLiteral("[!] guild.applications: kayıt olmayan 1 satır atlandı.")), 1);
    EXPECT_EQ(tab->noguild_tabs->tabText(1), "📨 Başvurularım (2)");
    EXPECT_EQ(tab->lbl_my_apps_info->text(), "2 / 5 açık başvuru • Her başvuru 48 saat sonra zaman aşımına uğrar.");
    QTableWidget* t = tab->tbl_my_apps;
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(cell(t, 0, 0), "Ejderha");
    EXPECT_EQ(cell(t, 0, 1), "selam");
    EXPECT_EQ(cell(t, 0, 2), "Lider onayı bekleniyor • 1 g 23 sa");
    EXPECT_EQ(cell(t, 1, 1), "—");
    EXPECT_EQ(cell(t, 1, 2), "Lider onayı bekleniyor");

    EXPECT_FALSE(tab->btn_withdraw_app->isEnabled());
    t->selectRow(1);
    ASSERT_TRUE(tab->btn_withdraw_app->isEnabled());
    tab->btn_withdraw_app->click();
    // 3002 is the id found through the fallback. The applications and the directory are both asked
    // for again, because a withdrawal changes the own list and the guild's status in the
    // directory.
    EXPECT_EQ(frames(), (QStringList{R"(guild.manage {"op":"applyCancel","guildId":3002})",
                                     R"(guild.query {"op":"apps"})",
                                     R"(guild.query {"op":"directory","search":"","page":0})"}));
    // The row and the button stay until the next reply.
    EXPECT_EQ(t->rowCount(), 2);
    EXPECT_TRUE(tab->btn_withdraw_app->isEnabled());

    // A refill forgets the selection, though a row may still be highlighted;
    // the limit of a directory reply is the one shown next.
    directory(R"({"guilds": [], "maxPending": 3})");
    // "applications" is read like "mine". This reply names no limit, so the 3 from the directory
    // reply applies.
    applications(R"({"applications": [{"guildName": "A"}]})");
    EXPECT_FALSE(tab->btn_withdraw_app->isEnabled());
    // The stored application is dropped with the refill, so a withdrawal cannot go to a guild that
    // the table no longer shows.
    EXPECT_FALSE(tab->_selected_my_app.has_value());
    EXPECT_EQ(tab->lbl_my_apps_info->text(), "1 / 3 açık başvuru • Her başvuru 48 saat sonra zaman aşımına uğrar.");
    // A reply without a list empties the table, and a limit that is no number leaves the last
    // valid one, 3, in place.
    applications(R"({"maxPending": "lots"})");
    EXPECT_EQ(tab->noguild_tabs->tabText(1), "📨 Başvurularım (0)");
    EXPECT_EQ(tab->lbl_my_apps_info->text(), "0 / 3 açık başvuru • Her başvuru 48 saat sonra zaman aşımına uğrar.");
    EXPECT_EQ(t->rowCount(), 0);
}

TEST_F(NoGuildPage, SubPagesAskForTheirData) {
    // Stores page 2, so that the return to the directory at the end can be seen to ask for the
    // page last requested and not the first. The frame of this request is dropped next.
    tab->_load_directory(2);
    frames();
    tab->noguild_tabs->setCurrentIndex(1);
    tab->noguild_tabs->setCurrentIndex(2);  // founding asks for nothing
    tab->noguild_tabs->setCurrentIndex(1);
    // Asks again although the sub-page is already open, which makes three application requests:
    // two from the switches and one from this button.
    tab->findChild<QPushButton*>("btn_my_apps_refresh")->click();
    tab->noguild_tabs->setCurrentIndex(0);
    EXPECT_EQ(frames(), (QStringList{R"(guild.query {"op":"apps"})", R"(guild.query {"op":"apps"})",
                                     R"(guild.query {"op":"apps"})",
                                     R"(guild.query {"op":"directory","search":"","page":2})"}));
}

TEST_F(NoGuildPage, TheNameHintFollowsTyping) {
    // The steps run in order on one box. The hint judges the trimmed text: "  Iron  Wolves "
    // counts as 12 characters, and its inner double space is allowed. Three spaces count as empty
    // and give the neutral hint, not an error, while "Kar_" is long enough but fails on the
    // underscore.
    struct Step {
        const char* typed;  // the box's whole text
        const char* hint;
        const char* colour;
    };
    const Step steps[] = {
        {"Kar", "✅ Geçerli lonca adı.", "#4ADE80"},
        {"Kar_", "⚠️ Harf ile başlamalı; yalnızca harf, rakam ve boşluk içerebilir.", "#F87171"},
        {"Ka", "⚠️ Lonca adı 3–16 karakter olmalıdır.", "#F87171"},
        {"   ", "Lonca kurmak VavUVO'da şu an ücretsizdir. 3–16 harf/rakam kullanın.", "#8491A7"},
        {"  Iron  Wolves ", "✅ Geçerli lonca adı.", "#4ADE80"},
        {"", "Lonca kurmak VavUVO'da şu an ücretsizdir. 3–16 harf/rakam kullanın.", "#8491A7"},
    };
    for (const Step& s : steps) {
        tab->txt_create_name->setText(QString::fromUtf8(s.typed));
        EXPECT_EQ(tab->lbl_create_hint->text(), QString::fromUtf8(s.hint)) << s.typed;
        EXPECT_TRUE(tab->lbl_create_hint->styleSheet().contains(QLatin1String(s.colour))) << s.typed;
    }
    // The hint never sets the button; the timer does.
    tab->txt_create_name->setText(QStringLiteral("9x"));
    EXPECT_TRUE(tab->btn_create_guild->isEnabled());
    // The tick evaluates the create button again, and a non-empty name that breaks the rule turns
    // it off.
    tab->_tick_timers();
    EXPECT_FALSE(tab->btn_create_guild->isEnabled());
}

TEST_F(NoGuildPage, FoundingChecksTheNameThenSendsItTrimmed) {
    tab->txt_create_name->setText(QStringLiteral("   "));
    // Blank text leaves the button on, so the click gets as far as the name check, which warns and
    // sends nothing.
    tab->btn_create_guild->click();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, "Geçersiz Lonca Adı");
    EXPECT_EQ(warnings[0].text, "Lonca adı 3–16 karakter olmalıdır.");
    EXPECT_EQ(tab->txt_create_name->text(), "   ");

    tab->txt_create_name->setText(QStringLiteral("  Kartal "));
    tab->btn_create_guild->click();
    // The list covers the whole test so far, so it also proves that the blank attempt sent no
    // frame.
    EXPECT_EQ(frames(), QStringList{R"(guild.create {"name":"Kartal"})"});
    EXPECT_TRUE(tab->txt_create_name->text().isEmpty());
    // Emptying the box after the send runs the hint again, which returns to its neutral text.
    EXPECT_EQ(tab->lbl_create_hint->text(), "Lonca kurmak VavUVO'da şu an ücretsizdir. 3–16 harf/rakam kullanın.");
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(NoGuildPage, EnterFoundsOnlyWhileTheButtonMay) {
    // The state update alone shows the banner and turns the button off; no tick is needed for
    // either.
    penalty(NOW + 3599);
    EXPECT_FALSE(tab->penalty_banner->isHidden());
    EXPECT_FALSE(tab->btn_create_guild->isEnabled());
    tab->txt_create_name->setText(QStringLiteral("Kartal"));
    QTest::keyClick(tab->txt_create_name, Qt::Key_Return);
    EXPECT_TRUE(frames().isEmpty());
    EXPECT_EQ(tab->txt_create_name->text(), "Kartal");
    // A name that breaks the rule: the button would be off, so is Enter.
    now += 3600;
    tab->txt_create_name->setText(QStringLiteral("Kar_tal"));
    QTest::keyClick(tab->txt_create_name, Qt::Key_Return);
    EXPECT_TRUE(frames().isEmpty());
    // Enter stops before the name check that warns, so a refused Enter is silent, while a click on
    // the enabled button with a bad name brings up the warning.
    EXPECT_TRUE(warnings.empty());
    tab->txt_create_name->setText(QStringLiteral("Kartal"));
    // No tick has run since the penalty ended, so Enter must work out for itself that founding is
    // allowed again.
    QTest::keyClick(tab->txt_create_name, Qt::Key_Return);
    EXPECT_EQ(frames(), QStringList{R"(guild.create {"name":"Kartal"})"});
}

// A client that is not running is caught before anything is sent and reported as a warning. In the
// next test it is running with its socket not yet open, and the failed send shows up as a log line
// instead.
TEST_F(OfflineNoGuildPage, FoundingWithoutAConnectionWarns) {
    tab->txt_create_name->setText(QStringLiteral("Kartal"));
    tab->btn_create_guild->click();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, "Bağlantı Yok");
    EXPECT_EQ(warnings[0].text, "Lonca kurmak için önce oyuna giriş yapmalısınız.");
    EXPECT_EQ(tab->txt_create_name->text(), "Kartal");
}

TEST_F(OfflineNoGuildPage, AFoundingThatDidNotGoOutKeepsTheName) {
    // Started, the socket not open yet: running, but nothing can go out.
    HeldHandshakePeer held;
    ASSERT_TRUE(h.start_held(held));
    // Starting the client may log lines of its own; they are dropped so that the count below
    // covers only the founding.
    h.take_logs();
    tab->txt_create_name->setText(QStringLiteral("Kartal"));
    tab->btn_create_guild->click();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(tab->txt_create_name->text(), "Kartal");
    EXPECT_EQ(lines_with(NOT_SENT), 1);
}

TEST_F(NoGuildPage, EveryTextIsTranslated) {
    // Both tables are filled first, so the translation check walks the page with rows in it and
    // not only its fixed texts.
    directory(THREE_GUILDS);
    applications(R"({"mine": [{"guildName": "Ejderha"}]})");
    QWidget* page = tab->stack->widget(0);
    EXPECT_EQ(untranslated_sources(page), QStringList());
    // Texts written outside the window's pass: cells, the selection, the
    // hint, the boxes, the page counts.
    for (const char* s : {"📨 Başvuruldu", "Dolu", "✅ Açık", "Uygun Değil", "Kapalı", "Lider onayı bekleniyor",
                          "Seçili: ", "Lonca bulunamadı.", "Sayfa 2 / 3 (41 lonca)",
                          "2 / 5 açık başvuru • Her başvuru 48 saat sonra zaman aşımına uğrar.",
                          "📨 Başvurularım (2)", "✅ Geçerli lonca adı.", "⚠️ Lonca adı 3–16 karakter olmalıdır.",
                          "⚠️ Harf ile başlamalı; yalnızca harf, rakam ve boşluk içerebilir.", "Geçersiz Lonca Adı",
                          "Lonca adı 3–16 karakter olmalıdır.", "Bağlantı Yok",
                          "Lonca kurmak için önce oyuna giriş yapmalısınız."})
        for (const char* lang : {"en", "ar", "vi", "es"})
            EXPECT_NE(orvex::tr(QString::fromUtf8(s), QString::fromLatin1(lang)), QString::fromUtf8(s))
                << s << " " << lang;
    // The numbers pass through unchanged while the words around them are translated, so the page
    // line does not need an entry for each count.
    EXPECT_EQ(orvex::tr(QStringLiteral("Sayfa 2 / 3 (41 lonca)"), QStringLiteral("en")), "Page 2 / 3 (41 guilds)");

    // The cells' fixed words are written in the language of the moment,
    // the guild's own texts as they came.
    set_language_code("en");
    // The guild names here and in the next reply are themselves status words with translations. A
    // table that translated every cell by its text would change them, so they show that only the
    // panel's own words are translated.
    applications(R"({"mine": [{"guildName": "Kapalı", "expiresAt": )" +
                 std::to_string(std::int64_t(NOW) + 48 * 3600 - 30) + "}]}");
    directory(R"({"guilds": [{"name": "Dolu", "open": false}]})");
    EXPECT_EQ(cell(tab->tbl_my_apps, 0, 0), "Kapalı");
    EXPECT_EQ(cell(tab->tbl_my_apps, 0, 2), "Waiting for the leader's approval • 1 d 23 h");
    EXPECT_EQ(cell(tab->tbl_directory, 0, 0), "Dolu");
    EXPECT_EQ(cell(tab->tbl_directory, 0, 5), "Off");
    tab->tbl_directory->selectRow(0);
    EXPECT_EQ(tab->lbl_dir_sel->text(), "Selected: Dolu");
    // Only the panel is switched here, with no new reply. The selection line and the status cells
    // must be rewritten from what the panel already holds.
    apply_language(tab.get(), QStringLiteral("es"));
    // The pass shows the line in the new language, the name as given.
    EXPECT_EQ(tab->lbl_dir_sel->text(), "Seleccionado: Dolu");
    EXPECT_EQ(cell(tab->tbl_my_apps, 0, 2), "Esperando la aprobación del líder • 1 d 23 h");
    EXPECT_EQ(cell(tab->tbl_directory, 0, 0), "Dolu");
    // The language code is shared beyond this fixture, so it is set back for whatever runs next in
    // the same process.
    set_language_code("tr");
}

}  // namespace
