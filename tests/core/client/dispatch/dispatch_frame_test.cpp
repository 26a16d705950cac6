/*
 * Feeds frames to the dispatcher without a socket and checks two things: how a frame is routed,
 * and how the steps of the world entry change the client. The routing tests cover known, ignored,
 * unknown and failing types, batches, and the limits on what is logged. The entry tests follow the
 * order a session takes, from "hello" and "auth.ok" through "zone.init" and "world.ready" to
 * "world.activate", though each test feeds just the steps it needs. An ordinary message that fails
 * is logged and skipped, whereas a failing entry step ends the session, so the two kinds are
 * tested apart.
 */
#include <gtest/gtest.h>

#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;

// Every type of the chain is accepted: none reaches the unknown-type log.
TEST(DispatchFrame, EveryChainTypeIsAcceptedWithoutTheUnknownLog) {
    // A type the dispatcher learns belongs in this list too. The group at the end is accepted on
    // purpose without any effect, which keeps routine messages out of the unknown-type log.
    static const char* const kTypes[] = {
        "vitals.update", "state.delta", "stats.update", "progress.levelUp", "progress.update", "progress.gainFx",
        "skills.update", "mastery.update", "skill.learned", "sys.skills.learned", "sys.skills.mastery_raised",
        "mastery.raised", "skill.timing", "teleport.points", "teleport.presets", "teleport.bar", "carrier.state",
        "carrier.update", "carrier.slots", "entity.move", "entity.stop", "entity.teleport", "return.begin",
        "return.end", "entity.hp", "combat.event", "cast.start", "cast.queued", "buff.ended", "revive.result",
        "potion.cooldown", "skill.fire", "auto.windup", "auto.stop", "chat.recv", "chat.pm", "sys.notice",
        "notice.broadcast", "event.notice", "auction.notice", "revive.offer", "err", "pong", "inv.update",
        "bank.items", "bank.update", "bank.state", "storage.update", "exch.wallet", "exch.book", "exch.orders",
        "exch.trades", "exch.stakes", "guild.bankState", "guild.state", "guild.left", "guild.invited", "guild.log",
        "guild.directory", "guild.applications", "rank.list", "unique.board", "unique.damage", "market.meta",
        "market.balance", "market.list", "market.mine", "market.box", "market.result", "stall.own", "stall.board",
        "stall.view", "stall.viewClosed", "stall.state", "stall.update", "stall.close", "unique.timers",
        "unique.status", "event.list", "event.queue", "event.transfer", "event.match", "event.event", "event.end",
        "event.error", "event.announce", "event.winners", "event.zone", "event.flag", "event.base", "event.gift",
        "event.revive", "arena.result", "solo.state", "solo.result", "guildboss.state", "guildboss.result",
        "styria.state", "styria.box", "styria.team", "styria.teams", "tdefend.state", "tdefend.result",
        "pvp.cape.state", "pvp.cape.bar", "pvp.cape.snapshot", "pvp.cape.revive", "quest.catalog", "quest.state",
        "quest.progress", "party.matchBoard", "party.matchList", "party.board", "party.update", "party.members",
        "party.delta", "party.buffs", "party.left", "party.leave", "party.disband", "party.disbanded",
        "party.kicked", "party.invite", "party.invited", "party.request", "party.matchApplication",
        "trade.incoming", "trade.update", "trade.close", "pet.state", "gpet.state", "hwan.update", "entity.hwan",
        "combat.berserk", "hwan.state", "devil.update", "entity.devil", "shop.info", "giftsilk.balance",
        "gift.balance", "silk.balance", "premium.balance", "cast.ok", "buffs.update", "statuses.update",
        "combat.death", "entity.job", "job.info", "job.update", "job.state", "job.schedule", "job.cast",
        "job.cancel", "job.cooldown", "caravan.state", "caravan.result", "trade.transport_button", "cos.cargo",
        "trade.leash", "trade.safe_notice", "trade.mount", "mount.update", "trade.shop", "trade.walk.state",
        "trade.kit_cooldown", "trade.trip_limit", "trade.drop", "trade.result", "alchemy.rates", "item.enhanced",
        "stone.applied", "item.adv_applied", "alchemy.result", "friend.list", "friend.add", "friend.update",
        "friend.remove", "block.list", "block.add", "block.remove",
        // ignored
        "appearance.update", "caravan.schedule", "cast.cancel", "client.flags", "entity.guild", "entity.trade_safe",
        "env.clock", "env.weather", "fx.itemUsed", "fx.levelUp", "fx.petAppear", "fx.returnStart", "fx.returnStop",
        "hotbar.update", "item.rates", "premium.update", "taction.marks", "trade.safe", "zealot.schedule",
        "zealot.state", "zone.transfer"};
    DispatchFixture f;
    for (const char* t : kTypes) f.feed(t, "7");  // data of a kind no branch acts on
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[?]")), 0) << f.logs.join('\n').toStdString();
    // A branch that throws on a bare number would log a "[-]" line, so this also checks that
    // handlers look at the kind of their data before using it.
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-]")), 0) << f.logs.join('\n').toStdString();
    EXPECT_TRUE(f.ws._unknown_seen.empty());
}

TEST(DispatchFrame, IgnoredTypeChangesNothing) {
    DispatchFixture f;
    f.feed("env.clock", R"({"t": 5})");
    EXPECT_TRUE(f.logs.isEmpty());
    EXPECT_TRUE(f.sent.empty());
}

// The second "new.thing" has other data but gives no line, since only the type decides. A message
// without data leaves the sample empty after the colon.
TEST(DispatchFrame, UnknownTypeIsLoggedOncePerSessionWithItsSample) {
    DispatchFixture f;
    f.feed("new.thing", R"({"a": "ü", "b": [1, 2]})");
    f.feed("new.thing", R"({"a": 2})");
    f.feed("other.thing");
    ASSERT_EQ(f.logs.size(), 2);
    EXPECT_EQ(f.logs[0], QStringLiteral("[?] Yeni paket keşfedildi [new.thing]: {\"a\": \"ü\", \"b\": [1, 2]}"));
    EXPECT_EQ(f.logs[1], QStringLiteral("[?] Yeni paket keşfedildi [other.thing]: "));
}

// The 150 characters count the sample alone; the prefix comes on top, so the line is longer than
// that.
TEST(DispatchFrame, UnknownSampleIsCutTo150Characters) {
    DispatchFixture f;
    const std::string long_text(400, 'x');
    f.feed("long.one", ("{\"k\": \"" + long_text + "\"}").c_str());
    ASSERT_EQ(f.logs.size(), 1);
    const QString prefix = QStringLiteral("[?] Yeni paket keşfedildi [long.one]: ");
    EXPECT_EQ(f.logs[0].size(), prefix.size() + 150);
}

// The sample of an unknown type is the server's own text: secrets in it are
// masked also when they hide in JSON text inside a string, in a header or
// in prose, and when the cut at 150 characters falls inside one.
TEST(DispatchFrame, UnknownSampleKeepsSecretsMasked) {
    // The last row puts the cut right behind the mask: 7 characters up to the x's, 117 x's, 9 up
    // to the inner text, 14 up to the token and 3 stars make 150. Cutting before masking would
    // leave the first characters of the token in a text that is no longer whole JSON. In the first
    // row the inner JSON is written anew, hence the space after its colon.
    const std::vector<std::pair<std::string, QString>> rows = {
        {R"({"note": "{\"ticket\":\"T-1\"}"})", R"({"note": "{\"ticket\": \"***\"}"})"},
        {R"({"h": "Authorization: Bearer eyJ-1"})", R"({"h": "Authorization: Bearer ***"})"},
        {R"({"why": "ticket T-1 refused"})", R"({"why": "ticket *** refused"})"},
        {R"({"k": ")" + std::string(117, 'x') + R"(", "n": "{\"token\": \"g-123456789\"}"})",
         QString::fromStdString(R"({"k": ")" + std::string(117, 'x') + R"(", "n": "{\"token\": \"***)")},
    };
    int i = 0;
    for (const auto& [data, sample] : rows) {
        DispatchFixture f;
        // The type holds only a number, so nothing in it can be taken for a secret and the
        // expected prefix is easy to build.
        const std::string type = "s.t" + std::to_string(i++);
        f.feed(type.c_str(), data.c_str());
        ASSERT_EQ(f.logs.size(), 1) << data;
        EXPECT_EQ(f.logs[0], QStringLiteral("[?] Yeni paket keşfedildi [") + QString::fromStdString(type) +
                                 QStringLiteral("]: ") + sample)
            << data;
    }
}

// A missing "t" is listed as "None", so the second such object is already known and stays silent.
// Frames that are not objects have nothing to name and are dropped before that.
TEST(DispatchFrame, MessagesWithoutTypeCountAsOneUnknownType) {
    DispatchFixture f;
    f.frame(R"({"d": {"x": 1}})");
    f.frame(R"({"d": {"x": 2}})");
    f.frame(R"([1, 2])");  // not an object: ignored without a line
    f.frame(R"("text")");
    ASSERT_EQ(f.logs.size(), 1);
    EXPECT_EQ(f.logs[0], QStringLiteral("[?] Yeni paket keşfedildi [None]: {\"x\": 1}"));
}

// Each seen-type set keeps at most 256 types; one line says it is full,
// later types are neither kept nor logged. Both the unknown and the failing
// types count apart, and a long type text is cut to 64 characters.
TEST(DispatchFrame, TheSetsOfSeenTypesAreCapped) {
    const QString full = QStringLiteral("[!] Görülen mesaj türleri listesi doldu (256); yeni türler kaydedilmeyecek.");
    DispatchFixture f;
    for (int i = 0; i < 300; ++i) f.feed(("x.t" + std::to_string(i)).c_str());
    EXPECT_EQ(f.ws._unknown_seen.size(), 256);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[?] Yeni paket keşfedildi")), 256);
    EXPECT_EQ(f.logs.count(full), 1);
    // 256 type lines and the single line about the full list make 257; the other 44 types leave no
    // trace.
    EXPECT_EQ(f.logs.size(), 257);

    for (int i = 0; i < 300; ++i) f.feed(("y.t" + std::to_string(i)).c_str());
    EXPECT_EQ(f.logs.count(full), 1);  // more new types: nothing more
    EXPECT_EQ(f.logs.size(), 257);
    // The failing types are a set of their own.
    f.feed("progress.update", R"({"xp": "abc"})");
    // The list of unknown types is full by now, so a shared set would swallow this line and hide a
    // real failure.
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [progress.update]: ")), 1);
}

// The cut comes before the lookup in the set. Otherwise the two texts, which differ only after
// 5000 characters, would count as two types and the server could fill the log with long names.
TEST(DispatchFrame, LongTypeTextsAreCutInLogsAndSets) {
    DispatchFixture f;
    const std::string long_type(5000, 'q');
    f.feed(long_type.c_str());
    f.feed((long_type + "tail").c_str());  // the same first 64 characters: the same type
    ASSERT_EQ(f.logs.size(), 1);
    EXPECT_EQ(f.logs[0], QStringLiteral("[?] Yeni paket keşfedildi [") + QString(64, QLatin1Char('q')) + QStringLiteral("]: "));
    EXPECT_TRUE(f.ws._unknown_seen.contains(QString(64, QLatin1Char('q'))));
}

// The inner batch is unpacked at its own place, so its two messages come before "d.four". Later
// records may depend on earlier ones, so this order must hold at any depth tested here.
TEST(DispatchFrame, BatchIsUnpackedInOrderAlsoWhenNested) {
    DispatchFixture f;
    f.frame(R"({"t": "batch", "d": [
        {"t": "a.one"},
        {"t": "batch", "d": [{"t": "b.two"}, {"t": "c.three"}]},
        {"t": "d.four"}]})");
    ASSERT_EQ(f.logs.size(), 4);
    EXPECT_TRUE(f.logs[0].contains(QLatin1String("[a.one]")));
    EXPECT_TRUE(f.logs[1].contains(QLatin1String("[b.two]")));
    EXPECT_TRUE(f.logs[2].contains(QLatin1String("[c.three]")));
    EXPECT_TRUE(f.logs[3].contains(QLatin1String("[d.four]")));
    // The object looks like a message, but a batch takes only a list, so "x.y" must not appear as
    // a fifth line.
    f.feed("batch", R"({"t": "x.y"})");  // not a list: nothing
    EXPECT_EQ(f.logs.size(), 4);
}

// A message whose handling fails is logged once per type and skipped; the
// next messages (of a batch too) are still handled.
TEST(DispatchFrame, FailingMessageIsLoggedOncePerTypeAndSkipped) {
    // Fields are applied one after another: xp becomes 5, "abc" then fails, and sp is never
    // reached and stays 0. Nothing is rolled back, and the stats callback does not run. The second
    // record fails as well but its type is already logged, and "auth.ok" still moves the state.
    DispatchFixture f;
    f.frame(R"({"t": "batch", "d": [
        {"t": "progress.update", "d": {"xp": 5, "xpToNext": "abc", "sp": 3}},
        {"t": "progress.update", "d": {"xp": [1]}},
        {"t": "auth.ok"}]})");
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [progress.update]: ")), 1);
    EXPECT_EQ(f.ws.stats.exp, 5);  // applied before the failure: kept
    EXPECT_EQ(f.ws.stats.sp, 0);
    EXPECT_EQ(f.stats_updates, 0);
    EXPECT_EQ(f.ws.state.load(), BotState::LOADING_WORLD);
    // After a new session start the type is logged once more.
    f.ws.start(QStringLiteral("T"), QStringLiteral("ws://127.0.0.1:1/ws"));
    f.ws.stop(0.5);
    f.logs.clear();
    f.feed("progress.update", R"({"xp": "abc"})");
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [progress.update]: ")), 1);
}

// ---- world entry -------------------------------------------------------------

TEST(DispatchWorldEntry, HelloAdoptsProtoAndBuildAndSendsAuth) {
    struct Case {
        const char* data;
        int proto;
        const char* build;
    };
    // The rows show how values are read. An empty build gives way to serverBuild, which is trimmed
    // to "srv-2"; 12.7 is cut to 12 and the text "13" is read as 13. "10a", a list or null keeps
    // the current 10, and an unreadable proto does not hold back a good build, as the "b2" row
    // shows.
    const Case cases[] = {
        {nullptr, 10, "2026.10.29-p9h364"},
        {R"({"proto": 12, "build": "", "serverBuild": "  srv-2  "})", 12, "srv-2"},
        {R"({"proto": 11, "build": "2026.10.29-p9h364"})", 11, "2026.10.29-p9h364"},
        {"null", 10, "2026.10.29-p9h364"},  // not an object: read as {}
        {"[1]", 10, "2026.10.29-p9h364"},
        {R"({"proto": 12.7})", 12, "2026.10.29-p9h364"},
        {R"({"proto": "13"})", 13, "2026.10.29-p9h364"},
        // A value that is no integer keeps the current one; "auth" still goes.
        {R"({"proto": "10a"})", 10, "2026.10.29-p9h364"},
        {R"({"proto": [1], "build": "b2"})", 10, "b2"},
        {R"({"proto": null})", 10, "2026.10.29-p9h364"},
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.ticket = QStringLiteral("TK");
        f.feed("hello", c.data);
        EXPECT_EQ(f.ws.proto_version, c.proto) << (c.data ? c.data : "-");
        EXPECT_EQ(f.ws.build_version, QString::fromLatin1(c.build));
        ASSERT_EQ(f.sent.size(), 1u);
        EXPECT_EQ(f.sent[0].first, "auth");
        // The payload is compared as text, so the order of its fields counts as well. It must
        // carry the adopted proto and build, which means that both are updated before "auth" is
        // sent.
        EXPECT_EQ(f.sent[0].second, std::string(R"({"ticket": "TK", "proto": )") + std::to_string(c.proto) +
                                        R"(, "client": "godot", "build": ")" + c.build + "\"}");
        ASSERT_FALSE(f.logs.isEmpty());
        // The last line is checked instead of the first, because an unreadable proto is reported
        // in a line of its own.
        EXPECT_EQ(f.logs.back(), QStringLiteral("[+] Sunucu Karşılaması Alındı (Proto %1, Build %2). Giriş bileti "
                                            "doğrulanıyor...")
                                 .arg(c.proto)
                                 .arg(QString::fromLatin1(c.build)));
    }
}

// The two odd values arrive after 12 was adopted, so the client must keep 12 and not fall back to
// its initial 10. They differ in kind but concern the same field, so there is one report, while
// "auth" goes out all three times.
TEST(DispatchWorldEntry, HelloWithAnOddProtoKeepsTheCurrentOneAndReportsItOnce) {
    DispatchFixture f;
    f.feed("hello", R"({"proto": 12})");
    f.feed("hello", R"({"proto": "12x"})");
    f.feed("hello", R"({"proto": {"v": 1}})");
    EXPECT_EQ(f.ws.proto_version, 12);
    ASSERT_EQ(f.sent.size(), 3u);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[!] Okunamayan sunucu değeri (hello.proto): ")), 1);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-]")), 0);
}

// A step of the world entry the server waits for cannot be skipped like a
// state update: its failure is logged and ends the session (the client
// without a session only logs).
TEST(DispatchWorldEntry, AFailingWorldEntryStepIsNotSkipped) {
    struct Case {
        const char* type;
        const char* data;
        const char* line;
    };
    // The rows pair an entry step with the callback that fails in it, and the expected line
    // repeats the text of that exception. This shows that the failure came from the intended
    // place.
    const Case cases[] = {
        {"hello", R"({"proto": 10})", "[-] Dünyaya giriş adımı işlenemedi (hello): send failed — bağlantı kapatılıyor."},
        {"zone.init", R"({"zoneId": "jangan", "zoneName": "Jangan"})",
         "[-] Dünyaya giriş adımı işlenemedi (zone.init): zone slot failed — bağlantı kapatılıyor."},
        {"world.ready", R"({"hp": 5})",
         "[-] Dünyaya giriş adımı işlenemedi (world.ready): stats slot failed — bağlantı kapatılıyor."},
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        // The tap stands in for sending, so "hello" fails at the moment it answers with "auth".
        f.ws.send_tap = [](std::string_view, const std::optional<boost::json::value>&) {
            throw std::runtime_error("send failed");
        };
        f.ws.on_zone_change = [](const QString&) { throw std::runtime_error("zone slot failed"); };
        f.ws.on_stats_update = [](const CharacterStats&) { throw std::runtime_error("stats slot failed"); };
        // "zone.init" can reach the stats callback too, and its exception would then end the step
        // with another text. Without that callback the zone callback is the one that fails.
        if (std::string_view(c.type) == "zone.init") f.ws.on_stats_update = nullptr;
        // The step is wrapped in a batch because a batch normally skips a failing record; an entry
        // step must get past that too.
        f.frame((std::string(R"({"t": "batch", "d": [{"t": ")") + c.type + R"(", "d": )" + c.data + "}]}").c_str());
        EXPECT_TRUE(f.logs.contains(QString::fromUtf8(c.line))) << f.logs.join('\n').toStdString();
        // The ordinary line for a skipped message must be absent, or the failure would have been
        // handled twice.
        EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi")), 0) << c.type;
    }
}

// The state changes exactly once and not yet to IDLE, since the player can act only after the
// world has been activated.
TEST(DispatchWorldEntry, AuthOkMovesToLoadingWorld) {
    DispatchFixture f;
    std::vector<BotState> states;
    f.ws.on_state_change = [&](BotState s) { states.push_back(s); };
    f.feed("auth.ok");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], BotState::LOADING_WORLD);
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[+] Oturum Doğrulandı (auth.ok)! Oyun dünyası yükleniyor..."));
}

TEST(DispatchWorldEntry, ZoneInitNamesTheZone) {
    struct Case {
        const char* data;
        const char* old_zone;
        const char* zone;
        const char* display;  // "?" = no on_zone_change
    };
    // The id is taken from zoneId, then zone, and otherwise stays as it was; the display name is
    // taken from zoneName, then name, then the id sent. Zero and the empty text count as absent,
    // so 0 with zone 17 gives "17". With nothing to show, the log has "?" and the zone callback is
    // not called.
    const Case cases[] = {
        {R"({"zoneId": "jangan", "zoneName": "Jangan"})", "", "jangan", "Jangan"},
        {R"({"zone": "donwhang", "name": "Donwhang"})", "", "donwhang", "Donwhang"},
        {R"({"zoneName": "X"})", "old", "old", "X"},
        {R"({"zoneId": "hotan"})", "", "hotan", "hotan"},
        {R"({"zoneId": ""})", "", "", "?"},
        {R"({"zoneId": 0, "zone": 17})", "", "17", "17"},
        {"[1, 2]", "keep", "keep", "?"},
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.zone_id = QString::fromLatin1(c.old_zone);
        QStringList zones;
        f.ws.on_zone_change = [&](const QString& z) { zones << z; };
        // Set beforehand so that the reset can be seen: after a zone change the inventory must
        // count as not yet synchronised.
        f.ws._inv_full_synced = true;
        f.feed("zone.init", c.data);
        EXPECT_EQ(f.ws.zone_id, QString::fromLatin1(c.zone)) << c.data;
        EXPECT_FALSE(f.ws._inv_full_synced);
        EXPECT_EQ(f.ws._zone_loaded_at, f.clock);
        // The two-string form of arg() fills both places in one pass, so a percent sign in a zone
        // name would not be taken for a placeholder.
        EXPECT_TRUE(f.logs.contains(QStringLiteral("[+] Harita Yüklendi: %1 [%2] (zone.init). Dünya yükleniyor...")
                                        .arg(QString::fromLatin1(c.display), QString::fromLatin1(c.zone))))
            << f.logs.join('\n').toStdString();
        const QStringList expected =
            QLatin1String(c.display) == QLatin1String("?") ? QStringList() : QStringList{QString::fromLatin1(c.display)};
        EXPECT_EQ(zones, expected);
    }
}

// The single message brings the zone, the player and the entities together. No trade walk is
// running, so the leftover phase "walking" and its progress of 0.5 must go, or the old values
// would be shown in the new zone.
TEST(DispatchWorldEntry, ZoneInitTakesOverThePlayerAndClearsAnIdleTradeWalk) {
    DispatchFixture f;
    f.ws.stats.trade_walk_phase = QStringLiteral("walking");
    f.ws.stats.trade_walk_progress = 0.5;
    f.feed("zone.init", R"({"zoneId": "sook_ctf", "self": {"entityId": 555, "name": "Hero", "hp": 90, "maxHp": 100},
                           "ents": [{"id": 9, "type": "monster", "name": "Wolf", "x": 1, "z": 2}]})");
    EXPECT_EQ(f.ws.stats.entity_id, 555);
    EXPECT_TRUE(f.ws.entities.contains(9));
    EXPECT_TRUE(f.ws.stats.trade_walk_phase.isEmpty());
    EXPECT_EQ(f.ws.stats.trade_walk_progress, 0.0);
    // The event record knows the zone.
    EXPECT_EQ(json::dump_compact(f.ws.event_state.at("zone_id")), "\"sook_ctf\"");
    // The zone alone is enough to recognise the event: "sook_ctf" marks the record active with the
    // event id "ctf", without any event message.
    EXPECT_EQ(f.ws.event_state.at("active"), boost::json::value(true));
    EXPECT_EQ(json::dump_compact(f.ws.event_state.at("event_id")), "\"ctf\"");
}

TEST(DispatchWorldEntry, ZoneInitChoosesThePortraitFromTheGameData) {
    // Without a preset for the style the game data falls back to the
    // default portrait of the race and gender.
    DispatchFixture f;
    // The player record names race and gender but no style, and the gender is the Turkish word,
    // which has to be understood as well.
    f.feed("zone.init", R"({"zoneId": "jangan", "self": {"entityId": 555, "race": "European", "gender": "Kadın"}})");
    EXPECT_EQ(f.ws.stats.portrait_icon, QStringLiteral("char_eu_woman9"));
}

// The log rounds to one decimal while the stats keep the full values. 10.25 is exact in binary and
// lies halfway, so it is printed as 10.2 by rounding to even; -4.06 becomes -4.1.
TEST(DispatchWorldEntry, WorldReadyTakesVitalsAndPositionAndAnswers) {
    DispatchFixture f;
    f.ws.zone_id = QStringLiteral("jangan");
    f.feed("world.ready", R"({"hp": 120, "mp": 80, "pos": {"x": 10.25, "y": 3, "z": -4.06}, "resumed": true})");
    EXPECT_EQ(f.ws.stats.current_hp, 120);
    EXPECT_TRUE(f.ws.stats.vitals_known);
    EXPECT_EQ(f.ws.stats.current_mp, 80);
    EXPECT_EQ(f.ws.stats.position, (Vector3{10.25, 3.0, -4.06}));
    EXPECT_EQ(f.stats_updates, 1);
    EXPECT_EQ(f.logs.value(0).toStdString(), QStringLiteral("[+] Karakter Dünyada! (Yeniden bağlandı) HP:120 MP:80 Konum: x=10.2 z=-4.1").toStdString());
    ASSERT_EQ(f.sent.size(), 1u);
    // The answer names the zone the client holds, not one from the message, so "zone.init" has to
    // come first in a session.
    EXPECT_EQ(f.sent[0], (std::pair<std::string, std::string>{"world.ready", R"({"zone": "jangan", "loadMs": 500})"}));
}

// The log shows what the message brought, not what the client holds: the position stays at 1, 2, 3
// while the line says 0.0, and a missing HP is written as None. The second message is no first
// entry any more, so its wording changes.
TEST(DispatchWorldEntry, WorldReadyWithoutPositionOrObject) {
    DispatchFixture f;
    f.ws.stats.position = Vector3{1, 2, 3};
    f.feed("world.ready", R"({"mp": 5, "pos": {"x": "far", "z": null}})");
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[+] Karakter Dünyada! (İlk giriş) HP:None MP:5 Konum: x=0.0 z=0.0"));
    f.logs.clear();
    f.feed("world.ready", R"({})");
    // Another zone of the same session: no first entry again.
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[+] Karakter Dünyada! (Yeni bölge) HP:None MP:None Konum: x=0.0 z=0.0"));
    f.logs.clear();
    f.sent.clear();
    // Data that is not an object gives no log line, but the answer is still sent because the
    // server waits for it.
    f.feed("world.ready", "[3]");
    EXPECT_TRUE(f.logs.isEmpty());
    EXPECT_EQ(f.sent.size(), 1u);
    // HP of another kind keeps the old value and is reported once.
    f.ws.stats.current_hp = 50;
    // The text "lots" must not turn into 0, which would look like a dead character; the old 50
    // stays. Repeating the message adds no second report.
    f.feed("world.ready", R"({"hp": "lots"})");
    f.feed("world.ready", R"({"hp": "lots"})");
    EXPECT_EQ(f.ws.stats.current_hp, 50);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[!] Okunamayan sunucu değeri (world.ready.hp)")), 1);
}

// A position that cannot be read, or that lies beyond the world bound,
// keeps the whole position the client holds; it is reported once a session
// and the server still gets its answer.
TEST(DispatchWorldEntry, WorldReadyKeepsThePositionItCannotRead) {
    struct Case {
        const char* pos;
        Vector3 after;
        bool fault;
    };
    const Vector3 old{1, 2, 3};
    // The bound is one million and belongs to the valid range: 1000000 is taken, -1000000.5 is
    // not. A missing or null y counts as 0, but x and z are both required, and one bad coordinate
    // rejects all three, so old and new values never mix. The text "5" is read as a number. An
    // empty object or a list holds no position at all and is therefore no fault.
    const Case cases[] = {
        {R"({"x": "far", "z": null})", old, true},
        {R"({"x": 1e308, "y": 0, "z": 5})", old, true},
        {R"({"x": 5, "z": -1000000.5})", old, true},
        {R"({"x": 5, "y": 1e300, "z": 6})", old, true},
        {R"({"x": 5, "y": "high", "z": 6})", old, true},
        {R"({"x": 5})", old, true},
        {R"({"y": 7})", old, true},
        {R"({"x": 5, "z": 6})", {5, 0, 6}, false},
        {R"({"x": "5", "y": null, "z": 1000000})", {5, 0, 1e6}, false},
        {R"({})", old, false},
        {R"([1, 2, 3])", old, false},
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.zone_id = QStringLiteral("jangan");
        f.ws.stats.position = old;
        const std::string data = std::string(R"({"hp": 5, "pos": )") + c.pos + "}";
        f.feed("world.ready", data.c_str());
        // The second feed separates what happens once from what happens per message: the fault is
        // reported once, while both messages get an answer and their own log line, first as a
        // first entry and then as a new zone.
        f.feed("world.ready", data.c_str());
        EXPECT_EQ(f.ws.stats.position, c.after) << c.pos;
        EXPECT_EQ(f.count_logs_starting(QStringLiteral("[!] Okunamayan sunucu değeri (world.ready.pos)")), c.fault ? 1 : 0)
            << c.pos << "\n" << f.logs.join('\n').toStdString();
        EXPECT_EQ(f.count_logs_starting(QStringLiteral("[+] Karakter Dünyada! (İlk giriş) HP:5 MP:None Konum: x=")), 1)
            << c.pos << "\n" << f.logs.join('\n').toStdString();
        EXPECT_EQ(f.count_logs_starting(QStringLiteral("[+] Karakter Dünyada! (Yeni bölge) HP:5 MP:None Konum: x=")), 1)
            << c.pos << "\n" << f.logs.join('\n').toStdString();
        EXPECT_EQ(f.sent.size(), 2u) << c.pos;
    }
}

// This last step makes the client ready to act. It becomes IDLE, asks the server to stack the
// inventory, hands the guild state to the interface and treats the arrival as a teleport, so that
// code relying on the old position starts afresh.
TEST(DispatchWorldEntry, WorldActivateEntersTheGame) {
    DispatchFixture f;
    std::vector<BotState> states;
    f.ws.on_state_change = [&](BotState s) { states.push_back(s); };
    int guild_calls = 0;
    f.ws.on_guild_state = [&](const boost::json::object& g) {
        ++guild_calls;
        // The callback gets the state the client holds, although no guild message has arrived in
        // this test.
        EXPECT_EQ(g, f.ws.guild_state);
    };
    // A value unlike the fixture's own start time, so the stamp checked below can only come from
    // this activation.
    f.clock = 1234.5;
    f.feed("world.activate");
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[+] Karakter Oyunda! (world.activate, sunucu yüklenme: 0ms)"));
    EXPECT_EQ(states, std::vector<BotState>{BotState::IDLE});
    EXPECT_EQ(f.ws._zone_loaded_at, 1234.5);
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0], (std::pair<std::string, std::string>{"inv.autostack", "{}"}));
    EXPECT_EQ(guild_calls, 1);
    EXPECT_TRUE(f.ws._teleported_flag);
    EXPECT_EQ(f.teleports, 1);
    f.logs.clear();
    f.feed("world.activate", R"({"loadMs": 742})");
    // Without loadMs the line above says 0ms; here the server's own figure is passed on unchanged.
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[+] Karakter Oyunda! (world.activate, sunucu yüklenme: 742ms)"));
}

}  // namespace
}  // namespace orvex
