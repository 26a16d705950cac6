// The book of counted kills: one count per death however often it is
// reported, a booking that ends when its id is seen alive again (a spawn,
// an appearance, a zone entry's list) and the newest 512 ids kept.

#include <gtest/gtest.h>

#include <vector>

#include "core/client/kill_book.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex::test {
namespace {

TEST(KillBook, AForgottenIdBookedAgainIsKeptAsTheNewest) {
    KillBook book;
    for (qint64 id = 1; id <= KillBook::CAPACITY; ++id) ASSERT_TRUE(book.book(id));
    EXPECT_FALSE(book.book(1));
    book.forget(1);
    book.forget(777);  // never booked: nothing
    EXPECT_EQ(book.size(), KillBook::CAPACITY - 1);
    EXPECT_TRUE(book.book(1));
    // The next booking drops the oldest (2), not the new booking of 1.
    EXPECT_TRUE(book.book(KillBook::CAPACITY + 1));
    EXPECT_EQ(book.size(), KillBook::CAPACITY);
    EXPECT_TRUE(book.contains(1));
    EXPECT_FALSE(book.contains(2));
    book.clear();
    EXPECT_EQ(book.size(), 0);
    EXPECT_TRUE(book.book(1));
}

// What the dispatcher reads of one monster id between two deaths: a
// booking survives what is no sight of it alive.
TEST(KillBook, OnlyASightOfTheIdAliveEndsItsBooking) {
    struct Case {
        const char* what;
        const char* type;  // the message between the two deaths
        const char* data;
        bool counted_again;
    } cases[] = {
        {"nothing", nullptr, nullptr, false},
        {"added alive", "state.delta", R"({"add":[{"id":41,"kind":"monster","x":1,"z":1,"hp":90,"maxHp":90}]})", true},
        {"added, HP unknown", "state.delta", R"({"add":[{"id":41,"kind":"monster","x":1,"z":1}]})", true},
        {"listed by a zone entry", "zone.init",
         R"({"self":{"id":5,"name":"Ayla"},"entities":[{"id":41,"kind":"monster","x":1,"z":1,"hp":90,"maxHp":90}]})", true},
        {"added dead", "state.delta", R"({"add":[{"id":41,"kind":"monster","x":1,"z":1,"hp":0,"maxHp":90}]})", false},
        {"another id added", "state.delta", R"({"add":[{"id":42,"kind":"monster","x":1,"z":1,"hp":90}]})", false},
        {"removed", "state.delta", R"({"rem":[41]})", false},
        {"an update of HP", "state.delta", R"({"upd":[{"id":41,"hp":90}]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DispatchFixture f;
        f.feed("combat.death", R"({"id":41})");
        ASSERT_TRUE(f.ws.book_kill(41));
        EXPECT_FALSE(f.ws.book_kill(41));  // the same death reported again
        if (c.type) f.feed(c.type, c.data);
        EXPECT_EQ(f.ws.book_kill(41), c.counted_again);
    }
}

}  // namespace
}  // namespace orvex::test
