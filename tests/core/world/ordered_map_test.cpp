// The insertion-ordered map's removals: one by one, by a key list and by a
// predicate keep the order of the rest and the index in step with it.

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/world/ordered_map.h"

using namespace orvex;

namespace {

// Key and value hold the same number, "0" to 0 and so on, so a list of values also tells which
// keys are left and in what order.
OrderedMap<QString, int> numbered(int n) {
    OrderedMap<QString, int> m;
    for (int i = 0; i < n; ++i) m.insert_or_assign(QString::number(i), i);
    return m;
}

// Walks the map in order and looks up the same keys through the index, so an index entry left
// pointing at an old slot after a removal shows up as a wrong value or a null pointer.
void expect_consistent(const OrderedMap<QString, int>& m, const std::vector<int>& want) {
    std::vector<int> got;
    for (const auto& [k, v] : m) {
        got.push_back(v);
        const int* found = m.find(k);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, v);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(m.size(), want.size());
}

TEST(OrderedMapRemoval, EraseIfKeepsTheOrderAndTheIndex) {
    auto m = numbered(10);
    // Of 0 to 9, the multiples of 3 are 0, 3, 6 and 9, hence four removed.
    EXPECT_EQ(m.erase_if([](const QString&, int v) { return v % 3 == 0; }), 4u);
    expect_consistent(m, {1, 2, 4, 5, 7, 8});
    EXPECT_FALSE(m.contains(QStringLiteral("0")));
    EXPECT_FALSE(m.contains(QStringLiteral("9")));
    // Inserting after the removal appends at the end.
    m.insert_or_assign(QStringLiteral("0"), 100);
    expect_consistent(m, {1, 2, 4, 5, 7, 8, 100});
    EXPECT_EQ(m.erase_if([](const QString&, int) { return false; }), 0u);
    // Six survivors plus the "0" added again make seven.
    EXPECT_EQ(m.erase_if([](const QString&, int) { return true; }), 7u);
    expect_consistent(m, {});
}

TEST(OrderedMapRemoval, EraseAndEraseAllAgreeWithEraseIf) {
    auto a = numbered(8);
    auto b = numbered(8);
    auto c = numbered(8);
    a.erase(QStringLiteral("2"));
    a.erase(QStringLiteral("5"));
    // The list is in another order than the map and names a key it lacks; neither may matter to
    // the result.
    b.erase_all(std::vector<QString>{QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("x")});
    c.erase_if([](const QString& k, int) { return k == u"2" || k == u"5"; });
    expect_consistent(a, {0, 1, 3, 4, 6, 7});
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
}


// The shape is a stamp of the key set: overwriting a value leaves it alone, while adding or
// removing a key gives a new one. A position found under one stamp can therefore be reused while
// the stamp stays the same.
TEST(OrderedMapRemoval, TheShapeChangesWithTheKeysOnlyAndNeverRepeats) {
    auto m = numbered(3);
    const auto s0 = m.shape();
    m.insert_or_assign(QStringLiteral("1"), 10);  // in place
    *m.find(QStringLiteral("2")) = 20;
    EXPECT_EQ(m.shape(), s0);
    EXPECT_EQ(m.value_at(m.position(QStringLiteral("1"))), 10);
    EXPECT_EQ(m.position(QStringLiteral("x")), (OrderedMap<QString, int>::npos));
    std::vector<std::uint64_t> seen{s0};
    m.insert_or_assign(QStringLiteral("3"), 3);
    seen.push_back(m.shape());
    m.erase(QStringLiteral("0"));
    seen.push_back(m.shape());
    m.erase_if([](const QString& k, int) { return k == u"3"; });
    seen.push_back(m.shape());
    auto copy = numbered(2);
    // Assignment replaces the keys, so m must show a stamp it has not had before.
    m = copy;
    seen.push_back(m.shape());
    m.clear();
    seen.push_back(m.shape());
    std::sort(seen.begin(), seen.end());
    // Sorting puts equal stamps side by side, so finding no equal neighbours proves the six are
    // distinct.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    // Nothing removed: the shape stays.
    const auto s1 = m.shape();
    // The map is already empty after clear(), so even a predicate that accepts everything removes
    // nothing.
    m.erase_if([](const QString&, int) { return true; });
    m.erase(QStringLiteral("none"));
    EXPECT_EQ(m.shape(), s1);
}

}  // namespace
