/*
 * Drives the whole supply trip of the client against a small simulated town: walking to the NPCs,
 * buying, repairing, walking back, and every way the trip can end early. The trip's frames reach
 * `on_send`, which notes them and sets the walking target or queues an answer; the trip's pauses
 * reach `on_pause`, which moves the character, delivers the queued answers and then lets the test
 * step in. Time is the harness clock, so long waits cost no real time. Tests judge a trip by its
 * frames, log lines, status texts, hook calls and the flags left on the client.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QFileInfo>
#include <cmath>
#include <deque>
#include <map>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/entity_builder.h"
#include "core/world/qjson.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;

// Jangan: the character at the spawn, the three supply NPCs around it.
constexpr double kSpawnX = 9653.25;
// From the spawn the potion seller is about 16.8 m away, just over the 16 m at which the walk is
// handed to the navigation hook, and the smith about 18.2 m. The x of 9653.25 appears as 9653.2 in
// log lines, since halves round to the even digit.
constexpr double kSpawnZ = 1628.0;
// Only the potion seller has a code. The other two must be recognised by name, and the log lines
// then call the smith npc_ch_smith.
const char* const kPotion = R"({"id": 7101, "kind": "npc", "name": "Herbalist Yangyun", "code": "npc_merchant_wang", "x": 9668, "z": 1636})";
const char* const kStable = R"({"id": 7102, "kind": "npc", "name": "Stable-Keeper Machun", "x": 9690, "z": 1650})";
const char* const kSmith = R"({"id": 7103, "kind": "npc", "name": "Blacksmith Chulsan", "x": 9638, "z": 1638})";

// `t` is the harness clock at the moment of sending, which lets a test check that nothing was
// clicked before a given time.
struct Frame {
    QString type;
    bj::value data;
    double t = 0.0;
};

// A small world around the trip: the character walks towards the last
// clicked (or navigated) point at a fixed speed while the trip pauses, and
// the shop answers each request by script one pause later ("ok", "range",
// "combat", "gold", "full"; "silent": no answer at all; "ok+range": the
// purchase goes through and an out-of-range refusal of something else
// lands in its window; "priced": the purchase goes through when the gold
// pays for it at `price`, else a refusal for gold). A shop with a `price`
// answers "shop.open" with its listing.
class TownTrip : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(h.ws->has_ws());
        h.fake_pauses();
        // These two hooks close the loop between the trip and the simulated town. Without them
        // nothing would move the character or answer a request.
        h.on_pause = [this](double s) { on_pause(s); };
        h.ws->send_tap = [this](std::string_view t, const std::optional<bj::value>& d) { on_send(t, d); };
        h.ws->zone_id = QStringLiteral("jangan");
        h.ws->stats.position = Vector3{kSpawnX, 0.0, kSpawnZ};
        for (const char* r : {kPotion, kStable, kSmith}) add_entity(r);
        // This stock explains the quantities in the tests, since an order is the target less what
        // is held: 200 potions wanted gives 150, and 1000 arrows wanted gives 900.
        h.ws->inventory["bag"] = js(R"([{"itemId": "hp_potion_05", "count": 50}, {"itemId": "arrow_01", "count": 100}])");
        set_durability(100);
    }
    // The hook captures `this`. `h` is the first member and so is destroyed last, after `frames`,
    // `pending` and `answers`; a frame sent while it shuts down would otherwise be written into
    // members that are already gone.
    void TearDown() override { h.ws->send_tap = nullptr; }

    // The result is dereferenced without a check, so the record must be one that
    // `entity_from_record` accepts.
    void add_entity(const char* rec) { h.ws->entities.insert_or_assign(*entity_from_record(js(rec), 0)); }
    // Replaces all equipment with one weapon whose maximum is 100, so `dur` is also the percentage
    // that the repair decision works with.
    void set_durability(int dur) {
        h.ws->inventory["equip"] = bj::object{
            {"weapon", bj::object{{"itemId", "sword01"}, {"durability", dur}, {"maxDurability", 100}}}};
    }
    static bj::object cfg(const char* text) { return js(text).as_object(); }
    bj::object hp_and_arrows() const {
        return cfg(R"({"hp": [true, "hp_potion_05", 200], "ammo": [true, "arrow_01", 1000]})");
    }

    // The request is noted before the throw, so `navs` counts failed hand-offs too. A hook that
    // throws leaves `target` alone, and then only the trip's own clicks can bring the character to
    // the NPC.
    std::function<void(double, double)> nav_hook() {
        return [this](double x, double z) {
            navs.push_back({x, z});
            if (nav_throws) throw std::runtime_error("no route");
            target = {x, z};
        };
    }
    // The text is stored first, then `on_status` may react to it, and the throw comes last. A test
    // with throwing hooks can therefore still compare the whole status sequence.
    std::function<void(const SourceText&)> status_hook() {
        return [this](const SourceText& text) {
            const QString s = text.turkish();
            statuses.push_back(s);
            if (on_status) on_status(s);
            if (status_throws) throw std::runtime_error("label gone");
        };
    }
    // Only starts the trip, which goes on as a task, so a test can act while it runs. `run()` adds
    // the wait for its end. Both pass hooks that capture `this`, so the fixture must outlive the
    // trip.
    void start(std::optional<bj::object> buy, bool with_nav = true, std::optional<std::pair<double, double>> spot = {},
               bool count_arrivals = true) {
        h.ws->start_town_loop(std::move(buy), with_nav ? nav_hook() : nullptr, status_hook(), spot,
                              count_arrivals ? std::function<void()>([this] {
                                  ++arrivals;
                                  if (arrival_throws) throw std::runtime_error("tab gone");
                              })
                                             : std::function<void()>());
    }
    void run(std::optional<bj::object> buy, bool with_nav = true, std::optional<std::pair<double, double>> spot = {}) {
        start(std::move(buy), with_nav, spot);
        // A failed ASSERT leaves only this method, so the calling test goes on with its own checks
        // even when the trip did not finish in time.
        ASSERT_TRUE(h.tasks_done(60000));
    }

    // The frame types sent, moves left out, joined by blanks.
    QString kinds() const {
        QStringList out;
        for (const auto& f : frames)
            if (f.type != QLatin1String("move.click")) out << f.type;
        return out.join(QLatin1Char(' '));
    }
    std::vector<std::pair<double, double>> clicks() const {
        std::vector<std::pair<double, double>> out;
        for (const auto& f : frames)
            if (f.type == QLatin1String("move.click"))
                out.push_back({json::to_float(f.data.at("x")), json::to_float(f.data.at("z"))});
        return out;
    }
    std::vector<bj::value> data_of(const char* type) const {
        std::vector<bj::value> out;
        for (const auto& f : frames)
            if (f.type == QLatin1String(type)) out.push_back(f.data);
        return out;
    }
    bool logged(const QString& line) const { return std::find(h.logs.begin(), h.logs.end(), line) != h.logs.end(); }
    // For lines with changing numbers in them, such as distances, and for checks that a kind of
    // line never appeared.
    int logged_starting(const QString& head) const {
        return int(std::count_if(h.logs.begin(), h.logs.end(), [&](const QString& l) { return l.startsWith(head); }));
    }

    // Runs inside the trip's send, so it only notes and queues; the answers come with the next
    // pause. A click replaces the target and move.stop clears it. Requests that are answered must
    // carry data, because `d` is dereferenced for them.
    void on_send(std::string_view t, const std::optional<bj::value>& d) {
        const QString type = to_qstring(t);
        frames.push_back({type, d ? *d : bj::value(), h.clock});
        if (type == QLatin1String("move.click")) target = {json::to_float(d->at("x")), json::to_float(d->at("z"))};
        if (type == QLatin1String("move.stop")) target.reset();
        if (type == QLatin1String("shop.open") && price > 0) pending.push_back({type, *d, QStringLiteral("listing")});
        if (type == QLatin1String("shop.buy") || type == QLatin1String("item.repair")) {
            // Each frame type has its own queue of scripted answers, used from the front. Once a
            // queue is empty the answer is "ok", so a test scripts only the replies that differ
            // from a normal purchase or repair.
            auto& q = answers[type];
            QString a = QStringLiteral("ok");
            if (!q.empty()) {
                a = q.front();
                q.pop_front();
            }
            pending.push_back({type, *d, a});
        }
    }
    // The order within a pause matters: first the one-off clock delay, then the step, then the
    // answers, and last the test's own hook, which therefore sees the position and the bag as the
    // trip will find them when it goes on.
    void on_pause(double seconds) {
        ++pause_count;
        // The exchange resets the delay, so it hits a single pause.
        if (extra_delay > 0.0) h.clock += std::exchange(extra_delay, 0.0);
        if (target && !blocked) {
            auto& p = h.ws->stats.position;
            const double dx = target->first - p.x;
            const double dz = target->second - p.z;
            const double d = std::hypot(dx, dz);
            // The step is capped at the way left, so the character lands on the point instead of
            // swinging around it: with 5 m to go, a pause of 1 s at 7.5 m/s moves it 5 m. The
            // check for `d > 0` keeps a character already there from dividing by zero.
            const double step = std::min(d, speed * seconds);
            if (d > 0) {
                p.x += dx / d * step;
                p.z += dz / d * step;
            }
        }
        // The queue is emptied before the loop. A frame sent while an answer is being dispatched
        // goes into the new queue for the next pause and does not disturb the iteration.
        for (auto& [type, data, answer] : std::exchange(pending, {})) {
            if (answer == QLatin1String("listing")) {
                bj::array items;
                for (const char* id : {"hp_potion_05", "arrow_01"}) items.push_back(bj::object{{"id", id}, {"price", price}});
                h.ws->_dispatch_msg(bj::object{
                    {"t", "shop.info"},
                    {"d", bj::object{{"npcId", data.at("npcId")}, {"tabs", bj::array{bj::object{{"items", items}}}}}}});
                continue;
            }
            // Settles the script word by the gold at hand and turns it into "ok" or "gold", so the
            // branches below need no case for it. The gold is really taken, which lets a test
            // check what is left.
            if (answer == QLatin1String("priced")) {
                const std::int64_t cost = price * data.at("qty").as_int64();
                if (cost > h.ws->stats.gold) {
                    answer = QStringLiteral("gold");
                } else {
                    h.ws->stats.gold -= cost;
                    answer = QStringLiteral("ok");
                }
            }
            // "ok" and "ok+range" both start with "ok", and "range" and "ok+range" both end with
            // "range". The combined word thus delivers the goods first and then a refusal, while
            // "silent" meets none of the conditions and nothing happens.
            if (answer.startsWith(QLatin1String("ok"))) {
                // A purchase is added as a stack of its own, so the stock has to be summed over
                // the stacks. The bag must be a JSON array here.
                if (type == QLatin1String("shop.buy"))
                    h.ws->inventory["bag"].as_array().push_back(
                        bj::object{{"itemId", data.at("itemId")}, {"count", data.at("qty")}});
                else
                    set_durability(100);
            }
            if (answer.endsWith(QLatin1String("range")))
                h.ws->_dispatch_msg(js(R"({"t": "err", "d": {"code": "ERR_RANGE", "msg": "too far"}})"));
            if (answer == QLatin1String("combat"))
                h.ws->_dispatch_msg(js(R"({"t": "err", "d": {"code": "ERR_BUSY", "key": "err.busy.in_combat"}})"));
            if (answer == QLatin1String("gold"))
                h.ws->_dispatch_msg(js(R"({"t": "err", "d": {"code": "ERR_SHOP", "key": "err.shop.not_enough_gold"}})"));
            if (answer == QLatin1String("full"))
                h.ws->_dispatch_msg(js(R"({"t": "err", "d": {"code": "ERR_BAG_FULL", "key": "err.inv.full"}})"));
        }
        if (on_each_pause) on_each_pause();
    }

    test::ActionHarness h;
    std::vector<Frame> frames;
    std::vector<QString> statuses;
    std::vector<std::pair<double, double>> navs;
    std::map<QString, std::deque<QString>> answers;
    // A request on its way: queued by `on_send`, answered by the next `on_pause`.
    struct Pending {
        QString type;
        bj::value data;
        QString answer;
    };
    std::vector<Pending> pending;
    // Stays set after arrival; move.stop is what clears it. A trip that wants the character to
    // stand still has to send that frame.
    std::optional<std::pair<double, double>> target;
    // While true the target is still noted but the position does not change, as for a character
    // held by an obstacle.
    bool blocked = false;
    double speed = 7.5;
    double extra_delay = 0.0;
    std::int64_t price = 0;  // the listed price of both supplies; 0: no listing
    // Counts from the start of the fixture and is not reset between two trips of one test.
    int pause_count = 0;
    int arrivals = 0;
    bool nav_throws = false;
    bool status_throws = false;
    bool arrival_throws = false;
    std::function<void(const QString&)> on_status;
    std::function<void()> on_each_pause;
};

QString u(const char* s) { return QString::fromUtf8(s); }

// ---- The visits, as a table ------------------------------------------------------------

struct Scenario {
    const char* what;
    std::function<void(TownTrip&)> setup;  // may be empty
    const char* buy;                       // the trip's settings (JSON)
    const char* kinds;                     // frame types sent, moves left out
    std::vector<const char*> lines;        // lines written, among others
    std::vector<const char*> statuses;     // the whole status sequence
};

// A fixture of its own for each row of a table.
class TownTripTable : public TownTrip {
public:
    // gtest leaves `TestBody` pure virtual, so this empty body is what allows an object to be made
    // by hand. gtest does not run such an object, so each use has to call `SetUp()` and
    // `TearDown()` itself.
    void TestBody() override {}
};

// Numbers behind some rows: gift_arrow_01 counts towards arrow_01, so 1000 of them meet that
// target. An order refused for gold without a listing is halved and rounded down: 150, 75, 37,
// bought at the third try. A target of 152 gives 102, then 51, 25, 12, 6 and 3, which uses up the
// six tries, so the failure names x3. A purchase of less than the first order counts as short, not
// as failed.
TEST(TownTripScenarios, Visits) {
    const Scenario scenarios[] = {
        {"full stock", [](TownTrip& t) { t.h.ws->inventory["bag"] = js(R"([{"itemId": "hp_potion_05", "count": 250},
                                                                          {"itemId": "gift_arrow_01", "count": 1000}])"); },
         R"({"hp": [true, "hp_potion_05", 200], "ammo": [true, "arrow_01", 1000]})", "",
         {"[✅ Şehir Döngüsü] Seçili tüm pot, hap, pet ve ok stokları tam — alışveriş gerekmiyor."},
         {"✅ Tüm stoklar tam"}},
        {"entries that are skipped: disabled, two values, no id, target 0, text target", nullptr,
         R"({"hp": [false, "hp_potion_05", 500], "mp": [true, "mp_potion_05"], "vigor": [true, "", 9],
             "pill": [true, "pill_universal_03", 0], "ammo": [true, "arrow_01", "many"], "pet_hp": "x"})",
         "", {"[✅ Şehir Döngüsü] Seçili tüm pot, hap, pet ve ok stokları tam — alışveriş gerekmiyor."},
         {"✅ Tüm stoklar tam"}},
        {"potion seller and blacksmith", nullptr,
         R"({"hp": [true, "hp_potion_05", 200], "ammo": [true, "arrow_01", 1000]})",
         "shop.open shop.buy shop.open shop.buy",
         {"[🏰 Şehir Döngüsü] Başlatıldı (CH) — 2 kalem tedarik...",
          "[🏰 Şehir Döngüsü] Potçu NPC (npc_merchant_wang / Herbalist Yangyun) yanına yürünüyor (9668.0, 1636.0)...",
          "[🛒 Şehir Döngüsü] npc_merchant_wang -> hp_potion_05 x150 satın alındı (shop.buy).",
          "[🛒 Şehir Döngüsü] npc_ch_smith -> arrow_01 x900 satın alındı (shop.buy).",
          "[✅ Şehir Döngüsü] Tüm şehir tedarikleri başarıyla tamamlandı!"},
         {"🚶 Potçu NPC yanına gidiliyor...", "🛒 hp_potion_05 x150 alınıyor...", "🚶 Demirci NPC yanına gidiliyor...",
          "🛒 arrow_01 x900 alınıyor...", "✅ Şehir tedariki tamamlandı"}},
        {"repair only, with an in-combat retry",
         [](TownTrip& t) {
             // 20 of 100 calls for a repair. The refusal for combat is waited out for 2.5 s and
             // the repair sent again without reopening the shop, hence one shop.open and two
             // item.repair.
             t.h.ws->auto_repair_in_town = true;
             t.set_durability(20);
             t.answers[u("item.repair")] = {u("combat"), u("ok")};
         },
         R"({})", "shop.open item.repair item.repair",
         {"[🏰 Şehir Döngüsü] Başlatıldı (CH) — 0 kalem tedarik + Demirci tamiri...",
          "[⏳ Şehir Döngüsü] Savaş durumu henüz bitmedi (in_combat) — tamir 2.5 sn sonra tekrar deneniyor (1/5)...",
          "[🔨 Şehir Döngüsü] npc_ch_smith -> Tüm ekipmanlar tamir edildi (item.repair).",
          "[✅ Şehir Döngüsü] Tüm şehir tedarikleri başarıyla tamamlandı!"},
         {"🚶 Demirci NPC yanına gidiliyor...", "🔨 Ekipmanlar tamir ediliyor...", "✅ Şehir tedariki tamamlandı"}},
        {"a repair at exactly 50 % is not made",
         [](TownTrip& t) {
             // Exactly half is the border and does not count as worn, so with nothing to buy the
             // trip sends no frame at all.
             t.h.ws->auto_repair_in_town = true;
             t.set_durability(50);
         },
         R"({})", "", {}, {"✅ Tüm stoklar tam"}},
        {"out of range on every try: the side steps, then the failure",
         [](TownTrip& t) {
             // Six refusals for six tries. After each one the character takes its place from the
             // list of side steps and opens the shop again, which makes seven shop.open for six
             // shop.buy. The first step is the NPC's own place, the second lies 2.2 m beside it.
             t.answers[u("shop.buy")] = {u("range"), u("range"), u("range"), u("range"), u("range"), u("range")};
         },
         R"({"hp": [true, "hp_potion_05", 200]})",
         "shop.open shop.buy shop.open shop.buy shop.open shop.buy shop.open shop.buy shop.open shop.buy shop.open "
         "shop.buy shop.open",
         {"[⏳ Şehir Döngüsü] npc_merchant_wang ERR_RANGE (mesafe:0.0 m, sen:9668.0,1636.0, npc:9668.0,1636.0) — "
          "(9668.0,1636.0) deneniyor (1/6)...",
          "[⏳ Şehir Döngüsü] npc_merchant_wang ERR_RANGE (mesafe:0.0 m, sen:9668.0,1636.0, npc:9668.0,1636.0) — "
          "(9670.2,1636.0) deneniyor (2/6)...",
          "[!] Şehir Döngüsü: hp_potion_05 x150 satın alınamadı.",
          "[⚠️ Şehir Döngüsü] Tedarik eksik tamamlandı: 1 kalem alınamadı, 0 kalem eksik alındı, 0 NPC atlandı."},
         {"🚶 Potçu NPC yanına gidiliyor...", "🛒 hp_potion_05 x150 alınıyor...", "⚠️ Şehir tedariki eksik kaldı"}},
        {"another refusal fails the order at once; the next one is bought",
         [](TownTrip& t) { t.answers[u("shop.buy")] = {u("full"), u("ok")}; },
         R"({"hp": [true, "hp_potion_05", 200], "ammo": [true, "arrow_01", 1000]})",
         "shop.open shop.buy shop.open shop.buy",
         {"[!] Şehir Döngüsü: hp_potion_05 x150 satın alınamadı.",
          "[🛒 Şehir Döngüsü] npc_ch_smith -> arrow_01 x900 satın alındı (shop.buy).",
          "[⚠️ Şehir Döngüsü] Tedarik eksik tamamlandı: 1 kalem alınamadı, 0 kalem eksik alındı, 0 NPC atlandı."},
         {"🚶 Potçu NPC yanına gidiliyor...", "🛒 hp_potion_05 x150 alınıyor...", "🚶 Demirci NPC yanına gidiliyor...",
          "🛒 arrow_01 x900 alınıyor...", "⚠️ Şehir tedariki eksik kaldı"}},
        {"another refusal of a repair: not repaired, the broken flag stays",
         [](TownTrip& t) {
             t.h.ws->auto_repair_in_town = true;
             t.h.ws->_gear_broken_flag = true;
             t.set_durability(20);
             // Unlike the refusal for combat, this one ends the repair at once: a single
             // item.repair goes out.
             t.answers[u("item.repair")] = {u("gold")};
         },
         R"({})", "shop.open item.repair",
         {"[!] Şehir Döngüsü: npc_ch_smith ekipman tamiri yapılamadı.",
          "[⚠️ Şehir Döngüsü] Tedarik eksik tamamlandı: 0 kalem alınamadı, 0 kalem eksik alındı, 0 NPC atlandı."},
         {"🚶 Demirci NPC yanına gidiliyor...", "🔨 Ekipmanlar tamir ediliyor...", "⚠️ Şehir tedariki eksik kaldı"}},
        {"a shop that never answers: six tries, then the failure, never a purchase",
         [](TownTrip& t) { t.answers[u("shop.buy")] = {u("silent"), u("silent"), u("silent"), u("silent"), u("silent"), u("silent")}; },
         R"({"hp": [true, "hp_potion_05", 200]})",
         "shop.open shop.buy shop.buy shop.buy shop.buy shop.buy shop.buy",
         {"[⏳ Şehir Döngüsü] npc_merchant_wang -> hp_potion_05 x150: stok artmadı, satın alma tekrar deneniyor (1/6)...",
          "[⏳ Şehir Döngüsü] npc_merchant_wang -> hp_potion_05 x150: stok artmadı, satın alma tekrar deneniyor (5/6)...",
          "[!] Şehir Döngüsü: hp_potion_05 x150 satın alınamadı.",
          "[⚠️ Şehir Döngüsü] Tedarik eksik tamamlandı: 1 kalem alınamadı, 0 kalem eksik alındı, 0 NPC atlandı."},
         {"🚶 Potçu NPC yanına gidiliyor...", "🛒 hp_potion_05 x150 alınıyor...", "⚠️ Şehir tedariki eksik kaldı"}},
        {"one silent try, then the purchase: bought on the retry",
         [](TownTrip& t) { t.answers[u("shop.buy")] = {u("silent"), u("ok")}; },
         R"({"hp": [true, "hp_potion_05", 200]})", "shop.open shop.buy shop.buy",
         {"[🛒 Şehir Döngüsü] npc_merchant_wang -> hp_potion_05 x150 satın alındı (shop.buy).",
          "[✅ Şehir Döngüsü] Tüm şehir tedarikleri başarıyla tamamlandı!"},
         {"🚶 Potçu NPC yanına gidiliyor...", "🛒 hp_potion_05 x150 alınıyor...", "✅ Şehir tedariki tamamlandı"}},
        {"refused for gold without a listing: the order halves until it is bought",
         [](TownTrip& t) { t.answers[u("shop.buy")] = {u("gold"), u("gold"), u("ok")}; },
         R"({"hp": [true, "hp_potion_05", 200]})", "shop.open shop.buy shop.buy shop.buy",
         {"[🛒 Şehir Döngüsü] Gold yetmediği için sipariş azaltıldı: hp_potion_05 x150 -> x75 (Gold: 0).",
          "[🛒 Şehir Döngüsü] Gold yetmediği için sipariş azaltıldı: hp_potion_05 x75 -> x37 (Gold: 0).",
          "[🛒 Şehir Döngüsü] npc_merchant_wang -> hp_potion_05 x37 satın alındı (shop.buy).",
          "[⚠️ Şehir Döngüsü] Tedarik eksik tamamlandı: 0 kalem alınamadı, 1 kalem eksik alındı, 0 NPC atlandı."},
         {"🚶 Potçu NPC yanına gidiliyor...", "🛒 hp_potion_05 x150 alınıyor...", "⚠️ Şehir tedariki eksik kaldı"}},
        {"refused for gold down to one: the order fails within its tries",
         [](TownTrip& t) { t.answers[u("shop.buy")] = {u("gold"), u("gold"), u("gold"), u("gold"), u("gold"), u("gold")}; },
         R"({"hp": [true, "hp_potion_05", 152]})",
         "shop.open shop.buy shop.buy shop.buy shop.buy shop.buy shop.buy",
         {"[🛒 Şehir Döngüsü] Gold yetmediği için sipariş azaltıldı: hp_potion_05 x6 -> x3 (Gold: 0).",
          "[!] Şehir Döngüsü: hp_potion_05 x3 satın alınamadı."},
         {"🚶 Potçu NPC yanına gidiliyor...", "🛒 hp_potion_05 x102 alınıyor...", "⚠️ Şehir tedariki eksik kaldı"}},
        {"a refusal of something else while the purchase went through: bought once",
         [](TownTrip& t) { t.answers[u("shop.buy")] = {u("ok+range")}; },
         R"({"hp": [true, "hp_potion_05", 200]})", "shop.open shop.buy shop.open",
         {"[🛒 Şehir Döngüsü] npc_merchant_wang -> hp_potion_05 x150 satın alındı (shop.buy).",
          "[✅ Şehir Döngüsü] Tüm şehir tedarikleri başarıyla tamamlandı!"},
         {"🚶 Potçu NPC yanına gidiliyor...", "🛒 hp_potion_05 x150 alınıyor...", "✅ Şehir tedariki tamamlandı"}},
        {"an NPC not found",
         [](TownTrip& t) { t.h.ws->entities.erase(7101); },
         R"({"hp": [true, "hp_potion_05", 200], "ammo": [true, "arrow_01", 1000]})", "shop.open shop.buy",
         {"[!] Şehir Döngüsü: Potçu NPC (npc_merchant_wang) bu şehirde bulunamadı, atlanıyor.",
          "[⚠️ Şehir Döngüsü] Tedarik eksik tamamlandı: 1 kalem alınamadı, 0 kalem eksik alındı, 1 NPC atlandı."},
         {"🚶 Demirci NPC yanına gidiliyor...", "🛒 arrow_01 x900 alınıyor...", "⚠️ Şehir tedariki eksik kaldı"}},
        {"an NPC out of reach after 55 s",
         [](TownTrip& t) { t.blocked = true; },
         R"({"hp": [true, "hp_potion_05", 200]})", "",
         {"[!] Şehir Döngüsü: npc_merchant_wang yanına ulaşılamadı (16.8 m | Sen:9653.2,1628.0), atlanıyor.",
          "[⚠️ Şehir Döngüsü] Tedarik eksik tamamlandı: 1 kalem alınamadı, 0 kalem eksik alındı, 1 NPC atlandı."},
         {"🚶 Potçu NPC yanına gidiliyor...", "⚠️ Şehir tedariki eksik kaldı"}},
        {"an NPC 6 m away after 55 s is served",
         [](TownTrip& t) {
             // The character is held 6 m from the seller at (9668, 1636). When the walking time
             // runs out that is near enough to be served, whereas the 16.8 m of the row before is
             // not.
             t.blocked = true;
             t.h.ws->stats.position = Vector3{9662.0, 0.0, 1636.0};
         },
         R"({"hp": [true, "hp_potion_05", 200]})", "shop.open shop.buy",
         {"[✅ Şehir Döngüsü] Tüm şehir tedarikleri başarıyla tamamlandı!"},
         {"🚶 Potçu NPC yanına gidiliyor...", "🛒 hp_potion_05 x150 alınıyor...", "✅ Şehir tedariki tamamlandı"}},
        {"throwing hooks", [](TownTrip& t) { t.nav_throws = t.status_throws = true; },
         R"({"hp": [true, "hp_potion_05", 200]})", "shop.open shop.buy",
         {"[✅ Şehir Döngüsü] Tüm şehir tedarikleri başarıyla tamamlandı!"},
         {"🚶 Potçu NPC yanına gidiliyor...", "🛒 hp_potion_05 x150 alınıyor...", "✅ Şehir tedariki tamamlandı"}},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.what);
        // A new object for each row, so bag, answers, logs and clock of one row cannot reach the
        // next.
        TownTripTable t;
        t.SetUp();
        if (s.setup) s.setup(t);
        t.run(TownTrip::cfg(s.buy));
        EXPECT_EQ(t.kinds(), QString::fromUtf8(s.kinds));
        for (const char* line : s.lines) EXPECT_TRUE(t.logged(QString::fromUtf8(line))) << line;
        std::vector<QString> want;
        for (const char* st : s.statuses) want.push_back(QString::fromUtf8(st));
        EXPECT_EQ(t.statuses, want);
        // Holds for every row: the flag has to be cleared after a failure or a skipped NPC just as
        // after a success, or the next start would be refused.
        EXPECT_FALSE(t.h.ws->_town_loop_running);
        t.TearDown();
    }
}

TEST_F(TownTrip, WalkHandsTheLongWayToTheNavigationHookOnce) {
    // 16.8 m: one hand-off; the cycles within 16 m step with clicks.
    run(cfg(R"({"hp": [true, "hp_potion_05", 200]})"));
    ASSERT_EQ(navs.size(), 1u);
    EXPECT_EQ(navs[0], std::make_pair(9668.0, 1636.0));
    const auto c = clicks();
    ASSERT_FALSE(c.empty());
    // Within 16 m the click is not shortened, as clicks are cut only beyond 18 m, so it lands on
    // the NPC itself.
    EXPECT_EQ(c.front(), std::make_pair(9668.0, 1636.0));
    EXPECT_EQ(data_of("shop.buy").at(0), js(R"({"npcId": "npc_merchant_wang", "itemId": "hp_potion_05", "qty": 150})"));
    EXPECT_EQ(data_of("shop.open").at(0), js(R"({"npcId": "npc_merchant_wang"})"));
}

TEST_F(TownTrip, TooLittleGoldCutsTheOrderToWhatTheListedPriceBuys) {
    // 1,800 missing at 220 with 92,770 gold: 421 are bought, not none.
    price = 220;
    h.ws->stats.gold = 92'770;
    // With "priced" the shop charges for the order, so an order that is too large would be refused
    // and show up as a second shop.buy.
    answers[u("shop.buy")] = {u("priced")};
    run(cfg(R"({"hp": [true, "hp_potion_05", 1850]})"));
    EXPECT_EQ(kinds(), u("shop.open shop.buy"));
    ASSERT_EQ(data_of("shop.buy").size(), 1u);
    // 92,770 / 220 is 421.7, rounded down to 421. They cost 92,620 and leave 150 gold, and with
    // the 50 in the bag the stock is 471.
    EXPECT_EQ(data_of("shop.buy").at(0).at("qty"), 421);
    EXPECT_TRUE(logged(u("[🛒 Şehir Döngüsü] Gold yetmediği için sipariş azaltıldı: hp_potion_05 x1800 -> x421 (Gold: 92,770).")));
    EXPECT_TRUE(logged(u("[🛒 Şehir Döngüsü] npc_merchant_wang -> hp_potion_05 x421 satın alındı (shop.buy).")));
    EXPECT_TRUE(logged(u("[⚠️ Şehir Döngüsü] Tedarik eksik tamamlandı: 0 kalem alınamadı, 1 kalem eksik alındı, 0 NPC atlandı.")));
    EXPECT_EQ(h.ws->stats.gold, 150);
    EXPECT_EQ(h.ws->count_town_supply(u("hp"), u("hp_potion_05")), 471);

    // Not one affordable: nothing is sent and the order fails.
    TownTripTable poor;
    poor.SetUp();
    poor.price = 220;
    // One short of the price of a single potion. The shop is still opened, since the price is
    // known only from its listing, and the failure names the whole order of 1800.
    poor.h.ws->stats.gold = 219;
    poor.run(cfg(R"({"hp": [true, "hp_potion_05", 1850]})"));
    EXPECT_EQ(poor.kinds(), u("shop.open"));
    EXPECT_TRUE(poor.logged(u("[!] Şehir Döngüsü: hp_potion_05 için Gold yetmiyor (birim fiyat 220, Gold: 219).")));
    EXPECT_TRUE(poor.logged(u("[!] Şehir Döngüsü: hp_potion_05 x1800 satın alınamadı.")));
    poor.TearDown();
}

TEST_F(TownTrip, AListingOfAnotherShopOrOutOfBoundsIsNoPrice) {
    struct Case {
        const char* what;
        const char* info;  // the "shop.info" that came after the open
    };
    const Case cases[] = {
        {"another NPC's listing", R"({"npcId": "npc_other", "tabs": [{"items": [{"id": "hp_potion_05", "price": 220}]}]})"},
        {"a price of 0", R"({"npcId": "npc_merchant_wang", "tabs": [{"items": [{"id": "hp_potion_05", "price": 0}]}]})"},
        {"a negative price", R"({"npcId": "npc_merchant_wang", "items": [{"id": "hp_potion_05", "price": -5}]})"},
        {"a price above 10^15",
         R"({"npcId": "npc_merchant_wang", "tabs": [{"items": [{"id": "hp_potion_05", "price": 2000000000000000}]}]})"},
        {"a price that is text", R"({"npcId": "npc_merchant_wang", "items": [{"id": "hp_potion_05", "price": "x"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TownTripTable t;
        t.SetUp();
        // Makes a wrongly accepted listing visible: at 220 apiece 1,000 gold buys only 4, so the
        // quantity of 150 below shows that the price was not used.
        t.h.ws->stats.gold = 1'000;
        const std::string info = c.info;
        // Wraps `on_send` so that frames are still noted and answered. `price` stays 0 in this
        // test, so the listing dispatched here, from within the send itself, is the only one.
        // `TearDown()` removes the hook before `t` goes.
        t.h.ws->send_tap = [&t, info](std::string_view type, const std::optional<bj::value>& d) {
            t.on_send(type, d);
            if (type == "shop.open")
                t.h.ws->_dispatch_msg(bj::object{{"t", "shop.info"}, {"d", js(info.c_str())}});
        };
        t.run(cfg(R"({"hp": [true, "hp_potion_05", 200]})"));
        // No price: the whole order goes out.
        ASSERT_EQ(t.data_of("shop.buy").size(), 1u);
        EXPECT_EQ(t.data_of("shop.buy").at(0).at("qty"), 150);
        t.TearDown();
    }
}

TEST_F(TownTrip, WithoutNavigationEveryCycleClicks) {
    blocked = true;
    // The seller is moved to 20 m straight east of the spawn, just beyond the 18 m at which a
    // click is shortened.
    h.ws->entities.erase(7101);
    add_entity(R"({"id": 7101, "kind": "npc", "name": "Herbalist Yangyun", "x": 9673.25, "z": 1628.0})");  // 20 m
    run(cfg(R"({"hp": [true, "hp_potion_05", 200]})"), /*with_nav=*/false);
    EXPECT_TRUE(navs.empty());
    // A click every cycle of the 55 s, each cut to 18 m from the character.
    const auto c = clicks();
    // 46 clicks in 55 s is one about every 1.2 s. The first goes to 9653.25 + 18 = 9671.25, on the
    // line to the seller. Since the character is held, the distance never falls and the walk runs
    // its full time.
    EXPECT_EQ(int(c.size()), 46);
    EXPECT_EQ(c.front(), std::make_pair(9671.25, 1628.0));
}

TEST_F(TownTrip, ShopStepsOntoTheRowsOfItsSideSteps) {
    h.ws->auto_repair_in_town = true;
    set_durability(10);
    // A repair has five tries where a purchase has six, so these five refusals use them up. The
    // side steps do not reopen the shop here, and only one shop.open is sent.
    answers[u("item.repair")] = {u("range"), u("range"), u("range"), u("range"), u("range")};
    run(cfg("{}"));
    // Arrival at the smith (9638, 1638), then one step per refusal: rows 0..4.
    const auto c = clicks();
    // Needed before `c.end() - 5`, which would point before the start of a shorter list.
    ASSERT_GE(c.size(), 5u);
    const std::vector<std::pair<double, double>> steps(c.end() - 5, c.end());
    // The places lie around the smith at (9638, 1638): his own, then 2.2 m to either side in x,
    // then 2.2 m to either side in z.
    EXPECT_EQ(steps, (std::vector<std::pair<double, double>>{
                         {9638.0, 1638.0}, {9640.2, 1638.0}, {9635.8, 1638.0}, {9638.0, 1640.2}, {9638.0, 1635.8}}));
    EXPECT_EQ(logged_starting(u("[⏳ Şehir Döngüsü] npc_ch_smith ERR_RANGE (mesafe:")), 5);
    EXPECT_TRUE(logged(u("[!] Şehir Döngüsü: npc_ch_smith ekipman tamiri yapılamadı.")));
    EXPECT_EQ(kinds(), u("shop.open item.repair item.repair item.repair item.repair item.repair"));
}

TEST_F(TownTrip, ErrorsBeforeTheSendAreNotItsAnswer) {
    // The refusal is stamped with the clock, and the purchase goes out at least 0.5 s later. Only
    // a stamp from after the send may count as its answer; taking this one would add a side step
    // and another shop.open.
    h.ws->_dispatch_msg(js(R"({"t": "err", "d": {"code": "ERR_RANGE", "msg": "old"}})"));
    h.clock += 0.5;
    run(cfg(R"({"hp": [true, "hp_potion_05", 200]})"));
    EXPECT_EQ(kinds(), u("shop.open shop.buy"));
    EXPECT_TRUE(logged(u("[✅ Şehir Döngüsü] Tüm şehir tedarikleri başarıyla tamamlandı!")));
}

TEST_F(TownTrip, EveryRefusalIsStamped) {
    // Stamps that were never set read 0.0, so the clock needs another value for the checks below
    // to tell the two apart.
    h.clock = 1.8e9;
    h.ws->_dispatch_msg(js(R"({"t": "err", "d": {"code": "ERR_SHOP", "key": "err.shop.not_enough_gold", "msg": "no gold"}})"));
    EXPECT_EQ(h.ws->_last_err_ts, 1.8e9);
    EXPECT_EQ(h.ws->_last_err_code, u("ERR_SHOP"));
    EXPECT_EQ(h.ws->_last_err_key, u("err.shop.not_enough_gold"));
    EXPECT_EQ(h.ws->_last_range_err_ts, 0.0);  // the other stamps only for their own refusals
    EXPECT_EQ(h.ws->_last_in_combat_err_ts, 0.0);
    h.clock += 1.0;
    // An error without a code is kept as "?", and the key of the error before it is cleared.
    // Otherwise the old not_enough_gold would be read as the reason of this one.
    h.ws->_dispatch_msg(js(R"({"t": "err", "d": {"msg": "plain"}})"));
    EXPECT_EQ(h.ws->_last_err_ts, 1.8e9 + 1.0);
    EXPECT_EQ(h.ws->_last_err_code, u("?"));
    EXPECT_TRUE(h.ws->_last_err_key.isEmpty());
}

TEST_F(TownTrip, MapCoordinatesUntilTheNpcComesIntoSight) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/vavuvo_extracted/assets/data/orig_map.json"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The only entry is a label at (9600, 1628), from which the trip takes a place for the potion
    // seller while no live one is seen. The file has to be written before the assets are reloaded.
    test::write_all(path, R"({"towns": {"1": {"name": "Jangan", "labels": [{"name": "Drug Store", "x": 9600, "z": 1628}]}}})");
    set_user_dir_override(dir.path());
    reload_assets();
    h.ws->entities.erase(7101);
    // Halfway to the label the seller shows up, more than 16 m away: the
    // long walk is handed over again, towards it.
    on_each_pause = [this] {
        // Adds the seller once, when the character has come from x = 9653.25 to 9630 or less. From
        // there (9668, 1636) is some 38 m away, so the second walk is long enough for a new
        // hand-off.
        if (h.ws->entities.contains(7101) || h.ws->stats.position.x > 9630.0) return;
        add_entity(kPotion);
    };
    run(cfg(R"({"hp": [true, "hp_potion_05", 200]})"));
    // The assets are shared by the whole process. Without taking the override back and reloading,
    // later tests would plan with this map.
    set_user_dir_override({});
    reload_assets();
    EXPECT_TRUE(logged(u("[🏰 Şehir Döngüsü] Potçu NPC (npc_merchant_wang / Potçu NPC (Harita)) yanına yürünüyor "
                         "(9600.0, 1628.0)...")));
    ASSERT_EQ(navs.size(), 2u);
    EXPECT_EQ(navs[0], std::make_pair(9600.0, 1628.0));
    EXPECT_EQ(navs[1], std::make_pair(9668.0, 1636.0));
    EXPECT_EQ(data_of("shop.open").at(0), js(R"({"npcId": "npc_merchant_wang"})"));
}

// ---- One trip at a time ------------------------------------------------------------------

TEST_F(TownTrip, StartRefusedOfflineOrWhileRunning) {
    test::ActionHarness offline(false);
    offline.ws->start_town_loop(cfg("{}"));
    EXPECT_EQ(offline.take_logs(), std::vector<QString>{u("[-] Oyuna bağlı olmadan Şehir Döngüsü başlatılamaz.")});
    EXPECT_FALSE(offline.ws->_town_loop_running);
    // Keeps the first trip in its walk, so the second start surely meets a running one.
    blocked = true;
    start(hp_and_arrows());
    // The flag is set before the start returns, which is what makes a second start directly after
    // it fail.
    EXPECT_TRUE(h.ws->_town_loop_running);
    h.logs.clear();
    start(hp_and_arrows());
    EXPECT_EQ(h.take_logs(), std::vector<QString>{u("[!] Şehir Döngüsü zaten çalışıyor.")});
    h.ws->stop_town_loop();
    EXPECT_TRUE(h.tasks_done());
    h.logs.clear();
    h.ws->stop_town_loop();  // nothing runs: nothing written
    EXPECT_TRUE(h.take_logs().empty());
}

TEST_F(TownTrip, StopMidWalkThenStartRunsExactlyOneTrip) {
    blocked = true;
    // The stop comes from the event loop while the trip waits in its walk.
    bool stopped = false;
    on_each_pause = [&] {
        if (pause_count != 3) return;
        // `on_each_pause` runs inside the trip's own pause. Posting the stop to the event loop
        // makes it arrive from outside the trip's call, as a click in the window would.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(h.ws->_town_loop_running);
            h.ws->stop_town_loop();
            stopped = true;
        });
    };
    start(hp_and_arrows());
    ASSERT_TRUE(test::wait_until([&] { return stopped; }, 10000));
    on_each_pause = nullptr;
    EXPECT_FALSE(h.ws->_town_loop_running);
    EXPECT_TRUE(logged(u("[🏰 Şehir Döngüsü] Kullanıcı tarafından durduruldu.")));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), u("⏹️ Durduruldu"));
    // No task of the stopped trip may be left when the next one starts, or both would move the
    // same character.
    EXPECT_EQ(h.ws->session_tasks().active_count(), 0);

    // The next trip buys only arrows; nothing of the first one acts again.
    const std::size_t before = frames.size();
    blocked = false;
    statuses.clear();
    start(cfg(R"({"ammo": [true, "arrow_01", 1000]})"));
    EXPECT_TRUE(h.ws->_town_loop_running);
    ASSERT_TRUE(h.tasks_done());
    QStringList after;
    for (std::size_t i = before; i < frames.size(); ++i)
        if (frames[i].type != QLatin1String("move.click")) after << frames[i].type;
    EXPECT_EQ(after.join(QLatin1Char(' ')), u("shop.open shop.buy"));
    // `frames` covers both trips, so a single shop.buy in all also shows that the first one never
    // got to buy.
    EXPECT_EQ(data_of("shop.buy").size(), 1u);
    EXPECT_EQ(statuses.back(), u("✅ Şehir tedariki tamamlandı"));
    EXPECT_FALSE(h.ws->_town_loop_running);
    // The statuses were cleared before the second start, so a late clean-up of the first trip
    // would show here.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), u("⏹️ Durduruldu")), 0);
}

TEST_F(TownTrip, HooksThatStopTheTrip) {
    // The status hook stops it as the purchase begins: no purchase goes out.
    on_status = [this](const QString& s) {
        // The stop is called from within the trip's own status call, after the shop was opened and
        // before the purchase is sent. The trip has to look again whether it still runs when the
        // hook returns.
        if (s.startsWith(u("🛒"))) h.ws->stop_town_loop();
    };
    run(hp_and_arrows());
    EXPECT_EQ(kinds(), u("shop.open"));
    EXPECT_EQ(statuses.back(), u("⏹️ Durduruldu"));
    EXPECT_FALSE(h.ws->_town_loop_running);

    // The navigation hook stops it: no step replaces the hand-off.
    frames.clear();
    statuses.clear();
    on_status = nullptr;
    // The first trip has walked to the seller. Without going back to the spawn the way would be
    // under 16 m and the navigation hook would not be asked.
    h.ws->stats.position = Vector3{kSpawnX, 0.0, kSpawnZ};
    std::function<void(double, double)> stopping = [this](double, double) { h.ws->stop_town_loop(); };
    h.ws->start_town_loop(hp_and_arrows(), stopping, status_hook());
    ASSERT_TRUE(h.tasks_done());
    // The trip must not take the hook's return for a hand-off that worked and go on with a click.
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(statuses, (std::vector<QString>{u("🚶 Potçu NPC yanına gidiliyor..."), u("⏹️ Durduruldu")}));
}

TEST_F(TownTrip, SessionEndMidTripSendsNothingMore) {
    blocked = true;
    // The session ends (the window's stop, a dropped connection) while the
    // trip waits in its walk: the trip ends with it, its clean-up clears the
    // flag, and nothing more is sent.
    bool ended = false;
    std::size_t sent_at_end = 0;
    on_each_pause = [&] {
        if (pause_count != 3) return;
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(h.ws->_town_loop_running);
            // By the time `stop` returns, the trip's task has ended and its clean-up has run, so
            // the flag and the task count can be checked in the next lines.
            h.ws->stop(1.0);
            EXPECT_FALSE(h.ws->_town_loop_running);
            EXPECT_EQ(h.ws->session_tasks().active_count(), 0);
            sent_at_end = frames.size();
            ended = true;
        });
    };
    start(hp_and_arrows());
    ASSERT_TRUE(test::wait_until([&] { return ended; }, 10000));
    // Gives anything still queued in the event loop the chance to run, so that a late frame would
    // be caught by the next line.
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(frames.size(), sent_at_end);
    EXPECT_FALSE(h.ws->_town_loop_running);
    // That status belongs to a stop of the trip itself; the end of the session does not write it.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), u("⏹️ Durduruldu")), 0);
}

TEST_F(TownTrip, SettingsAreCopiedAtTheStart) {
    h.ws->auto_buy_cfg = cfg(R"({"hp": [true, "hp_potion_05", 200]})");
    // Without an order passed to the start, the trip takes `auto_buy_cfg`. The hook swaps that
    // setting from the first pause on, so a trip that read it again later would buy arrows.
    on_each_pause = [this] { h.ws->auto_buy_cfg = cfg(R"({"ammo": [true, "arrow_01", 1000]})"); };
    run(std::nullopt);
    EXPECT_EQ(data_of("shop.buy").size(), 1u);
    EXPECT_EQ(data_of("shop.buy").at(0).at("itemId"), "hp_potion_05");
}

// ---- The return walk ------------------------------------------------------------------------

const char* const kFull = R"({"hp": [true, "hp_potion_05", 10]})";

TEST_F(TownTrip, ReturnToANearSpotArrivesAtOnce) {
    // kFull asks for 10 potions where 50 are held, so nothing is bought and the trip goes straight
    // to the walk back. A spot 10 m away already counts as reached, which is why no frame goes out
    // although the arrival hook runs.
    run(cfg(kFull), true, std::make_pair(kSpawnX + 10.0, kSpawnZ));
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(logged(u("[🏰 Şehir Döngüsü] Kasma alanına geri dönülüyor (9663.2, 1628.0)...")));
    EXPECT_TRUE(logged(u("[✅ Şehir Döngüsü] Kasma alanına ulaşıldı! Kasma devam ediyor.")));
    EXPECT_EQ(statuses, (std::vector<QString>{u("✅ Tüm stoklar tam"), u("🚶 Kasma alanına dönülüyor (9663, 1628)..."),
                                              u("✅ Kasma alanına dönüldü")}));
}

TEST_F(TownTrip, ReturnSpotThatIsNoPosition) {
    // One coordinate that is not a number makes the whole spot invalid. The walk is skipped and
    // the arrival hook is not called.
    run(cfg(kFull), true, std::make_pair(std::nan(""), 5.0));
    EXPECT_TRUE(logged(u("[-] Şehir Döngüsü: Kasma alanı konumu geçersiz, geri dönüş atlandı.")));
    EXPECT_EQ(arrivals, 0);
    EXPECT_TRUE(frames.empty());
}

TEST_F(TownTrip, BuffHandShake) {
    struct Case {
        const char* what;
        std::function<void(TownTrip&, double began)> answer;  // called for each request
        bool buff_lines;
    };
    // The hook answers through `_pre_walk_buff_pending`: true holds the walk, while false, no
    // answer or an exception lets it go on. The hook is asked again while the walk waits, so the
    // 20 s row can change its answer, and the row that stays true shows that the wait has an end.
    const Case cases[] = {
        {"false at once", [](TownTrip& t, double) { t.h.ws->_pre_walk_buff_pending = false; }, false},
        {"no answer", [](TownTrip&, double) {}, false},
        {"true for 20 s", [](TownTrip& t, double began) { t.h.ws->_pre_walk_buff_pending = t.h.clock - began < 20.0; },
         true},
        {"true for ever", [](TownTrip& t, double) { t.h.ws->_pre_walk_buff_pending = true; }, true},
        {"a hook that throws", [](TownTrip&, double) { throw std::runtime_error("no engine"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TownTripTable t;
        t.SetUp();
        const double began = t.h.clock;
        int asked = 0;
        t.h.ws->on_pre_walk_buff_request = [&] {
            ++asked;
            c.answer(t, began);
        };
        // 60 m is far enough to need a real walk; a near spot would count as reached at once.
        t.run(TownTrip::cfg(kFull), true, std::make_pair(kSpawnX + 60.0, kSpawnZ));
        EXPECT_EQ(t.logged(u("[🛡️ Şehir Döngüsü] Slota yürümeden önce eksik bufflar basılıyor...")), c.buff_lines);
        EXPECT_GT(asked, 0);
        EXPECT_EQ(t.arrivals, 1);  // the walk always walks in the end
        if (c.buff_lines) {
            // The walk has to be ended with a frame of its own, because a target set earlier would
            // carry the character on during the casts.
            EXPECT_EQ(t.data_of("move.stop").size() >= 1, true);
            // Nothing moves the character while buffs go up.
            for (const auto& f : t.frames) {
                if (f.type == QLatin1String("move.click")) {
                    // The bound of 15 s fits both waiting rows. The checks further down are
                    // tighter: no click before 20 s where the buffs take that long, and under 60 s
                    // for the whole trip where they never finish.
                    EXPECT_GE(f.t - began, 15.0);
                }
            }
            ASSERT_FALSE(t.navs.empty());
        }
        if (std::string_view(c.what) == "true for 20 s") {
            for (const auto& f : t.frames) {
                if (f.type == QLatin1String("move.click")) {
                    EXPECT_GE(f.t - began, 20.0);
                }
            }
        }
        if (std::string_view(c.what) == "true for ever") {
            EXPECT_LT(t.h.clock - began, 60.0);
        }
        // The hook refers to locals of this loop pass, so it is removed before they go.
        t.h.ws->on_pre_walk_buff_request = nullptr;
        t.TearDown();
    }
}

TEST_F(TownTrip, StuckWalkNavigatesAgainThenStepsAside) {
    blocked = true;
    std::vector<double> nav_times;
    const double far_x = kSpawnX + 100.0;
    // Neither sets a target nor throws, so each request looks accepted while the character stays
    // put. The third call stops the trip, which would otherwise go on trying.
    std::function<void(double, double)> nav = [&](double, double) {
        nav_times.push_back(h.clock);
        if (nav_times.size() == 3) h.ws->stop_town_loop();
    };
    // One late timer, so that a cycle falls between 4.5 s and 5 s without progress.
    on_each_pause = [this, started = false]() mutable {
        // Waits until the line that opens the walk back is the newest one, then delays a single
        // pause by 0.6 s. `started` lives in the closure, so this happens once.
        if (!started && h.logs.size() > 0 && h.logs.back().startsWith(u("[🏰 Şehir Döngüsü] Kasma"))) {
            started = true;
            extra_delay = 0.6;
        }
    };
    h.ws->start_town_loop(cfg(kFull), nav, status_hook(), std::make_pair(far_x, kSpawnZ));
    ASSERT_TRUE(h.tasks_done());
    ASSERT_EQ(nav_times.size(), 3u);
    const double t0 = nav_times[0];
    EXPECT_NEAR(nav_times[1] - t0, 4.6, 1e-6);  // no progress for 4.6 s, last request 4.6 s old
    EXPECT_NEAR(nav_times[2] - t0, 7.2, 1e-6);  // the cycle after the side step
    ASSERT_GE(logged_starting(u("[🧭 Takılma Kurtarma]")), 1);
    EXPECT_TRUE(logged(u("[🧭 Takılma Kurtarma] Rota engeline takılındı — yan adım (9653.2, 1633.0) atılıp rota "
                         "yenileniyor...")));
    const auto c = clicks();
    ASSERT_EQ(c.size(), 1u);
    // The way leads along x, so the step goes across it, 5 m along z from 1628 to 1633. It is the
    // only click; the other attempts went to the hook.
    EXPECT_EQ(c[0], std::make_pair(kSpawnX, kSpawnZ + 5.0));
}

TEST_F(TownTrip, DirectStepsOnlyInTheBandBelowTheHandOff) {
    struct Case {
        double dist;
        bool nav;
    };
    // One distance on each side of the 16 m border. From 15.5 m the trip clicks the spot itself.
    // From 16.5 m it asks the hook once, and the target set by the hook brings the character near
    // enough to arrive without any click.
    for (const auto& c : {Case{15.5, false}, Case{16.5, true}}) {
        TownTripTable t;
        t.SetUp();
        t.run(TownTrip::cfg(kFull), true, std::make_pair(kSpawnX + c.dist, kSpawnZ));
        EXPECT_EQ(t.navs.size(), c.nav ? 1u : 0u) << c.dist;
        EXPECT_EQ(t.clicks().empty(), c.nav) << c.dist;
        if (!c.nav) {
            EXPECT_EQ(t.clicks().front(), std::make_pair(kSpawnX + c.dist, kSpawnZ));
        }
        EXPECT_EQ(t.arrivals, 1);
        t.TearDown();
    }
}

// A walk back whose way left does not shrink for 45 s is given up with one
// line and one status, however many side steps and new routes it tried: in
// town the trip stops there (the window names it), outside the town she is
// handed to the hunt where she stands. A walk that still gets nearer,
// however slowly, goes on to the 300 s cap.
TEST_F(TownTrip, AWalkBackWithoutProgressGivesUpAfter45Seconds) {
    struct Case {
        const char* name;
        bool blocked;
        double speed;                          // m/s while not blocked
        std::optional<std::pair<double, double>> outside;  // where the walk back begins
        const char* line;
        const char* status;
        int arrivals;
        double ends_after_s;  // from the walk back's start, at least
    };
    // In the last row 0.08 m/s makes about 3.6 m in 45 s, little but still progress, and about 24
    // m in 300 s, far short of the 100 m. So only the overall cap can end that walk.
    const Case cases[] = {
        {"blocked in town", true, 7.5, std::nullopt,
         "[!] Şehir Döngüsü: Kasma alanına giden yol 45 sn boyunca kısalmadı (100 m kaldı) — bot şehirde durduruldu.",
         "⚠️ Kasma alanına yol bulunamadı (100 m kaldı) — bot şehirde durdu.", 0, 45.0},
        {"blocked beyond the river", true, 7.5, std::make_pair(10015.0, 1610.0),
         "[!] Şehir Döngüsü: Kasma alanına giden yol 45 sn boyunca kısalmadı (100 m kaldı) — bulunduğu yerden kasmaya "
         "devam ediliyor.",
         "⚠️ Kasma alanına ulaşılamadı (100 m kaldı) — bulunduğu yerden kasılıyor.", 1, 45.0},
        {"slow but nearer", false, 0.08, std::nullopt, "[!] Şehir Döngüsü: Kasma alanına 300 sn içinde dönülemedi.",
         "⚠️ Kasma alanına dönülemedi", 0, 300.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TownTripTable t;
        t.SetUp();
        t.blocked = c.blocked;
        t.speed = c.speed;
        std::optional<double> began;
        t.on_each_pause = [&] {
            // Acts once, at the first pause after the line that opens the walk back. The trip must
            // begin in town, so the character is put outside only at this point.
            if (began || t.h.logs.empty() || !t.h.logs.back().startsWith(u("[🏰 Şehir Döngüsü] Kasma"))) return;
            began = t.h.clock;
            if (c.outside) t.h.ws->stats.position = {c.outside->first, 0.0, c.outside->second};
        };
        const auto from = c.outside.value_or(std::make_pair(kSpawnX, kSpawnZ));
        // The spot lies 100 m east of where the walk back begins, in town or outside, so both
        // blocked rows report 100 m left. Without a navigation hook the trip relies on its own
        // clicks.
        t.run(TownTrip::cfg(kFull), false, std::make_pair(from.first + 100.0, from.second));
        ASSERT_TRUE(began);
        EXPECT_TRUE(t.logged(u(c.line))) << (t.h.logs.empty() ? std::string() : t.h.logs.back().toStdString());
        EXPECT_EQ(t.statuses.back(), u(c.status));
        EXPECT_EQ(t.arrivals, c.arrivals);
        // `began` is read at the walk's first pause, up to one cycle after its start.
        EXPECT_GE(t.h.clock - *began, c.ends_after_s - 1.6);
        EXPECT_LT(t.h.clock - *began, c.ends_after_s + 5.0);
        EXPECT_FALSE(t.h.ws->_town_loop_running);
        // Set only when the trip gives up inside the town. Outside it the arrival hook is called
        // instead, so the hunt goes on from where the character stands, and nothing is left to
        // report.
        EXPECT_EQ(t.h.ws->_town_trip_lost_way.has_value(), c.blocked && !c.outside);
        if (c.blocked) {
            // Five or more recoveries within the 45 s show that a side step does not restart that
            // time; only a shorter way left does.
            EXPECT_GE(t.logged_starting(u("[🧭 Takılma Kurtarma]")), 5) << "it tried";
            EXPECT_EQ(t.logged_starting(u("[!] Şehir Döngüsü: Kasma alanına 300 sn")), 0);
        } else {
            EXPECT_EQ(t.logged_starting(u("[!] Şehir Döngüsü: Kasma alanına giden yol")), 0);
        }
        t.TearDown();
    }
}

TEST_F(TownTrip, ArrivalHookThatThrowsAndSpeedSkill) {
    // The hook counts before it throws, so one arrival is still seen, and the trip must clear its
    // running flag in spite of the exception.
    arrival_throws = true;
    h.ws->stats.skills[u("skill_bard_speed")] = 1;
    h.ws->stats.skills[u("skill_gyeonggong")] = 3;
    h.ws->stats.skills[u("skill_gyeonggong_3")] = 3;
    h.ws->stats.skills[u("skill_sword_slash")] = 5;
    // Of the four skills known, exactly one is cast on this 40 m walk, and only once.
    run(cfg(kFull), true, std::make_pair(kSpawnX + 40.0, kSpawnZ));
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(data_of("skill.cast"), std::vector<bj::value>{js(R"({"groupId": "skill_gyeonggong"})")});
    EXPECT_FALSE(h.ws->_town_loop_running);

    // Already up: not cast again.
    TownTripTable t;
    t.SetUp();
    t.h.ws->stats.skills[u("skill_gyeonggong")] = 3;
    // The running buff is compared by its group id, so no cast is sent while it is up.
    t.h.ws->active_buffs = js(R"([{"groupId": "skill_gyeonggong"}])").as_array();
    t.run(TownTrip::cfg(kFull), true, std::make_pair(kSpawnX + 40.0, kSpawnZ));
    EXPECT_TRUE(t.data_of("skill.cast").empty());
    t.TearDown();
}

// ---- The engine's hand-over ------------------------------------------------------------------

TEST(TownTripHandOver, AReasonStillHoldingStopsTheTripInTownInsteadOfTheWalkBack) {
    // The fields are the supply's key in the buying list, its readable name, the amount held and
    // the limit, printed as "50 ≤ 60". If the list has an enabled entry under that key, the line
    // names its item, here hp_potion_05; otherwise it uses the readable name.
    const TownShortfall hp{u("hp"), u("HP İksiri"), u("50"), u("60")};
    struct Case {
        const char* what;
        const char* buy;
        std::function<std::optional<TownShortfall>()> still_short;
        const char* stop_line;  // none: the trip walks back
    };
    const Case cases[] = {
        {"the list's item", R"({"hp": [true, "hp_potion_05", 55]})", [&] { return hp; },
         "[-] Şehir dönüşü tedariki tamamlayamadı: hp_potion_05 50 ≤ 60; bot şehirde durduruldu."},
        {"nothing in the list: the reason's name", "{}", [&] { return hp; },
         "[-] Şehir dönüşü tedariki tamamlayamadı: HP İksiri 50 ≤ 60; bot şehirde durduruldu."},
        {"a disabled entry names no item", R"({"hp": [false, "hp_potion_05", 500]})", [&] { return hp; },
         "[-] Şehir dönüşü tedariki tamamlayamadı: HP İksiri 50 ≤ 60; bot şehirde durduruldu."},
        {"the bag, which has no supply key", R"({"hp": [true, "hp_potion_05", 10]})",
         [] { return TownShortfall{QString(), u("boş slot"), u("1"), u("2")}; },
         "[-] Şehir dönüşü tedariki tamamlayamadı: boş slot 1 ≤ 2; bot şehirde durduruldu."},
        {"refilled: the reason no longer holds", "{}", [] { return std::optional<TownShortfall>(); }, nullptr},
        {"a check that throws counts as refilled", "{}",
         []() -> std::optional<TownShortfall> { throw std::runtime_error("engine gone"); }, nullptr},
        {"no check handed over", "{}", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TownTripTable t;
        t.SetUp();
        int resumes = 0;
        // A text left from before: a trip that walks back has to clear it, and one that stops in
        // town has to replace it with its own.
        t.h.ws->_town_trip_short = u("left from an earlier trip");
        // Holds the check made after the shopping and a function by which the engine takes over
        // again. The check here gives the same answer however much was bought, as if the reason
        // still held. The trip takes the record out, so it serves one trip only.
        t.h.ws->_town_trip_handover = TownTripHandover{c.still_short, [&] { ++resumes; }};
        t.run(TownTrip::cfg(c.buy), true, std::make_pair(kSpawnX + 40.0, kSpawnZ));
        EXPECT_FALSE(t.h.ws->_town_trip_handover.has_value());  // taken by the trip
        // A stop for missing supplies does not hand control back; the test of a dead character
        // shows the case that does.
        EXPECT_EQ(resumes, 0);
        const bool walked = t.logged_starting(u("[🏰 Şehir Döngüsü] Kasma alanına geri dönülüyor")) == 1;
        if (c.stop_line) {
            EXPECT_TRUE(t.logged(u(c.stop_line)));
            EXPECT_FALSE(walked);
            EXPECT_EQ(t.arrivals, 0);
            const QString line = u(c.stop_line);
            // Cuts the expected text out of the log line: after the first ": " and up to the
            // semicolon, for example "hp_potion_05 50 ≤ 60".
            EXPECT_EQ(t.h.ws->_town_trip_short, line.mid(line.indexOf(u(": ")) + 2).section(u(";"), 0, 0));
        } else {
            EXPECT_TRUE(walked);
            EXPECT_EQ(t.arrivals, 1);
            EXPECT_EQ(t.logged_starting(u("[-] Şehir dönüşü tedariki")), 0);
            EXPECT_FALSE(t.h.ws->_town_trip_short.has_value());
        }
        EXPECT_FALSE(t.h.ws->_town_loop_running);
        // The next trip, started by hand, has nothing handed over.
        t.h.logs.clear();
        t.run(TownTrip::cfg("{}"), true, std::make_pair(kSpawnX + 40.0, kSpawnZ));
        EXPECT_EQ(t.logged_starting(u("[-] Şehir dönüşü tedariki")), 0);
        t.TearDown();
    }
}

TEST(TownTripHandOver, AStopNamesTheTrainingAreaWhenSheStandsInIt) {
    // A training area inside the town's bounds: the stop says where she is.
    struct Case {
        const char* what;
        std::function<bool()> at_area;
        const char* stop_line;
        bool short_at_area;
    };
    const Case cases[] = {
        {"at the training area", [] { return true; },
         "[-] Şehir Döngüsü tedariki tamamlayamadı: HP İksiri 50 ≤ 60; bot kasma alanında durduruldu.", true},
        {"elsewhere in town", [] { return false; },
         "[-] Şehir dönüşü tedariki tamamlayamadı: HP İksiri 50 ≤ 60; bot şehirde durduruldu.", false},
        {"no place handed over", nullptr,
         "[-] Şehir dönüşü tedariki tamamlayamadı: HP İksiri 50 ≤ 60; bot şehirde durduruldu.", false},
        {"a place check that throws", []() -> bool { throw std::runtime_error("engine gone"); },
         "[-] Şehir dönüşü tedariki tamamlayamadı: HP İksiri 50 ≤ 60; bot şehirde durduruldu.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TownTripTable t;
        t.SetUp();
        // Starts as the opposite of what the row expects, so the trip has to write the flag in
        // both directions and cannot pass by leaving it as it was.
        t.h.ws->_town_trip_short_at_area = !c.short_at_area;  // left from an earlier trip
        t.h.ws->_town_trip_handover =
            TownTripHandover{[] { return TownShortfall{u("hp"), u("HP İksiri"), u("50"), u("60")}; }, nullptr, c.at_area};
        // The spot is 40 m away, yet there is no arrival in any row: the stop comes before the
        // walk back, also where the character is said to be at the training area.
        t.run(TownTrip::cfg("{}"), true, std::make_pair(kSpawnX + 40.0, kSpawnZ));
        EXPECT_TRUE(t.logged(u(c.stop_line)));
        // The start of the line is common to both wordings, so this also rules out that a row
        // writes the two of them.
        EXPECT_EQ(t.logged_starting(u("[-] Şehir")), 1);
        EXPECT_EQ(t.h.ws->_town_trip_short, std::optional<QString>(u("HP İksiri 50 ≤ 60")));
        EXPECT_EQ(t.h.ws->_town_trip_short_at_area, c.short_at_area);
        EXPECT_EQ(t.arrivals, 0);
        t.TearDown();
    }
}

// Being dead ends the trip at its next look at the vitals, and who started it decides what
// follows: with a record handed over the resume function is called exactly once and the line says
// that the engine takes over, without one the trip just stops. In both cases no arrival is
// reported.
TEST(TownTripHandOver, ADeadCharacterEndsTheTripWithOneLineAndTheEngineTakesOverWhenItHandedOver) {
    for (const bool handed_over : {true, false}) {
        SCOPED_TRACE(handed_over ? "handed over by the engine" : "started by hand");
        TownTripTable t;
        t.SetUp();
        int resumes = 0;
        if (handed_over) t.h.ws->_town_trip_handover = TownTripHandover{nullptr, [&] { ++resumes; }};
        // Vitals are made known and full before the start, so that the 0 set during the walk reads
        // as a death on the way and not as a value not yet received.
        t.h.ws->stats.vitals_known = true;
        t.h.ws->stats.max_hp = 1000;
        t.h.ws->stats.current_hp = 1000;
        // Killed on the walk back, some cycles in.
        int cycles = 0;
        std::size_t frames_at_death = 0;
        t.on_each_pause = [&] {
            // Cycles are counted only once the walk back has been announced, because `&&` skips
            // the increment until then. The comparison with 4 makes the death happen at one pause
            // only.
            if (t.logged_starting(u("[🏰 Şehir Döngüsü] Kasma alanına geri dönülüyor")) == 1 && ++cycles == 4) {
                t.h.ws->stats.current_hp = 0;
                frames_at_death = t.frames.size();
            }
        };
        // 300 m at 7.5 m/s takes 40 s, so the character is surely still walking at the fourth
        // pause. `start` is used with the wait in the test itself, so a trip that does not end
        // leaves the test at once.
        t.start(TownTrip::cfg(kFull), false, std::make_pair(kSpawnX + 300.0, kSpawnZ));  // every cycle clicks
        ASSERT_TRUE(t.h.tasks_done(60000));
        ASSERT_GT(frames_at_death, 0u);
        EXPECT_EQ(t.logged_starting(u("[💀 Şehir Döngüsü]")), 1);
        EXPECT_TRUE(t.logged(handed_over ? u("[💀 Şehir Döngüsü] Karakter öldü — şehir döngüsü bitti, bot motoru devralıyor.")
                                         : u("[💀 Şehir Döngüsü] Karakter öldü — şehir döngüsü durduruldu.")));
        EXPECT_EQ(resumes, handed_over ? 1 : 0);
        EXPECT_EQ(t.statuses.back(), u("⏹️ Durduruldu"));
        EXPECT_EQ(t.arrivals, 0);
        EXPECT_FALSE(t.h.ws->_town_loop_running);
        EXPECT_EQ(t.logged_starting(u("[🧭 Takılma Kurtarma]")), 0);
        // Equal counts rule out any later frame, even a move.stop from the clean-up.
        EXPECT_EQ(t.frames.size(), frames_at_death);  // nothing sent for the dead character
        t.TearDown();
    }
}

}  // namespace
}  // namespace orvex
