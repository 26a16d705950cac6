#pragma once

// The bound on automatic answers to offers from players and the server
// (party invitations, applications, revive offers, the taxi's trade
// acceptance): at most one answer per offer id in ANSWER_ID_SECONDS and at
// most ANSWERS_PER_SECOND answers per kind in any second. What is over the
// bound stays unanswered (the server's own time-out answers it) and is only
// counted; nothing is kept to be answered later. The count is said in one
// line per kind at most once a minute, at the first refusal after the
// minute is over.
//
// Times are the automation clock's (`ws.now()`, seconds). Interface thread
// only, like every owner of game state.

#include <QHash>
#include <QString>
#include <array>
#include <deque>
#include <optional>
#include <utility>

#include "core/client/line_budget.h"
#include "core/i18n/source_text.h"

namespace orvex {

class AnswerRateBook {
public:
    // The last three are the taxi's own messages to its customers: its
    // greeting, its reminder before the paid time ends, and its removal
    // (the goodbye line with the "party.kick").
    enum class Kind { PartyInvite, Application, ReviveOffer, TradeRequest, TaxiGreeting, TaxiReminder, TaxiRemoval };
    static constexpr int KIND_COUNT = 7;
    static constexpr double ANSWER_ID_SECONDS = 30.0;
    static constexpr int ANSWERS_PER_SECOND = 5;
    static constexpr double REPORT_SECONDS = 60.0;

    struct Verdict {
        bool answer = false;             // the answer may go out (it is counted as sent)
        std::optional<SourceText> line;  // a line to log now: offers left unanswered
    };

    // Whether an answer to offer `id` of `kind` may go out at `now`. An
    // empty id (the offer named none) counts under one shared key.
    Verdict take(Kind kind, const QString& id, double now);

    // For a message its sender keeps and offers again later (the taxi's
    // greeting, reminder and removal wait in the customer's record): the
    // same bounds, but a refusal is neither counted nor told, since nothing
    // is left unsent for good. With `per_id` false only the bound per
    // second applies (a repeat of a request already counted under its id).
    bool take_kept(Kind kind, const QString& id, double now, bool per_id = true);

    // The line for `left` offers of `kind` left unanswered.
    static SourceText left_line(Kind kind, qint64 left);

private:
    struct Ledger {
        std::deque<double> recent;               // times of the answers of the last second, oldest first
        std::deque<std::pair<double, QString>> by_time;  // answered ids, oldest first
        QHash<QString, double> last_answer;     // id -> time of its answer, within ANSWER_ID_SECONDS
        qint64 left = 0;                        // refusals not yet reported
        LineBudget report{1, REPORT_SECONDS};   // the count's line, once a minute
    };
    void forget_old(Ledger& l, double now) const;

    std::array<Ledger, KIND_COUNT> ledgers_;
};

}  // namespace orvex
