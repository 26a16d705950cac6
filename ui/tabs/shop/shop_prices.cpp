/*
 * Loads the shop document from the asset pack and makes sure it has "npcs" and "prices" objects
 * and the two cure items. Whatever was read passes through one path: a missing or non-object
 * document becomes the default, then the gaps are filled in while existing prices and item lists
 * keep their values. A failed read is reported as text, and the caller still gets a document.
 */
#include "ui/tabs/shop/shop_prices.h"

#include <exception>

#include "core/assets/asset_pack.h"

namespace orvex::shop {

namespace bj = boost::json;

bj::object default_shop_document() { return bj::object{{"npcs", bj::object()}, {"prices", bj::object()}}; }

namespace {

bj::object& mapping_member(bj::object& doc, std::string_view key) {
    // operator[] adds a null for a missing key, so an absent member and one of the wrong type both
    // end up as an empty object.
    bj::value& v = doc[key];
    if (!v.is_object()) v = bj::object();
    return v.get_object();
}

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

void amend_shop_document(bj::object& doc) {
    bj::object& prices = mapping_member(doc, "prices");
    if (!prices.contains("cos_cure_all_01")) prices["cos_cure_all_01"] = bj::array{36, 9, 12};
    if (!prices.contains("cos_cure_all_02")) prices["cos_cure_all_02"] = bj::array{81, 20, 27};
    // Fetched only after the prices are written, because adding a member to doc can move its
    // storage and invalidate the prices reference.
    bj::object& npcs = mapping_member(doc, "npcs");
    for (auto& [npc_id, rec] : npcs) {
        if (!std::string_view(npc_id).ends_with("_horse") || !rec.is_object()) continue;
        bj::value* shop = rec.get_object().if_contains("shop");
        if (!shop || !shop->is_object()) continue;
        bj::value* tabs = shop->get_object().if_contains("tabs");
        if (!tabs || !tabs->is_array()) continue;
        for (bj::value& tab : tabs->get_array()) {
            if (!tab.is_object()) continue;
            const bj::value* name = tab.get_object().if_contains("name");
            const std::string n = name && name->is_string() ? std::string(name->get_string()) : std::string();
            if (lower_ascii(n) != "cures") continue;
            bj::value* items = tab.get_object().if_contains("items");
            if (!items || !items->is_array()) continue;
            for (const char* id : {"cos_cure_all_01", "cos_cure_all_02"}) {
                // Makes the amendment repeatable: a tab that already lists the first cure gains
                // only the second, and a second run adds nothing.
                bool present = false;
                for (const bj::value& it : items->get_array())
                    if (it.is_string() && it.get_string() == id) present = true;
                if (!present) items->get_array().emplace_back(id);
            }
        }
    }
}

bj::object shop_document_from(std::optional<bj::value> read) {
    bj::object doc = read && read->is_object() ? std::move(read->get_object()) : default_shop_document();
    amend_shop_document(doc);
    return doc;
}

bj::object load_shop_document(QString* error) {
    try {
        return shop_document_from(ASSETS().read_json(QString::fromLatin1(SHOP_DATA_REL)));
    } catch (const std::exception& e) {
        // Set only when the read throws; a document that is merely absent gives the default
        // without an error.
        if (error) *error = QString::fromUtf8(e.what());
        return shop_document_from(std::nullopt);
    }
}

}  // namespace orvex::shop
