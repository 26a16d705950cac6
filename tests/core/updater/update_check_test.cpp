/*
 * Runs the update check against a loopback HTTP server and compares the release or failure it
 * reports. Version parsing, version comparison and the address rule are called directly, while the
 * fixture tests first install a route on the server and then call check_for_update with its base
 * address. The route has to be in place before the check, because the answer is served from it.
 * GoogleTest builds a new fixture for each test, so routes and the request log do not carry over.
 * The ORVEX_UPDATE_URL variable belongs to the whole process, so the test that changes it puts it
 * back.
 */
#include "core/updater/update_check.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "tests/loopback_http_server.h"
#include "tests/timed_figure.h"

namespace orvex {
namespace {

using test::HttpRoute;
using test::LoopbackHttpServer;

// Sixty-four hex digits, so it has the form of a SHA-256 digest. No archive is hashed in these
// tests, so only the form matters.
const QByteArray kSha = QByteArray(64, 'a');

// The braces choose the vector's range constructor, because pointers to const char* cannot turn
// into strings themselves. Each literal then becomes one std::string.
std::vector<std::string> V(std::initializer_list<const char*> xs) { return {xs.begin(), xs.end()}; }

// Pieces stay digit strings, so a number too long for an integer type survives. Leading zeros go
// ("007" gives "7"), a piece without leading digits counts as "0" ("1..3" gives 1, 0, 3), and
// repeated v prefixes are dropped.
TEST(UpdateVersion, ParsesLeadingDigitsOfEachPiece) {
    struct Case {
        const char* text;
        std::vector<std::string> value;
    };
    const Case cases[] = {
        {"1.0.4", V({"1", "0", "4"})},
        {"v1.2", V({"1", "2"})},
        {" V2 ", V({"2"})},
        {"vV2", V({"2"})},
        {"1.2-beta", V({"1", "2"})},
        {"1.2-rc3", V({"1", "2"})},  // the leading digit run only, never "23"
        {"1.0.5-rc1", V({"1", "0", "5"})},
        {"1..3", V({"1", "0", "3"})},
        {"abc", V({"0"})},
        {"", V({"0"})},
        {"007.010", V({"7", "10"})},
        {"99999999999999999999999.1", V({"99999999999999999999999", "1"})},
    };
    for (const auto& c : cases) EXPECT_EQ(_parse_ver(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(UpdateVersion, ComparesElementByElementShorterIsOlder) {
    struct Case {
        const char* a;
        const char* b;
        int expect;
    };
    const Case cases[] = {
        {"1.0.10", "1.0.9", 1},   {"1.0.4.0", "1.0.4", 1}, {"1.2", "v1.2", 0},
        {"1.0.4-hotfix", "1.0.4", 0}, {"1.0.5-rc1", "1.0.6", -1}, {"1.0.5-rc1", "1.0.5", 0},
        {"2", "1.99.99", 1},      {"0.9", "1", -1},        {"100000000000000000000", "99999999999999999999", 1},
        {"01.0", "1.0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_versions(_parse_ver(QString::fromUtf8(c.a)), _parse_ver(QString::fromUtf8(c.b))), c.expect)
            << c.a << " vs " << c.b;
        // Swapping the operands must flip the sign, so each row also covers the opposite
        // direction, and a 0 row must be 0 both ways.
        EXPECT_EQ(compare_versions(_parse_ver(QString::fromUtf8(c.b)), _parse_ver(QString::fromUtf8(c.a))), -c.expect)
            << c.b << " vs " << c.a;
    }
}

class UpdateCheck : public ::testing::Test {
protected:
    // Table tests call this once per row for the same path and rely on the latest route being the
    // one served.
    void answer(const QByteArray& json, int status = 200) {
        HttpRoute r;
        r.status = status;
        r.body = json;
        server.set_route(QStringLiteral("/api/version"), r);
    }
    // Drops the failure reason. Use check_result where a test must tell "nothing newer" from
    // "could not check".
    std::optional<UpdateInfo> check(const QString& current = QStringLiteral("1.0.4")) {
        return check_result(current).release;
    }
    // The default current version 1.0.4 is one step below the 1.0.5 that release() offers, so the
    // two defaults together yield an update.
    UpdateCheckResult check_result(const QString& current = QStringLiteral("1.0.4")) {
        return check_for_update(server.base_url(), current);
    }
    // Builds the JSON by plain concatenation. The version is quoted here, but download_url is a
    // raw JSON value that brings its own quotes, and extra_members is a raw list of "name": value
    // pairs without a leading comma.
    static QByteArray release(const QByteArray& extra_members, const QByteArray& version = "1.0.5",
                              const QByteArray& download_url = R"("/files/r.zip")") {
        QByteArray j = R"({"ok": true, "has_release": true, "version": ")" + version + R"(", "sha256": ")" + kSha +
                       R"(", "download_url": )" + download_url;
        if (!extra_members.isEmpty()) j += ", " + extra_members;
        return j + "}";
    }
    LoopbackHttpServer server;
};

// Equality is judged on the parsed numbers, so 1.0.4-hotfix is no update for 1.0.4. 1.0.5-rc1
// parses as 1.0.5 and stays below 1.0.6.
TEST_F(UpdateCheck, OffersOnlyStrictlyNewerVersions) {
    struct Case {
        const char* offered;
        const char* current;
        bool offered_update;
    };
    const Case cases[] = {
        {"1.0.4", "1.0.4", false},  {"1.0.10", "1.0.9", true},       {"v1.0.5", "1.0.4", true},
        {"1.0.4.1", "1.0.4", true}, {"1.0.4-hotfix", "1.0.4", false}, {"1.0.3", "1.0.4", false},
        {"  ", "1.0.4", false},     {"1.0.5-rc1", "1.0.6", false},
    };
    for (const auto& c : cases) {
        answer(release({}, c.offered));
        const auto info = check(QString::fromUtf8(c.current));
        EXPECT_EQ(info.has_value(), c.offered_update) << c.offered << " to " << c.current;
        if (info) {
            // The offered text is kept apart from outer blanks: "v1.0.5" is reported with its v.
            EXPECT_EQ(info->version, QString::fromUtf8(c.offered).trimmed());
        }
    }
}

TEST_F(UpdateCheck, FullAnswerFillsEveryField) {
    // The values need converting on purpose: blanks around the version, 1 for a true flag, an
    // upper-case digest that must come back in lower case, and a size of 1048576.9 that is cut to
    // 1048576. The unknown member must be ignored.
    answer(R"({"ok": true, "has_release": true, "version": " 1.0.5 ", "mandatory": 1,
               "changelog": "<b>notes</b>", "sha256": ")" +
           kSha.toUpper() + R"(", "size_bytes": 1048576.9, "download_url": "/files/r.zip", "extra": [1]})");
    const auto info = check();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, "1.0.5");
    EXPECT_TRUE(info->mandatory);
    EXPECT_EQ(info->changelog, "<b>notes</b>");
    EXPECT_EQ(info->sha256, QString::fromLatin1(kSha));
    EXPECT_EQ(info->size_bytes, 1048576);
    EXPECT_EQ(info->download_url, server.url("/files/r.zip"));
    // One request in total: the check reads the answer and does not fetch the download address.
    EXPECT_EQ(server.requests(), QStringList{"/api/version"});
}

// An answer that offers nothing is either "nothing newer" or "could not
// check" with its reason; an unusable answer is never "up to date".
TEST_F(UpdateCheck, AnswersThatOfferNothing) {
    using F = UpdateCheckFailure;
    struct Case {
        const char* what;
        QByteArray body;
        int status;
        F failure;
    };
    // Most rows offer a version newer than 1.0.4, so the named defect alone decides the result. In
    // the first row has_release false outweighs version 9. The last body is 1048586 blanks, which
    // is no JSON either, so TooLarge shows that the size is reported ahead of the parse failure.
    const Case cases[] = {
        {"has_release false", R"({"ok": true, "has_release": false, "version": "9", "sha256": ")" + kSha + "\"}", 200,
         F::None},
        {"not newer", release({}, "1.0.4"), 200, F::None},
        {"ok missing", R"({"has_release": true, "version": "9", "sha256": ")" + kSha + "\"}", 200, F::Unusable},
        {"ok zero", R"({"ok": 0, "has_release": true, "version": "9", "sha256": ")" + kSha + "\"}", 200, F::Unusable},
        {"empty body", "", 200, F::Unusable},
        {"not JSON", "<html>", 200, F::Unusable},
        {"JSON list", "[1, 2]", 200, F::Unusable},
        {"status 404", release({}), 404, F::HttpStatus},
        {"status 500", release({}), 500, F::HttpStatus},
        {"version missing", R"({"ok": true, "has_release": true, "sha256": ")" + kSha + "\"}", 200, F::Unusable},
        {"size_bytes not a number", release(R"("size_bytes": "abc")"), 200, F::Unusable},
        {"size_bytes a list", release(R"("size_bytes": [5])"), 200, F::Unusable},
        {"no sha256", R"({"ok": true, "has_release": true, "version": "9"})", 200, F::Unusable},
        {"short sha256", R"({"ok": true, "has_release": true, "version": "9", "sha256": "abcdef"})", 200, F::Unusable},
        {"sha256 with a blank", R"({"ok": true, "has_release": true, "version": "9", "sha256": ")" + kSha + " \"}", 200,
         F::Unusable},
        {"plain http download elsewhere", release({}, "9", R"("http://example.com/r.zip")"), 200, F::Unusable},
        {"relative address naming another host", release({}, "9", R"("//example.com/r.zip")"), 200, F::Unusable},
        {"file address", release({}, "9", R"("file:///etc/passwd")"), 200, F::Unusable},
        {"over the reader's cap", QByteArray((1 << 20) + 10, ' '), 200, F::TooLarge},
    };
    for (const auto& c : cases) {
        answer(c.body, c.status);
        const UpdateCheckResult r = check_result();
        EXPECT_FALSE(r.release) << c.what;
        EXPECT_EQ(r.failure, c.failure) << c.what;
        EXPECT_EQ(r.up_to_date(), c.failure == F::None) << c.what;
        // The status is filled in only when it is the reason for the failure. After a 200 answer
        // that is unusable, the field stays 0.
        EXPECT_EQ(r.http_status, c.failure == F::HttpStatus ? c.status : 0) << c.what;
    }
}

TEST_F(UpdateCheck, DownloadAddressResolvedAgainstTheBase) {
    struct Case {
        const char* base_path;  // appended to the server's base
        QByteArray download_url;  // JSON value
        QString expect;           // path on the server, or a full address
    };
    const QString b = server.base_url();
    // The base counts as a folder, so files/r.zip lands below /svc, while a leading slash starts
    // again at the host's root. The "@example.com" row guards against plain joining: glued
    // straight onto the host and port, it would turn them into user info and make example.com the
    // host. A null address yields the base itself.
    const Case cases[] = {
        {"", R"("/files/r.zip")", b + "/files/r.zip"},
        {"", R"("files/r.zip")", b + "/files/r.zip"},
        {"/svc", R"("files/r.zip")", b + "/svc/files/r.zip"},
        {"/svc", R"("/files/r.zip")", b + "/files/r.zip"},
        {"", R"("@example.com/r.zip")", b + "/@example.com/r.zip"},
        {"", R"("HTTPS://cdn.example.com/r.zip")", "https://cdn.example.com/r.zip"},
        {"", R"("https://cdn.example.com/a b.zip")", "https://cdn.example.com/a%20b.zip"},
        {"/svc", "null", b + "/svc"},
    };
    for (const auto& c : cases) {
        const QString base = b + QString::fromUtf8(c.base_path);
        HttpRoute r;
        r.body = R"({"ok": true, "has_release": true, "version": "2", "sha256": ")" + kSha +
                 R"(", "download_url": )" + c.download_url + "}";
        server.set_route(QString::fromUtf8(c.base_path) + "/api/version", r);
        // The extra slashes must vanish before /api/version is appended, or the request would miss
        // the route set above.
        const auto info = check_for_update(base + "///", "1").release;
        ASSERT_TRUE(info) << c.download_url.constData();
        EXPECT_EQ(info->download_url, c.expect) << c.download_url.constData();
    }
}

TEST_F(UpdateCheck, DefaultsOfOptionalMembers) {
    // Version comes as a number and size as text with blanks, and both must be accepted: 2 becomes
    // "2" and " 42 " becomes 42. The members left out take the defaults checked below.
    answer(R"({"ok": true, "has_release": true, "version": 2, "sha256": ")" + kSha + R"(", "size_bytes": " 42 "})");
    const auto info = check();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, "2");
    EXPECT_FALSE(info->mandatory);
    EXPECT_EQ(info->changelog, "");
    EXPECT_EQ(info->size_bytes, 42);
    EXPECT_EQ(info->download_url, server.base_url());
}

TEST_F(UpdateCheck, FollowsRedirectsOnLoopbackOnly) {
    HttpRoute moved;
    moved.status = 302;
    moved.headers = {{"Location", "/v2/version"}};
    server.set_route("/api/version", moved);
    HttpRoute real;
    real.body = release({});
    server.set_route("/v2/version", real);
    EXPECT_TRUE(check());

    // Only the Location changes, so the 302 status set above still applies to this second answer.
    moved.headers = {{"Location", "http://example.com/api/version"}};
    server.set_route("/api/version", moved);
    const UpdateCheckResult off = check_result();
    EXPECT_FALSE(off.release);
    EXPECT_EQ(off.failure, UpdateCheckFailure::Redirect);
    // The one hit comes from the first check, so the refused redirect did not reach the second
    // route.
    EXPECT_EQ(server.requests().count("/v2/version"), 1);
}

TEST_F(UpdateCheck, UnreachableOrUnsafeServiceCouldNotCheck) {
    // The server is destroyed when the lambda returns, which leaves the number of a port it no
    // longer serves.
    const quint16 closed_port = [] {
        LoopbackHttpServer gone;
        return gone.port();
    }();
    const UpdateCheckResult down = check_for_update(QStringLiteral("http://127.0.0.1:%1").arg(closed_port), "1");
    EXPECT_FALSE(down.release);
    EXPECT_EQ(down.failure, UpdateCheckFailure::Unreachable);
    EXPECT_FALSE(down.detail.isEmpty());
    // Plain http to anything but a loopback host is never asked.
    for (const char* base : {"http://example.invalid", "ftp://127.0.0.1/"}) {
        // NoService, not Unreachable, separates a refused address from a failed connection. The
        // ftp row names a loopback host, so the scheme counts as well as the host.
        const UpdateCheckResult r = check_for_update(QString::fromLatin1(base), "1");
        EXPECT_FALSE(r.release) << base;
        EXPECT_EQ(r.failure, UpdateCheckFailure::NoService) << base;
    }
}

TEST_F(UpdateCheck, WorksFromAnyThread) {
    answer(release({}));
    std::optional<UpdateInfo> got;
    // A thread from QThread::create runs the function without starting an event loop, so the check
    // has to bring whatever it needs. The result is read only after wait() has returned true, so
    // the two threads do not touch it at once.
    std::unique_ptr<QThread> t(QThread::create([&] { got = check(); }));
    t->start();
    ASSERT_TRUE(t->wait(10000));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->version, "1.0.5");
}

TEST_F(UpdateCheck, SlowServiceTimesOut) {
    HttpRoute slow;
    // The body exceeds 128 bytes, so at 8 bytes every 4 seconds it would take over a minute. Data
    // keeps trickling in, so a time-out that restarts with each chunk and is longer than 4 seconds
    // would not end the check within the 15 seconds allowed.
    slow.body = release({}) + QByteArray(64, ' ');
    slow.chunk_size = 8;
    slow.chunk_delay_ms = 4000;
    server.set_route("/api/version", slow);
    QElapsedTimer t;
    t.start();
    const UpdateCheckResult r = check_result();
    EXPECT_FALSE(r.release);
    EXPECT_EQ(r.failure, UpdateCheckFailure::TimedOut);
    EXPECT_LT(test::timed_figure("check to the time-out", t.elapsed()), 15000);
}

TEST_F(UpdateCheck, BaseUrlSetting) {
    answer(release({}));
    const QByteArray saved = qgetenv("ORVEX_UPDATE_URL");
    // qgetenv returns an empty value both for an unset variable and for one set to nothing, so
    // whether it was set is recorded separately.
    const bool had = qEnvironmentVariableIsSet("ORVEX_UPDATE_URL");
    qputenv("ORVEX_UPDATE_URL", (server.base_url() + "//").toUtf8());
    EXPECT_EQ(update_service_base_url(), server.base_url());
    // Without arguments the address comes from the setting, and the offered 1.0.5 must be newer
    // than the default current version for this to hold.
    EXPECT_TRUE(check_for_update().release);
    qputenv("ORVEX_UPDATE_URL", "");
    EXPECT_EQ(update_service_base_url(), "");
    EXPECT_EQ(check_for_update().failure, UpdateCheckFailure::NoService);
    // An ASSERT above would leave the test early and skip this restore, whereas a failed EXPECT
    // carries on to it.
    if (had)
        qputenv("ORVEX_UPDATE_URL", saved);
    else
        qunsetenv("ORVEX_UPDATE_URL");
}

TEST(UpdateUrl, AllowedAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"https://updates.example.com/r.zip", true}, {"HTTPS://x.example.com", true},
        {"http://127.0.0.1:8080/x", true},           {"http://localhost/x", true},
        {"http://[::1]:80/x", true},                 {"http://127.8.0.1/", true},
        {"http://example.com/x", false},             {"http://10.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},                {"https:///nohost", false},
        {"file:///etc/passwd", false},               {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(is_allowed_update_url(QUrl(QString::fromUtf8(url))), ok) << url;
}

}  // namespace
}  // namespace orvex
