#include <gtest/gtest.h>

#include <vector>

#include "core/client/answer_rate_book.h"
#include "core/i18n/i18n.h"

namespace orvex {
namespace {

using Kind = AnswerRateBook::Kind;

struct Offer {
    double at;
    Kind kind;
    const char* id;
    bool answered;
    int line_count = -1;  // -1: no line; else the count the line gives
};

// The line's count as the Turkish text gives it.
QString line_for(Kind kind, int left) { return render(AnswerRateBook::left_line(kind, left), QStringLiteral("tr")); }

void run(const char* name, const std::vector<Offer>& offers) {
    AnswerRateBook book;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const Offer& o = offers[i];
        const AnswerRateBook::Verdict v = book.take(o.kind, QString::fromUtf8(o.id), o.at);
        EXPECT_EQ(v.answer, o.answered) << name << " #" << i << " id " << o.id << " at " << o.at;
        if (o.line_count < 0) {
            EXPECT_FALSE(v.line.has_value()) << name << " #" << i;
            continue;
        }
        EXPECT_TRUE(v.line.has_value()) << name << " #" << i;
        if (v.line) {
            EXPECT_EQ(render(*v.line, QStringLiteral("tr")), line_for(o.kind, o.line_count)) << name << " #" << i;
        }
    }
}

TEST(AnswerRateBook, OneAnswerPerIdIn30Seconds) {
    run("same id", {{0.0, Kind::PartyInvite, "p1", true},
                    {0.5, Kind::PartyInvite, "p1", false, 1},
                    {29.9, Kind::PartyInvite, "p1", false},
                    {30.0, Kind::PartyInvite, "p1", true},
                    {30.1, Kind::PartyInvite, "p2", true}});
    // Ids of one kind do not bind another kind, nor other ids.
    run("kinds apart", {{0.0, Kind::Application, "7", true},
                        {0.0, Kind::ReviveOffer, "7", true},
                        {0.0, Kind::TradeRequest, "7", true},
                        {0.0, Kind::PartyInvite, "7", true},
                        {0.1, Kind::Application, "8", true}});
    // Offers without an id share one key.
    run("no id", {{0.0, Kind::ReviveOffer, "", true},
                  {1.0, Kind::ReviveOffer, "", false, 1},
                  {31.0, Kind::ReviveOffer, "", true}});
}

TEST(AnswerRateBook, FiveAnswersASecondPerKind) {
    const std::vector<Offer> burst = {
        {0.0, Kind::Application, "a0", true},
        {0.1, Kind::Application, "a1", true},
        {0.2, Kind::Application, "a2", true},
        {0.3, Kind::Application, "a3", true},
        {0.4, Kind::Application, "a4", true},
        {0.5, Kind::Application, "a5", false, 1},
        {0.9, Kind::Application, "a6", false},
        {0.9, Kind::PartyInvite, "a6", true},  // another kind has its own second
        {1.0, Kind::Application, "a7", true},  // the first answer is a second old
        {1.05, Kind::Application, "a8", false},
        {1.1, Kind::Application, "a8", true},
    };
    run("burst", burst);
}

// A flood is counted, and said at most once a minute with what was left
// since the last line.
TEST(AnswerRateBook, LeftOffersAreSaidOnceAMinute) {
    AnswerRateBook book;
    int answered = 0;
    std::vector<QString> lines;
    for (int i = 0; i < 5000; ++i) {
        const double at = 100.0 + i * 0.0001;  // 5,000 in half a second
        const auto v = book.take(Kind::PartyInvite, QString::number(i), at);
        answered += v.answer;
        if (v.line) lines.push_back(render(*v.line, QStringLiteral("tr")));
    }
    EXPECT_EQ(answered, 5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], line_for(Kind::PartyInvite, 1));
    // 500 more over the next 50 s (one each 0.1 s): five a second at most,
    // no line before the minute is over.
    for (int i = 0; i < 500; ++i) {
        const auto v = book.take(Kind::PartyInvite, QStringLiteral("b%1").arg(i), 101.0 + i * 0.1);
        answered += v.answer;
        EXPECT_FALSE(v.line.has_value()) << i;
    }
    EXPECT_LE(answered, 5 + 5 * 51);
    EXPECT_GE(answered, 5 + 5 * 49);
    const qint64 left_so_far = 5000 - 5 + 500 - (answered - 5) - 1;
    // A burst after the minute: its first refusal gives the count since the
    // last line, itself included.
    int late_answers = 0;
    std::optional<SourceText> late_line;
    for (int i = 0; i < 6; ++i) {
        const auto v = book.take(Kind::PartyInvite, QStringLiteral("c%1").arg(i), 161.0);
        late_answers += v.answer;
        if (v.line) late_line = v.line;
    }
    EXPECT_EQ(late_answers, 5);
    ASSERT_TRUE(late_line.has_value());
    EXPECT_EQ(render(*late_line, QStringLiteral("tr")), line_for(Kind::PartyInvite, int(left_so_far + 1)));
}

// The clock set back does not silence answers until it catches up.
TEST(AnswerRateBook, AClockSetBackDoesNotSilence) {
    run("set back", {{1000.0, Kind::TradeRequest, "Ali", true},
                     {1000.0, Kind::TradeRequest, "Veli", true},
                     {10.0, Kind::TradeRequest, "Ali", true},
                     {10.5, Kind::TradeRequest, "Ali", false, 1}});
}

}  // namespace
}  // namespace orvex
