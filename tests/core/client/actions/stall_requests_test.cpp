/*
 * Checks the requests around a player's stall: opening, changing, closing, viewing and buying.
 * Each table row makes one call and names the frames and log lines it must give, where an empty
 * list means that none may appear; the second test checks the returned result. The expected
 * records are built as strings before the table, because the rows keep bare `c_str()` pointers
 * into them, so those strings must outlive the call to `check_requests`.
 */
#include <gtest/gtest.h>

#include "core/world/qjson.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

using Json = VavUvoWsClient::Json;
using Item = VavUvoWsClient::StallItem;

QString stall(const QString& body) { return QStringLiteral("[⛺ Tezgâh] ") + body; }
QString opening(const QString& title, int n) {
    return stall(QLatin1Char('\'') + title + QStringLiteral("' açılıyor (") + QString::number(n) + QStringLiteral(" eşya)..."));
}
const QString kUnderpriced = QStringLiteral("[-] Tezgâh: fiyatı 1'den düşük eşya var, tezgâh gönderilmedi.");

// 60 characters, each outside the basic plane (two UTF-16 units), so a cut
// by units would keep 24 of them or split one.
QString wide(int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += QString::fromUcs4(U"\U0001F344", 1);
    return s;
}

// The record expected of both stall.open and stall.modify, with `color` at 0. `items` is JSON
// text, so "[]" stands for a stall without goods.
std::string setup(const QString& title, const QString& notice, const char* items) {
    return test::ordered(boost::json::value(boost::json::object{
        {"title", to_json_string(title)}, {"notice", to_json_string(notice)}, {"color", 0}, {"items", test::js(items)}}));
}

TEST(StallRequests, FramesAndLines) {
    // The three numbers are bag slot, quantity and price, as the JSON below shows.
    const std::vector<Item> two{{3, 5, 1200}, {7, 1, 1}};
    const QString sixty = QStringLiteral("T").repeated(60);
    const std::string two_items = setup(QStringLiteral("Ucuz"), QStringLiteral("Hepsi"),
                                        R"([{"bagSlot": 3, "qty": 5, "price": 1200}, {"bagSlot": 7, "qty": 1, "price": 1}])");
    // Limits are 48 characters for the title and 120 for the notice. wide(48) is 96 UTF-16 units
    // long and must come through whole.
    const std::string wide_setup = setup(wide(48), wide(120), "[]");
    // The title goes in with a leading blank before its 60 letters. Trimming first leaves 48
    // letters after the cut; cutting first would leave only 47.
    const std::string cut = setup(sixty.left(48), QStringLiteral("n").repeated(120), "[]");
    const std::string blank = setup(QString(), QString(), "[]");
    // An empty title is replaced by this default, while a title of blanks ends up empty. The test
    // for emptiness thus looks at the title before it is trimmed.
    const std::string dflt = setup(QStringLiteral("ORVEX Stall"), QString(), "[]");
    test::ActionHarness h;
    // One item priced below 1 refuses the whole stall, even next to a good one: prices 50 and 0
    // together send nothing. A purchase of 0 is raised to 1. Owner ids keep their JSON type, so
    // 880 stays a number and "o-9" a string. Viewing sends its frame but writes no line.
    test::check_requests(
        h,
        {
            {"open", [&](auto& ws) { ws.stall_open(QStringLiteral("  Ucuz "), two, QStringLiteral(" Hepsi ")); },
             {{"stall.open", two_items.c_str()}}, {opening(QStringLiteral("Ucuz"), 2)}},
            {"modify sends the same record",
             [&](auto& ws) { ws.stall_modify(QStringLiteral("  Ucuz "), two, QStringLiteral(" Hepsi ")); },
             {{"stall.modify", two_items.c_str()}},
             {stall(QStringLiteral("'Ucuz' güncelleniyor (2 eşya)..."))}},
            {"empty title", [](auto& ws) { ws.stall_open(QString(), {}); }, {{"stall.open", dflt.c_str()}},
             {opening(QStringLiteral("ORVEX Stall"), 0)}},
            {"title of blanks stays empty", [](auto& ws) { ws.stall_open(QStringLiteral("   "), {}); },
             {{"stall.open", blank.c_str()}}, {opening(QString(), 0)}},
            {"long title and notice cut after the trim",
             [&](auto& ws) { ws.stall_open(QStringLiteral(" ") + sixty, {}, QStringLiteral("n").repeated(150)); },
             {{"stall.open", cut.c_str()}}, {opening(sixty.left(48), 0)}},
            {"cut by characters, never inside one", [](auto& ws) { ws.stall_open(wide(60), {}, wide(150)); },
             {{"stall.open", wide_setup.c_str()}}, {opening(wide(48), 0)}},
            {"an item at 0 refuses the stall", [](auto& ws) { ws.stall_open(QStringLiteral("x"), {{1, 1, 50}, {2, 1, 0}}); },
             {}, {kUnderpriced}},
            {"an item below 0 refuses the change", [](auto& ws) { ws.stall_modify(QStringLiteral("x"), {{2, 1, -5}}); },
             {}, {kUnderpriced}},
            {"close", [](auto& ws) { ws.stall_close(); }, {{"stall.close", "{}"}},
             {stall(QStringLiteral("Tezgâh kapatılıyor (stall.close)."))}},
            {"view, owner id as received", [](auto& ws) { ws.stall_view(Json(880)); },
             {{"stall.view", R"({"ownerId": 880})"}}, {}},
            {"buy, quantity at least 1", [](auto& ws) { ws.stall_buy(Json("o-9"), 2, 0); },
             {{"stall.buy", R"({"ownerId": "o-9", "slot": 2, "qty": 1})"}},
             {stall(QStringLiteral("Oyuncu #o-9 tezgâhından slot 2 (x1) alınıyor..."))}},
            {"buy a stack", [](auto& ws) { ws.stall_buy(Json(880), 0, 12); },
             {{"stall.buy", R"({"ownerId": 880, "slot": 0, "qty": 12})"}},
             {stall(QStringLiteral("Oyuncu #880 tezgâhından slot 0 (x12) alınıyor..."))}},
        });
}

TEST(StallRequests, ResultsTellWhetherTheFrameWentOut) {
    test::ActionHarness h;
    // A row expects true unless it ends with false. Only the stall with a price of 0 sends no
    // frame and so returns false.
    test::check_results(h, {
                               {"open", [](auto& ws) { return ws.stall_open(QStringLiteral("a"), {{1, 1, 5}}); }},
                               {"open at 0", [](auto& ws) { return ws.stall_open(QStringLiteral("a"), {{1, 1, 0}}); }, false},
                               {"modify", [](auto& ws) { return ws.stall_modify(QStringLiteral("a"), {}); }},
                               {"close", [](auto& ws) { return ws.stall_close(); }},
                               {"view", [](auto& ws) { return ws.stall_view(Json(3)); }},
                               {"buy", [](auto& ws) { return ws.stall_buy(Json(3), 1); }},
                           });
}

}  // namespace
}  // namespace orvex
