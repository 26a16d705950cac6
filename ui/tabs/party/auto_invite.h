#pragma once

// Automatic invitations of the party page: the share flags of a party type,
// the candidates of one tick, and the book of invitations made, which
// keeps the 30 s wait per name and gives a name up after three
// invitations while the party's members stay the same. Times are on the
// automation clock `ws.now()`. Widget-free.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <boost/json/array.hpp>

#include "core/i18n/source_text.h"
#include "core/world/entity_table.h"

namespace orvex::party {

struct ShareFlags {
    bool exp_share = true;
    bool item_share = true;
    bool any_mode = false;
};
// "any", "exp_only", "item_only", "none"; "exp_item" and every other text
// share both.
ShareFlags share_flags(const QString& mode);

inline constexpr double INVITE_RANGE_M = 60.0;
inline constexpr double INVITE_WAIT_S = 30.0;
inline constexpr int INVITE_TRIES = 3;
inline constexpr int FULL_PARTY = 8;
// A party refusal stamped this long after an invitation answers it.
inline constexpr double INVITE_ANSWER_S = 5.0;

struct InviteCandidatesIn {
    const EntityTable* entities = nullptr;     // null: none around
    const boost::json::array* members = nullptr;  // the party's member records
    QString own_name;                          // folded; empty: unknown
    double my_x = 0.0;
    double my_z = 0.0;
    bool all = false;                          // the recipient mode "all"
    std::function<bool(const QString&)> allowed;  // `_is_player_allowed`
    QStringList allowed_entries;               // `_get_allowed_entries`
};

// Players within 60 m that are not in the party (mode "all": every one;
// else those the rule allows), in table order; then, in mode "allowed",
// the listed names that are not in the party (star entries never).
QStringList invite_candidates(const InviteCandidatesIn& in);

// The folded names of the party's members (and the own name).
QStringList member_keys(const boost::json::array* members, const QString& own_name);

class InviteBook {
public:
    enum class Verdict { Wait, Invite, Rest };
    // Whether `name` may be invited at `now`: Wait within 30 s of the last
    // one, Rest once three went without the party changing.
    Verdict verdict(const QString& name, double now) const;
    // An invitation is made now (counted before it is sent).
    void record(const QString& name, double now);
    // True the first time a resting name is met (its one line).
    bool take_rest_line(const QString& name);
    // The party changed, or the switch went off and on: the counts go,
    // the 30 s waits stay.
    void clear_counts();
    int tries(const QString& name) const;

private:
    struct Entry {
        double last = -1e300;
        int tries = 0;
        bool rest_told = false;
    };
    QHash<QString, Entry> by_name_;
};

SourceText rest_line(const QString& name);     // "[👥 Oto Davet] '<name>' 3 davete yanıt vermedi; atlanıyor."
SourceText invited_line(const QString& name);  // "[👥 Oto Davet] '<name>' oyuncusuna otomatik parti daveti gönderildi."

}  // namespace orvex::party
