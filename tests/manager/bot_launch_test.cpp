#include "manager/bot_launch.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/errors.h"
#include "core/i18n/source_text.h"
#include "core/session/launch_env.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

TEST(BotLaunchEnvTest, TheEightVariablesWithFlagsAlwaysSet) {
    test::ScopedDataHome keys;
    struct Case {
        bool login, start, minimized;
        const char *l, *s, *m;
    };
    for (const Case& c : {Case{true, true, false, "1", "1", "0"}, Case{false, true, false, "0", "1", "0"},
                          Case{false, false, true, "0", "0", "1"}}) {
        BotProfile p = BotProfile::make(QStringLiteral("Profil"), QStringLiteral("hesap"), QStringLiteral("pw"));
        p.auto_login = c.login;
        p.auto_start = c.start;
        p.start_minimized = c.minimized;
        const BotLaunchEnv env = BotLaunchEnv::make(p, QStringLiteral("es"), QStringLiteral("/t/x.json"));
        std::vector<QString> names;
        for (const auto& [k, v] : env.variables()) names.push_back(k);
        EXPECT_EQ(names, (std::vector<QString>{"ORVEX_LANG", "ORVEX_AUTO_USER", "ORVEX_AUTO_PASS", "ORVEX_AUTO_CHAR",
                                               "ORVEX_AUTO_LOGIN", "ORVEX_AUTO_START", "ORVEX_START_MINIMIZED",
                                               "ORVEX_MANAGER_TELEMETRY_FILE"}));
        const QProcessEnvironment e = env.applied_to(QProcessEnvironment());
        EXPECT_EQ(e.value("ORVEX_LANG"), "es");
        EXPECT_EQ(e.value("ORVEX_AUTO_USER"), "hesap");
        EXPECT_TRUE(e.contains("ORVEX_AUTO_CHAR"));
        EXPECT_EQ(e.value("ORVEX_AUTO_CHAR"), "");
        EXPECT_EQ(e.value("ORVEX_AUTO_LOGIN"), c.l);
        EXPECT_EQ(e.value("ORVEX_AUTO_START"), c.s);
        EXPECT_EQ(e.value("ORVEX_START_MINIMIZED"), c.m);
        EXPECT_EQ(e.value("ORVEX_MANAGER_TELEMETRY_FILE"), "/t/x.json");
    }
}

TEST(BotLaunchEnvTest, TheWindowsLanguageReplacesAnInheritedOneAndOthersPass) {
    test::ScopedDataHome keys;
    BotProfile p = BotProfile::make(QStringLiteral("Çağrı"), QStringLiteral("kullanıcı"), QStringLiteral("x"));
    p.char_name = QStringLiteral("Ayşe");
    QProcessEnvironment base;
    base.insert("ORVEX_LANG", "vi");
    base.insert("ORVEX_AUTO_LOGIN", "1");
    base.insert("HOME", "/home/x");
    p.auto_login = false;
    const QProcessEnvironment e = BotLaunchEnv::make(p, QStringLiteral("tr"), "t").applied_to(base);
    EXPECT_EQ(e.value("ORVEX_LANG"), "tr");
    EXPECT_EQ(e.value("ORVEX_AUTO_LOGIN"), "0");
    EXPECT_EQ(e.value("HOME"), "/home/x");
    EXPECT_EQ(e.value("ORVEX_AUTO_USER"), "kullanıcı");
    EXPECT_EQ(e.value("ORVEX_AUTO_CHAR"), "Ayşe");
}

TEST(BotLaunchEnvTest, ThePasswordTravelsOnlyProtected) {
    test::ScopedDataHome keys;
    for (const QString& pw : {QStringLiteral("  gizli şifre \t"), QStringLiteral("p"), QString()}) {
        const BotProfile p = BotProfile::make(QStringLiteral("n"), QStringLiteral("u"), pw);
        const BotLaunchEnv env = BotLaunchEnv::make(p, "tr", "t");
        EXPECT_EQ(session::decode_launch_password(env.auto_pass), pw);
        EXPECT_TRUE(session::strict_base64(env.auto_pass).has_value());
        if (pw.size() < 8) continue;  // a short text may turn up in random bytes
        for (const auto& [k, v] : env.variables()) EXPECT_FALSE(v.contains(pw)) << k.toStdString();
        EXPECT_FALSE(QByteArray::fromBase64(env.auto_pass.toLatin1()).contains(pw.toUtf8()));
    }
}

TEST(BotLaunchEnvTest, NoKeyMeansNoStart) {
    test::ScopedDataHome keys;
    QTemporaryDir dir;
    const QString blocked = dir.filePath("file");
    test::write_all(blocked, "x");
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocked));
    const BotProfile p = BotProfile::make(QStringLiteral("n"), QStringLiteral("u"), QStringLiteral("pw"));
    EXPECT_ANY_THROW(BotLaunchEnv::make(p, "tr", "t"));
    // The refusal the manager shows says why in its language.
    try {
        BotLaunchEnv::make(p, "en", "t");
        ADD_FAILURE() << "started without a key";
    } catch (const OrvexError& e) {
        EXPECT_TRUE(render(e.text(), "tr").startsWith("korumalı depolama kullanılamıyor: ")) << e.what();
        EXPECT_TRUE(render(e.text(), "en").startsWith("protected storage unavailable: " + blocked + "/orvex/"))
            << render(e.text(), "en").toStdString();
    }
}

TEST(BotLaunchTest, LogFileNames) {
    BotProfile p;
    p.uid = QStringLiteral("0123456789");
    struct Case {
        QString name;
        QString log;
    };
    const QString long_name(200, QChar(0x015F));  // 200 "ş": 400 bytes of UTF-8
    const Case cases[] = {
        {"Ali Veli.2", "Ali_Veli_2.log"},
        {"Çağrı-01_x", "Çağrı-01_x.log"},
        {"", "0123456789.log"},
        {"a b", "a_b.log"},
        {"a.b", "a_b.log"},
        {"../../x", "______x.log"},
        {QStringLiteral("x") + QString::fromUcs4(U"\U0001F600") + "y", "x_y.log"},   // a surrogate pair: one "_"
        {QStringLiteral("ok") + QString::fromUcs4(U"\U0001D7D8"), QStringLiteral("ok") + QString::fromUcs4(U"\U0001D7D8") + ".log"},  // a number off the BMP stays
        {"½²٣", "½²٣.log"},
        {long_name, QString(80, QChar(0x015F)) + ".log"},
        {QString(100, u'a'), QString(80, u'a') + ".log"},
    };
    for (const Case& c : cases) {
        p.name = c.name;
        EXPECT_EQ(bot_log_file_name(p), c.log) << c.name.toStdString();
        EXPECT_LE(bot_log_file_name(p).toUtf8().size(), 255);
    }
    // Eighty code points, each a surrogate pair.
    p.name = QString::fromUcs4(U"\U0001D7D8").repeated(100);
    EXPECT_EQ(bot_log_safe_name(p), QString::fromUcs4(U"\U0001D7D8").repeated(80));
}

TEST(BotLaunchTest, TheBotProgramMustBeAnExecutableFile) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("ORVEX");
    ASSERT_TRUE(bot_program_problem(missing).has_value());
    EXPECT_EQ(bot_program_problem(missing, "Ana")->turkish(), "! Başlatma hatası (Ana): bot programı bulunamadı: " + missing);
    EXPECT_EQ(bot_program_problem(missing, "Ana")->text("en"), "! Start failed (Ana): the bot program was not found: " + missing);
    test::write_all(missing, "#!/bin/sh\n");
    EXPECT_TRUE(bot_program_problem(missing).has_value());  // not executable
    QFile::setPermissions(missing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(bot_program_problem(missing).has_value());
    EXPECT_TRUE(bot_program_problem(dir.path()).has_value());  // a folder
}

}  // namespace
}  // namespace orvex
