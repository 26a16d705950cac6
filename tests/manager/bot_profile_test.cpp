#include "manager/bot_profile.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(BotProfileTest, DefaultsAndIdentity) {
    const BotProfile p = BotProfile::make(QStringLiteral("Ali"), QStringLiteral("ali"), QStringLiteral("pw"));
    EXPECT_TRUE(p.char_name.isEmpty());
    EXPECT_TRUE(p.auto_login);
    EXPECT_FALSE(p.start_minimized);
    EXPECT_EQ(p.uid.size(), 10);
}

}  // namespace
}  // namespace orvex
