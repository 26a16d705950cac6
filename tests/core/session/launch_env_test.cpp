#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "core/platform/protected_storage.h"
#include "core/session/launch_env.h"
#include "tests/test_support.h"

namespace orvex::session {
namespace {

// A launch environment given as a table; the per-user key lives in a
// scratch data home (each test runs in its own process under ctest).
class LaunchEnvTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.valid()); }
    void use_data_home(const char* who) { home_.use(QString::fromLatin1(who)); }
    static EnvSource table(std::map<std::string, QByteArray> vars) {
        return [vars = std::move(vars)](const char* name) -> std::optional<QByteArray> {
            const auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
    }
    static QByteArray protected_b64(const QString& password) { return _dpapi_protect(password.toUtf8()).toBase64(); }

    test::ScopedDataHome home_;
};

TEST_F(LaunchEnvTest, ReadsTrimmedUtf8ValuesAndExactFlags) {
    const LaunchEnv e = read_launch_env(table({{"ORVEX_AUTO_USER", "  demo "},
                                               {"ORVEX_AUTO_PASS", " pw "},
                                               {"ORVEX_AUTO_CHAR", QString::fromUtf8("  Çağrı ").toUtf8()},
                                               {"ORVEX_AUTO_START", "1"},
                                               {"ORVEX_AUTO_LOGIN", "1"}}));
    EXPECT_EQ(e.user, QStringLiteral("demo"));
    EXPECT_EQ(e.raw_password, QStringLiteral(" pw "));
    EXPECT_EQ(e.char_name, QString::fromUtf8("Çağrı"));
    EXPECT_TRUE(e.auto_start);
    EXPECT_TRUE(e.auto_login);

    for (const char* off : {"true", " 1", "0", "1 ", "", "yes"}) {
        const LaunchEnv f = read_launch_env(table({{"ORVEX_AUTO_START", off}, {"ORVEX_AUTO_LOGIN", off}}));
        EXPECT_FALSE(f.auto_start) << off;
        EXPECT_FALSE(f.auto_login) << off;
    }
    const LaunchEnv none = read_launch_env(table({}));
    EXPECT_TRUE(none.user.isEmpty() && none.raw_password.isEmpty() && none.char_name.isEmpty());
}

TEST_F(LaunchEnvTest, TheProcessEnvironmentIsReadAsUtf8) {
    qputenv("ORVEX_AUTO_CHAR", QString::fromUtf8(" Çağrı ").toUtf8());
    qunsetenv("ORVEX_AUTO_USER");
    const LaunchEnv e = read_launch_env();
    qunsetenv("ORVEX_AUTO_CHAR");
    EXPECT_EQ(e.char_name, QString::fromUtf8("Çağrı"));
    EXPECT_TRUE(e.user.isEmpty());
}

TEST_F(LaunchEnvTest, PasswordDecoding) {
    const QString mine = QString::fromLatin1(protected_b64(QString::fromUtf8(" şifre 1 ")));
    use_data_home("someone-else");
    const QString theirs = QString::fromLatin1(protected_b64(QStringLiteral("their-pass")));
    use_data_home("me");
    const QString not_utf8 = QString::fromLatin1(_dpapi_protect(QByteArray("\xff\xfe", 2)).toBase64());

    const struct {
        const char* what;
        QString raw;
        QString password;
    } cases[] = {
        {"protected by this user, blanks kept", mine, QString::fromUtf8(" şifre 1 ")},
        {"plain password", QStringLiteral("hunter2"), QStringLiteral("hunter2")},
        {"plain password that is Base64 of nothing protected", QStringLiteral("YWJjZA=="), QStringLiteral("YWJjZA==")},
        {"another user's block", theirs, theirs},
        {"protected bytes that are not UTF-8", not_utf8, not_utf8},
        {"Base64 with blanks is not strict", QStringLiteral(" ") + mine, QStringLiteral(" ") + mine},
        {"unpadded is not strict", mine.left(mine.size() - 1), mine.left(mine.size() - 1)},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode_launch_password(c.raw), c.password);
    }
    EXPECT_FALSE(strict_base64(QStringLiteral("YW=j")).has_value());
    EXPECT_FALSE(strict_base64(QStringLiteral("YWI")).has_value());
    EXPECT_EQ(strict_base64(QStringLiteral("YWI=")), QByteArray("ab"));
}

TEST_F(LaunchEnvTest, PlanFillsOnlyGivenValuesAndSchedulesOnlyWithNameAndPassword) {
    const QByteArray pass = protected_b64(QStringLiteral("pw"));
    const struct {
        const char* what;
        std::map<std::string, QByteArray> vars;
        std::optional<QString> user, password, auto_char;
        bool start, login;
        bool note = false;  // the line that the asked-for login is not made
    } cases[] = {
        {"nothing set", {}, std::nullopt, std::nullopt, std::nullopt, false, false},
        {"everything",
         {{"ORVEX_AUTO_USER", "demo"}, {"ORVEX_AUTO_PASS", pass}, {"ORVEX_AUTO_CHAR", " Ayla "},
          {"ORVEX_AUTO_LOGIN", "1"}, {"ORVEX_AUTO_START", "1"}},
         QStringLiteral("demo"), QStringLiteral("pw"), QStringLiteral("Ayla"), true, true},
        {"login without a name",
         {{"ORVEX_AUTO_PASS", "pw"}, {"ORVEX_AUTO_LOGIN", "1"}}, std::nullopt, QStringLiteral("pw"), std::nullopt,
         false, false, true},
        {"login without a password",
         {{"ORVEX_AUTO_USER", "demo"}, {"ORVEX_AUTO_LOGIN", "1"}}, QStringLiteral("demo"), std::nullopt, std::nullopt,
         false, false, true},
        // Blanks are no value: the field keeps what it holds, and no login
        // is made that could only ask the user to fill the fields.
        {"login with a blank password",
         {{"ORVEX_AUTO_USER", "demo"}, {"ORVEX_AUTO_PASS", "  \t "}, {"ORVEX_AUTO_LOGIN", "1"}},
         QStringLiteral("demo"), std::nullopt, std::nullopt, false, false, true},
        {"login with a blank name",
         {{"ORVEX_AUTO_USER", "   "}, {"ORVEX_AUTO_PASS", pass}, {"ORVEX_AUTO_LOGIN", "1"}}, std::nullopt,
         QStringLiteral("pw"), std::nullopt, false, false, true},
        {"blank password without a login", {{"ORVEX_AUTO_PASS", "   "}}, std::nullopt, std::nullopt, std::nullopt,
         false, false},
        {"blank name changes nothing", {{"ORVEX_AUTO_CHAR", "   "}, {"ORVEX_AUTO_USER", " "}}, std::nullopt,
         std::nullopt, std::nullopt, false, false},
        {"start 0 leaves the box alone", {{"ORVEX_AUTO_START", "0"}}, std::nullopt, std::nullopt, std::nullopt, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LaunchPlan plan = plan_launch(read_launch_env(table(c.vars)));
        EXPECT_EQ(plan.username, c.user);
        EXPECT_EQ(plan.password, c.password);
        EXPECT_EQ(plan.auto_char, c.auto_char);
        EXPECT_EQ(plan.tick_auto_start, c.start);
        EXPECT_EQ(plan.schedule_login, c.login);
        EXPECT_EQ(plan.note, c.note ? QStringLiteral("[!] Otomatik giriş yapılmadı: yöneticinin verdiği hesap adı veya şifre boş.")
                                    : QString());
    }
    EXPECT_EQ(AUTO_LOGIN_DELAY_MS, 600);
}

}  // namespace
}  // namespace orvex::session
