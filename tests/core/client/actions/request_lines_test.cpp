// The request lines in the reader's language: each line is one template
// with its places, so it renders whole in every language, while its
// Turkish form stays the line the other request tests pin.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/client/client_session.h"
#include "core/i18n/source_text.h"
#include "tests/action_harness.h"
#include "tests/core/client/rendered_line_check.h"

namespace orvex {
namespace {

using Json = VavUvoWsClient::Json;

// `english` is the whole rendered line, prefix included, while the call's arguments supply the
// words and numbers standing in its places.
struct LineCase {
    const char* name;
    std::function<void(VavUvoWsClient&)> call;
    const char* english;
};

// What the client logs while `call` runs, as kept (not yet rendered).
std::vector<SourceText> kept_lines(test::ActionHarness& h, const std::function<void(VavUvoWsClient&)>& call) {
    std::vector<SourceText> kept;
    // The harness' own log hook is set aside and put back at the end, so the lines of this call go
    // to `kept` and not into the harness' list.
    auto previous = std::move(h.ws->on_log);
    h.ws->on_log = [&kept](const SourceText& line) {
        // Lines that start with "[TX]" are skipped, so the count of kept lines covers only what
        // the request itself has to say.
        if (!line.turkish().startsWith(QLatin1String("[TX]"))) kept.push_back(line);
    };
    call(*h.ws);
    // Has to come before the old hook returns: a line written by a task that is still running
    // would otherwise miss `kept`.
    EXPECT_TRUE(h.tasks_done());
    // The temporary hook refers to the local `kept`, so it must not stay on the client after this
    // function returns.
    h.ws->on_log = std::move(previous);
    // The frames are not the subject here; reading them empties the harness' record for the next
    // call.
    h.sent();
    return kept;
}

TEST(RequestLines, RenderWholeInEveryLanguage) {
    test::ActionHarness h;
    h.fake_pauses();
    // Values are formatted before they enter the line: a price of 10000 in "gold" shows as "10,000
    // GOLD", and the slot and count are plain numbers. Flags choose the wording, as with
    // `register_event`, where true as second argument gives the cancelling line, or
    // `trade_respond`, where false gives DECLINED.
    const std::vector<LineCase> cases = {
        {"event register", [](auto& ws) { ws.register_event(QStringLiteral("sook_ctf")); },
         "[🏆 Event] Sending the registration for 'sook_ctf'..."},
        {"event cancel", [](auto& ws) { ws.register_event(QStringLiteral("arena"), true); },
         "[🏆 Event] Cancelling the registration for 'arena'..."},
        {"event enter", [](auto& ws) { ws.enter_event(QStringLiteral("zealot_hideout")); },
         "[🏆 Event] Entry to the 'zealot_hideout' area sent (event.enter)."},
        {"unique", [](auto& ws) { ws.go_unique_activity(QStringLiteral("77")); },
         "[👑 Unique] Going to the Unique event (77) — unique.goActivity sent."},
        {"cape", [](auto& ws) { ws.set_pvp_cape(true, QStringLiteral("red")); },
         "[🧣 PvP Mode] Putting the cape on (Colour: red) — pvp.cape.on sent."},
        {"guild apply", [](auto& ws) { ws.guild_apply(Json(12), QString()); },
         "[🛡️ Guild] Guild application sent (ID: 12)."},
        {"guild reject", [](auto& ws) { ws.guild_apply_respond(Json(5), false); },
         "[🛡️ Guild] Application rejected (Player ID: 5)."},
        {"guild recruit", [](auto& ws) { ws.guild_set_recruit(true, QString()); },
         "[🛡️ Guild] Recruitment settings updated (Applications: Open)."},
        {"guild invite answer", [](auto& ws) { ws.guild_respond_invite(Json(3), true); },
         "[🛡️ Guild] Guild invitation accepted."},
        {"job register", [](auto& ws) { ws.register_job(QStringLiteral("trader"), QStringLiteral("Neo")); },
         "[🛡️ Job] Registration for the 'trader' job sent with the alias 'Neo'."},
        {"market sell", [](auto& ws) { ws.market_sell(0, 10000, QStringLiteral("gold"), 10); },
         "[🏪 Market] Slot 0 (x10) → 10,000 GOLD: listed for sale."},
        {"market buy", [](auto& ws) { ws.market_buy(Json(44)); },
         "[🏪 Market] Purchase of listing #44 sent (market.buy)."},
        {"trade request", [](auto& ws) { ws.trade_request(9); },
         "[🤝 Trade] Trade request sent to player #9 (trade.request)."},
        {"trade decline", [](auto& ws) { ws.trade_respond(false); }, "[🤝 Trade] Trade request DECLINED."},
        {"buff cancel", [](auto& ws) { ws.cancel_buff(Json("g1"), QStringLiteral("Ghost Walk")); },
         "[❌ Cancel Buff] The buff 'Ghost Walk' was cancelled (buff.cancel)."},
        {"gift shop", [](auto& ws) { ws.buy_gift_shop_item(QStringLiteral("hp_1"), 2, QStringLiteral("npc_x")); },
         "[🎁 Gift Shop] Sending the purchase request (npc_x): hp_1 x2"},
        {"stall open", [](auto& ws) { ws.stall_open(QStringLiteral("Shop"), {{1, 1, 50}}, QString(), 0); },
         "[⛺ Stall] Opening 'Shop' (1 items)..."},
        {"stall buy", [](auto& ws) { ws.stall_buy(Json(7), 2, 3); },
         "[⛺ Stall] Buying from player #7's stall: slot 2 (x3)..."},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SourceText> lines = kept_lines(h, c.call);
        // Asserted because `front()` follows. A call that wrote two lines would also fail here,
        // which keeps a message from being split into parts that are rendered separately.
        ASSERT_EQ(lines.size(), 1u);
        test::expect_renders_whole(lines.front(), c.english);
    }
}

// What a player typed shows as given in its place, in every language: never
// read for places, never translated.
TEST(RequestLines, NamesShowAsGiven) {
    test::ActionHarness h;
    // The name is built to be mistaken for part of a template: it holds a place in braces, a Qt
    // style "%1" and a Turkish word. If the filled line were scanned again, "%1" or "{2}" would be
    // replaced; if its words were looked up, "Aktif" would change.
    const QString name = QStringLiteral("{2} Aktif %1");
    const std::vector<SourceText> lines = kept_lines(h, [&](auto& ws) { ws.guild_create(name); });
    ASSERT_EQ(lines.size(), 1u);
    // The Turkish form goes through the same filling of places, so it is checked along with the
    // two translations.
    EXPECT_EQ(lines.front().turkish(), QStringLiteral("[🛡️ Lonca] '{2} Aktif %1' loncası kuruluyor..."));
    EXPECT_EQ(render(lines.front(), QStringLiteral("en")), QStringLiteral("[🛡️ Guild] Founding the guild '{2} Aktif %1'..."));
    EXPECT_EQ(render(lines.front(), QStringLiteral("es")), QStringLiteral("[🛡️ Gremio] Fundando el gremio '{2} Aktif %1'..."));
}

// The line of a routine called off its thread: the routine's name in its
// place, the rest in the reader's language.
TEST(RequestLines, OffOwnerLine) {
    // The line is made directly, without a client or a thread, since only its text is being
    // tested.
    const SourceText line = off_owner_line(QStringLiteral("return_to_town"));
    EXPECT_EQ(line.turkish(),
              QStringLiteral("[-] İç hata: return_to_town arayüz iş parçacığı dışından çağrıldı; çalıştırılmadı."));
    // Pairs of language code and full line. The places stand at different points of the sentences,
    // so the name has to be put in by place and not simply appended. The direction marks in the
    // Arabic row are invisible, hence written as escapes.
    const char* expected[][2] = {
        {"en", "[-] Internal error: return_to_town was called outside the interface thread; not run."},
        // Arabic isolates a plain argument, so a left-to-right name keeps its
        // own direction inside the line.
        {"ar", "[-] خطأ داخلي: \u2066return_to_town\u2069 استُدعي من خارج خيط الواجهة؛ لم يُنفَّذ."},
        {"vi", "[-] Lỗi nội bộ: return_to_town được gọi ngoài luồng giao diện; không được chạy."},
        {"es", "[-] Error interno: return_to_town se llamó fuera del hilo de la interfaz; no se ejecutó."},
    };
    // The same kept line is rendered for each language, which shows that rendering does not use it
    // up or alter it.
    for (const auto& e : expected)
        EXPECT_EQ(render(line, QString::fromUtf8(e[0])), QString::fromUtf8(e[1])) << e[0];
}

}  // namespace
}  // namespace orvex
