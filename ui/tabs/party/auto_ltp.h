#pragma once

// Automatic joining from the match board: the candidates of the rules page
// and the tick's decision (status, board request, application). Times are
// on the automation clock `ws.now()`. An advert gets at most three
// applications while the character stays out of a party; then it rests
// with one line. When every candidate rests, nothing is sent until the
// board brings a new candidate, the party changes, or the switch goes off
// and on (which clears the counts). Widget-free.

#include <QHash>
#include <QString>
#include <QStringList>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <vector>

namespace orvex::party {

struct LtpRules {
    QString wanted = QStringLiteral("none");  // "none", "exp_item", "exp_only", "item_only", other: any
    bool level_match = true;
    QStringList keywords;  // lower-cased, trimmed, non-empty
};
QStringList ltp_keywords(const QString& filter_text);

struct LtpSelf {
    qint64 level = 0;  // 0: every band passes
    QString race;      // "ch", "eu" or empty
    QString name;      // folded
};

// Indices of the entries that pass, by member count descending then id
// text ascending (stable). Entries whose count, maximum or levels do not
// read as whole numbers are skipped.
std::vector<std::size_t> filter_ltp_candidates(const boost::json::array& entries, const LtpRules& rules,
                                               const LtpSelf& self);

// The text key of an entry's match id ("matchId", else "id"); none when
// absent or null.
std::optional<QString> ltp_key(const boost::json::object& e);

inline constexpr double LTP_BOARD_STALE_S = 15.0;
inline constexpr double LTP_BOARD_RETRY_S = 8.0;
inline constexpr double LTP_REAPPLY_S = 45.0;
inline constexpr double LTP_MIN_INTERVAL_S = 3.0;
inline constexpr int LTP_TRIES = 3;

enum class LtpColour { Grey, Green, Blue, Amber };
struct LtpStatus {
    QString text;  // Turkish source
    LtpColour colour = LtpColour::Grey;
};
QString ltp_style(LtpColour c);

// The applications made and their counts.
class LtpBook {
public:
    double last_apply = 0.0;
    double last_board_request = 0.0;
    // Time of the last application and applications per key.
    struct Entry {
        double at = 0.0;
        int tries = 0;
        bool rest_told = false;
    };
    QHash<QString, Entry> applied;
    void clear() { applied.clear(); }
};

}  // namespace orvex::party
