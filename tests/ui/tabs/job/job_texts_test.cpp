// The job page's widget-free rules as tables: the countdown, the job and
// pet lines with their fallbacks and even rounding, the city detection,
// the suit cast bar's state on the record's clock, and the status names.

#include "ui/tabs/job/job_texts.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/world/character_stats.h"

using namespace orvex;
namespace bj = boost::json;

// The page's durations, rates and percents come from the one unit
// formatter and follow the language; names stay as given.
TEST(JobTexts, UnitsFollowTheLanguage) {
    CharacterStats st;
    st.job_level = 3;
    st.job_exp = 42;
    st.job_exp_to_next = 100;
    st.mount_active = true;
    // An ordinary Turkish word as the pet's name: it has to come out unchanged in the English row,
    // so a name sent through the translations could show itself here.
    st.mount_name = QStringLiteral("Aktif");
    struct Case {
        const char* lang;
        SourceText text;
        const char* shown;
    };
    // A walk of 3600 with no progress and no start is timed by distance alone: 200 s, shown as 3
    // min 20 s. The level row leaves job_rank unset and still reads rank 1.
    const Case cases[] = {
        {"tr", job::caravan_eta_line(true, 3600, 0.0, 0.0, 0.0), "⏱️ Tahmini Varış: <b style='color:#38BDF8;'>3 dk 20 sn</b>"},
        {"en", job::caravan_eta_line(true, 3600, 0.0, 0.0, 0.0), "⏱️ Estimated Arrival: <b style='color:#38BDF8;'>3 min 20 s</b>"},
        {"es", job::pet_hp_bar(13500, 20000).text, "Pet HP: 13,500 / 20,000 (68 %)"},
        {"en", job::pet_hp_bar(13500, 20000).text, "Pet HP: 13,500 / 20,000 (68%)"},
        {"en", job::job_level_line(st), "Level: <b style='color:#FBBF24;'>Lv. 3 (EXP 42%) | Rank: 1</b>"},
        {"en", job::pet_status_line(st), "Caravan Pet: <b style='color:#4ADE80;'>🐪 Aktif (Beside You (Dismounted))</b>"},
    };
    // The language is an argument of render, so one built text can be checked in several languages
    // while the process-wide language stays untouched.
    for (const Case& c : cases) EXPECT_EQ(render(c.text, c.lang), QString::fromUtf8(c.shown)) << c.lang << " " << c.shown;
}

TEST(JobTexts, JobLinesTakeTheirFallbacks) {
    struct Case {
        const char* type;
        bool has_job;
        int level, rank;
        qint64 exp, to_next;
        const char* level_line;
    };
    // Level and rank 0 are shown as 1, and 500 of 100 EXP is held at 100. The last two rows pin
    // rounding to even: 12.5 gives 12 where rounding half up would give 13, and 13.5 gives 14
    // where cutting the fraction would give 13. "pirate" shows that a word outside the known jobs
    // still counts as a job.
    const Case cases[] = {
        {"trader", true, 3, 2, 42, 100, "Lv. 3 (EXP %42) | Rütbe: 2"},
        {"Yok", false, 0, 0, 0, 100, "Lv. 1 (EXP %0) | Rütbe: 1"},
        {"-", false, 1, 1, 500, 100, "Lv. 1 (EXP %100) | Rütbe: 1"},
        {"None", false, 1, 1, 1, 1, "Lv. 1 (EXP %100) | Rütbe: 1"},
        {"pirate", true, 2, 1, 125, 1000, "Lv. 2 (EXP %12) | Rütbe: 1"},  // 12.5 to the even neighbour
        {"", false, 1, 1, 135, 1000, "Lv. 1 (EXP %14) | Rütbe: 1"},
    };
    for (const Case& c : cases) {
        CharacterStats st;
        st.job_type = QString::fromUtf8(c.type);
        st.job_level = c.level;
        st.job_rank = c.rank;
        st.job_exp = c.exp;
        st.job_exp_to_next = c.to_next;
        // has_job is given the text from job_type_text, not the raw field, so the row with an
        // empty type runs through that fallback too.
        EXPECT_EQ(job::has_job(job::job_type_text(st)), c.has_job) << c.type;
        EXPECT_TRUE(job::job_level_line(st).turkish().contains(QString::fromUtf8(c.level_line))) << job::job_level_line(st).turkish().toStdString();
    }
    CharacterStats st;
    st.job_type.clear();
    EXPECT_EQ(job::job_type_line(st).turkish(), QStringLiteral("Meslek: <b style='color:#38BDF8;'>Yok</b>"));
    EXPECT_EQ(job::job_alias_line(st).turkish(), QStringLiteral("Takma Ad: <b style='color:#F8FAFC;'>-</b>"));
    // The alias ends up inside rich text, so its angle brackets must be escaped or the name would
    // act as markup.
    st.job_name = QStringLiteral("<i>x</i>");
    EXPECT_TRUE(job::job_alias_line(st).turkish().contains(QStringLiteral("&lt;i&gt;x&lt;/i&gt;")));
    EXPECT_EQ(job::exp_percent(10, 0), 10);    // not told: out of 100
    // 10 out of 1 would be 1000 percent; the result is held at 100.
    EXPECT_EQ(job::exp_percent(10, -5), 100);  // below one: out of 1
}

TEST(JobTexts, PetLines) {
    struct Case {
        qint64 hp, max;
        int value;
        const char* text;
    };
    // Halves go to the even neighbour: 62.5 gives 62 and 67.5 gives 68. With HP above the maximum
    // the percent stops at 100 while the figures stay as recorded. A maximum of 0 means no pet,
    // whatever HP is left in the record, and nothing is divided by it.
    const Case cases[] = {
        {12500, 20000, 62, "Pet HP: 12,500 / 20,000 (%62)"},
        {13500, 20000, 68, "Pet HP: 13,500 / 20,000 (%68)"},
        {30000, 20000, 100, "Pet HP: 30,000 / 20,000 (%100)"},
        {500, 0, 0, "Pet HP: Kervan Peti Çağrılı Değil"},
    };
    for (const Case& c : cases) {
        const job::PetHpBar b = job::pet_hp_bar(c.hp, c.max);
        EXPECT_EQ(b.value, c.value) << c.hp;
        EXPECT_EQ(b.text.turkish(), QString::fromUtf8(c.text));
    }
    CharacterStats st;
    // A record nobody has filled in already reads as 5 slots, not 0.
    EXPECT_EQ(job::bag_summary_line(st).turkish(), QStringLiteral("Pet Slotu: <b style='color:#FBBF24;'>0 / 5 Slot (0 Mal)</b>"));
    st.mount_active = true;
    st.mount_name = QStringLiteral("<b>Cam</b>");
    EXPECT_EQ(job::pet_status_line(st).turkish(),
              QStringLiteral("Kervan Peti: <b style='color:#4ADE80;'>🐪 &lt;b&gt;Cam&lt;/b&gt; (Yanında (İnmiş))</b>"));
    // Riding changes the words in brackets, and an empty name falls back to Trade Camel; both are
    // checked in one line.
    st.mount_riding = true;
    st.mount_name.clear();
    EXPECT_TRUE(job::pet_status_line(st).turkish().contains(QStringLiteral("Trade Camel (Üstünde)")));
}

TEST(JobTexts, CityDetection) {
    struct Case {
        const char* zone;
        double x, z;
        const char* city;
    };
    // Order matters where one key contains another: "west_china_01" also contains "china" and
    // would come out as Jangan if that were tried first. Case and outer blanks are ignored. A key
    // no rule knows is shown with a capital first letter and its underscore kept. The position
    // counts once the zone is empty, and the origin then gives no city at all.
    const Case cases[] = {
        {"west_china_01", 0, 0, "Donwhang"},  // before "china"
        {"DONWHANG", 0, 0, "Donwhang"},
        {"takla_makan", 0, 0, "Hotan"},
        {"china_jangan", 0, 0, "Jangan"},
        {"central_asia", 0, 0, "Samarkand"},
        {"europe", 0, 0, "Constantinople"},
        {"  Zealot_Hideout ", 0, 0, "Zealots Hideout"},  // the zone's title, never the key
        {"sook_ctf", 0, 0, "Capture the Flag (So-Ok)"},
        {"new_field", 0, 0, "New_field"},
        {"", 0, 0, ""},
        {"", 300, 100, "Hotan"},
        {"", 90000, 90000, "Donwhang"},  // no distance limit
    };
    for (const Case& c : cases) {
        Vector3 p;
        p.x = c.x;
        p.z = c.z;
        EXPECT_EQ(job::detect_city_name(QString::fromUtf8(c.zone), &p), QString::fromUtf8(c.city)) << c.zone;
    }
    // The waiting status alone gains the city, whatever its case; another status is just trimmed.
    // Without a city no empty brackets are left behind.
    EXPECT_EQ(job::idle_caravan_status(QStringLiteral("beklemede"), QStringLiteral("Hotan")).turkish(), QStringLiteral("Beklemede (Hotan)"));
    EXPECT_EQ(job::idle_caravan_status(QStringLiteral(" Yolda "), QStringLiteral("Hotan")).turkish(), QStringLiteral("Yolda"));
    EXPECT_EQ(job::idle_caravan_status(QStringLiteral("Beklemede"), QString()).turkish(), QStringLiteral("Beklemede"));
}

TEST(JobTexts, CastBarOnTheRecordsClock) {
    struct Case {
        const char* action;
        double start;  // seconds before now; <0: none recorded
        int duration_ms;
        bool overdue;
        int value;
        const char* text;
    };
    const double now = 1000.0;
    // The value is in thousandths of the duration: 2.7 s of 10 s gives 270, with 7.3 s left. At
    // 3.75 s the remaining 6.25 s is shown as 6.2. A cast turns overdue past its duration plus 3
    // s, so 13.0 s still shows a full bar and 13.01 s does not. An empty action reads as taking
    // the suit off.
    const Case cases[] = {
        {"wear", 2.7, 10000, false, 270, "👕 Kıyafet giyiliyor... (7.3 sn)"},
        {"wear", 3.75, 10000, false, 375, "👕 Kıyafet giyiliyor... (6.2 sn)"},
        {"remove", 9.96, 10000, false, 996, "🧥 Kıyafet çıkarılıyor... (Tamamlanıyor)"},
        {"", 12.0, 10000, false, 1000, "🧥 Kıyafet çıkarılıyor... (Tamamlanıyor)"},
        {"wear", 13.0, 10000, false, 1000, "👕 Kıyafet giyiliyor... (Tamamlanıyor)"},  // exactly +3000 ms
        {"wear", 13.01, 10000, true, 0, ""},
        {"wear", 0.5, 400, false, 500, "👕 Kıyafet giyiliyor... (0.5 sn)"},  // 400 ms counts as 1000
        {"wear", -5.0, 10000, false, 0, "👕 Kıyafet giyiliyor... (10.0 sn)"},  // a future start: nothing elapsed
        {"wear", -1, 0, false, 0, "👕 Kıyafet giyiliyor... (10.0 sn)"},  // no start, no duration
    };
    for (const Case& c : cases) {
        CharacterStats st;
        st.job_cast_active = true;
        st.job_cast_action = QString::fromUtf8(c.action);
        st.job_cast_duration_ms = c.duration_ms;
        // Exactly -1 stands for no recorded start and is stored as 0.0; -5.0 becomes a real stamp
        // of 1005, ahead of now. A stamp of 0.0 must not be taken as a time: 1000 s would seem
        // elapsed and the cast would be overdue at once.
        st.job_cast_start_ts = c.start == -1 ? 0.0 : now - c.start;
        const job::CastBarState b = job::cast_bar_state(st, now);
        EXPECT_EQ(b.overdue, c.overdue) << c.start;
        // An overdue state is there to be ended, not drawn, so its value and text are not
        // compared.
        if (c.overdue) continue;
        EXPECT_EQ(b.value, c.value) << c.start;
        EXPECT_EQ(b.text.turkish(), QString::fromUtf8(c.text)) << c.start;
        EXPECT_EQ(b.wear, QString::fromUtf8(c.action) == QLatin1String("wear"));
    }
    EXPECT_TRUE(job::cast_bar_sheet(true).contains(QStringLiteral("#16A34A")));
    EXPECT_TRUE(job::cast_bar_sheet(false).contains(QStringLiteral("#F59E0B")));
}

TEST(JobTexts, StatusNames) {
    EXPECT_EQ(job::status_names_line(bj::array()).turkish(), QStringLiteral("Durum: <b style='color:#4ADE80;'>Normal</b>"));
    // An object gives its name, else its type, else "Debuff". Five entries yield three names: the
    // next check shows that a plain string is accepted, so "burn" is left out for its place in the
    // list, not its kind.
    const bj::value list = bj::parse(R"([{"name": "Stun"}, {"type": "poison"}, {}, "burn", 7])");
    EXPECT_EQ(job::status_names_line(list.as_array()).turkish(),
              QStringLiteral("Durum: <b style='color:#F59E0B;'>⚠️ Stun, poison, Debuff</b>"));
    EXPECT_TRUE(job::status_names_line(bj::parse(R"(["<x>"])").as_array()).turkish().contains(QStringLiteral("&lt;x&gt;")));
}

TEST(JobTexts, ArrivalEstimate) {
    struct Case {
        bool walking;
        double dist, progress, start;
        const char* shown;
    };
    const double now = 1000.0;
    // Halfway after 100 s leaves another 100 s, shown as 1 dk 40 sn. With progress at 0.02 or
    // 0.999, or with no start, the distance decides instead: 900 gives 50 s, where 0.02 would have
    // projected 4900 s.
    const Case cases[] = {
        {true, 0, 0.5, now - 100.0, "1 dk 40 sn"},
        {true, 900, 0.02, now - 100.0, "50 sn"},
        {true, 900, 0.999, now - 100.0, "50 sn"},
        {true, 900, 0.5, 0.0, "50 sn"},
        {true, 0, 0.5, now - 0.4, "1 sn"},  // at least one second elapsed
        {true, 3600, 0.0, 0.0, "3 dk 20 sn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(job::caravan_eta_line(c.walking, c.dist, c.progress, c.start, now).turkish(),
                  QStringLiteral("⏱️ Tahmini Varış: <b style='color:#38BDF8;'>") + QString::fromUtf8(c.shown) +
                      QStringLiteral("</b>"))
            << c.shown;
    // Progress and a start are both given here, yet a caravan that is not walking gets no
    // estimate.
    EXPECT_EQ(job::caravan_eta_line(false, 0, 0.5, 1.0, now).turkish(), QStringLiteral("⏱️ Tahmini Varış: <b style='color:#8491A7;'>--:--</b>"));
}

TEST(JobTexts, StatisticsBanner) {
    CharacterStats st;
    st.trade_trip_used = 3;
    st.trade_trip_max = 15;
    st.trade_total_cost = 8000000;
    st.trade_total_payout = 14000000;
    // Deliberately different from payout minus cost, which is 6,000,000: the banner must show the
    // recorded net profit and not work out its own.
    st.trade_total_net_profit = 1000000;
    const double start = 5000.0;
    QString b = job::caravan_banner_line(2, st, start, start + 1800.0).turkish();
    EXPECT_TRUE(b.startsWith(QStringLiteral("📊 Sefer: <b>2</b>  |  Günlük: <b>3/15</b>  |  Alış: <b style='color:#F87171;'>8,000,000")));
    EXPECT_TRUE(b.contains(QStringLiteral("Net Kâr: <b style='color:#4ADE80;'>+1,000,000 Gold</b>")));
    // 1,000,000 earned in 1800 s, half an hour, makes 2,000,000 an hour.
    EXPECT_TRUE(b.endsWith(QStringLiteral("+2,000,000/sa</b>")));
    EXPECT_TRUE(render(job::caravan_banner_line(2, st, start, start + 1800.0), "en").endsWith(QStringLiteral("+2,000,000/h</b>")));
    // Ten seconds are counted as a full minute: 1,000,000 times 60 is 60,000,000, where the bare
    // ten seconds would give 360,000,000.
    EXPECT_TRUE(job::caravan_banner_line(0, st, start, start + 10.0).turkish().endsWith(QStringLiteral("+60,000,000/sa</b>")));
    EXPECT_TRUE(job::caravan_banner_line(0, st, 0.0, start).turkish().endsWith(QStringLiteral("+0/sa</b>")));
    st.trade_trip_max = 0;
    EXPECT_TRUE(job::caravan_banner_line(0, st, 0.0, 0.0).turkish().contains(QStringLiteral("Günlük: <b>-</b>")));
    // The maximum is still 0 here, so the capped flag wins over the dash for an unknown limit.
    st.trade_daily_capped = true;
    EXPECT_TRUE(job::caravan_banner_line(0, st, 0.0, 0.0).turkish().contains(QStringLiteral("Günlük: <b>DOLDU</b>")));
    st.trade_total_net_profit = -500;
    b = job::caravan_banner_line(0, st, start, start + 1800.0).turkish();
    EXPECT_TRUE(b.contains(QStringLiteral("<b style='color:#F87171;'>-500 Gold</b>")));
    // A loss keeps its sign and turns red in the net figure, but the hourly rate stops at zero
    // instead of showing -1,000.
    EXPECT_TRUE(b.endsWith(QStringLiteral("+0/sa</b>")));
}
