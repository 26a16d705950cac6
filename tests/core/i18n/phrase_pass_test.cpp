// The phrase pass against the one expression it replaced: every phrase of
// the table as one alternative, longest first, bounded by letters and
// digits, matched left to right. Both must give the same text for every
// line: the table's own phrases in every neighbourhood, and lines where
// phrases overlap, nest or stand against letters, figures and places.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "core/i18n/i18n.h"
#include "core/i18n/i18n_dict.h"

using namespace orvex;

namespace {

qsizetype code_points(const QString& s) {
    return std::count_if(s.begin(), s.end(), [](QChar c) { return !c.isLowSurrogate(); });
}

// The expression the phrase pass was before it became an index.
const QRegularExpression& reference_re() {
    static const QRegularExpression re = [] {
        const QStringList& keys = PHRASE_DICT().keys();
        QList<qsizetype> order(keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return code_points(keys[a]) > code_points(keys[b]); });
        const QString boundary = QStringLiteral(u"[A-Za-zÇĞİÖŞÜçğıöşü0-9_]");
        QString pattern;
        for (qsizetype i : order) {
            if (!pattern.isEmpty()) pattern += QLatin1Char('|');
            if (!keys[i].startsWith(u'\'')) pattern += QStringLiteral("(?<!") + boundary + QLatin1Char(')');
            pattern += QRegularExpression::escape(keys[i]);
            const QString last = keys[i].right(keys[i].size() >= 2 && keys[i].back().isLowSurrogate() ? 2 : 1);
            if (QChar::isLetterOrNumber(last.toUcs4().value(0))) pattern += QStringLiteral("(?!") + boundary + QLatin1Char(')');
        }
        return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    }();
    return re;
}

// The old pass without its exact look-up (the lines below are no exact entry).
QString reference_pass(const QString& text, int idx) {
    if (text.trimmed().isEmpty()) return text;
    QString out;
    qsizetype pos = 0;
    auto it = reference_re().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(pos, m.capturedStart(0) - pos);
        out += PHRASE_DICT().find(m.captured(0))->at(static_cast<std::size_t>(idx));
        pos = m.capturedEnd(0);
    }
    if (pos == 0) return text;
    return out + text.mid(pos);
}

class PhrasePass : public ::testing::Test {
protected:
    void SetUp() override { _reset_i18n_for_tests(); }
    void TearDown() override { _reset_i18n_for_tests(); }

    // Compares both passes on `text` in English and Arabic; false when it
    // is an exact entry (the pass looks those up whole).
    static bool same_as_reference(const QString& text) {
        if (_lookup_exact(text.trimmed(), 0)) return false;
        for (int idx : {0, 1}) EXPECT_EQ(_replace_phrases(text, idx), reference_pass(text, idx)) << text.toStdString();
        return true;
    }
};

}  // namespace

TEST_F(PhrasePass, TrickyLinesReadAsTheExpressionReadThem) {
    struct Case {
        const char* in;
        const char* en;  // nullptr: only the same as the expression
    } cases[] = {
        // overlapping: the leftmost phrase wins, the next starts after it
        {"Gereksinim: Ustalık Yükselt: 3", nullptr},
        {"Oto Takip Kanal: 4", nullptr},
        {"En yakın ışınlanma noktasına gidiliyor!", nullptr},
        // nested: the longest phrase at a place wins
        {"Toplam Tutar: 5", nullptr},
        {"Toplama peti çağrıldı ve Toplam", nullptr},
        {"Adet Seçimi / Adet", nullptr},
        // letters, figures and "_" on either side
        {"Toplamı Toplam5 5Toplam _Toplam Toplam_", "Toplamı Toplam5 5Toplam _Toplam Toplam_"},
        {"éToplam Toplamé", nullptr},
        {"ÜyeÜye Üye,Üye", nullptr},
        {"xÜye Üyex Üye'", nullptr},
        // a case ending after a name or figure: only its end bounded
        {"CH 1'e bağlanılıyor...", nullptr},
        {"Kanal 3'e bağlanılıyor...x", nullptr},
        // places and markup around phrases
        {"{1} Üye", "{1} Members"},
        {"{1}Üye{2}", "{1}Members{2}"},
        {"Üye {1} Üye", "Members {1} Members"},
        {"(Kod {1})", nullptr},
        {"[+] Yeni karakter oluşturuldu: {1}", nullptr},
        // outside the table's alphabet: pictograms, surrogates, other scripts
        {"⚔️ Üye 🧪Üye🧪", nullptr},
        {"العربية Üye 漢字", nullptr},
        {"nothing at all here", "nothing at all here"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        ASSERT_TRUE(same_as_reference(in) || in.isEmpty()) << c.in;
        if (c.en) EXPECT_EQ(_replace_phrases(in, 0), QString::fromUtf8(c.en)) << c.in;
    }
    // Half a surrogate pair (a server's broken text) beside phrases: the
    // text stays as it is.
    const QChar half[] = {QChar(0xD83E), QChar(0xDDEA)};
    for (QChar h : half) EXPECT_TRUE(same_as_reference(QStringLiteral("Üye ") + h + QStringLiteral("Üye ") + h));
}

TEST_F(PhrasePass, EveryPhraseInEveryNeighbourhoodReadsAsTheExpressionReadIt) {
    const QStringList& keys = PHRASE_DICT().keys();
    const QString arounds[][2] = {
        {"» ", " «"}, {"a", ""}, {"", "a"}, {"7", ""}, {"", "7"}, {"ı", "ş"}, {"é", "é"},
        {"{1}", "{2}"}, {"\U0001F9EA", "\U0001F9EA"}, {"'", "'"},
    };
    int compared = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& key = keys[i];
        const QString& next = keys[(i + 1) % keys.size()];
        for (const auto& a : arounds) compared += same_as_reference(a[0] + key + a[1]);
        // Two phrases touching, and each cut short by a letter.
        compared += same_as_reference(key + next);
        compared += same_as_reference(key + QLatin1Char(' ') + next);
        compared += same_as_reference(key.chopped(1) + QLatin1Char(' ') + next.mid(1));
    }
    EXPECT_GT(compared, int(keys.size()) * 10);
}
