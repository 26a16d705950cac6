/*
 * Checks the rules behind entering the game world without a server: which channel to ask for,
 * whether an entry belongs to another character, how a refusal changes the channels still to try,
 * and how tickets, addresses and log lines are built. JSON literals and error texts play the
 * server's part. Tests of the attempt list follow its calling order: read the current channel,
 * report its failure, then advance until nothing is left. The last test feeds oddly typed values
 * through the readers to show that they do not throw.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/errors.h"
#include "core/session/char_record.h"
#include "core/session/login_rules.h"
#include "core/session/world_entry_rules.h"
#include "tests/test_support.h"

namespace orvex::session {
namespace {

namespace bj = boost::json;

// Malformed JSON throws here, so a mistyped row fails its test instead of quietly becoming an
// empty list.
bj::array list(const char* json) { return bj::parse(json).as_array(); }

TEST(WorldEntryRules, ChannelChoice) {
    // Channel 1 has no monsters, 3 is over its cap with 180 against 170, and 4 is full, which
    // leaves 5 as the automatic choice. Its soft cap of 0 therefore means no limit; otherwise a
    // population of 100 would rule it out.
    const bj::array mixed = list(R"([
        {"id": 1, "name": "CH 1", "monsters": false},
        {"id": 3, "monsters": true, "population": 180, "softCap": 170},
        {"id": 4, "monsters": true, "full": true},
        {"id": 5, "monsters": true, "population": 100, "softCap": 0}])");
    // Channel 6 is full although its population is 0, so the flag counts on its own. Channel 7
    // names no soft cap and is still passed over at 300, so a missing cap is not unlimited the way
    // 0 is. With both out, the first hunting channel, 6, is taken.
    const bj::array busy = list(R"([
        {"id": 1, "monsters": false},
        {"id": 6, "monsters": true, "full": true, "population": 0},
        {"id": 7, "monsters": true, "population": 300}])");
    const struct {
        const char* what;
        // An active job is decided before the candidate or the list is considered: the rows get 2
        // and 8 although mixed holds neither channel, and a trader channel of 0 becomes 1.
        bool job;
        int trade;
        // A candidate is kept only if the list has it as a hunting channel; being full or over the
        // soft cap does not matter then. A town channel, an unknown 42, 0 and nullopt lead alike
        // to the automatic choice.
        std::optional<std::int64_t> candidate;
        bj::array channels;
        // With no usable hunting channel the answer is 3. It is not 0 in any row, even where the
        // list itself offers a channel 0.
        int expected;
    } cases[] = {
        {"active job enters the trader channel", true, 2, 5, mixed, 2},
        {"active job, trader channel from the list", true, 8, 3, mixed, 8},
        {"hunting candidate kept though above its soft cap", false, 2, 3, mixed, 3},
        {"hunting candidate kept though full", false, 2, 4, mixed, 4},
        {"town candidate: automatic", false, 2, 1, mixed, 5},
        {"candidate not in the list: automatic", false, 2, 42, mixed, 5},
        {"candidate 0: automatic", false, 2, 0, mixed, 5},
        {"no candidate: automatic", false, 2, std::nullopt, mixed, 5},
        {"every hunting channel busy or full: the first", false, 2, std::nullopt, busy, 6},
        {"no hunting channel", false, 2, std::nullopt, list(R"([{"id": 1}, {"id": 2, "monsters": false}])"), 3},
        {"empty list", false, 2, std::nullopt, {}, 3},
        {"hunting record without id counts as 3", false, 2, std::nullopt, list(R"([{"monsters": true}])"), 3},
        {"digit texts are numbers", false, 2, std::nullopt,
         list(R"([{"id": 3, "monsters": true, "population": "200", "softCap": "170"},
                  {"id": 5, "monsters": true, "population": "10", "softCap": "x"}])"),
         5},
        {"unreadable population counts as 0", false, 2, std::nullopt,
         list(R"([{"id": 9, "monsters": true, "population": {"n": 900}}])"), 9},
        {"non-objects and fractional ids left out", false, 2, std::nullopt,
         list(R"([7, "x", {"id": 2.5, "monsters": true}, {"id": "abc", "monsters": true}, {"id": 8, "monsters": true}])"),
         8},
        {"a job with trader channel 0 enters 1", true, 0, std::nullopt, {}, 1},
        {"a hunting channel 0 counts as none", false, 2, std::nullopt, list(R"([{"id": 0, "monsters": true}])"), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(choose_entry_channel(c.job, c.trade, c.candidate, c.channels), c.expected);
    }
}

// Ids decide when both sides have one, so the same name under ids 11 and 13 is another character,
// while a new name under 11 is not. If either id is empty or the text "None", trimmed names are
// compared without regard to case. When nothing is held yet, the answer is false.
TEST(WorldEntryRules, AnotherCharacterIsTheIdsVerdictElseTheNames) {
    const struct {
        const char* what;
        const char *held_id, *held_name, *id, *name;
        bool another;
    } cases[] = {
        {"the first entry holds none", "", "", "11", "Ayla", false},
        {"a relogin of Ayla", "11", "Ayla", "11", "Ayla", false},
        {"Ayla, then Kaan", "11", "Ayla", "12", "Kaan", true},
        {"Kaan, then Ayla", "12", "Kaan", "11", "Ayla", true},
        {"the ids decide over a shared name", "11", "Ayla", "13", "Ayla", true},
        {"and over a renamed one", "11", "Ayla", "11", "Ayla2", false},
        {"no id: the names, case and blanks aside", "", "Ayla", "11", " ayla ", false},
        {"no id: another name", "11", "Ayla", "", "Kaan", true},
        {"a record's missing id is none", "None", "Ayla", "11", "Ayla", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(another_character(QString::fromUtf8(c.held_id), QString::fromUtf8(c.held_name),
                                    QString::fromUtf8(c.id), QString::fromUtf8(c.name)),
                  c.another);
    }
}

TEST(WorldEntryRules, RedirectDigits) {
    const struct {
        const char* text;
        // Accepted numbers run from 1 to 9999, and 0 means no redirect. 10000 gives 0 and not its
        // first four digits. The key must be quoted and the number bare, but the text around them
        // need not be JSON, as the "HTTP 503: " row shows.
        int channel;
    } cases[] = {
        {R"(HTTP 503: {"redirect": 5})", 5},
        {R"({"redirect":12})", 12},
        {R"({"redirect" :  9999})", 9999},
        {R"({"redirect": 10000})", 0},
        {R"({"redirect": 0})", 0},
        {R"({"redirect": 99999999999999999999999})", 0},
        {R"({"redirect": "5"})", 0},
        {R"(redirect: 5)", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(redirect_channel_in(QString::fromUtf8(c.text)), c.channel) << c.text;
}

// Plays refusals through the attempt list and records the channels tried,
// their budgets and the lines.
struct Played {
    std::vector<int> tried;
    std::vector<int> budgets;
    QStringList lines;
};
// Walks an attempt list to its end, as an entry that is refused everywhere would. The failure is
// reported before advance because it may insert a channel right behind the current one, and
// advance then lands on it.
Played play(int chosen, int trade, const std::vector<SourceText>& errors) {
    WorldEntryAttempts a(chosen, trade);
    Played p;
    for (std::size_t i = 0; a.has_current(); ++i) {
        p.tried.push_back(a.current());
        p.budgets.push_back(a.retry_budget());
        // Errors are matched to attempts by position. Past the end of the list a plain "HTTP 500"
        // keeps the walk going without causing another insertion.
        const QString line = a.on_failure(i < errors.size() ? errors[i] : as_given("HTTP 500"), {}, true).turkish();
        if (!line.isEmpty()) p.lines << line;
        a.advance();
    }
    return p;
}

TEST(WorldEntryRules, AttemptListsBudgetsAndClassification) {
    // As the REST client words them: its own templates, the server's words
    // as their arguments or as given.
    const SourceText busy(QStringLiteral("Dünyaya giriş zaman aşımına uğradı (409 ERR_BUSY)."));
    // The server's body goes in as a plain argument and not as part of the template, which is what
    // allows a redirect inside it to be recognised.
    const auto refused = [](const char* body) {
        return SourceText(QStringLiteral("Dünyaya giriş bileti alınamadı (HTTP {1}): {2}"),
                          {plain(QStringLiteral("503")), plain(QString::fromUtf8(body))});
    };
    const SourceText redirect5 = refused(R"({"redirect": 5})");
    const SourceText redirect3 = refused(R"({"redirect": 3})");
    const SourceText trade = as_given(QStringLiteral("409 ERR_TRADE_MODE"));

    // Chosen 3: [3, 1] with budgets 3 then 6; the generic line before 1
    // and none after the last.
    Played p = play(3, 2, {busy, busy});
    EXPECT_EQ(p.tried, (std::vector<int>{3, 1}));
    // The smaller budget goes to the chosen channel, which has CH 1 behind it as a fallback. CH 1
    // itself gets 6, here and when it is the sole entry.
    EXPECT_EQ(p.budgets, (std::vector<int>{3, 6}));
    ASSERT_EQ(p.lines.size(), 1);
    EXPECT_EQ(p.lines[0], QStringLiteral("[!] CH 3 girişi başarısız (") + busy.turkish() +
                              QStringLiteral("). Otomatik olarak CH 1'e bağlanılıyor..."));

    // Chosen 1: [1], budget 6, no line.
    p = play(1, 2, {busy});
    EXPECT_EQ(p.tried, (std::vector<int>{1}));
    EXPECT_EQ(p.budgets, (std::vector<int>{6}));
    EXPECT_TRUE(p.lines.isEmpty());

    // A redirect to 5 comes next with the full budget.
    p = play(3, 2, {redirect5, busy, busy});
    EXPECT_EQ(p.tried, (std::vector<int>{3, 5, 1}));
    EXPECT_EQ(p.budgets, (std::vector<int>{3, 6, 6}));
    EXPECT_EQ(p.lines[0], QStringLiteral("[!] CH 3 dolu — sunucu yönlendirmesiyle CH 5 kanalına bağlanılıyor..."));

    // A redirect to the channel just tried is not inserted: the generic line.
    p = play(3, 2, {redirect3, busy});
    // Inserting 3 again would return at once to the channel that has just refused.
    EXPECT_EQ(p.tried, (std::vector<int>{3, 1}));
    EXPECT_TRUE(p.lines[0].startsWith(QStringLiteral("[!] CH 3 girişi başarısız (")));

    // A redirect to a channel still waiting further down comes next (and again later).
    p = play(3, 2, {refused(R"({"redirect": 1})"), busy, busy});
    EXPECT_EQ(p.tried, (std::vector<int>{3, 1, 1}));

    // "err_trade" in any case inserts the trader channel once.
    p = play(3, 2, {trade, trade, busy});
    // The first refusal, on 3, turns [3, 1] into [3, 2, 1]. The second comes from 2 itself, so
    // nothing is inserted and the walk goes on to 1 with the generic line.
    EXPECT_EQ(p.tried, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(p.lines[0], QStringLiteral("[!] Karakter kervan/job modunda (409 ERR_TRADE_MODE). Otomatik olarak "
                                         "Kervan Kanalına (CH 2 - Trader) bağlanılıyor..."));
    EXPECT_TRUE(p.lines[1].startsWith(QStringLiteral("[!] CH 2 girişi başarısız")));

    // The trader channel already tried: no insertion.
    p = play(2, 2, {trade, trade});
    EXPECT_EQ(p.tried, (std::vector<int>{2, 1}));
}

TEST(WorldEntryRules, ClassificationReadsTheServersWordsOnly) {
    // The error text was cut and masked; the raw body still names the redirect.
    WorldEntryAttempts a(3, 2);
    // The 500 letters name no channel, so the 7 can come only from the body passed as the second
    // argument.
    const QString line = a.on_failure(as_given(QString(500, QLatin1Char('x'))), R"({"redirect": 7})", true).turkish();
    EXPECT_EQ(a.channels(), (std::vector<int>{3, 7, 1}));
    EXPECT_TRUE(line.contains(QStringLiteral("CH 7")));

    // The program's own wording is never read: only a plain argument, a
    // nested one's or the reply can name the redirect or the trade mode.
    const struct {
        const char* what;
        // A match in the template must leave the list at [3, 1]. Otherwise the program's own
        // wording, which is also translated, could steer the choice of channel.
        SourceText error;
        QByteArray body;
        // The whole list after one failure, with the channel already tried still at its head.
        std::vector<int> channels;
    } cases[] = {
        {"redirect in the template", SourceText(QStringLiteral(R"(Sunucu "redirect": 5 dedi)")), {}, {3, 1}},
        {"err_trade in the template", SourceText(QStringLiteral("err_trade modu")), {}, {3, 1}},
        {"redirect in a plain argument", SourceText(QStringLiteral("Ret: {1}"), {plain(R"("redirect": 5)")}), {}, {3, 5, 1}},
        {"err_trade in a nested argument",
         SourceText(QStringLiteral("Ret: {1}"), {SourceText(QStringLiteral("[{1}]"), {plain("ERR_TRADE")})}), {}, {3, 2, 1}},
        {"redirect in the reply only", SourceText(QStringLiteral("Bilinmeyen hata")), R"({"redirect": 6})", {3, 6, 1}},
        {"err_trade in the reply, any case", SourceText(QStringLiteral("Bilinmeyen hata")), "Err_Trade", {3, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorldEntryAttempts b(3, 2);
        (void)b.on_failure(c.error, c.body, true);
        EXPECT_EQ(b.channels(), c.channels);
    }

    WorldEntryAttempts d(3, 2);
    // With false as the last argument the line stays empty, but the list still changes. The match
    // is a plain text search, so the error does not have to be JSON.
    EXPECT_TRUE(d.on_failure(as_given(QStringLiteral("not json, but err_trade inside")), {}, false).is_empty());
    EXPECT_EQ(d.channels(), (std::vector<int>{3, 2, 1}));  // scheduled even when not announced
}

TEST(WorldEntryRules, LinesShowTheErrorInTheUsersLanguage) {
    const SourceText busy(QStringLiteral("Dünyaya giriş zaman aşımına uğradı (409 ERR_BUSY) [{1}]."),
                          {plain(QStringLiteral("ERR_BUSY: dolu"))});
    WorldEntryAttempts a(3, 2);
    // The error is nested in the line as a text of its own and not flattened to a string. That is
    // why rendering translates the inner sentence too, while the server's "ERR_BUSY: dolu" stays
    // as it came.
    const SourceText generic = a.on_failure(busy, {}, true);
    EXPECT_EQ(render(generic, QStringLiteral("en")),
              QStringLiteral("[!] Entering CH 3 failed (Entering the world timed out (409 ERR_BUSY) [ERR_BUSY: dolu].). "
                             "Connecting to CH 1 automatically..."));
    EXPECT_EQ(render(final_failure_line(busy), QStringLiteral("es")),
              QStringLiteral("[-] Error de Entrada al Mundo: Se agotó el tiempo para entrar al mundo (409 ERR_BUSY) "
                             "[ERR_BUSY: dolu]."));

    WorldEntryAttempts b(3, 2);
    const SourceText trade = b.on_failure(as_given(QStringLiteral("409 ERR_TRADE_MODE")), {}, true);
    EXPECT_EQ(render(trade, QStringLiteral("en")),
              QStringLiteral("[!] The character is in caravan/job mode (409 ERR_TRADE_MODE). Connecting to the Caravan "
                             "Channel (CH 2 - Trader) automatically..."));

    // The worker's form of a long outside error: masked and cut for the line.
    WorldEntryAttempts c(3, 2);
    // The limit applies to the error alone: 500 letters shrink to 300, and the sentence around
    // them, with its closing part about CH 1, stays whole.
    const SourceText cut =
        c.on_failure(error_text(OrvexError(std::string(500, 'e')), &loggable_error), {}, true);
    EXPECT_EQ(render(cut, QStringLiteral("en")), QStringLiteral("[!] Entering CH 3 failed (") +
                                                     QString(300, QLatin1Char('e')) +
                                                     QStringLiteral("). Connecting to CH 1 automatically..."));

    // The reply is quoted in the error so that a log shows what came in place of a ticket. The
    // error is rendered below both inside the final failure line and alone.
    const SourceText no_ticket = missing_ticket_error(bj::parse(R"({"wsUrl": "ws://h/ws"})"));
    EXPECT_EQ(render(final_failure_line(no_ticket), QStringLiteral("en")),
              QStringLiteral(R"([-] World Entry Error: Ticket could not be obtained: {"wsUrl": "ws://h/ws"})"));
    EXPECT_EQ(render(no_ticket, QStringLiteral("es")),
              QStringLiteral(R"(No se pudo obtener el billete: {"wsUrl": "ws://h/ws"})"));
}

TEST(WorldEntryRules, AtMostTenChannelsPerEntry) {
    // Every refusal redirects to a fresh channel.
    WorldEntryAttempts a(3, 2);
    int attempts = 0;
    QStringList lines;
    // The redirects name 101, 102 and so on, each differing from the channel just tried, so the
    // list would keep growing. The loop ends only because the attempt list enforces its own limit.
    while (a.has_current()) {
        ++attempts;
        const QString line =
            a.on_failure(as_given(QStringLiteral(R"({"redirect": %1})").arg(100 + attempts)), {}, true).turkish();
        if (!line.isEmpty()) lines << line;
        a.advance();
    }
    EXPECT_EQ(attempts, MAX_CHANNELS_PER_ENTRY);
    // The last permitted attempt fails without a line, as nothing follows it.
    EXPECT_EQ(lines.size(), MAX_CHANNELS_PER_ENTRY - 1);  // nothing announced that will not run
}

TEST(WorldEntryRules, TicketChecksAndAddress) {
    EXPECT_EQ(ticket_of(bj::parse(R"({"ticket": "T-1"})")), QStringLiteral("T-1"));
    // A ticket has to be a non-empty string inside an object. The number 5 is not converted, and
    // replies that are not objects give no ticket instead of throwing.
    for (const char* bad : {R"({})", R"({"ticket": ""})", R"({"ticket": 5})", R"([1])", R"("T")", "null"})
        EXPECT_FALSE(ticket_of(bj::parse(bad)).has_value()) << bad;

    const QString err = missing_ticket_error(bj::parse(R"({"wsUrl": "ws://h/ws", "refreshToken": "R-1"})")).turkish();
    EXPECT_TRUE(err.startsWith(QStringLiteral("Bilet alınamadı: ")));
    EXPECT_FALSE(err.contains(QStringLiteral("R-1")));
    bj::object big{{"blob", std::string(900, 'b')}};
    const SourceText big_err = missing_ticket_error(big);
    // Guards the index below. The first argument is the quoted reply without the wording around
    // it, so the size check measures the cut itself.
    ASSERT_EQ(big_err.args().size(), 1u);
    EXPECT_EQ(big_err.args()[0].plain_text().size(), MAX_LOGGED_ERROR_CHARS);

    const QString dflt = QStringLiteral("wss://game.example/ws");
    const struct {
        // An address that is not a string, or whose scheme is neither ws nor wss, is replaced by
        // the default. A ch already present in the server's address wins: the second row keeps
        // ch=5 although channel 3 was asked for.
        const char* reply;
        // Added as ch when the address has none, joined with & if a query exists and with ? if
        // not. 0 adds nothing.
        int channel;
        const char* address;
    } cases[] = {
        {R"({})", 3, "wss://game.example/ws?ch=3"},
        {R"({"wsUrl": "ws://127.0.0.1:9/ws?ch=5"})", 3, "ws://127.0.0.1:9/ws?ch=5"},
        {R"({"wsUrl": "wss://w.example/ws?x=1&ch=5"})", 3, "wss://w.example/ws?x=1&ch=5"},
        {R"({"wsUrl": "wss://w.example/ws"})", 4, "wss://w.example/ws?ch=4"},
        {R"({"wsUrl": "wss://w.example/ws?x=1"})", 4, "wss://w.example/ws?x=1&ch=4"},
        {R"({"wsUrl": 5})", 2, "wss://game.example/ws?ch=2"},
        {R"({"wsUrl": "https://w.example/ws"})", 2, "wss://game.example/ws?ch=2"},
        {R"({"wsUrl": "file:///etc/passwd"})", 2, "wss://game.example/ws?ch=2"},
        {R"({})", 0, "wss://game.example/ws"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(world_ws_address(bj::parse(c.reply), c.channel, dflt), QString::fromUtf8(c.address)) << c.reply;
}

TEST(WorldEntryRules, LoggedAddressKeepsOnlyTheChannel) {
    // The address may carry credentials in its query, so the logged form drops auth and keeps ch.
    const QString line = ticket_line(5, QStringLiteral("wss://w.example/ws?auth=SECRET&ch=5")).turkish();
    EXPECT_FALSE(line.contains(QStringLiteral("SECRET")));
    EXPECT_TRUE(line.startsWith(QStringLiteral("[+] Dünya bileti alındı (CH 5). Bağlanılıyor: wss://w.example/ws")));
    EXPECT_TRUE(line.contains(QStringLiteral("ch=5")));
    EXPECT_TRUE(line.endsWith(QStringLiteral("...")));

    EXPECT_EQ(entry_start_line(QStringLiteral("Kaan"), QStringLiteral("17"), 3, SourceText(QStringLiteral("Mob"))).turkish(),
              QStringLiteral("[*] Karakter: Kaan (Lv. 17) | Hedef Kanal: CH 3 (Mob). Dünyaya giriliyor..."));
    EXPECT_EQ(final_failure_line(as_given(QStringLiteral("zz"))).turkish(), QStringLiteral("[-] Dünya Giriş Hatası: zz"));
}

}  // namespace
}  // namespace orvex::session

namespace orvex::session {
namespace {

// Whatever kind of value the server puts under any key the session flow
// reads, nothing throws and every result stays in its range.
TEST(WorldEntryRules, OddServerValuesNeverThrow) {
    // Includes the ends of the 64-bit ranges and doubles such as 1e300, which no 64-bit integer
    // can hold and whose plain cast would be undefined behaviour.
    const char* odd[] = {"null", "true", "false", "0", "-1", "2.5", "-2.5", "1e300", "-1e300",
                         "18446744073709551615", "-9223372036854775808", "\"\"", "\"  \"", "\"abc\"",
                         "\"99999999999999999999\"", "[]", "[1,2]", "{}", "{\"active\": true}"};
    const char* char_keys[] = {"id", "charId", "name", "level", "className", "class", "race", "country", "gender",
                               "sex", "style", "preset", "model", "refObjId", "ref_obj_id", "knownSkills", "skills",
                               "masteries", "jobActive", "jobOn", "job"};
    for (const char* v : odd) {
        SCOPED_TRACE(v);
        const bj::value value = bj::parse(v);
        bj::object rec;
        // The same odd value goes under all the keys at once, so a reader that falls back from one
        // key to another meets it again.
        for (const char* k : char_keys) rec[k] = value;
        EXPECT_NO_THROW({
            const auto r = read_character_record(rec);
            (void)race_from_words(r.race_words);
            (void)gender_from_words(r.gender_words, QStringLiteral("Erkek"));
            (void)character_combo(bj::array{rec, value}, QStringLiteral("x"));
            (void)plan_auth_success({bj::array{rec}, true, QStringLiteral("x"), false, QString()});
            (void)no_token_failure_text(rec);
        });
        bj::object channel;
        for (const char* k : {"id", "monsters", "population", "softCap", "full", "role", "name"}) channel[k] = value;
        // The bare value stands beside the object as a second element, so the choice also meets
        // entries that are not objects.
        const bj::array channels{channel, value};
        // 0 is not a valid result, so a first call that threw before assigning would fail the
        // EXPECT_NE as well.
        int chosen = 0;
        EXPECT_NO_THROW(chosen = choose_entry_channel(false, 2, std::nullopt, channels));
        EXPECT_NE(chosen, 0);
        EXPECT_NO_THROW(chosen = choose_entry_channel(false, 2, 3, channels));
        EXPECT_NE(chosen, 0);
        bj::object ticket{{"ticket", value}, {"wsUrl", value}};
        EXPECT_NO_THROW({
            (void)ticket_of(ticket);
            (void)missing_ticket_error(ticket);
            (void)world_ws_address(ticket, 3, QStringLiteral("wss://game.example/ws"));
        });
    }
}

}  // namespace
}  // namespace orvex::session
