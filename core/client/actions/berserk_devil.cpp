// Berserk and devil's spirit: the devil's spirit record of a server message,
// the activation requests and the automatic rules that fire them.

#include "core/client/actions/request_support.h"
#include "core/client/dispatch/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

double VavUvoWsClient::_to_sec(const Json* value) {
    const auto f = json::try_float(value);
    return f ? json::epoch_seconds(*f) : 0.0;
}

void VavUvoWsClient::_ingest_devil_payload(const JsonObject& d) {
    // The first key present decides, even when a later one is present too;
    // a null value leaves the field as it is.
    const auto pick = [&](std::initializer_list<std::string_view> keys) { return json::first_present_not_null(d, keys); };
    if (const auto* v = pick({"worn", "devilWorn"})) stats.devil_worn = json::truthy(v);
    if (const auto* v = pick({"active", "devilOn", "on"})) stats.devil_active = json::truthy(v);
    if (const auto* v = pick({"stage", "devilStage"}))
        if (const auto n = json::try_int(v)) stats.devil_stage = dispatch::clamp_int<int>(*n);
    if (const auto* v = pick({"colour", "devilColour"})) stats.devil_colour = qtext_of(v);
    if (const auto* v = pick({"until", "devilUntil"})) stats.devil_until = _to_sec(v);
    if (const auto* v = pick({"cooldownUntil", "devilCooldownUntil"})) stats.devil_cooldown_until = _to_sec(v);
    if (const auto* v = pick({"awakenedUntil", "devilAwakenedUntil"})) stats.devil_awakened_until = _to_sec(v);
    if (const auto* v = pick({"permanent", "devilPermanent"})) stats.devil_permanent = json::truthy(v);
    if (const auto* v = pick({"itemId", "devilItemId"}); json::truthy(v)) stats.devil_item_id = qtext_of(v);
}

}  // namespace orvex

// ---- requests and the automatic rules ----------------------------------------------

namespace orvex {

namespace {

constexpr double kActivationThrottle = 2.0;  // s between two requests of one state
constexpr double kCrowdRadius = 22.0;        // m around the player

// Tier keys in the matcher's order.
constexpr std::string_view kTierKeys[] = {"champion", "giant", "party_normal", "party_champion", "party_giant",
                                          "elite",    "strong", "event",       "unique"};

bool cfg_flag(const bj::object& cfg, std::string_view key) { return json::truthy(json::get(cfg, key)); }

// Whether an object may be a monster for the crowd count: the kinds the
// entity model stores for monsters ("monster", "unique"), for a record
// without a kind ("unknown", or none at all), and the server's own words.
bool may_be_monster(const QString& kind) {
    static constexpr std::string_view kKinds[] = {"monster", "unique", "unknown", "mob", "enemy", "npc_mob"};
    if (kind.isEmpty()) return true;
    for (std::string_view k : kKinds)
        if (kind.compare(QLatin1String(k.data(), qsizetype(k.size())), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The tier a counted monster adds, or empty for an ordinary one.
QString tier_of(const Entity& e) {
    const QString rarity = e.rarity.toLower();
    const QString name = e.name.toLower();
    const auto r = [&](const char* w) { return rarity.contains(QString::fromUtf8(w)); };
    const bool party = r("party") || r("parti");
    // The entity model already folded the server's unique, boss and titan
    // kinds into "unique": such a monster is of the unique tier too.
    if (r("unique") || r("boss") || name.contains(QLatin1String("unique")) || e.entity_type == QLatin1String("unique"))
        return QStringLiteral("unique");
    if (r("event") || name.contains(QLatin1String("event"))) return QStringLiteral("event");
    if (r("elite") || r("seçkin")) return QStringLiteral("elite");
    if (r("strong") || r("güçlü")) return QStringLiteral("strong");
    if (r("giant") || r("dev")) return party ? QStringLiteral("party_giant") : QStringLiteral("giant");
    if (r("champ") || r("şampiyon")) return party ? QStringLiteral("party_champion") : QStringLiteral("champion");
    if (party) return QStringLiteral("party_normal");
    return {};
}

}  // namespace

bool VavUvoWsClient::post_activation(double& last_request, std::string_view type, const QString& line) {
    if (!requests_reach_server()) return false;
    const double ts = now();
    if (ts - last_request < kActivationThrottle) return false;
    // The throttle is armed only by a request that left: a refused one
    // must not hold back the next attempt.
    if (!requests::send(*this, type, bj::object())) return false;
    last_request = ts;
    log(line);
    return true;
}

bool VavUvoWsClient::activate_berserk() {
    return post_activation(_last_berserk_req_ts, "hwan.activate",
                           QStringLiteral("[⚡ Berserk] Zerk aktif ediliyor (hwan.activate)..."));
}

bool VavUvoWsClient::activate_devil() {
    return post_activation(_last_devil_req_ts, "devil.activate",
                           QStringLiteral("[😈 Devil's Spirit] Şeytan Ruhu aktif ediliyor (devil.activate)..."));
}

bool VavUvoWsClient::activate_devil_ignore() {
    return requests::request(*this, "devil.ignore", bj::object(),
                             QStringLiteral("[😈 Devil's Spirit] Ignore Monster Defense aktifleştirildi (devil.ignore)."));
}

VavUvoWsClient::MobScan VavUvoWsClient::_classify_nearby_combat_mobs() const {
    MobScan scan;
    const double px = stats.position.x;
    const double pz = stats.position.z;
    const std::optional<qint64> target = stats.target_id;
    for (const auto& [id, e] : entities) {
        if (!may_be_monster(e.entity_type)) continue;
        if (e.hp <= 0) continue;  // dead, or no HP reported yet
        const bool near = ground_distance(e.position.x, e.position.z, px, pz) <= kCrowdRadius;
        if (!near && !(target && *target == id)) continue;
        ++scan.attackers;
        if (QString tier = tier_of(e); !tier.isEmpty()) scan.tiers.insert(std::move(tier));
    }
    return scan;
}

bool VavUvoWsClient::_matches_rules(const JsonObject& cfg, const MobScan& scan) const {
    if (cfg_flag(cfg, "attackers_enabled")) {
        std::int64_t n = json::try_int(json::get(cfg, "attackers_min")).value_or(0);
        if (n == 0) n = 3;
        if (scan.attackers > n) return true;
    }
    if (cfg_flag(cfg, "full_enabled") && (cfg_flag(cfg, "even_no_attackers") || scan.attackers > 0)) return true;
    for (std::string_view tier : kTierKeys) {
        const std::string key = "mob_" + std::string(tier);
        if (cfg_flag(cfg, key) && scan.tiers.contains(to_qstring(tier))) return true;
    }
    return false;
}

void VavUvoWsClient::evaluate_berserk_and_devil(const JsonObject& zerk_cfg, const JsonObject& devil_cfg) {
    if (!requests_reach_server()) return;
    const double ts = now();
    const MobScan scan = _classify_nearby_combat_mobs();
    if (!zerk_cfg.empty() && cfg_flag(zerk_cfg, "enabled")) {
        const int max = stats.max_zerk == 0 ? 5 : stats.max_zerk;
        const int threshold = std::max(1, max);
        if (!stats.zerk_active && stats.zerk_points >= threshold && _matches_rules(zerk_cfg, scan)) activate_berserk();
    }
    if (!devil_cfg.empty() && cfg_flag(devil_cfg, "enabled")) {
        const bool awakened = stats.devil_permanent || stats.devil_awakened_until <= 0.0 || ts < stats.devil_awakened_until;
        if (stats.devil_worn && !stats.devil_active && ts >= stats.devil_cooldown_until && awakened &&
            _matches_rules(devil_cfg, scan))
            activate_devil();
    }
}

}  // namespace orvex
