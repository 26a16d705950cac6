#pragma once

// Answers to other players' party invitations and match-board applications
// by the rules page: pure decisions that give the answer and the log line.
// A level that does not read as a whole number counts as not given.
// Widget-free.

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>

#include "core/i18n/source_text.h"
#include "ui/tabs/party/auto_invite.h"

namespace orvex::party {

struct InviteFacts {
    QString inviter;                           // "Bilinmeyen" when not given
    qint64 level = 0;                          // 0: not given
    std::optional<boost::json::value> party_id;  // absent: neither key
    bool exp_share = true;
    bool item_share = true;
};
InviteFacts read_invite(const boost::json::object& data);

struct InviteRules {
    bool auto_accept = false;
    bool all = false;  // `cmb_accept_who` is "all"
    int min_lvl = 1;
    int max_lvl = 80;
    ShareFlags wanted;
};

enum class Answer { Ask, Accept, Reject, List };
struct Decision {
    Answer answer = Answer::Ask;
    SourceText line;  // the tab's own line; empty: none
};
Decision decide_invite(const InviteFacts& inv, const InviteRules& rules,
                       const std::function<bool(const QString&)>& allowed);

struct ApplicationFacts {
    QString applicant_id;  // never empty
    QString name;
    qint64 level = 0;
    QString race;
};
// None when the record names no applicant.
std::optional<ApplicationFacts> read_application(const boost::json::object& data);

struct ApplicationRules {
    bool all = false;
    bool auto_accept = false;  // `chk_auto_accept_apps`
    int min_lvl = 1;
    int max_lvl = 80;
};
Decision decide_application(const ApplicationFacts& app, const ApplicationRules& rules, bool allowed);

// The race cell: "-", "Çin" (contains "ch"), "Avrupa" (contains "eu") or
// the race itself. The first two are fixed words (translated).
QString race_cell(const QString& race);

// "[👥 Parti] '<name>' daveti, açık bir davet sorusu varken geldiği için reddedildi."
SourceText busy_decline_line(const QString& inviter);
// "[👥 Parti] '<name>' daveti 20 saniye içinde yanıtlanmadığı için reddedildi."
SourceText unanswered_decline_line(const QString& inviter);

}  // namespace orvex::party
