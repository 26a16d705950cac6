/*
 * Fills the monster catalogue from two sources that share one map and one kind of key, lower-case
 * text. Model names beginning with "mob_" are turned into a display name and a level by
 * _prettify_mob_key; live monsters keep the name they came with and get level 0. Both paths skip a
 * key already held, so whichever comes first decides the entry: the model map has to be loaded
 * before the first live ingest for its levels to show.
 */
#include "ui/tabs/skills/monster_pref_catalog.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <string_view>
#include <vector>

#include "core/assets/asset_pack.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The words a model key glues to the word before them, in the order they
// are split off.
const char* const GLUED_WORDS[] = {"archer", "general", "hunter", "lord",    "mage",  "ghost",  "boss",
                                   "thief",  "robber",  "tiger",  "wolf",    "soldier", "giant", "warrior"};

// Compiled once.
struct Patterns {
    // One to three digits at the very end: "bear_25" gives 25, while "bear_2024" has no match and
    // keeps its digits in the name.
    QRegularExpression level{QStringLiteral("_(\\d{1,3})$")};
    std::vector<QRegularExpression> glued;
    QRegularExpression blanks{QStringLiteral("\\s+")};
    Patterns() {
        // Each pattern needs a letter directly before the word, so a word that already follows "_"
        // is left whole.
        for (const char* w : GLUED_WORDS)
            glued.emplace_back(QStringLiteral("([a-z])(") + QLatin1String(w) + QStringLiteral(")"));
    }
};

const Patterns& patterns() {
    static const Patterns p;
    return p;
}

QString capitalised(const QString& piece) {
    // "(Clone)" passes as it is; lower-casing the rest of it would give "(clone)".
    if (piece.startsWith(QLatin1Char('('))) return piece;
    return piece.left(1).toUpper() + piece.mid(1).toLower();
}

}  // namespace

std::pair<QString, int> _prettify_mob_key(const QString& key) {
    const Patterns& p = patterns();
    QString raw = key.toLower();
    if (raw.startsWith(QLatin1String("mob_"))) raw.remove(0, 4);
    int level = 0;
    // Read while the underscores are still there: the pattern needs the one before the digits.
    const QRegularExpressionMatch m = p.level.match(raw);
    if (m.hasMatch()) {
        level = m.captured(1).toInt();
        raw.truncate(m.capturedStart(0));
    }
    // These two rely on the underscores as well: "banditarcher_clon" becomes "banditarcher
    // (Clone)", is split to "bandit archer (Clone)" and shown as "Bandit Archer (Clone)".
    raw.replace(QLatin1String("_clon"), QLatin1String(" (Clone)"));
    raw.replace(QLatin1String("ev_"), QLatin1String("Event "));
    for (const QRegularExpression& re : p.glued) raw.replace(re, QStringLiteral("\\1 \\2"));
    raw.replace(QLatin1Char('_'), QLatin1Char(' '));
    const QStringList pieces = raw.split(p.blanks, Qt::SkipEmptyParts);
    QStringList shown;
    shown.reserve(pieces.size());
    for (const QString& piece : pieces) shown << capitalised(piece);
    QString name = shown.join(QLatin1Char(' '));
    // "mob__25" ends here: level 25 is cut off, no word is left, and the key itself is shown.
    if (name.isEmpty()) name = key;
    return {name, level};
}

void load_model_map(MonsterCatalog& catalog, const bj::value* data) {
    const bj::object* top = data ? data->if_object() : nullptr;
    if (!top) return;
    const bj::value* models_v = top->if_contains("models");
    const bj::object* models = models_v ? models_v->if_object() : nullptr;
    if (!models) return;
    // Views into the parsed keys, valid while `data` lives.
    std::vector<std::string_view> names;
    names.reserve(models->size());
    for (const auto& kv : *models) names.emplace_back(kv.key().data(), kv.key().size());
    // Code-point order: UTF-8 bytes compare in the same order.
    std::sort(names.begin(), names.end());
    for (std::string_view n : names) {
        const QString kl = to_qstring(n).toLower();
        if (!kl.startsWith(QLatin1String("mob_")) || catalog.contains(kl)) continue;
        auto [name, level] = _prettify_mob_key(kl);
        catalog.insert_or_assign(kl, MonsterEntry{kl, name, level});
    }
}

void load_model_map_file(MonsterCatalog& catalog) {
    try {
        const auto v = ASSETS().read_json(QStringLiteral("data/vavuvo_extracted/assets/data/modelmap.json"));
        load_model_map(catalog, v ? &*v : nullptr);
    } catch (...) {
        // Read silently: the page works with the monsters it sees.
    }
}

LiveIngest ingest_live_entities(MonsterCatalog& catalog, const EntityTable& entities, int& live_held) {
    LiveIngest r;
    // A full catalogue returns with both flags false, so the cap is reported just by the call that
    // takes live_held from 1999 to 2000.
    if (live_held >= MAX_LIVE_MONSTERS) return r;
    for (const auto& [id, e] : entities) {
        if (e.entity_type != u"monster" && e.entity_type != u"unique" && e.entity_type != u"mob") continue;
        const QString name = e.name.trimmed();
        if (name.isEmpty()) continue;
        const QString& source = e.code_name && !e.code_name->isEmpty() ? *e.code_name : name;
        const QString key = source.toLower().trimmed();
        // Keeps a model map entry with its level, and stops a monster seen again from being
        // counted twice in live_held.
        if (key.isEmpty() || catalog.contains(key)) continue;
        catalog.insert_or_assign(key, MonsterEntry{key, name, 0});
        r.added = true;
        if (++live_held >= MAX_LIVE_MONSTERS) {
            r.cap_reached = true;
            break;
        }
    }
    return r;
}

}  // namespace orvex
