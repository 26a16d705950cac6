// The automatic raise in the real window over the real socket, in the
// shipped demo world on an accelerated clock, with the server refusing
// every learn of one skill and leaving another's unanswered: the page says
// "sent" until the answers, a refusal takes its level back as it arrives
// (not when the silence rule runs out), and the one summary, once every
// request is settled, counts what the server confirmed, refused and left
// unanswered.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <map>
#include <set>

#include "tests/ui/tabs/accelerated_window.h"
#include "tools/datagen/game_data_gen.h"
#include "tools/vavuvo_sim/shipped_world.h"
#include "ui/tabs/skills/skills_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Slow enough that one look of the page's 250 ms check lands well inside
// the 5 s of game time a silent request is given.
constexpr double K = 2.0;

class SkillRaiseFlow : public AcceleratedWorldTest {
protected:
    SkillRaiseFlow() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        ASSERT_TRUE(start_sim(sim::ShippedWorld::world()));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_skills");
        w.emplace(std::move(o));
        w->api = std::make_shared<net::VavUvoApiClient>(sim_->endpoints());
        tab = dynamic_cast<SkillsTab*>(w->page_skills);
        ASSERT_NE(tab, nullptr);
        tab->use_tree_data(datagen::skill_tree_masteries());
        w->_apply_language_mode(QStringLiteral("en"), false);
        accelerate_and_show(*w, K, tab);
        ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
        ASSERT_TRUE(settle([&] { return tab->state.mastery(QStringLiteral("bicheon")) >= 40; }));
        sim_->clear_records();
    }
    int learns_of(const char* gid) const {
        int n = 0;
        for (const bj::value& d : sent("skill.learn")) n += qtext_of(json::get(&d, "groupId")) == QLatin1String(gid);
        return n;
    }
    int server_skill(const char* gid) const {
        const int* v = tab->state.learned_skills.find(QString::fromLatin1(gid));
        return v ? *v : 0;
    }
    // The levels the server reported for the groups asked, over `before`.
    int skill_levels_gained(const std::map<QString, int>& before) const {
        std::set<QString> asked;
        for (const bj::value& d : sent("skill.learn")) asked.insert(qtext_of(json::get(&d, "groupId")));
        int n = 0;
        for (const QString& gid : asked) {
            const auto it = before.find(gid);
            n += server_skill(gid.toLatin1().constData()) - (it == before.end() ? 0 : it->second);
        }
        return n;
    }
    int server_mastery() const {
        const int* v = tab->state.mastery_levels.find(QStringLiteral("bicheon"));
        return v ? *v : 0;
    }
    QString console() const { return kept_console_text(*w); }

    SkillsTab* tab = nullptr;
};

}  // namespace

TEST_F(SkillRaiseFlow, RefusalsSettleAsTheyComeAndTheSummaryCountsConfirmedRefusedAndUnanswered) {
    sim_->refuse_raises_of({{QStringLiteral("sword_swift_cut"), QStringLiteral("ERR_SP")},
                            {QStringLiteral("sword_heavenly_strike"), QString()}});
    const int mastery_before = server_mastery();
    std::map<QString, int> skills_before;
    for (const auto& [gid, level] : tab->state.learned_skills) skills_before[gid] = level;
    const int swift_before = server_skill("sword_swift_cut");
    const int heavenly_before = server_skill("sword_heavenly_strike");
    const QString summary_start = QStringLiteral("[+] 'Bicheon' otomatik yükseltme:");

    const double sent_at = clock();
    tab->chk_auto_raise->click();
    // Before any answer: the page (in the user's language) and the log say
    // "sent", nothing is done.
    EXPECT_TRUE(tab->last_feedback().startsWith(QStringLiteral("Mastery 'Bicheon' and its skills up to Lv.")) &&
                tab->last_feedback().contains(QStringLiteral("raise requests sent.")))
        << tab->last_feedback().toStdString();
    EXPECT_TRUE(console().contains(QStringLiteral("yükseltme istekleri gönderildi")));
    EXPECT_FALSE(console().contains(summary_start));
    ASSERT_GT(tab->state.skill(QStringLiteral("sword_swift_cut")), swift_before);
    ASSERT_GT(tab->state.skill(QStringLiteral("sword_heavenly_strike")), heavenly_before);

    // The refusals take Swift Cut back as they arrive, well before the
    // silence rule; the unanswered skill still shows its asked level and
    // holds the summary back.
    ASSERT_TRUE(settle([&] { return tab->state.skill(QStringLiteral("sword_swift_cut")) == swift_before; }));
    EXPECT_LT(clock() - sent_at, skills::PENDING_TIMEOUT_S);
    EXPECT_GE(learns_of("sword_swift_cut"), 1);
    EXPECT_GE(learns_of("sword_heavenly_strike"), 1);
    EXPECT_TRUE(console().contains(QStringLiteral("[!] Sunucu 'Swift Cut' yükseltmesini reddetti (ERR_SP); seviye geri alındı.")))
        << console().toStdString();
    EXPECT_GT(tab->state.skill(QStringLiteral("sword_heavenly_strike")), heavenly_before);
    EXPECT_FALSE(console().contains(summary_start));

    // The silence runs out: then the one summary, with the server's figures.
    ASSERT_TRUE(settle([&] { return console().contains(summary_start); }, 20000)) << console().toStdString();
    EXPECT_GE(clock() - sent_at, skills::PENDING_TIMEOUT_S);
    const int masteries = server_mastery() - mastery_before;
    const int skill_levels = skill_levels_gained(skills_before);
    EXPECT_EQ(masteries, int(sent("mastery.raise").size()));
    EXPECT_EQ(skill_levels, int(sent("skill.learn").size()) - learns_of("sword_swift_cut") - learns_of("sword_heavenly_strike"));
    const QString summary = QStringLiteral(
                                "[+] 'Bicheon' otomatik yükseltme: sunucu %1 ustalık ve %2 beceri seviyesini onayladı, "
                                "%3 isteği reddetti, %4 istek yanıtsız kaldı.")
                                .arg(masteries)
                                .arg(skill_levels)
                                .arg(learns_of("sword_swift_cut"))
                                .arg(learns_of("sword_heavenly_strike"));
    EXPECT_EQ(console().count(summary_start), 1);
    EXPECT_TRUE(console().contains(summary)) << console().toStdString();
    // On the page, in the user's language.
    EXPECT_EQ(tab->last_feedback(),
              QStringLiteral("[+] 'Bicheon' automatic raise: the server confirmed %1 mastery and %2 skill levels, "
                             "refused %3 requests, left %4 unanswered.")
                  .arg(masteries)
                  .arg(skill_levels)
                  .arg(learns_of("sword_swift_cut"))
                  .arg(learns_of("sword_heavenly_strike")));
    EXPECT_EQ(tab->state.skill(QStringLiteral("sword_heavenly_strike")), heavenly_before);
    EXPECT_TRUE(tab->state.pending.empty());
}
