#include <gtest/gtest.h>

#include <stdexcept>

#include "core/session/login_request.h"
#include "tests/test_support.h"

namespace orvex::session {
namespace {

struct Recorder {
    int warnings = 0;
    int saves = 0;
    QStringList lines;
    QStringList started;  // "user|password"
    bool save_throws = false;
    bool start_throws = false;
    LoginRequestHooks hooks() {
        LoginRequestHooks h;
        h.warn_blank_fields = [this] { ++warnings; };
        h.save_account = [this] {
            ++saves;
            if (save_throws) throw std::runtime_error("settings");
        };
        h.log = [this](const SourceText& l) { lines << l.turkish(); };
        h.start_worker = [this](const QString& u, const QString& p) {
            if (start_throws) throw std::runtime_error("thread");
            started << u + QLatin1Char('|') + p;
        };
        return h;
    }
};

TEST(LoginRequest, OneLoginAtATimeAndBlankFieldsRefused) {
    bool in_flight = false;
    Recorder r;
    EXPECT_EQ(request_login(in_flight, QStringLiteral(" demo "), QStringLiteral("pw "), r.hooks()),
              LoginRequestResult::Started);
    EXPECT_TRUE(in_flight);
    // A second press while the first runs changes nothing.
    EXPECT_EQ(request_login(in_flight, QStringLiteral("demo"), QStringLiteral("pw"), r.hooks()),
              LoginRequestResult::AlreadyRunning);
    EXPECT_EQ(r.started, (QStringList{QStringLiteral("demo|pw")}));  // both trimmed
    EXPECT_EQ(r.saves, 1);
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("[*] 'demo' hesabı için Clientless giriş yapılıyor...")}));

    bool idle = false;
    Recorder blank;
    EXPECT_EQ(request_login(idle, QStringLiteral("   "), QStringLiteral("pw"), blank.hooks()),
              LoginRequestResult::BlankFields);
    EXPECT_EQ(request_login(idle, QStringLiteral("demo"), QStringLiteral(" \t"), blank.hooks()),
              LoginRequestResult::BlankFields);
    EXPECT_FALSE(idle);
    EXPECT_EQ(blank.warnings, 2);
    EXPECT_EQ(blank.saves, 0);
    EXPECT_TRUE(blank.lines.isEmpty() && blank.started.isEmpty());
    // The next valid press proceeds.
    EXPECT_EQ(request_login(idle, QStringLiteral("demo"), QStringLiteral("pw"), blank.hooks()),
              LoginRequestResult::Started);
}

TEST(LoginRequest, AnErrorBeforeTheWorkerRunsLeavesTheFlagClear) {
    for (const bool in_save : {true, false}) {
        SCOPED_TRACE(in_save ? "save" : "worker start");
        bool in_flight = false;
        Recorder r;
        r.save_throws = in_save;
        r.start_throws = !in_save;
        EXPECT_THROW(request_login(in_flight, QStringLiteral("demo"), QStringLiteral("pw"), r.hooks()),
                     std::runtime_error);
        EXPECT_FALSE(in_flight);
        r.save_throws = r.start_throws = false;
        EXPECT_EQ(request_login(in_flight, QStringLiteral("demo"), QStringLiteral("pw"), r.hooks()),
                  LoginRequestResult::Started);
    }
}

TEST(LoginRequest, TheWorkersEndClearsTheFlagAndRetriesOnlyInAReconnect) {
    const struct {
        LoginOutcome::Kind kind;
        bool reconnect;
        const char* reason;  // empty: no retry
    } cases[] = {
        {LoginOutcome::Kind::SignedIn, true, ""},
        {LoginOutcome::Kind::NoToken, true, "Giriş başarısız"},
        {LoginOutcome::Kind::Failed, true, "Sunucuya erişilemedi"},
        {LoginOutcome::Kind::NoToken, false, ""},
        {LoginOutcome::Kind::Failed, false, ""},
    };
    for (const auto& c : cases) {
        bool in_flight = true;
        LoginOutcome o;
        o.kind = c.kind;
        QStringList reasons;
        finish_login(in_flight, o, c.reconnect, [&reasons](const QString& r) { reasons << r; });
        EXPECT_FALSE(in_flight);
        if (*c.reason) {
            EXPECT_EQ(reasons, (QStringList{QString::fromUtf8(c.reason)}));
        } else {
            EXPECT_TRUE(reasons.isEmpty());
        }
    }
}

}  // namespace
}  // namespace orvex::session
