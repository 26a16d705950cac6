/*
 * Turns a parsed map document into three flat lists of pins and labels, and answers icon requests
 * from pixmaps held by file name. load_map_metadata reads the JSON from the asset store and hands
 * it to flatten_map_metadata, which walks npcs, then towns, then labels through the small typed
 * readers. Failures go two ways: NotFinite drops a single entry and raises a count, while a
 * standard exception ends the walk and leaves its text in the result. The icon table stands apart
 * and must be filled by load or insert before get can find anything.
 */
#include "ui/map/map_metadata.h"

#include <boost/json.hpp>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/assets/asset_pack.h"
#include "core/text.h"

namespace orvex {

namespace json = boost::json;

namespace {

// An entry whose coordinates are not finite: left out and counted.
struct NotFinite {};

// from_chars skips no leading blanks and the callers require it to reach the end, so the text is
// trimmed first, into an owned copy.
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// A JSON number, a text holding one (finite: "nan" and "inf" hold none),
// or a truth value as 1 / 0.
double read_number(const json::value& v, const char* key) {
    switch (v.kind()) {
    case json::kind::int64: return double(v.get_int64());
    case json::kind::uint64: return double(v.get_uint64());
    case json::kind::double_: {
        const double d = v.get_double();
        // NotFinite does not derive from std::exception, so the outer handler in
        // flatten_map_metadata would not catch it; it has to be caught around each entry.
        if (!std::isfinite(d)) throw NotFinite{};
        return d;
    }
    case json::kind::bool_: return v.get_bool() ? 1.0 : 0.0;
    case json::kind::string: {
        const std::string s = trimmed(std::string_view(v.get_string()));
        double d = 0.0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
        // The end must be reached, so " 12.5 " gives 12.5 but "12abc" fails. Text such as "nan"
        // ends in the runtime_error below, which stops the whole walk instead of skipping one
        // entry.
        if (!s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(d)) return d;
        break;
    }
    default: break;
    }
    throw std::runtime_error(std::string("'") + key + "' sayı değil: " + json::serialize(v));
}

// A whole number: an integer, a fraction cut toward zero, a text holding
// an integer, or a truth value.
int read_int(const json::value& v, const char* key) {
    switch (v.kind()) {
    // Limited before narrowing: 3000000000 becomes 2147483647 instead of wrapping.
    case json::kind::int64: return int(std::clamp<std::int64_t>(v.get_int64(), INT32_MIN, INT32_MAX));
    case json::kind::uint64: return int(std::min<std::uint64_t>(v.get_uint64(), INT32_MAX));
    case json::kind::double_: {
        const double d = v.get_double();
        // Limited while still a double, because converting an out-of-range double to int is
        // undefined; -2.7 gives -2. A value that is not finite falls through to the error, not to
        // NotFinite.
        if (std::isfinite(d)) return int(std::clamp(std::trunc(d), double(INT32_MIN), double(INT32_MAX)));
        break;
    }
    case json::kind::bool_: return v.get_bool() ? 1 : 0;
    case json::kind::string: {
        const std::string s = trimmed(std::string_view(v.get_string()));
        int n = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
        // Stricter than the number cases: "2.5" stops at the point and "3000000000" is out of
        // range, so both are errors as text.
        if (!s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size()) return n;
        break;
    }
    default: break;
    }
    throw std::runtime_error(std::string("'") + key + "' tam sayı değil: " + json::serialize(v));
}

// A JSON string as it is; any other value in its text form.
QString read_text(const json::value& v) {
    // Serializing a string would add quotes and escapes, so its UTF-8 bytes are taken directly.
    if (v.is_string()) return QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size()));
    return QString::fromStdString(json::serialize(v));
}

const json::object& as_object(const json::value& v, const char* what) {
    if (!v.is_object()) throw std::runtime_error(std::string(what) + " nesne değil");
    return v.get_object();
}

const json::array& as_array(const json::value& v, const char* what) {
    if (!v.is_array()) throw std::runtime_error(std::string(what) + " liste değil");
    return v.get_array();
}

// Only an absent key takes the fallback; a key holding null reaches read_number and throws.
double number_or(const json::object& o, const char* key, double fallback) {
    const json::value* v = o.if_contains(key);
    return v ? read_number(*v, key) : fallback;
}

QString text_or(const json::object& o, const char* key, const QString& fallback) {
    const json::value* v = o.if_contains(key);
    return v ? read_text(*v) : fallback;
}

}  // namespace

bool town_label_is_gate(const QString& name) {
    return name.contains(u"Gate") || name.contains(u"Door") || name.contains(u"->") || name.contains(u"<-");
}

bool town_label_is_shop(const QString& name) {
    for (const char16_t* w : {u"Blacksmith", u"Storage", u"Drug", u"Protector", u"Grocery", u"Specialty", u"Stable"})
        if (name.contains(QStringView(w))) return true;
    return false;
}

MetadataLoad flatten_map_metadata(const std::optional<boost::json::value>& doc) {
    MetadataLoad out;
    if (!doc || !doc->is_object()) return out;
    const json::object& root = doc->get_object();
    try {
        // Each list is built in a local and moved into the result once its section is complete, so
        // an error midway leaves that list empty instead of half filled.
        std::vector<NpcPin> npcs;
        if (const json::value* v = root.if_contains("npcs")) {
            for (const auto& town : as_object(*v, "npcs")) {
                for (const json::value& e : as_array(town.value(), "npcs listesi")) {
                    const json::object& o = as_object(e, "NPC");
                    try {
                        // The record is complete before push_back runs, so a throw adds nothing. A
                        // missing coordinate reads as 0.0.
                        npcs.push_back({number_or(o, "x", 0.0), number_or(o, "z", 0.0), text_or(o, "icon", {}),
                                        text_or(o, "name", QStringLiteral("NPC"))});
                    } catch (const NotFinite&) {
                        ++out.skipped_nonfinite;
                    }
                }
            }
        }
        out.data.npcs = std::move(npcs);

        std::vector<TownLabel> towns;
        if (const json::value* v = root.if_contains("towns")) {
            for (const auto& town : as_object(*v, "towns")) {
                const json::object& t = as_object(town.value(), "kasaba");
                const json::value* labels = t.if_contains("labels");
                if (!labels) continue;
                for (const json::value& e : as_array(*labels, "kasaba labels")) {
                    const json::object& o = as_object(e, "kasaba etiketi");
                    try {
                        const QString name = text_or(o, "name", {});
                        towns.push_back({number_or(o, "x", 0.0), number_or(o, "z", 0.0), name,
                                         town_label_is_gate(name), town_label_is_shop(name)});
                    } catch (const NotFinite&) {
                        ++out.skipped_nonfinite;
                    }
                }
            }
        }
        out.data.town_labels = std::move(towns);

        std::vector<WorldLabel> world;
        if (const json::value* v = root.if_contains("labels")) {
            for (const json::value& e : as_array(*v, "labels")) {
                const json::object& o = as_object(e, "dünya etiketi");
                try {
                    const json::value* tier = o.if_contains("tier");
                    // A missing tier means 2, which is also the default of WorldLabel.
                    world.push_back({number_or(o, "x", 0.0), number_or(o, "z", 0.0), text_or(o, "name", {}),
                                     tier ? read_int(*tier, "tier") : 2});
                } catch (const NotFinite&) {
                    ++out.skipped_nonfinite;
                }
            }
        }
        out.data.world_labels = std::move(world);
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

MetadataLoad load_map_metadata(const QString& rel_path) {
    MetadataLoad out;
    try {
        // If reading throws, `out` keeps its empty lists and only the error is set; errors inside
        // the walk are already caught there.
        out = flatten_map_metadata(ASSETS().read_json(rel_path));
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
    }
    if (!out.error.isEmpty())
        text::print_line("[HARİTA] orig_map.json yükleme hatası: ", text::plain_line(out.error).toStdString());
    if (out.skipped_nonfinite > 0)
        text::print_line("[HARİTA] orig_map.json: sonlu olmayan koordinatlı kayıtlar atlandı: ",
                         std::to_string(out.skipped_nonfinite));
    return out;
}

void MapIconTable::load(const QString& rel_dir) {
    // Adds to what is held: a name already in the table gets the new pixmap.
    for (const QString& name : ASSETS().list_dir(rel_dir)) {
        try {
            QPixmap pix = ASSETS().load_pixmap(rel_dir + u'/' + name);
            if (!pix.isNull()) icons_.insert(name, pix);
        } catch (...) {
            // A damaged entry is left out like an undecodable one.
        }
    }
}

std::optional<QPixmap> MapIconTable::get(const QString& res_path) const {
    if (res_path.isEmpty()) return std::nullopt;
    // lastIndexOf gives -1 for an absent separator, so the maximum picks the later one:
    // "a/b\c.png" gives 3 and the base "c.png".
    const qsizetype cut = std::max(res_path.lastIndexOf(u'/'), res_path.lastIndexOf(u'\\'));
    const QString base = cut < 0 ? res_path : res_path.mid(cut + 1);
    auto it = icons_.constFind(base);
    if (it == icons_.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace orvex
