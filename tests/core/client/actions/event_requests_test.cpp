/*
 * Checks the requests for events, unique monsters, the PvP cape and chests through one table. A
 * row makes a single client call and lists the frame type, the JSON body and the log lines it
 * should produce; an empty last list means that the call logs nothing. Many rows come in pairs
 * that differ in one argument, which shows where a default, a trimmed value or a left-out key
 * takes effect.
 */
#include <gtest/gtest.h>

#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

using Json = VavUvoWsClient::Json;

// Adds the event prefix to a line's body, so the rows below spell out just the part that differs.
// Cape and unique lines have prefixes of their own and are written in full.
QString event(const char* body) { return QStringLiteral("[🏆 Etkinlik] ") + QString::fromUtf8(body); }

// Empty and blank arguments are not the same here. register_event turns an empty name into "ctf",
// yet trims "  " to "" and sends that. go_unique_activity drops monsterId for a blank id and logs
// the general wording, while " 77 " is sent as "77". cancel appears in the body when it is true
// and is left out otherwise. Several values go out under more than one key, such as event and id,
// or colour and color, and the copies must match.
TEST(EventRequests, FramesAndLines) {
    test::ActionHarness h;
    // Some arguments are normalised and others are passed on as given. " INT " chooses room "int"
    // and "dex" falls back to "str"; " Red " becomes "red"; but the flag action "Drop " keeps its
    // capital and its space. Switching the cape off sends an empty body even when a colour is
    // given. claim_chest without an argument asks for all chests, while Json(0) is a real id:
    // testing the id for truth instead of presence would turn chest 0 into a claim for all.
    test::check_requests(
        h,
        {
            {"list", [](auto& ws) { ws.request_event_list(); }, {{"event.list", "{}"}}, {}},
            {"unique status", [](auto& ws) { ws.request_unique_status(); }, {{"unique.status", "{}"}}, {}},
            {"unique blank id", [](auto& ws) { ws.go_unique_activity(QStringLiteral("   ")); },
             {{"unique.goActivity", "{}"}},
             {QStringLiteral("[👑 Unique] Unique etkinliğine gidiliyor (genel) — unique.goActivity gönderildi.")}},
            {"unique id trimmed", [](auto& ws) { ws.go_unique_activity(QStringLiteral(" 77 ")); },
             {{"unique.goActivity", R"({"monsterId": "77"})"}},
             {QStringLiteral("[👑 Unique] Unique etkinliğine gidiliyor (77) — unique.goActivity gönderildi.")}},
            {"register default", [](auto& ws) { ws.register_event(); },
             {{"event.register", R"({"event": "ctf", "id": "ctf"})"}}, {event("'ctf' için kayıt gönderiliyor...")}},
            {"register cancel", [](auto& ws) { ws.register_event(QStringLiteral("arena"), true); },
             {{"event.register", R"({"event": "arena", "id": "arena", "cancel": true})"}},
             {event("'arena' için kaydı iptal ediliyor...")}},
            {"register blank name sent empty", [](auto& ws) { ws.register_event(QStringLiteral("  ")); },
             {{"event.register", R"({"event": "", "id": ""})"}}, {event("'' için kayıt gönderiliyor...")}},
            {"register empty name is ctf", [](auto& ws) { ws.register_event(QString()); },
             {{"event.register", R"({"event": "ctf", "id": "ctf"})"}}, {event("'ctf' için kayıt gönderiliyor...")}},
            {"leave", [](auto& ws) { ws.leave_event(); }, {{"event.leave", "{}"}},
             {event("Etkinlikten çıkış isteği gönderildi (event.leave).")}},
            {"guild boss", [](auto& ws) { ws.join_guild_boss(); }, {{"guildboss.join", "{}"}},
             {event("Lonca Boss odasına katılım gönderildi (guildboss.join).")}},
            {"solo int", [](auto& ws) { ws.choose_solo_unique_room(QStringLiteral(" INT ")); },
             {{"solo.choose_room", R"({"room": "int"})"}}, {event("Solo Unique oda seçimi gönderildi: INT")}},
            {"solo other word", [](auto& ws) { ws.choose_solo_unique_room(QStringLiteral("dex")); },
             {{"solo.choose_room", R"({"room": "str"})"}}, {event("Solo Unique oda seçimi gönderildi: STR")}},
            {"enter default", [](auto& ws) { ws.enter_event(); },
             {{"event.enter", R"({"event": "zealot_hideout", "id": "zealot_hideout", "eventId": "zealot_hideout"})"}},
             {event("'zealot_hideout' alanına giriş gönderildi (event.enter).")}},
            {"revive", [](auto& ws) { ws.revive_in_event(); }, {{"event.revive", "{}"}},
             {event("Etkinlik içi dirilme isteği gönderildi (event.revive).")}},
            {"flag default", [](auto& ws) { ws.interact_event_flag(); }, {{"event.flag", R"({"action": "take"})"}},
             {}},
            {"flag with id", [](auto& ws) { ws.interact_event_flag(QStringLiteral("Drop "), QStringLiteral("12")); },
             {{"event.flag", R"({"action": "Drop ", "flagId": "12", "id": "12"})"}}, {}},
            {"cape on", [](auto& ws) { ws.set_pvp_cape(true, QStringLiteral(" Red ")); },
             {{"pvp.cape.on", R"({"colour": "red", "color": "red"})"}},
             {QStringLiteral("[🧣 PvP Mode] Pelerin açılıyor (Renk: red) — pvp.cape.on gönderildi.")}},
            {"cape on default", [](auto& ws) { ws.set_pvp_cape(); },
             {{"pvp.cape.on", R"({"colour": "white", "color": "white"})"}},
             {QStringLiteral("[🧣 PvP Mode] Pelerin açılıyor (Renk: white) — pvp.cape.on gönderildi.")}},
            {"cape off ignores the colour", [](auto& ws) { ws.set_pvp_cape(false, QStringLiteral("red")); },
             {{"pvp.cape.off", "{}"}},
             {QStringLiteral("[🧣 PvP Mode] Pelerin kapatılıyor — pvp.cape.off gönderildi.")}},
            {"cape bar", [](auto& ws) { ws.cancel_pvp_cape_bar(); }, {{"pvp.cape.bar", R"({"action": "cancel"})"}},
             {}},
            {"cape revive", [](auto& ws) { ws.revive_pvp_cape(); }, {{"pvp.cape.revive", R"({"mode": "here"})"}},
             {}},
            {"chests", [](auto& ws) { ws.claim_chest(); }, {{"chest.claim", R"({"all": true})"}}, {}},
            {"chest 0", [](auto& ws) { ws.claim_chest(Json(0)); }, {{"chest.claim", R"({"id": 0})"}}, {}},
            {"chest text id", [](auto& ws) { ws.claim_chest(Json("c9")); }, {{"chest.claim", R"({"id": "c9"})"}},
             {}},
        });
}

}  // namespace
}  // namespace orvex
