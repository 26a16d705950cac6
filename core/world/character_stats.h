#pragma once

// The player character's complete live record (`ws.stats`), and the two
// small records it holds: a cargo slot of the transport and a trade-goods
// drop lying on the ground.
//
// Created once by the client; every field starts at its initial value, and
// again when another character enters (core/client/character_states.h),
// `zone_entries` aside. A plain value type: copy it to hand it to another
// thread.

#include <QMetaType>
#include <QString>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/world/motion.h"
#include "core/world/ordered_map.h"
#include "core/world/trade_drops.h"
#include "core/world/vector3.h"

namespace orvex {

// One entry of the transport's cargo list `mount_bag`.
struct CargoSlot {
    boost::json::value slot;  // the entry's "slot", else "cell", else its list position; as received
    QString name;             // the trade goods
    int count = 1;            // at least 1

    bool operator==(const CargoSlot&) const = default;
};


struct CharacterStats {
    // Identity and appearance.
    QString name;
    QString char_id;           // the character's id on the account side, as text
    qint64 entity_id = 0;      // own object id in the world; 0 until the zone entry
    int level = 1;
    QString race = QStringLiteral("Chinese");  // "Chinese" or "European"; may be empty
    QString gender = QStringLiteral("Erkek");  // "Erkek" or "Kadın"
    QString style;
    int ref_obj_id = 0;
    QString portrait_icon;
    QString guild;             // guild name, empty when none

    // Vitals and progress.
    qint64 current_hp = 0;
    qint64 current_mp = 0;
    qint64 max_hp = 1;
    qint64 max_mp = 1;
    // True once the server has reported the character's HP. Until then the
    // defaults (0 of 1) are no sign of death.
    bool vitals_known = false;
    qint64 exp = 0;
    qint64 exp_to_next = 1;    // requirement of the level, set by the zone entry
    qint64 sp = 0;
    int stat_points = 0;
    // The zone entries read so far: a record whose count moved is the
    // server's own statement of the figures, no change the session earned.
    // It only rises, so another character's entry keeps it.
    std::uint64_t zone_entries = 0;
    int str_stat = 20;
    int int_stat = 20;

    // Derived attributes.
    int phys_atk_min = 0;
    int phys_atk_max = 0;
    int phys_atk_inc = 0;
    int mag_atk_min = 0;
    int mag_atk_max = 0;
    int mag_atk_inc = 0;
    int phys_def = 0;
    int mag_def = 0;
    int hit_rate = 0;
    int parry_ratio = 0;
    int phys_balance = 100;
    int mag_balance = 100;
    int crit_rate = 0;

    // Currencies.
    qint64 gold = 0;
    qint64 silk = 0;
    qint64 gift_silk = 0;
    // The gold of the storage and of the guild storage as their last
    // messages told it (none: not told yet); moved to or from the bag it
    // is no gold gained (core/world/gold_gains.h).
    std::optional<qint64> storage_gold, guild_gold;

    // Masteries (lower-case key -> level) and known skills (key -> level).
    OrderedMap<QString, int> masteries;
    OrderedMap<QString, int> skills;

    // Job.
    QString job_type;  // the server's job word ("trader", lower case); empty for none (job_title shows it)
    QString job_name;
    bool job_active = false;
    int job_level = 1;
    qint64 job_exp = 0;
    qint64 job_exp_to_next = 100;  // never below 1
    int job_rank = 1;
    QString caravan_status = QStringLiteral("Beklemede");
    qint64 caravan_pot = 0;
    qint64 job_can_leave_ms = 0;
    double job_can_leave_until_ts = 0.0;
    bool job_switch_locked = false;
    bool job_cast_active = false;
    QString job_cast_action;  // "wear" or "remove"
    double job_cast_start_ts = 0.0;
    int job_cast_duration_ms = 10000;
    QString job_cast_cancel_reason;

    // Mount, transport and trade runs.
    bool mount_active = false;
    bool mount_riding = false;
    qint64 mount_entity_id = 0;  // 0 = none
    QString mount_name;
    qint64 mount_hp = 0;
    qint64 mount_max_hp = 0;
    std::vector<CargoSlot> mount_bag;
    int mount_bag_max = 0;
    int trade_goods_count = 0;
    QString trade_walk_phase;  // "walking", "ferry", "paused", "arrived", "done"
    double trade_walk_progress = 0.0;
    bool trade_daily_capped = false;
    TradeDrops trade_drops;
    double trade_kit_cd_until = 0.0;
    qint64 trade_total_cost = 0;
    qint64 trade_total_payout = 0;
    qint64 trade_total_net_profit = 0;
    int trade_trip_used = 0;
    int trade_trip_max = 0;  // 0 = not told

    // Berserk and devil's spirit.
    int zerk_points = 0;
    int max_zerk = 5;
    bool zerk_active = false;
    double zerk_until = 0.0;
    bool devil_worn = false;
    bool devil_active = false;
    int devil_stage = 0;
    QString devil_colour;
    QString devil_item_id;
    double devil_until = 0.0;
    double devil_cooldown_until = 0.0;
    double devil_awakened_until = 0.0;
    bool devil_permanent = false;

    // Position and movement.
    Vector3 position;
    std::optional<Motion> motion;
    double heading_deg = 90.0;
    std::optional<qint64> target_id;

    // Abnormal statuses as last reported: names or records, as sent.
    boost::json::array active_statuses;
    // The trade pet's own abnormal statuses ("statuses.update" addressed to
    // `mount_entity_id`), as sent; emptied when the pet goes.
    boost::json::array mount_statuses;

    // Written once the server reports them; readers use the defaults below.
    std::optional<qint64> max_exp;     // "xpToNext" of the progress updates
    std::optional<double> move_speed;  // last own speed above 0.1
    std::optional<double> mount_pos_x;
    std::optional<double> mount_pos_z;

    static constexpr double kDefaultMoveSpeed = 7.5;

    double hp_percent() const;
    double mp_percent() const;
    // Experience of the level in percent, against the newest requirement:
    // the progress update's "xpToNext" once reported, else `exp_to_next`.
    double exp_percent() const;
    qint64 exp_needed() const { return max_exp.value_or(exp_to_next); }
    qint64 max_exp_or_default() const { return max_exp.value_or(1); }
    double move_speed_or_default() const { return move_speed.value_or(kDefaultMoveSpeed); }
    // Dead only once the server has reported vitals and HP is gone.
    bool is_dead() const { return vitals_known && max_hp > 0 && current_hp <= 0; }

    // A server report of the current HP (also marks the vitals as known).
    void report_hp(qint64 hp) {
        current_hp = hp;
        vitals_known = true;
    }

    bool operator==(const CharacterStats&) const = default;
};

}  // namespace orvex

Q_DECLARE_METATYPE(orvex::CharacterStats)
