// libFuzzer entry: the bytes of a JSON value read as the client's live
// inventory (the server's "equip" and "bag" records in any shape) and as
// the inventory page's records ("page": {"equip": {...}, "bag": {...}}),
// gathered into worn and bagged gear for both races, and each record read
// on its own. A broken rule of the result is a finding like a crash.

#include <QStringList>
#include <map>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/json/json_read.h"
#include "ui/tabs/skills/gear_detection.h"

namespace {

namespace bj = boost::json;
using orvex::skills::GearEntry;

// A few definitions the dictionary's ids meet; everything else has none.
const orvex::skills::GearData& data() {
    static const orvex::skills::GearData d = [] {
        orvex::skills::GearData g;
        g.item = [](std::string_view id) -> std::optional<bj::object> {
            if (id == "sw") return bj::object{{"type", "weapon"}, {"weaponType", "sword"}, {"seal", "gold"}};
            if (id == "sh") return bj::object{{"type", "shield"}, {"degree", 3}};
            if (id == "ws") return bj::object{{"type", "weapon"}, {"slot", "shield"}, {"race", "european"}};
            if (id == "ar") return bj::object{{"type", "armor"}, {"weaponType", "bow"}};
            if (id == "dg") return bj::object{{"type", "weapon"}, {"degree", "x"}, {"race", bj::array{1}}};
            return std::nullopt;
        };
        g.display_name = [](std::string_view id) {
            return id == "sw" ? QStringLiteral("Sosun <b>Sword</b>") : QString::fromUtf8(id.data(), qsizetype(id.size()));
        };
        return g;
    }();
    return d;
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken rule: %s\n", what);
    std::abort();
}

void check_entry(const GearEntry& g, const QString& source) {
    static const QStringList one_handed{"sword", "blade", "eu_sword", "eu_staff", "eu_darkstaff"};
    check(!g.item_id.isEmpty() && g.item_id == g.item_id.trimmed(), "item id empty or untrimmed");
    check(!g.w_type.isEmpty() && g.code == g.w_type, "weapon type empty or code differs");
    check(g.is_one_handed == one_handed.contains(g.w_type), "one-handedness");
    check(g.source == source, "source");
    // The labels as the Turkish texts render them (the name is a plain part).
    const QString full = g.full_label.turkish();
    const QString brief = g.short_label.turkish();
    check(full.startsWith(g.name) && brief.startsWith(g.name), "labels start with the name");
    check(brief.endsWith(u']') && full.endsWith(u']'), "labels end with the place");
    if (source == QLatin1String("bag")) {
        check(g.slot >= 0, "bag position below 0");
        check(brief.endsWith(QStringLiteral("Çanta #%1]").arg(qint64(g.slot) + 1)), "bag place text");
    }
}

void check_gathering(const std::pair<std::vector<GearEntry>, std::vector<GearEntry>>& got) {
    for (std::size_t i = 0; i < got.first.size(); ++i) {
        check_entry(got.first[i], QStringLiteral("equip"));
        if (i) check(got.first[i - 1].slot < got.first[i].slot, "worn gear not by ascending slot");
    }
    for (std::size_t i = 0; i < got.second.size(); ++i) {
        check_entry(got.second[i], QStringLiteral("bag"));
        if (i) check(got.second[i - 1].slot < got.second[i].slot, "bagged gear not by ascending position");
    }
}

// The inventory page's records of the input: digit keys only, as the page
// keeps them.
orvex::ItemRecordMap page_records(const bj::value* v) {
    orvex::ItemRecordMap out;
    if (const bj::object* o = orvex::json::as_object(v))
        for (const auto& kv : *o)
            if (const bj::object* rec = kv.value().if_object()) {
                bool ok = false;
                const qint64 k = QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size())).toLongLong(&ok);
                if (ok && k >= 0 && k <= 0x7fffffff) out.emplace(int(k), *rec);
            }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    [[maybe_unused]] static volatile std::size_t keep;
    const std::optional<bj::value> v =
        orvex::json::try_parse(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (!v) return 0;
    std::size_t n = 0;
    for (const char* race : {"Chinese", "European"}) {
        const QString r = QString::fromLatin1(race);
        // The value as one record, worn and bagged.
        if (auto g = orvex::skills::parse_gear_item_entry(*v, QStringLiteral("equip"), 6, r, data())) {
            check_entry(*g, QStringLiteral("equip"));
            ++n;
        }
        if (auto g = orvex::skills::parse_gear_item_entry(*v, QStringLiteral("bag"), 0, r, data())) {
            check_entry(*g, QStringLiteral("bag"));
            ++n;
        }
        const bj::object* inv = v->if_object();
        if (!inv) continue;
        orvex::skills::PageGear page;
        orvex::ItemRecordMap page_equip, page_bag;
        if (const bj::object* p = orvex::json::as_object(orvex::json::get(*inv, "page"))) {
            page_equip = page_records(orvex::json::get(*p, "equip"));
            page_bag = page_records(orvex::json::get(*p, "bag"));
            page = {&page_equip, &page_bag};
        }
        const auto got = orvex::skills::detect_gear(page, inv, r, data());
        check_gathering(got);
        n += got.first.size() + got.second.size();
    }
    keep = n;
    return 0;
}
