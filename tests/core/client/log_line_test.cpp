// A log line is made fit to show twice: each plain argument (and the
// template) masked and cut when it is logged, and the rendered line again,
// since a filled template may grow past the cap or join a secret's parts.

#include <gtest/gtest.h>

#include "core/client/log_line.h"
#include "core/i18n/i18n.h"

using namespace orvex;

TEST(LogLineText, SecretsAndLengthAreCutInArgumentsAndInTheShownLine) {
    const QString long_name(MAX_LOG_LINE + 500, QLatin1Char('x'));
    const QString half(MAX_LOG_LINE / 2 + 100, QLatin1Char('y'));
    struct Case {
        const char* what;
        SourceText text;
        const char* must_not_show;  // empty: nothing
        bool cut;
    } cases[] = {
        {"secret in a plain argument",
         SourceText(QStringLiteral("[-] Kanal geçiş hatası: {1}"), {plain(QStringLiteral("ticket=T-9f8e7d6c"))}),
         "T-9f8e7d6c", false},
        {"secret in a line written as one text", SourceText(QStringLiteral("[>] password: hunter2hunter2")),
         "hunter2hunter2", false},
        {"secret in a nested argument",
         SourceText(QStringLiteral("[-] Kanal geçiş hatası: {1}"),
                    {SourceText(QStringLiteral("Durum: {1}"), {plain(QStringLiteral("token=abcdef123456"))})}),
         "abcdef123456", false},
        {"one argument past the cap", SourceText(QStringLiteral("[-] Kanal geçiş hatası: {1}"), {plain(long_name)}),
         "", true},
        {"two arguments under the cap, together past it",
         SourceText(QStringLiteral("[+] Kanal {1} bileti alındı. Yeni kanala bağlanılıyor: {2}..."),
                    {plain(half), plain(half)}),
         "", true},
    };
    for (const char* lang : {"tr", "en"}) {
        for (const Case& c : cases) {
            const SourceText safe = safe_log_text(c.text);
            for (const SourceText::Arg& a : safe.args())
                if (a.is_plain()) { EXPECT_LE(a.plain_text().size(), MAX_LOG_LINE) << c.what; }
            const LogLine line{QStringLiteral("[01:02:03] "), safe};
            const QString shown = shown_log_line(line, QString::fromLatin1(lang));
            EXPECT_TRUE(shown.startsWith(QStringLiteral("[01:02:03] "))) << c.what;
            if (*c.must_not_show) { EXPECT_FALSE(shown.contains(QString::fromUtf8(c.must_not_show))) << c.what << lang; }
            EXPECT_LE(shown.size(), 11 + MAX_LOG_LINE) << c.what;
            EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << c.what << lang;
        }
    }
    // Nothing to mask or cut: the text is kept as it came.
    const SourceText calm(QStringLiteral("[*] Zaten Kanal {1}'desiniz."), {plain(QStringLiteral("{2}"))});
    EXPECT_EQ(safe_log_text(calm), calm);
    EXPECT_EQ(shown_log_line({QString(), calm}, QStringLiteral("tr")), QStringLiteral("[*] Zaten Kanal {2}'desiniz."));
}

TEST(LogLineText, CapNeverSplitsASurrogatePair) {
    QString s(MAX_LOG_LINE - 2, QLatin1Char('a'));
    s += QString::fromUtf8("😀😀😀");
    const QString cut = capped_log_text(s);
    EXPECT_EQ(cut.size(), MAX_LOG_LINE - 1);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    EXPECT_FALSE(cut.at(cut.size() - 2).isHighSurrogate());
}
