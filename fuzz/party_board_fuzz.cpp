// libFuzzer entry: one server value as the party page reads it — a match
// board (entries, normalisation, own advert, filter and sort with every
// band and order, automatic joining's candidates) and an invitation and an
// application record.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <boost/json.hpp>

#include "ui/tabs/party/auto_ltp.h"
#include "ui/tabs/party/match_board.h"
#include "ui/tabs/party/party_answers.h"

// Feeds one parsed JSON value through the board path first and then, when its root is an object,
// through the invitation and application readers. The normalised entries are built once and shared
// by the later board steps, and sizes and flags from the results add up in n.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex::party;
    [[maybe_unused]] static volatile std::size_t keep;
    boost::json::error_code ec;
    // The error_code overload reports malformed text through ec instead of throwing, so such input
    // ends the run quietly.
    const boost::json::value v = boost::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), ec);
    if (ec) return 0;
    boost::json::array entries;
    // get_object() does not check the kind, so this relies on board_entries returning objects
    // only.
    for (const boost::json::value& e : board_entries(v)) entries.push_back(normalise_entry(e.get_object()));
    std::size_t n = entries.size();
    OwnParty own;
    own.own_name = QStringLiteral("ayla");
    own.party_id = boost::json::value(41);
    n += find_own_match_id(entries, own).is_null() ? 0 : 1;
    static const char* const keys[] = {"id", "empty", "count", "lvl_asc", "lvl_desc", "status", "x"};
    // The band number picks the other settings too: band 4 gives share mode 1, free_only off,
    // "lvl_desc" and ascending on.
    for (int band = 0; band < 6; ++band) {
        BoardFilter f;
        f.level_band = band;
        f.share_mode = band % 3;
        f.free_only = band % 2 == 1;
        f.sort_key = QString::fromLatin1(keys[band]);
        f.ascending = band % 2 == 0;
        f.own_level = 35;
        n += filter_board(entries, f).size();
    }
    for (const boost::json::value& e : entries) {
        const EntryNumbers nums = entry_numbers(e.get_object());
        // Only the low bit of count is added, so 7 adds 1 and 8 adds 0, however large the input's
        // number is.
        n += std::size_t(nums.count & 1) + (entry_numbers_read(e.get_object()) ? 1 : 0);
    }
    n += filter_ltp_candidates(entries, LtpRules{QStringLiteral("any"), true, {QStringLiteral("ltp")}},
                               LtpSelf{35, QStringLiteral("eu"), QStringLiteral("ayla")})
             .size();
    if (const boost::json::object* o = v.if_object()) {
        const InviteFacts inv = read_invite(*o);
        n += std::size_t(decide_invite(inv, InviteRules{true, false, 1, 80, share_flags(QStringLiteral("exp_only"))},
                                       [](const QString&) { return false; })
                             .line.turkish()
                             .size());
        if (const auto app = read_application(*o))
            n += std::size_t(decide_application(*app, ApplicationRules{}, false).answer == Answer::List);
    }
    // The volatile write makes n observable, so the compiler cannot drop the work behind it.
    keep = n;
    return 0;
}
