// Character portraits of GameDataManager.
#include <QString>

#include "core/assets/asset_pack.h"
#include "core/game_data/data_text.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;
using gamedata::contains;
using gamedata::to_lower;
using gamedata::trim;

namespace {

// Both flags start false, so a query that says nothing about race or gender ends at the Chinese
// man defaults of the two getters below.
struct PortraitTraits {
    std::string style;
    bool european = false;
    bool female = false;
};

// Race and gender each fall back to the style when their own field is empty, so a style such as
// "europe_girl" alone sets both flags. The words are matched as substrings of the lower-cased
// text.
PortraitTraits traits_of(const PortraitQuery& q) {
    PortraitTraits t;
    t.style = to_lower(trim(q.style));
    const std::string race = q.race.empty() ? t.style : to_lower(q.race);
    const std::string gender = q.gender.empty() ? t.style : to_lower(q.gender);
    t.european = contains(race, "eu") || contains(race, "europe");
    for (std::string_view w : {"kadın", "kadin", "woman", "female", "_f", "girl"})
        if (contains(gender, w)) t.female = true;
    return t;
}

// A preset member that counts only when non-empty, as text.
std::string present(const bj::object* preset, std::string_view key) {
    // A null preset gives an empty text, so the result of lookup() can be passed straight in and
    // callers need to test just for empty.
    if (!preset) return {};
    const bj::value* v = preset->if_contains(key);
    return json::truthy(v) ? json::text_of(v) : std::string();
}

// Works for maps whose values are object pointers. The pointer is borrowed from the map, and an
// unknown key gives null.
template <class Map, class K>
const bj::object* lookup(const Map& m, const K& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : it->second;
}

// The preset recorded for a reference object id (a number or a text holding
// one); nothing for zero or a value that does not convert.
const bj::object* preset_by_ref(const GameDataManager& gd, const bj::value& ref) {
    if (json::is_empty(&ref)) return nullptr;
    auto n = json::try_int(&ref);
    if (!n || *n == 0) return nullptr;
    return lookup(gd.char_preset_by_ref, *n);
}

}  // namespace

// Sources are tried from the most to the least specific: the style, the preset of the reference
// object, then a default by race and gender. With no style and no usable reference, race "EU" and
// gender "female" give "char_eu_woman9".
std::string GameDataManager::get_char_portrait_icon(const PortraitQuery& q) const {
    const PortraitTraits t = traits_of(q);
    if (!t.style.empty()) {
        // Such a style is already an icon name and is returned in lower case without a lookup.
        if (t.style.starts_with("char_")) return t.style;
        if (auto icon = present(lookup(char_preset_by_key, t.style), "icon"); !icon.empty()) return icon;
        if (auto it = char_portraits.find(t.style); it != char_portraits.end()) return it->second;
    }
    if (auto icon = present(preset_by_ref(*this, q.ref_obj_id), "icon"); !icon.empty()) return icon;
    if (t.european) return t.female ? "char_eu_woman9" : "char_eu_man6";
    return t.female ? "char_ch_woman1" : "char_ch_man1";
}

// Resolves the picture's file name without its extension. The style is tried as preset key, as
// preset icon and as a file name; then come the reference object, the query's own icon and the
// default.
std::string GameDataManager::get_char_portrait_key(const PortraitQuery& q) const {
    const PortraitTraits t = traits_of(q);
    if (!t.style.empty()) {
        if (auto k = present(lookup(char_preset_by_key, t.style), "key"); !k.empty()) return to_lower(k);
        if (auto k = present(lookup(char_preset_by_icon, t.style), "key"); !k.empty()) return to_lower(k);
        // The style comes from the server: only a plain key may become part
        // of a path.
        if (gamedata::is_safe_asset_key(t.style) &&
            source().exists(to_qstring(std::string(PORTRAITS_REL) + "/" + t.style + ".png")))
            return t.style;
    }
    if (auto k = present(preset_by_ref(*this, q.ref_obj_id), "key"); !k.empty()) return to_lower(k);
    const std::string icon = to_lower(trim(q.portrait_icon));
    if (!icon.empty()) {
        const bj::object* p = lookup(char_preset_by_icon, icon);
        // An icon unknown to the icon table, or recorded with an empty preset, is tried once more
        // as a preset key.
        if (!p || p->empty()) p = lookup(char_preset_by_key, icon);
        if (auto k = present(p, "key"); !k.empty()) return to_lower(k);
    }
    if (t.european) return t.female ? "europewoman_adventurer" : "europeman_knight";
    return t.female ? "chinawoman_adventurer" : "chinaman_adventurer";
}

QPixmap GameDataManager::get_char_portrait_pixmap(const PortraitQuery& q, int size) const {
    const std::string key = get_char_portrait_key(q);
    // Keys taken from presets have not passed this check in get_char_portrait_key, so it is
    // repeated here before the key becomes part of a path.
    if (!gamedata::is_safe_asset_key(key)) return {};
    // The size is part of the cache key, so one portrait is kept separately per size, as in
    // "chinaman_adventurer_64".
    std::string cache_key = key + "_" + std::to_string(size);
    if (const QPixmap* hit = _portrait_pixmap_cache.find(cache_key)) return *hit;
    const QPixmap pm = source().load_pixmap(to_qstring(std::string(PORTRAITS_REL) + "/" + key + ".png"));
    // A failed load is not cached, so a later call tries the file again.
    if (pm.isNull()) return {};
    // The size is a bounding box: a 100x200 picture asked for at 50 becomes 25x50.
    QPixmap scaled = pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    _portrait_pixmap_cache.insert(std::move(cache_key), scaled);
    return scaled;
}

}  // namespace orvex
