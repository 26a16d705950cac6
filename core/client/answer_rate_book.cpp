#include "core/client/answer_rate_book.h"

namespace orvex {

namespace {

// A time after `now` (the clock was set back) counts as old, so a step
// back never silences the answers until the clock catches up.
bool within(double then, double now, double span) { return then <= now && now - then < span; }

// The kind as the line names it.
SourceText kind_word(AnswerRateBook::Kind kind) {
    switch (kind) {
    case AnswerRateBook::Kind::PartyInvite: return SourceText(QStringLiteral("parti daveti"));
    case AnswerRateBook::Kind::Application: return SourceText(QStringLiteral("parti başvurusu"));
    case AnswerRateBook::Kind::ReviveOffer: return SourceText(QStringLiteral("diriltme teklifi"));
    case AnswerRateBook::Kind::TradeRequest: return SourceText(QStringLiteral("takas isteği"));
    case AnswerRateBook::Kind::TaxiGreeting:
    case AnswerRateBook::Kind::TaxiReminder:
    case AnswerRateBook::Kind::TaxiRemoval: return SourceText(QStringLiteral("taksi mesajı"));
    }
    return SourceText(QStringLiteral("parti daveti"));
}

}  // namespace

void AnswerRateBook::forget_old(Ledger& l, double now) const {
    while (!l.recent.empty() && !within(l.recent.front(), now, 1.0)) l.recent.pop_front();
    while (!l.by_time.empty() && !within(l.by_time.front().first, now, ANSWER_ID_SECONDS)) {
        const auto it = l.last_answer.constFind(l.by_time.front().second);
        // A later answer to the same id keeps its own entry.
        if (it != l.last_answer.cend() && it.value() == l.by_time.front().first) l.last_answer.erase(it);
        l.by_time.pop_front();
    }
    // A time after `now` also leaves: the order by time no longer holds
    // once the clock stepped back, so those are dropped here in one sweep.
    if (!l.recent.empty() && l.recent.back() > now) l.recent.clear();
    if (!l.by_time.empty() && l.by_time.back().first > now) {
        l.by_time.clear();
        l.last_answer.clear();
    }
}

AnswerRateBook::Verdict AnswerRateBook::take(Kind kind, const QString& id, double now) {
    Ledger& l = ledgers_[std::size_t(kind)];
    forget_old(l, now);
    Verdict v;
    const bool id_fresh = !l.last_answer.contains(id);
    if (id_fresh && int(l.recent.size()) < ANSWERS_PER_SECOND) {
        l.recent.push_back(now);
        l.by_time.emplace_back(now, id);
        l.last_answer.insert(id, now);
        v.answer = true;
        return v;
    }
    ++l.left;
    if (l.report.take(now)) {
        v.line = left_line(kind, l.left);
        l.left = 0;
    }
    return v;
}

bool AnswerRateBook::take_kept(Kind kind, const QString& id, double now, bool per_id) {
    Ledger& l = ledgers_[std::size_t(kind)];
    forget_old(l, now);
    if (int(l.recent.size()) >= ANSWERS_PER_SECOND || (per_id && l.last_answer.contains(id))) return false;
    l.recent.push_back(now);
    if (per_id) {
        l.by_time.emplace_back(now, id);
        l.last_answer.insert(id, now);
    }
    return true;
}

SourceText AnswerRateBook::left_line(Kind kind, qint64 left) {
    return SourceText(QStringLiteral("[!] Çok fazla {1}: {2} tanesi otomatik yanıtlanmadı (sınır: kimlik başına 30 sn'de bir, saniyede 5)."),
                      {kind_word(kind), plain(QString::number(left))});
}

}  // namespace orvex
