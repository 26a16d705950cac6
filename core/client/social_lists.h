#pragma once

// The friend and block lists as the server reports them (`ws.friends_list`,
// `ws.block_list`); kept by `_sync_social_state` (actions/social_state.cpp).
// Each holds at most ROW_CAP entries; the entries a list message or an
// addition brought past it are counted in `*_cut` (a new list resets it).
// The character's: another one's entry forgets them until the server gives
// its own (core/client/character_states.h). Owner (interface) thread.

#include <QStringList>
#include <boost/json/array.hpp>

namespace orvex {

struct SocialLists {
    boost::json::array friends_list;
    QStringList block_list;
    qint64 friends_cut = 0;
    qint64 blocks_cut = 0;
};

}  // namespace orvex
