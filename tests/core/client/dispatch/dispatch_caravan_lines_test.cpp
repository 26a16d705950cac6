// The caravan's and the trade run's log lines in the reader's language:
// each is one template with its places, so it renders whole in every
// language, while the server's words in it show as given.

#include <gtest/gtest.h>

#include <vector>

#include "core/i18n/source_text.h"
#include "tests/core/client/dispatch_fixture.h"
#include "tests/core/client/rendered_line_check.h"

namespace orvex {
namespace {

using test::DispatchFixture;

// The lines the client logs for one message, as kept (not yet rendered).
std::vector<SourceText> kept_lines(const char* type, const char* data) {
    DispatchFixture f;
    std::vector<SourceText> kept;
    f.ws.on_log = [&kept](const SourceText& line) { kept.push_back(line); };
    f.feed(type, data);
    return kept;
}

struct LineCase {
    const char* type;
    const char* data;
    const char* english;
};

TEST(DispatchCaravanLines, RenderWholeInEveryLanguage) {
    const LineCase cases[] = {
        {"caravan.state", R"({"state": "Running", "pot": 1234567})", "[Caravan] Caravan state: Running (Pot: 1,234,567 Gold)"},
        // No state sent: our own word, in the reader's language.
        {"caravan.state", "{}", "[Caravan] Caravan state: Waiting (Pot: 0 Gold)"},
        {"trade.leash", R"({"on": true, "distance": 42})",
         "[!] The caravan pet is too far away (42m) — move back towards the pet."},
        {"trade.safe_notice", R"({"text": "Safe zone"})", "[🐪 Caravan] Safe zone"},
        {"trade.result", R"({"outcome": "bought", "cost": 1500})",
         "[🐪 Caravan] Trade goods bought! (Purchase cost: 1,500 Gold)"},
        {"trade.result", R"({"outcome": "delivered", "payout": 9000, "profit": 4000})",
         "[💰 Caravan] Goods delivered! Delivery: 9,000 Gold | Net profit: +4,000 Gold"},
        {"trade.result", R"({"outcome": "refused"})", "[!] Caravan action refused: refused"},
        {"trade.result", R"({"outcome": "refused", "why": "daily cap"})", "[!] Caravan action refused: daily cap"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.data);
        const std::vector<SourceText> lines = kept_lines(c.type, c.data);
        ASSERT_EQ(lines.size(), 1u);
        test::expect_renders_whole(lines.front(), c.english);
    }
}

// A server word that is also one of ours, or holds places, shows as given.
TEST(DispatchCaravanLines, ServerWordsShowAsGiven) {
    const LineCase cases[] = {
        {"caravan.state", R"({"state": "Beklemede", "pot": 5})", "[Caravan] Caravan state: Beklemede (Pot: 5 Gold)"},
        {"trade.result", R"({"outcome": "refused", "why": "reddedildi {1}"})",
         "[!] Caravan action refused: reddedildi {1}"},
        {"trade.safe_notice", R"({"text": "{1} %1"})", "[🐪 Caravan] {1} %1"},
    };
    for (const LineCase& c : cases) {
        const std::vector<SourceText> lines = kept_lines(c.type, c.data);
        ASSERT_EQ(lines.size(), 1u) << c.data;
        EXPECT_EQ(render(lines.front(), QStringLiteral("en")), QString::fromUtf8(c.english)) << c.data;
    }
}

}  // namespace
}  // namespace orvex
