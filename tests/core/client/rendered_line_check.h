#pragma once

// The check of a kept log line in every translated language: it renders
// whole (its row exists, every place filled) as `english` in English, and
// in Arabic, Vietnamese and Spanish shows neither its Turkish form nor a
// Turkish-only letter. Test code; gtest expectations.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include "core/i18n/source_text.h"

namespace orvex::test {

inline bool has_turkish_letter(const QString& s) {
    static const QRegularExpression letters(QStringLiteral(u"[ıİğĞşŞ]"));
    return letters.match(s).hasMatch();
}

inline void expect_renders_whole(const SourceText& line, const char* english) {
    EXPECT_EQ(render(line, QStringLiteral("en")), QString::fromUtf8(english));
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("vi"), QStringLiteral("es")}) {
        EXPECT_TRUE(has_row(line, lang)) << lang.toStdString();
        const QString shown = render(line, lang);
        EXPECT_NE(shown, line.turkish()) << lang.toStdString();
        EXPECT_FALSE(has_turkish_letter(shown)) << lang.toStdString() << ": " << shown.toStdString();
    }
}

}  // namespace orvex::test
