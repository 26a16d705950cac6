/*
 * Turns the stored protection record into the typed fields of `ProtectionSettings`. One table,
 * `ROWS`, ties each JSON key to a field, a kind of value and a default; `apply` walks it, converts
 * each value with the reader for its kind and builds the result in a copy that replaces the target
 * at the end. `keys` walks the same table to list the keys that are read, so a new setting needs
 * just its row there. A key that is present but unreadable takes its default and is reported
 * through `warn`.
 */
#include "core/settings/protection_transfer.h"
#include "core/settings/section_page.h"

#include <cmath>
#include <limits>
#include <variant>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/world/qjson.h"

namespace orvex::settings {

namespace bj = boost::json;

// Null, arrays and objects give nothing, which the callers treat as unreadable. Switches do pass
// here, unlike in `to_real`.
std::optional<std::int64_t> to_whole(const bj::value& v) {
    switch (v.kind()) {
    case bj::kind::bool_:
    case bj::kind::int64:
    case bj::kind::uint64:
    case bj::kind::double_:
    case bj::kind::string: return json::try_int(&v);  // texts: an integer, blanks allowed
    default: return std::nullopt;
    }
}

std::optional<double> to_real(const bj::value& v) {
    // Refused before `try_float` is asked, so a stored `true` cannot become a number of seconds;
    // the row's default is used instead.
    if (v.is_bool() || v.is_null()) return std::nullopt;
    return json::try_float(&v);  // finite only; texts read with a decimal point
}

std::optional<QString> to_text(const bj::value& v) { return text_form(v); }

// Anything but an array is unreadable as a whole. Inside an array no element is dropped: one
// without a text form, such as a nested object, is kept as its compact JSON, so three elements
// always give three texts.
std::optional<QStringList> to_text_list(const bj::value& v) {
    const bj::array* a = v.if_array();
    if (!a) return std::nullopt;
    QStringList out;
    out.reserve(qsizetype(a->size()));
    for (const bj::value& e : *a)
        out << to_text(e).value_or(QString::fromStdString(json::dump_compact_utf8(e)));
    return out;
}

namespace {

using PS = ProtectionSettings;

// `field` is a pointer to member, so one loop can write to any switch of the settings. `dflt`
// serves both a missing key and an unreadable value.
struct TruthRow {
    bool PS::*field;
    bool dflt;
};
struct WholeRow {
    int PS::*field;
    int dflt;
};
struct RealRow {
    double PS::*field;
    double dflt;
};
struct TextRow {
    QString PS::*field;
    const char* dflt;
};
// Has no default of its own: a missing or unreadable list becomes an empty one.
struct ListRow {
    QStringList PS::*field;
};
struct BuyRow {};  // the thirty keys of the supply plan
// A switch that falls back to another key of the record, then to `dflt`.
struct FallbackTruthRow {
    bool PS::*field;
    // Looked up only when the row's own key is absent from the record.
    std::string_view fallback_key;
    bool dflt;
};
// Fields the record never sets: the berserk and devil rules belong to the
// skills tab, so a kept unknown key of that name cannot switch them on.
struct FixedRow {};

// The alternative held in `kind` selects the conversion in `apply`. A new alternative needs its
// own branch there, ahead of the last one, which takes whatever is left as the supply plan.
struct Row {
    std::string_view key;
    std::variant<TruthRow, WholeRow, RealRow, TextRow, ListRow, BuyRow, FallbackTruthRow, FixedRow> kind;
};

// Writing order: the order of the tab's record.
const Row ROWS[] = {
    {"hp_enabled", TruthRow{&PS::hp_pot_enabled, true}},
    {"hp_threshold", WholeRow{&PS::hp_pot_threshold, 50}},
    {"hp_slot", WholeRow{&PS::hp_pot_slot, -1}},
    {"hp_grain_enabled", TruthRow{&PS::hp_grain_enabled, false}},
    {"hp_grain_threshold", WholeRow{&PS::hp_grain_threshold, 50}},
    {"mp_enabled", TruthRow{&PS::mp_pot_enabled, true}},
    {"mp_threshold", WholeRow{&PS::mp_pot_threshold, 30}},
    {"mp_slot", WholeRow{&PS::mp_pot_slot, -1}},
    {"mp_grain_enabled", TruthRow{&PS::mp_grain_enabled, false}},
    {"mp_grain_threshold", WholeRow{&PS::mp_grain_threshold, 30}},
    {"vigor_enabled", TruthRow{&PS::vigor_pot_enabled, false}},
    {"vigor_threshold", WholeRow{&PS::vigor_pot_threshold, 60}},
    {"vigor_slot", WholeRow{&PS::vigor_pot_slot, -1}},
    {"vigor_mp_enabled", TruthRow{&PS::vigor_mp_enabled, false}},
    {"vigor_mp_threshold", WholeRow{&PS::vigor_mp_threshold, 50}},
    {"vigor_grain_enabled", TruthRow{&PS::vigor_grain_enabled, false}},
    {"vigor_grain_threshold", WholeRow{&PS::vigor_grain_threshold, 40}},
    {"pill_enabled", TruthRow{&PS::cure_pill_enabled, true}},
    {"purif_pill_enabled", TruthRow{&PS::purif_pill_enabled, true}},
    {"pot_cd", RealRow{&PS::pot_cooldown, 1.0}},
    {"pet_hp_enabled", TruthRow{&PS::gpet_hp_enabled, true}},
    {"pet_hp_threshold", WholeRow{&PS::gpet_hp_threshold, 70}},
    {"pet_cure_enabled", TruthRow{&PS::gpet_cure_enabled, true}},
    {"pet_cure_mode", TextRow{&PS::gpet_cure_mode, "auto"}},
    {"pet_hgp_enabled", TruthRow{&PS::gpet_hgp_enabled, true}},
    {"pet_hgp_threshold", WholeRow{&PS::gpet_hgp_threshold, 50}},
    {"buy_", BuyRow{}},
    {"auto_zerk", FixedRow{}},
    {"speed_scroll", TruthRow{&PS::speed_scroll_enabled, false}},
    {"auto_scrolls", ListRow{&PS::auto_scroll_ids}},
    {"ret_death", TruthRow{&PS::return_on_death, true}},
    {"accept_revive", TruthRow{&PS::auto_accept_revive, true}},
    {"revive_return_spot", TruthRow{&PS::revive_return_spot, true}},
    {"revive_use_scroll", TruthRow{&PS::revive_use_scroll, false}},
    {"revive_limit_scroll", TruthRow{&PS::revive_limit_scroll, false}},
    {"revive_scroll_limit", WholeRow{&PS::revive_scroll_limit, 1}},
    {"revive_wait", TruthRow{&PS::revive_wait_enabled, true}},
    {"revive_wait_sec", WholeRow{&PS::revive_wait_sec, 60}},
    {"ret_pot", TruthRow{&PS::return_on_no_pot, true}},
    {"ret_hp_pot", FallbackTruthRow{&PS::return_on_hp_pot, "ret_pot", true}},
    {"ret_hp_pot_min", WholeRow{&PS::return_hp_pot_min, 10}},
    {"ret_mp_pot", FallbackTruthRow{&PS::return_on_mp_pot, "ret_pot", true}},
    {"ret_mp_pot_min", WholeRow{&PS::return_mp_pot_min, 10}},
    {"ret_pill", TruthRow{&PS::return_on_pill, false}},
    {"ret_pill_min", WholeRow{&PS::return_pill_min, 5}},
    {"ret_bag", TruthRow{&PS::return_on_bag_full, true}},
    {"ret_bag_free", WholeRow{&PS::return_bag_free_min, 2}},
    {"ret_dur", TruthRow{&PS::return_on_durability, false}},
    {"ret_dur_pct", WholeRow{&PS::return_durability_pct, 0}},
    {"ret_arrow", TruthRow{&PS::return_on_no_arrow, false}},
    {"ret_arrow_min", WholeRow{&PS::return_arrow_min, 50}},
    {"ret_pet_pot", TruthRow{&PS::return_on_pet_pot, false}},
    {"ret_method", TextRow{&PS::return_method, "auto"}},
    {"auto_town_loop", TruthRow{&PS::auto_town_loop_enabled, true}},
    {"auto_repair", TruthRow{&PS::auto_repair_in_town, false}},
};

// Narrows with a range check. 3000000000 fits 64 bits but lies above the `int` maximum of
// 2147483647, so it gives nothing and the row falls back to its default with a warning instead of
// wrapping to a negative threshold.
std::optional<int> whole_int(const bj::value& v) {
    auto w = to_whole(v);
    if (!w || *w < std::numeric_limits<int>::min() || *w > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*w);
}

}  // namespace

QStringList ProtectionTransfer::keys() {
    QStringList out;
    for (const Row& r : ROWS) {
        if (std::holds_alternative<BuyRow>(r.kind)) {
            // The row's key "buy_" is only a marker and is not listed itself: each entry of the
            // table gives three keys, "buy_<key>_enabled", "buy_<key>_item" and "buy_<key>_qty".
            // They must be spelled as in `apply`, which builds the same names by hand.
            for (const auto& s : VavUvoWsClient::TOWN_BUY_NPC_ROLE)
                for (const char* part : {"_enabled", "_item", "_qty"})
                    out << QStringLiteral("buy_%1%2").arg(to_qstring(s.key),
                                                          QString::fromLatin1(part));
        } else if (!std::holds_alternative<FixedRow>(r.kind)) {
            // Fixed rows are left out, since `apply` never reads their key from the record.
            out << to_qstring(r.key);
        }
    }
    return out;
}

void ProtectionTransfer::warn(std::string_view key) {
    const QString k = to_qstring(key);
    if (once_.first(k) && log_)
        log_(SourceText(QStringLiteral("[!] Koruma ayarı okunamadı, varsayılan kullanılıyor: {1}"), {plain(k)}));
}

// A key missing from `cfg` puts its field back to the default; it does not keep the value `target`
// had. Only fields that no row names carry over from `target`.
void ProtectionTransfer::apply(const bj::object& cfg, ProtectionSettings& target) {
    // Everything is converted into a copy first; the fields are then
    // replaced in one assignment.
    ProtectionSettings staged = target;
    // A missing key gives the default silently, an unreadable one gives it with a warning. The
    // cast to the default's type makes all the returns agree, so the type passed as `dflt` decides
    // what the caller gets.
    const auto convert = [&](std::string_view key, auto&& conv, auto dflt) {
        auto it = cfg.find(key);
        if (it == cfg.end()) return dflt;
        if (auto v = conv(it->value())) return decltype(dflt)(*v);
        warn(key);
        return dflt;
    };
    for (const Row& r : ROWS) {
        std::visit(
            [&](const auto& row) {
                using T = std::decay_t<decltype(row)>;
                if constexpr (std::is_same_v<T, TruthRow>) {
                    staged.*row.field = convert(r.key, stored_switch, row.dflt);
                } else if constexpr (std::is_same_v<T, WholeRow>) {
                    staged.*row.field = convert(r.key, whole_int, row.dflt);
                } else if constexpr (std::is_same_v<T, RealRow>) {
                    staged.*row.field = convert(r.key, to_real, row.dflt);
                } else if constexpr (std::is_same_v<T, TextRow>) {
                    staged.*row.field = convert(r.key, to_text, QString::fromUtf8(row.dflt));
                } else if constexpr (std::is_same_v<T, ListRow>) {
                    staged.*row.field = convert(r.key, to_text_list, QStringList());
                } else if constexpr (std::is_same_v<T, FallbackTruthRow>) {
                    // With {"ret_pot": false} and no "ret_hp_pot", the field becomes false through
                    // the fallback key. A "ret_hp_pot" that is present but unreadable takes the
                    // default, true, and "ret_pot" is not asked.
                    staged.*row.field = cfg.contains(r.key) ? convert(r.key, stored_switch, row.dflt)
                                                            : convert(row.fallback_key, stored_switch, row.dflt);
                } else if constexpr (std::is_same_v<T, FixedRow>) {
                    // Written on each apply, so values that `target` held before are cleared too.
                    staged.auto_zerk_enabled = false;
                    staged.zerk_rule = 0;
                    staged.auto_devil_enabled = false;
                } else {
                    // A new record every time: a running supply trip keeps
                    // the one it was started with.
                    bj::object plan;
                    for (const auto& s : VavUvoWsClient::TOWN_BUY_NPC_ROLE) {
                        const std::string base = "buy_" + std::string(s.key);
                        const bool enabled = convert(base + "_enabled", stored_switch, false);
                        const QString item = convert(base + "_item", to_text,
                                                     to_qstring(s.default_item));
                        const int qty = convert(base + "_qty", whole_int, s.default_target);
                        // The plan's readers find the three values by position: switch, item,
                        // quantity. An entry with none of its keys in the record is still written,
                        // as false with the table's default item and target.
                        plan[s.key] = bj::array{enabled, to_json_string(item), qty};
                    }
                    staged.auto_buy_cfg = std::move(plan);
                }
            },
            r.kind);
    }
    // A throw anywhere above leaves `target` untouched, so it never holds a mix of old and new
    // settings.
    target = staged;
}

// When the registry throws, has no record to give, or gives one that is not an object, `target`
// keeps its current values; the defaults come in only through `apply`. The case of no record is
// the one that passes without a warning.
void ProtectionTransfer::apply_from(const SettingsRegistry& registry, ProtectionSettings& target) {
    std::optional<bj::value> cfg;
    try {
        cfg = registry.get("protection");
    } catch (...) {
        warn("protection");
        return;
    }
    if (!cfg) return;
    if (const bj::object* o = cfg->if_object())
        apply(*o, target);
    else
        warn("protection");
}

}  // namespace orvex::settings
