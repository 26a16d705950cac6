#pragma once

// The item mall's catalogue: one document format for the reference file of
// the pack ("mall_catalog.json"), the cache of the last live answer in the
// data folder ("mall_live_cache.json") and the operator's public catalogue
// ("/api/v1/public/mall?client=godot"). The rules that accept a document
// from each source, and the ingest that turns one into catalogue entries,
// the category order and the sub-categories. Widget-free; the caller
// replaces its catalogue in one step with what the ingest gives.

#include <QByteArray>
#include <QString>
#include <boost/json.hpp>
#include <map>
#include <optional>
#include <vector>

#include "core/net/api_routes.h"
#include "ui/tabs/shop/city_catalog.h"
#include "ui/tabs/shop/shop_entry.h"

namespace orvex::shop {

inline constexpr const char* MALL_LOCAL_REL = "data/vavuvo_extracted/assets/data/mall_catalog.json";
inline constexpr const char* MALL_CACHE_FILE = "mall_live_cache.json";
// The live catalogue's path and query below the REST base.
inline const QString MALL_LIVE_PATH = QString::fromLatin1(net::routes::PUBLIC_MALL.data(), net::routes::PUBLIC_MALL.size()) +
                                      QLatin1Char('?') +
                                      QString::fromLatin1(net::routes::PUBLIC_MALL_QUERY.data(),
                                                          net::routes::PUBLIC_MALL_QUERY.size());
inline constexpr const char* MALL_USER_AGENT = "VavUVO-Godot/1.3";
inline constexpr int MALL_FETCH_TIMEOUT_MS = 8000;
// A live answer larger than this is dropped.
inline constexpr qint64 MALL_MAX_BODY = 4 * 1024 * 1024;

// The cache and the reference file: an object with a non-empty "tabs".
bool acceptable_stored(const boost::json::value& doc);
// The live answer: an object with a non-empty "tabs" or "premium".
bool acceptable_live(const boost::json::value& doc);

struct MallCatalog {
    std::vector<ShopEntry> entries;
    std::vector<QString> cat_order;
    // Category key -> its sub-category names (trimmed, letter case kept).
    std::map<QString, std::vector<QString>> subtabs;
    // Items, definitions, plans and tabs of the wrong kind, and prices,
    // pack sizes, terms and levels that do not convert: each skips itself.
    int skipped = 0;
};

// The catalogue of one document (in document order: every tab's items,
// then the premium plans).
MallCatalog ingest_mall_catalog(const boost::json::object& doc, const ItemLookup& items);

// The cache file's bytes: a cut or non-UTF-8 text, or one that is no
// acceptable document, gives nullopt.
std::optional<boost::json::object> read_stored_catalog(const QByteArray& bytes);
// The cache text of an accepted live document: UTF-8 on one line, keys in
// the order received, non-ASCII unescaped.
QByteArray cache_text(const boost::json::object& doc);

}  // namespace orvex::shop
