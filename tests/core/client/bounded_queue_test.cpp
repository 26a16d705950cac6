#include <gtest/gtest.h>

#include <vector>

#include "core/client/bounded_queue.h"

namespace orvex {
namespace {

std::vector<int> items(const BoundedQueue<int, 5, 3>& q) { return {q.begin(), q.end()}; }

TEST(BoundedQueue, PassingTheBoundKeepsTheNewest) {
    BoundedQueue<int, 5, 3> q;
    for (int i = 1; i <= 5; ++i) q.push_back(i);
    EXPECT_EQ(items(q), (std::vector<int>{1, 2, 3, 4, 5})) << "up to the bound nothing goes";
    q.emplace_back(6);
    EXPECT_EQ(items(q), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(q.front(), 4);
    EXPECT_EQ(q.back(), 6);
    EXPECT_EQ(q[1], 5);

    EXPECT_EQ(q.erase_if([](int v) { return v == 5; }), 1u);
    EXPECT_EQ(q.take_all(), (std::vector<int>{4, 6}));
    EXPECT_TRUE(q.empty());
    q.push_back(7);
    q.clear();
    EXPECT_EQ(q.size(), 0u);
}

}  // namespace
}  // namespace orvex
