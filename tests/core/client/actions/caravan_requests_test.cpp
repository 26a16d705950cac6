/*
 * Calls the client's caravan and supply methods and compares what they send and log. The first
 * test is a table: a row pairs a call with the expected frame type, JSON body and log lines, and
 * some rows add the line that reports a missing game connection. The second test takes the log
 * lines before they become text and renders them in Spanish, so that the templates and operation
 * labels are checked apart from the frames. Both tests drive the client through the shared action
 * harness.
 */
#include <gtest/gtest.h>

#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

// Puts the caravan pet prefix before a line's body. The body is decoded as UTF-8 because it holds
// Turkish letters.
QString pet(const char* body) { return QStringLiteral("[🐪 Kervan Peti] ") + QString::fromUtf8(body); }

// Operations are trimmed and lowercased before they are sent and logged: " Summon " goes out as
// "summon". An operation without a label is still sent and stands in for its own label, so "Feed"
// logs as "feed (trade.transport op=feed)...", and an empty one leaves the label blank.
TEST(CaravanRequests, FramesAndLines) {
    test::ActionHarness h;
    // The transport rows share this line because it names no operation.
    const QString no_pet = QStringLiteral("[-] Oyuna bağlı olmadan kervan peti kontrol edilemez.");
    // Quantities have a floor of 1: buying 0 bolts or -3 supplies sends a qty of 1, while leaving
    // the supply quantity out sends 20. For trade_walk a missing argument means "start", but a
    // blank one is trimmed and sent as "". Replacing blanks with the default would change the
    // frame that the "walk blank op" row expects.
    test::check_requests(
        h,
        {
            {"summon cleaned", [](auto& ws) { ws.trade_transport(QStringLiteral(" Summon ")); },
             {{"trade.transport", R"({"op": "summon"})"}},
             {pet("Kervan peti çağrılıyor (trade.transport op=summon)...")}, {no_pet}},
            {"dismiss", [](auto& ws) { ws.trade_transport(QStringLiteral("dismiss")); },
             {{"trade.transport", R"({"op": "dismiss"})"}},
             {pet("Kervan peti gönderiliyor (trade.transport op=dismiss)...")}, {no_pet}},
            {"abandon", [](auto& ws) { ws.trade_transport(QStringLiteral("abandon")); },
             {{"trade.transport", R"({"op": "abandon"})"}},
             {pet("Kervan peti terk ediliyor (trade.transport op=abandon)...")}, {no_pet}},
            {"mount", [](auto& ws) { ws.trade_transport(QStringLiteral("MOUNT")); },
             {{"trade.transport", R"({"op": "mount"})"}},
             {pet("Kervan petine biniliyor (trade.transport op=mount)...")}, {no_pet}},
            {"dismount", [](auto& ws) { ws.trade_transport(QStringLiteral("dismount")); },
             {{"trade.transport", R"({"op": "dismount"})"}},
             {pet("Kervan petinden iniliyor (trade.transport op=dismount)...")}, {no_pet}},
            {"unknown op is its own label", [](auto& ws) { ws.trade_transport(QStringLiteral("Feed")); },
             {{"trade.transport", R"({"op": "feed"})"}}, {pet("feed (trade.transport op=feed)...")}, {no_pet}},
            {"empty op", [](auto& ws) { ws.trade_transport(QString()); }, {{"trade.transport", R"({"op": ""})"}},
             {pet(" (trade.transport op=)...")}, {no_pet}},
            {"open shop", [](auto& ws) { ws.trade_open_shop(QStringLiteral("npc_trader_ch")); },
             {{"trade.shop", R"({"npc": "npc_trader_ch"})"}}, {}},
            {"buy qty 0", [](auto& ws) { ws.trade_buy(QStringLiteral("silk_bolt"), 0); },
             {{"trade.buy", R"({"id": "silk_bolt", "qty": 1})"}},
             {QStringLiteral("[🛒 Kervan] 'silk_bolt' x1 satın alınıyor (trade.buy)...")},
             {QStringLiteral("[-] Oyuna bağlı olmadan kervan malı alınamaz.")}},
            {"deliver", [](auto& ws) { ws.trade_deliver(QStringLiteral("npc_trader_wc")); },
             {{"trade.deliver", R"({"npc": "npc_trader_wc"})"}},
             {QStringLiteral("[💰 Kervan] Mallar 'npc_trader_wc' NPC'sine teslim ediliyor (trade.deliver)...")},
             {QStringLiteral("[-] Oyuna bağlı olmadan kervan malı teslim edilemez.")}},
            {"walk default start", [](auto& ws) { ws.trade_walk(); }, {{"trade.walk", R"({"op": "start"})"}},
             {QStringLiteral("[🐪 Kervan] Sunucu oto kervan yürüyüşü başlatıldı (trade.walk op=start).")}},
            {"walk pause", [](auto& ws) { ws.trade_walk(QStringLiteral("PAUSE")); },
             {{"trade.walk", R"({"op": "pause"})"}},
             {QStringLiteral("[🐪 Kervan] Kervan yürüyüşü duraklatıldı (trade.walk op=pause).")}},
            {"walk blank op sent empty", [](auto& ws) { ws.trade_walk(QStringLiteral("  ")); },
             {{"trade.walk", R"({"op": ""})"}}, {QStringLiteral("[🐪 Kervan]  (trade.walk op=).")}},
            {"pick", [](auto& ws) { ws.trade_pick(QStringLiteral("d77")); }, {{"trade.pick", R"({"id": "d77"})"}},
             {QStringLiteral("[📦 Kervan] Yerdeki ticaret malı toplanıyor (trade.pick id=d77)...")}},
            {"deposit", [](auto& ws) { ws.caravan_deposit(5000); }, {{"caravan.deposit", R"({"gold": 5000})"}}, {}},
            {"supply default 20",
             [](auto& ws) { ws.buy_supply_item(QStringLiteral("npc_ch_horse"), QStringLiteral("pet_hp_kit")); },
             {{"shop.buy", R"({"npcId": "npc_ch_horse", "itemId": "pet_hp_kit", "qty": 20})"}},
             {QStringLiteral("[🛒 Tedarik] npc_ch_horse -> pet_hp_kit x20 satın alınıyor (shop.buy)...")}},
            {"supply -3", [](auto& ws) { ws.buy_supply_item(QStringLiteral("n"), QStringLiteral("i"), -3); },
             {{"shop.buy", R"({"npcId": "n", "itemId": "i", "qty": 1})"}},
             {QStringLiteral("[🛒 Tedarik] n -> i x1 satın alınıyor (shop.buy)...")}},
        });
}

// Each line reads in the reader's language: its template and its op's
// label have rows; an op outside the table and the ids show as given.
TEST(CaravanRequests, LinesReadInTheReadersLanguage) {
    test::ActionHarness h;
    // Holds the lines as SourceText, since a finished string could no longer be rendered in
    // another language.
    std::vector<SourceText> kept;
    // The sink captures kept by reference, so the calls that log have to run while kept is in
    // scope.
    h.ws->on_log = [&](const SourceText& line) { kept.push_back(line); };
    h.ws->trade_transport(QStringLiteral("summon"));
    // "feed" has no label row, so just the text around it should change language; the operation
    // itself comes out as given.
    h.ws->trade_transport(QStringLiteral("feed"));
    h.ws->trade_buy(QStringLiteral("silk_bolt"), 2);
    h.ws->trade_deliver(QStringLiteral("npc_trader_wc"));
    h.ws->trade_walk();
    // A second walk operation shows that the label follows the operation: "start" and "stop" give
    // different sentences under the same prefix.
    h.ws->trade_walk(QStringLiteral("stop"));
    std::vector<QString> es;
    // The language is chosen here, after the calls have returned, so a stored line must carry its
    // template and its values.
    for (const SourceText& line : kept) es.push_back(render(line, QStringLiteral("es")));
    // Comparing whole vectors also fixes the order and the number of lines: six calls, six lines.
    // Frame names, operations and ids, such as trade.walk op=start and 'silk_bolt', stay the same
    // in the translation.
    EXPECT_EQ(es, (std::vector<QString>{
                      QStringLiteral("[🐪 Mascota de caravana] Invocando la mascota de caravana (trade.transport op=summon)..."),
                      QStringLiteral("[🐪 Mascota de caravana] feed (trade.transport op=feed)..."),
                      QStringLiteral("[🛒 Caravana] Comprando 'silk_bolt' x2 (trade.buy)..."),
                      QStringLiteral("[💰 Caravana] Entregando la mercancía al NPC 'npc_trader_wc' (trade.deliver)..."),
                      QStringLiteral("[🐪 Caravana] Se inició la caminata automática de caravana del servidor (trade.walk op=start)."),
                      QStringLiteral("[🐪 Caravana] Caminata de caravana detenida (trade.walk op=stop).")}));
}

}  // namespace
}  // namespace orvex
