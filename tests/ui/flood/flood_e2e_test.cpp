// Floods over the real socket, in the window as ./scripts/run ships it:
// every real page, the demo world the program's simulator serves, the
// automatic login and the bot's own start, English, the dark theme. The
// simulator sends what a hostile or broken peer could: list messages of
// 100,000 rows, and thousands of offers the client answers by itself, in
// one burst and then one a frame. The window must keep answering (the next
// message handled, the next ping and the engine's next attack within
// seconds), hold at most the row cap with its line, and answer offers no
// faster than its bounds.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "core/json/json_writer.h"
#include "core/row_cap.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/shipped_world.h"
#include "tools/vavuvo_sim/sim_flood.h"
#include "core/world/qjson.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/events/events_tab.h"
#include "ui/row_cap.h"
#include "ui/tabs/party/invite_question.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/rankings/rankings_tab.h"
#include "ui/tabs/taxi/taxi_tab.h"
#include "ui/theme.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;
using sim::SimFloodList;
using sim::SimFloodOffer;

namespace {

// How long the window may take to come back after a flood: a hang guard,
// not a speed target (those live in bench/). Quiet, this build comes back
// within 2.5 s of a list of 100,000 rows and within 3.2 s of a burst of
// 5,000 offers; on a machine loaded past twice its cores, up to 8 s and 28 s
// (5,000 trade requests). Each figure is printed ("[ flood ]").
constexpr int ANSWER_MS = 60000;

class FloodFlows : public AcceleratedWorldTest {
protected:
    explicit FloodFlows(double k = 4.0) : AcceleratedWorldTest(k) {}
    void SetUp() override {
        sim::SimConfig cfg = sim::ShippedWorld::config(home.path(), k_);
        cfg.clock = clock;
        ASSERT_TRUE(start_sim(sim::ShippedWorld::world(), cfg));
        sim::ShippedWorld::start_life(*sim_);
        install_font_substitutions();
        set_application_look(qApp, false);
        set_language_code(QStringLiteral("en"));
        env.emplace(demo_launch_environment(sim_->endpoints()));
        // The program's window with every real page.
        MainWindowOptions o;
        o.end_loop_on_close = false;
        o.tray_available = [] { return false; };
        o.ws_options = accelerated_ws_options(clock, k_);
        o.edit_save_timer = timers.factory();
        w.emplace(std::move(o));
        w->_apply_language_mode(QStringLiteral("en"), false);
        accelerate_and_show(*w, k_, nullptr);
        w->_apply_manager_launch_env();
        ASSERT_TRUE(settle([&] { return w->bot_engine->is_active() && w->ws->stats.vitals_known; }, 60000))
            << console_tail();
    }
    void TearDown() override {
        stop();
        env.reset();
        qApp->setStyleSheet(QString());
    }

    // Frames of `type` the simulator received after `t` (its clock).
    int frames_after(const char* type, double t) const {
        int n = 0;
        for (const auto& f : sim_->frames(QLatin1String(type)))
            if (f.received_at > t) ++n;
        return n;
    }
    int attacks_after(double t) const { return frames_after("combat.attack", t) + frames_after("skill.cast", t); }
    // The console's lines, the outgoing packets left out.
    QStringList console_lines() const {
        QStringList out;
        for (const QString& line : kept_console_text(*w).split(QLatin1Char('\n')))
            if (!line.contains(QStringLiteral("[TX]")) && !line.trimmed().isEmpty()) out << line;
        return out;
    }
    // The console's warnings and failures ("[!]", "[-]"), for a failure's message.
    std::string warning_lines() const {
        QStringList out;
        for (const QString& l : console_lines())
            if (l.contains(QStringLiteral("[!]")) || l.contains(QStringLiteral("[-]"))) out << l;
        if (out.size() > 40) out = out.mid(out.size() - 40);
        return out.join(QLatin1Char('\n')).toStdString();
    }
    std::string console_tail() const {
        if (!w) return {};
        QStringList l = console_lines();
        if (l.size() > 60) l = l.mid(l.size() - 60);
        return l.join(QLatin1Char('\n')).toStdString();
    }

    // An ordinary message after a flood: a line of Bora's on the open
    // channel, numbered; true once the chat page shows it.
    bool next_message_handled(int ms) {
        const QString said = QStringLiteral("after the flood %1").arg(++said_);
        sim_->say(QStringLiteral("Bora"), QStringLiteral("all"), said);
        auto* chat = w->page_chat->findChild<QPlainTextEdit*>(QStringLiteral("txt_chat_log"));
        return chat && settle([&] { return chat->toPlainText().contains(said); }, ms);
    }

    std::optional<ScopedEnvironment> env;
    int said_ = 0;
};

// ---- Lists of 100,000 rows ----------------------------------------------------

struct ListCase {
    const char* name;
    SimFloodList kind;
};

// The most rows any item view of the window holds, the views that held more
// than the cap before the floods (reference lists of the game's own data)
// left out.
class ViewRows {
public:
    explicit ViewRows(QWidget& root) : root_(root) {
        for (QAbstractItemView* v : root_.findChildren<QAbstractItemView*>())
            if (v->model() && v->model()->rowCount() > ROW_CAP) big_.insert(v);
    }
    // The largest of the others, and its object's name.
    std::pair<int, QString> largest() const {
        std::pair<int, QString> out{0, {}};
        for (QAbstractItemView* v : root_.findChildren<QAbstractItemView*>()) {
            if (big_.count(v) || !v->model()) continue;
            const int n = v->model()->rowCount();
            if (n > out.first) out = {n, v->objectName()};
        }
        return out;
    }

private:
    QWidget& root_;
    std::set<QAbstractItemView*> big_;
};

// The texts of the window's cut lines.
std::map<QLabel*, QString> cut_texts(QWidget& root) {
    std::map<QLabel*, QString> out;
    for (QLabel* l : root.findChildren<QLabel*>(QStringLiteral("lbl_rows_cut"))) out[l] = l->text();
    return out;
}

// Whether a cut line, set since `before`, says that between `least` and
// `most` rows were left out. A line a later message of the same page has
// hidden again still counts: it was shown for this flood.
bool says_cut(QWidget& root, const std::map<QLabel*, QString>& before, qint64 least, qint64 most) {
    for (const auto& [l, text] : cut_texts(root)) {
        const auto was = before.find(l);
        if (was != before.end() && was->second == text) continue;
        QString digits = text;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        const qint64 n = digits.toLongLong();
        if (n >= least && n <= most) return true;
    }
    return false;
}

// The shown cut lines, for a failure's message.
QString cut_lines(QWidget& root) {
    QStringList out;
    for (QLabel* l : root.findChildren<QLabel*>(QStringLiteral("lbl_rows_cut")))
        out << (l->isHidden() ? QStringLiteral("(hidden) ") : QString()) + l->text();
    return out.join(QStringLiteral(" | "));
}

// What one flood left: how long after the simulator wrote it the next
// message was shown, the next ping came and the engine's next attack went
// out (-1: not within the margin), the largest view and whether a cut line
// named the flood's surplus.
struct FloodOutcome {
    qint64 handled_ms = -1;
    qint64 ping_ms = -1;
    qint64 attack_ms = -1;
    int most = 0;
    QString view;
    bool cut = false;
    int reconnected = 0;  // connections the client opened meanwhile
    bool capped() const { return most <= ROW_CAP && cut; }
    bool answered() const {
        const auto within = [](qint64 ms) { return ms >= 0 && ms < ANSWER_MS; };
        return within(handled_ms) && within(ping_ms) && within(attack_ms);
    }
};

class ListFloods : public FloodFlows {
protected:
    void SetUp() override {
        FloodFlows::SetUp();
        if (HasFatalFailure()) return;
        // The bot hunting: attacks go out.
        const double start = sim_->now();
        ASSERT_TRUE(settle([&] { return attacks_after(start) > 0; }, 90000)) << "the bot never attacked\n"
                                                                            << console_tail();
        // The market's listings and box wait for their first show: built
        // here, so that their tables and cut lines are among those looked at.
        if (auto* commerce = dynamic_cast<CommerceTab*>(w->page_commerce)) commerce->build_market_views();
        // The events panel's sub-pages (its overview and uniques tables with
        // their cut lines) too.
        if (auto* events = dynamic_cast<EventsTab*>(w->page_events)) events->build_pages();
        views.emplace(*w);
    }
    // One list message of `rows` rows of `c`, then an ordinary message.
    FloodOutcome flood(const ListCase& c, int rows) {
        return flood_written(c.name, rows, [&] { write_flood(c.kind, rows); }, [&] {
            // The party board's page is built when first looked at: its line
            // is there once the user opens it.
            if (c.kind == SimFloodList::PartyBoard)
                if (auto* party = dynamic_cast<PartyTab*>(w->page_party)) party->tabs->setCurrentIndex(1);
        });
    }
    // What `write` sends, `rows` rows, then an ordinary message; `looked_at`
    // opens what the user would look at before reading the cut lines.
    FloodOutcome flood_written(const char* name, int rows, const std::function<void()>& write,
                               const std::function<void()>& looked_at = [] {}) {
        FloodOutcome out;
        const double t0 = sim_->now();
        const auto lines_before = cut_texts(*w);
        const int connections = sim_->connections_accepted();
        QElapsedTimer written;
        written.start();
        write();
        const qint64 written_ms = written.elapsed();
        // From the moment the simulator has written it: a drain that the
        // flood holds counts whole, however the waits below poll.
        QElapsedTimer timer;
        timer.start();
        const auto taken = [&](bool seen) { return seen ? qint64(timer.elapsed()) : qint64(-1); };
        out.handled_ms = taken(next_message_handled(ANSWER_MS));
        out.ping_ms = taken(settle([&] { return frames_after("ping", t0) > 0; }, ANSWER_MS));
        out.attack_ms = taken(settle([&] { return attacks_after(t0) > 0; }, ANSWER_MS));
        std::tie(out.most, out.view) = views->largest();
        looked_at();
        // The page's own rows come on top of the flood's.
        out.cut = says_cut(*w, lines_before, rows - ROW_CAP, rows);
        out.reconnected = sim_->connections_accepted() - connections;
        std::printf("[ flood ] %-18s %d rows: written in %lld ms; message %lld ms, ping %lld ms, attack %lld ms; "
                    "largest view %d; %d new connections\n",
                    name, rows, written_ms, out.handled_ms, out.ping_ms, out.attack_ms, out.most, out.reconnected);
        if (!out.answered()) std::printf("%s\n", warning_lines().c_str());
        return out;
    }
    // Writes the flood. A single list message is built and put into text
    // on a thread of its own while the window runs on, then handed to the
    // simulator to write: built on the simulator's thread, 100,000
    // listings held that thread for 17 s in this build at twice the cores'
    // load, a server silent past the client's 45 s (11 s of wall time at
    // four times the speed), and the client rightly left the connection,
    // the ordinary message after the flood going to the one it left.
    void write_flood(SimFloodList kind, int rows) {
        const std::vector<QString> texts = built_texts([kind, rows] {
            std::vector<sim::SimFloodMessage> out = sim::flood_list_messages(kind, rows);
            return out;
        });
        // Several messages (the chat's lines) go out in one turn of the
        // simulator's loop, as its own flood sends them; they are small.
        if (texts.size() != 1) return sim_->flood_list(kind, rows);
        sim_->push_text(texts.front());
    }
    // The texts of the messages `build` makes, put into text on a thread of
    // their own while the window runs on.
    std::vector<QString> built_texts(std::function<std::vector<sim::SimFloodMessage>()> build) {
        std::future<std::vector<QString>> built = std::async(std::launch::async, [build = std::move(build)] {
            std::vector<QString> texts;
            for (sim::SimFloodMessage& m : build()) {
                bj::object env{{"t", bj::string_view(m.type)}, {"d", std::move(m.data)}};
                texts.push_back(to_qstring(json::dump_compact(env)));
            }
            return texts;
        });
        EXPECT_TRUE(settle([&] { return built.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                           10 * ANSWER_MS));
        return built.get();
    }
    static void expect_answered(const FloodOutcome& o) {
        EXPECT_TRUE(o.answered()) << "after the flood: message " << o.handled_ms << " ms, ping " << o.ping_ms
                                  << " ms, attack " << o.attack_ms << " ms (margin " << ANSWER_MS << " ms)";
    }
    std::optional<ViewRows> views;
};

// Each case in turn in one session, 100,000 rows and a few more (each
// case's line names its own count).
TEST_F(ListFloods, EveryCappedListHoldsTheCapWithItsLineAndTheWindowKeepsAnswering) {
    const std::vector<ListCase> cases = {
        {"market_browse", SimFloodList::MarketBrowse}, {"market_mine", SimFloodList::MarketMine},
        {"market_box", SimFloodList::MarketBox},       {"quest_states", SimFloodList::QuestStates},
        {"quest_catalog", SimFloodList::QuestCatalog}, {"event_list", SimFloodList::EventList},
        {"friends", SimFloodList::Friends},            {"block_list", SimFloodList::BlockList},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int rows = 100'000 + int(i) + 1;
        const FloodOutcome o = flood(cases[i], rows);
        expect_answered(o);
        EXPECT_LE(o.most, ROW_CAP) << o.view.toStdString();
        EXPECT_TRUE(o.cut) << "no line for " << rows - ROW_CAP << " rows not shown; lines: "
                           << cut_lines(*w).toStdString();
    }
}

// A board of 100,000 rows of each ranking, each while it is the board in
// sight: the rankings page draws and keeps the cap with its line (the
// guild board's panel on the character page too), and the window keeps
// answering.
TEST_F(ListFloods, EveryRankingBoardHoldsTheCapWithItsLineAndTheWindowKeepsAnswering) {
    auto* rankings = dynamic_cast<RankingsTab*>(w->page_rankings);
    ASSERT_NE(rankings, nullptr);
    struct Board {
        const char* main;
        const char* job;
        const char* type;
    };
    const Board boards[] = {{"player", "", "player"},        {"unique", "", "unique"},
                            {"job", "thief", "job_thief"},   {"job", "hunter", "job_hunter"},
                            {"job", "trader", "job_trader"}, {"guild", "", "guild"},
                            {"rich", "", "rich"},            {"arena", "", "arena"}};
    for (std::size_t i = 0; i < std::size(boards); ++i) {
        const Board& b = boards[i];
        SCOPED_TRACE(b.type);
        rankings->_select_main(QString::fromLatin1(b.main));
        if (b.job[0]) rankings->_select_job(QString::fromLatin1(b.job));
        // The page asks for the board it shows: the world's own answer comes
        // first, the flood after it.
        const QString key = rankings->_current_key();
        settle([&] { return rankings->cache().find(key) != nullptr; }, 5000);
        const int rows = 100'000 + int(i) + 1;
        const std::string type = b.type;
        const FloodOutcome o = flood_written(b.type, rows, [&] {
            const std::vector<QString> texts = built_texts([type, rows] {
                bj::array list;
                list.reserve(std::size_t(rows));
                for (int r = 0; r < rows; ++r)
                    list.push_back(bj::object{{"rank", r + 1}, {"name", "Flood" + std::to_string(r)}, {"level", 80},
                                              {"points", rows - r}});
                std::vector<sim::SimFloodMessage> out;
                out.push_back({"rank.list", bj::object{{"type", type}, {"rows", std::move(list)}}});
                return out;
            });
            if (!texts.empty()) sim_->push_text(texts.front());
        });
        expect_answered(o);
        EXPECT_LE(o.most, ROW_CAP) << o.view.toStdString();
        EXPECT_EQ(rankings->table->rowCount(), ROW_CAP);
        EXPECT_TRUE(o.cut) << "no line for " << rows - ROW_CAP << " rows not shown; lines: "
                           << cut_lines(*w).toStdString();
    }
}

// The chat's lines come one a frame: 10,000 in one turn (the batch a busy
// town could send), drawn once, the history's size kept.
TEST_F(ListFloods, ABatchOfChatLinesKeepsTheHistorysSizeAndTheWindowKeepsAnswering) {
    const FloodOutcome o = flood({"chat_lines", SimFloodList::ChatLines}, 10'000);
    expect_answered(o);
    auto* chat = w->page_chat->findChild<QPlainTextEdit*>(QStringLiteral("txt_chat_log"));
    ASSERT_NE(chat, nullptr);
    EXPECT_LE(chat->document()->blockCount(), 1001);
}

// The guild's and the party board's lists, one session each.
class GuildAndPartyListFloods : public ListFloods, public ::testing::WithParamInterface<ListCase> {};

TEST_P(GuildAndPartyListFloods, HoldTheCapWithTheirLineAndTheWindowKeepsAnswering) {
    const int rows = 100'001;
    const FloodOutcome o = flood(GetParam(), rows);
    expect_answered(o);
    EXPECT_LE(o.most, ROW_CAP) << o.view.toStdString();
    EXPECT_TRUE(o.cut) << "no line for " << rows - ROW_CAP << " rows not shown; lines: " << cut_lines(*w).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, GuildAndPartyListFloods,
                         ::testing::Values(ListCase{"guild_directory", SimFloodList::GuildDirectory},
                                           ListCase{"guild_log", SimFloodList::GuildLog},
                                           ListCase{"guild_applications", SimFloodList::GuildApplications},
                                           ListCase{"party_board", SimFloodList::PartyBoard}),
                         [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

// ---- Offers the client answers by itself -------------------------------------

// The first answer past what `per_second` answers a second allow since
// `from` (the flood written: nothing can be answered before it), by arrival
// on the simulator's clock: the n-th answer must come at least
// floor((n - 1) / per_second) seconds after `from`. An answer decided in a
// second arrives no earlier than that second, so a late write of one second's
// answers cannot pass for the next second's. -1: none is over.
int first_over(std::vector<double> times, double from, int per_second) {
    std::sort(times.begin(), times.end());
    for (std::size_t j = 0; j < times.size(); ++j) {
        if (per_second <= 0) return int(j);
        const double seconds = std::floor(times[j] - from) + 1.0;
        if (double(j + 1) > seconds * per_second) return int(j);
    }
    return -1;
}

std::string times_of(const std::vector<double>& times, double from) {
    std::string out;
    for (double t : times) out += " " + std::to_string(t - from).substr(0, 5);
    return out;
}

struct OfferCase {
    const char* name;
    SimFloodOffer kind;
    // Whether a frame the client sent answers an offer of the kind.
    bool (*answers)(const sim::SimFrameRecord&);
    // The most answers a second (the rate book's); for the market's lists,
    // the most refreshes of a whole flood.
    int per_second;
    // What the console's lines about these offers hold (the offers'
    // senders, the answers' own lines).
    QStringList words;
};

const bj::object& data_of(const sim::SimFrameRecord& f) {
    static const bj::object none;
    const bj::value* d = f.message.is_object() ? f.message.as_object().if_contains("d") : nullptr;
    return d && d->is_object() ? d->get_object() : none;
}
bool accepting(const sim::SimFrameRecord& f) {
    const bj::value* a = data_of(f).if_contains("accept");
    return a && a->is_bool() && a->get_bool();
}

class OfferFloods : public FloodFlows {
protected:
    // Half the tour's speed: the answers' times are set against each other.
    OfferFloods() : FloodFlows(2.0) {}

    std::vector<double> answer_times(const OfferCase& c, double from, double to) const {
        std::vector<double> out;
        for (const auto& f : sim_->frames())
            if (f.received_at >= from && f.received_at < to && c.answers(f)) out.push_back(f.received_at);
        return out;
    }
};

TEST_F(OfferFloods, BurstsAndStreamsOfOffersAreAnsweredWithinTheirBounds) {
    // The taxi running, accepting trade requests for its fares.
    auto* party = dynamic_cast<PartyTab*>(w->page_party);
    ASSERT_NE(party, nullptr);
    auto* taxi = dynamic_cast<TaxiTab*>(party->taxi_tab());
    ASSERT_NE(taxi, nullptr);
    if (!taxi->chk_auto_trade_gold->isChecked()) taxi->chk_auto_trade_gold->click();
    taxi->btn_toggle_taxi->click();
    run_for(2.0);

    const std::vector<OfferCase> cases = {
        {"party invitations", SimFloodOffer::PartyInvite,
         [](const sim::SimFrameRecord& f) { return f.type == QLatin1String("party.respond"); }, 5,
         {QStringLiteral("Inviter"), QStringLiteral("Parti ID: 9")}},
        {"applications", SimFloodOffer::PartyApplication,
         [](const sim::SimFrameRecord& f) {
             const bj::value* op = data_of(f).if_contains("op");
             return f.type == QLatin1String("party.match") && op && op->is_string() && op->get_string() == "applyRespond";
         },
         5, {QStringLiteral("Applicant"), QStringLiteral("charId=pa"), QStringLiteral("no_application")}},
        // Alive: no offer is accepted at all.
        {"revive offers", SimFloodOffer::ReviveOffer,
         [](const sim::SimFrameRecord& f) { return f.type == QLatin1String("revive.respond") && accepting(f); }, 0,
         {QStringLiteral("Healer"), QStringLiteral("revive")}},
        // One refresh of each list for a whole burst, none asked for by a
        // result of a request never made.
        {"market results", SimFloodOffer::MarketResult,
         [](const sim::SimFrameRecord& f) { return f.type == QLatin1String("market.mine"); }, 1,
         {QStringLiteral("market"), QStringLiteral("Pazar")}},
        {"trade requests", SimFloodOffer::TradeRequest,
         [](const sim::SimFrameRecord& f) { return f.type == QLatin1String("trade.respond") && accepting(f); }, 5,
         {QStringLiteral("Trader"), QStringLiteral("no_request")}},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int lines_before = int(console_lines().size());
        // Lines about these offers, and the rate book's count of those left.
        const auto matched_lines = [&] {
            QStringList out;
            for (const QString& l : console_lines().mid(lines_before))
                if (l.contains(QStringLiteral("otomatik yanıtlanmadı")) ||
                    std::any_of(c.words.begin(), c.words.end(), [&](const QString& w) { return l.contains(w); }))
                    out << l;
            return out;
        };
        const auto offer_lines = [&] { return int(matched_lines().size()); };
        // 5,000 in one burst.
        const double t0 = sim_->now();
        QElapsedTimer timer;
        timer.start();
        sim_->flood_offers(c.kind, 5000);
        EXPECT_TRUE(next_message_handled(ANSWER_MS)) << "the burst held the window";
        const qint64 burst_ms = timer.elapsed();
        run_for(2.0);
        const double t1 = sim_->now();
        const std::vector<double> burst = answer_times(c, t0, t1);
        // Then 500, one a frame, over ten seconds.
        sim_->flood_offers(c.kind, 500, 10.0);
        run_for(12.0);
        // Caught up: an ordinary message after the stream is shown once
        // every offer before it was handled; then the answers still on
        // their way reach the simulator (their count stops growing). Loaded,
        // the window answers offers seconds after they came, so answers the
        // console already shows were not yet the simulator's at the end of
        // the stream's time.
        EXPECT_TRUE(next_message_handled(ANSWER_MS)) << "the stream held the window";
        const auto answers_settle = [&](double quiet_s) {
            for (std::size_t seen = answer_times(c, t1, sim_->now()).size(), k = 0; k < 20; ++k) {
                run_for(quiet_s);
                const std::size_t now_seen = answer_times(c, t1, sim_->now()).size();
                if (now_seen == seen) break;
                seen = now_seen;
            }
        };
        answers_settle(1.0);
        // The lines first, then the answers: each answer the console names
        // went out before its line was counted, so once the answers settled
        // again every one of them is the simulator's. Counted the other way
        // round, a loaded window's last answers can be lines already and
        // still on their way.
        const int lines = offer_lines();
        answers_settle(2.0);
        const double t2 = sim_->now();
        const std::vector<double> stream = answer_times(c, t1, t2);
        std::printf("[ flood ] %-17s burst handled in %lld ms, %zu answers; stream %zu answers; %d lines about them\n",
                    c.name, burst_ms, burst.size(), stream.size(), lines);
        if (c.kind == SimFloodOffer::MarketResult) {
            EXPECT_LE(int(burst.size()), c.per_second);
            EXPECT_LE(frames_after("market.box", t0) - frames_after("market.box", t1), c.per_second);
            EXPECT_LE(int(stream.size()), c.per_second);
        } else {
            EXPECT_EQ(first_over(burst, t0, c.per_second), -1) << burst.size() << " answers to the burst at"
                                                               << times_of(burst, t0);
            EXPECT_EQ(first_over(stream, t1, c.per_second), -1) << stream.size() << " answers to the stream at"
                                                                << times_of(stream, t1);
        }
        // The answers' own lines (the decision, the request, the server's
        // word on it) and a few more: at most five arrivals and one count of
        // those left in any minute of the automation clock, so over the
        // phase's span as many of each as the minutes it touches.
        const int answers = int(burst.size() + stream.size());
        const int minutes = int(std::floor((t2 - t0) / 60.0)) + 1;
        EXPECT_LE(lines, 3 * answers + minutes * (5 + 1))
            << "phase " << t2 - t0 << " s\n" << matched_lines().join(QLatin1Char('\n')).toStdString();
        // Never a modal box for an offer.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(frames_after("revive.respond", 0.0), 0) << "the character is alive";
}

// ---- The invitation question ------------------------------------------------

class InvitationQuestion : public FloodFlows {
protected:
    InviteQuestion* question() const {
        for (InviteQuestion* q : w->findChildren<InviteQuestion*>())
            if (q->isVisible()) return q;
        return nullptr;
    }
    // The "party.respond" frames of connection `conn` (0: any) after `t`.
    std::vector<sim::SimFrameRecord> responds(double t, int conn = 0) const {
        std::vector<sim::SimFrameRecord> out;
        for (const auto& f : sim_->frames(QStringLiteral("party.respond")))
            if (f.received_at > t && (conn == 0 || f.connection == conn)) out.push_back(f);
        return out;
    }
};

TEST_F(InvitationQuestion, UnansweredItIsDeclinedAfterTwentySecondsWithoutBlockingTheWindow) {
    const double t0 = sim_->now();
    sim_->flood_offers(SimFloodOffer::PartyInvite, 1);
    ASSERT_TRUE(settle([&] { return question() != nullptr; }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The window goes on: the next message is handled under the question.
    EXPECT_TRUE(next_message_handled(ANSWER_MS));
    ASSERT_TRUE(settle([&] { return !responds(t0).empty(); }, int(25.0 * 1000.0 / k_) + ANSWER_MS)) << console_tail();
    const auto answered = responds(t0);
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_FALSE(accepting(answered.front()));
    EXPECT_GE(answered.front().received_at - t0, 20.0);
    // The question's own timer looks four times a second; a loaded loop
    // is late by seconds at most.
    EXPECT_LT(answered.front().received_at - t0, 20.0 + 5.0 * k_);
    EXPECT_TRUE(settle([&] { return question() == nullptr; }));
}

TEST_F(InvitationQuestion, ItsConnectionDroppingClosesItAndNothingIsSentOnTheNext) {
    const double t0 = sim_->now();
    sim_->flood_offers(SimFloodOffer::PartyInvite, 1);
    ASSERT_TRUE(settle([&] { return question() != nullptr; }));
    const int first = sim_->connections_accepted();
    sim_->drop_all();
    EXPECT_TRUE(settle([&] { return question() == nullptr; }, ANSWER_MS)) << "the question outlived its connection";
    // The client comes back on a connection of its own.
    ASSERT_TRUE(settle([&] { return sim_->connections_accepted() > first && w->ws->stats.vitals_known &&
                                    !sim_->in_world_accounts().isEmpty(); },
                       60000))
        << console_tail();
    run_for(25.0);
    EXPECT_TRUE(responds(t0).empty()) << "an answer naming the old connection's party went out";
    EXPECT_EQ(question(), nullptr);
}

}  // namespace
