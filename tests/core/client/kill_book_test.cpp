// The book of counted kills: one count per death however often it is
// reported, a booking that ends when its id is seen alive again (a spawn,
// an appearance, a zone entry's list) and the newest 512 ids kept; the
// deaths of one frame counted in the frame's order.

#include <gtest/gtest.h>

#include <string>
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
        f.feed("combat.death", R"({"id":41})");  // booked as it is read
        ASSERT_TRUE(f.ws.was_kill_booked(41));
        EXPECT_FALSE(f.ws.book_kill(41));  // the same death reported again
        if (c.type) f.feed(c.type, c.data);
        EXPECT_EQ(f.ws.book_kill(41), c.counted_again);
    }
}

// One frame can carry a monster's whole short life under one id: each
// death is counted where the frame reports it, so a monster seen alive
// again between two deaths counts twice, and a death reported twice with
// nothing alive between counts once.
TEST(KillBook, TheDeathsOfOneFrameCountInTheFramesOrder) {
    // a: seen alive; d: a death message; h: a lethal hit; x: the experience
    // of the kill; o: the player's own entity dies.
    const auto element = [](char step) -> std::string {
        switch (step) {
            case 'a':
                return R"({"t":"state.delta","d":{"add":[{"id":41,"kind":"monster","x":1,"z":1,"hp":90,"maxHp":90}]}})";
            case 'd': return R"({"t":"combat.death","d":{"id":41}})";
            case 'h': return R"({"t":"combat.event","d":{"kind":"attack","src":5,"dst":41,"dmg":90,"lethal":true}})";
            case 'x': return R"({"t":"progress.gainFx","d":{"sourceId":41,"xp":10}})";
            default: return R"({"t":"combat.death","d":{"id":5}})";
        }
    };
    const struct Case {
        const char* steps;
        int kills;
        int then;  // after one more death of the id in a later frame
    } cases[] = {
        {"adad", 2, 2}, {"adadad", 3, 3}, {"dad", 2, 2}, {"add", 1, 1}, {"ada", 1, 2}, {"aad", 1, 1},
        {"dd", 1, 1},   {"ahad", 2, 2},   {"ahd", 1, 1}, {"adx", 1, 1}, {"adax", 2, 2}, {"ao", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        DispatchFixture f;
        f.ws.stats.entity_id = 5;
        int kills = 0;
        f.ws.on_kill_counted = [&] { ++kills; };
        std::string frame = R"({"t":"batch","d":[)";
        for (const char* s = c.steps; *s; ++s) frame += (s == c.steps ? "" : ",") + element(*s);
        f.frame((frame + "]}").c_str());
        EXPECT_EQ(kills, c.kills);
        f.feed("combat.death", R"({"id":41})");
        EXPECT_EQ(kills, c.then);
    }
}

}  // namespace
}  // namespace orvex::test
