// The bag walk and the mount scroll search built on it.

#include "core/client/inventory_state.h"

#include <limits>

#include "core/client/item_definitions.h"
#include "core/client/item_identity.h"
#include "core/client/item_records.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

std::vector<std::pair<int, const bj::object*>> InventoryState::_iter_bag_items() const {
    return items::slot_records(json::get(inventory, "bag"));
}

// ---- Mount and transport scrolls --------------------------------------------------------

const std::array<std::string_view, 11> InventoryState::MOUNT_SCROLL_KEYWORDS = {
    "camel", "horse", "elephant", "ox", "bull", "behemoth", "transport", "trade_pet", "mount", "cos_t_", "cos_c_"};

namespace {

// Whether `word` stands in `text` with no letter right before or after it:
// "camel01", "mount_horse" and "Horse Summon" hold theirs, "box", "amount"
// and "bullet" do not.
bool has_word(const QString& text, QLatin1String word) {
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !text[at - 1].isLetter()) && (end >= text.size() || !text[end].isLetter())) return true;
    }
    return false;
}

// A keyword matches an id or a name. The id prefixes (those with "_") are
// plain fragments; the animal and mount words must be whole words.
bool names_mount(const QString& id, const QString& name) {
    for (std::string_view k : InventoryState::MOUNT_SCROLL_KEYWORDS) {
        const QLatin1String kw(k.data(), qsizetype(k.size()));
        if (k.find('_') != std::string_view::npos) {
            if (id.contains(kw) || name.contains(kw)) return true;
        } else if (has_word(id, kw) || has_word(name, kw)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<int> InventoryState::find_mount_scroll_slot(const QString& preferred) const {
    const QString wanted = preferred.toLower();
    std::optional<int> fallback;
    for (const auto& [slot, rec] : _iter_bag_items()) {
        const QString raw = items::item_id(*rec);
        const QString id = raw.toLower();
        const bj::value* name_v = json::get(*rec, "name");
        const QString name = json::truthy(name_v) ? qtext_of(name_v).toLower() : QString();
        if (id.isEmpty() && name.isEmpty()) continue;
        QString type;
        if (!raw.isEmpty()) {
            const QByteArray key = raw.toUtf8();
            if (const auto def = lookup_item_definition(std::string_view(key.constData(), std::size_t(key.size()))))
                type = qtext_of(json::get(*def, "type")).toLower();
        }
        if (type != QLatin1String("mount") && !names_mount(id, name)) continue;
        if (!wanted.isEmpty() && (id.contains(wanted) || name.contains(wanted))) return slot;
        if (!fallback) fallback = slot;
    }
    return fallback;
}

}  // namespace orvex
