#pragma once

// The friend and block lists as the server reports them (`ws.friends_list`,
// `ws.block_list`); kept by `_sync_social_state` (actions/social_state.cpp).
// Owner (interface) thread.

#include <QStringList>
#include <boost/json/array.hpp>

namespace orvex {

struct SocialLists {
    boost::json::array friends_list;
    QStringList block_list;
};

}  // namespace orvex
