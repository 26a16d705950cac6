#pragma once

// One character profile of the manager: the game account (and optionally
// the character) a bot process plays, its launch switches and its identity.
// A plain value type; the profile store keeps the list, the supervisor reads
// it. Interface thread.

#include <QString>
#include <QStringView>
#include <boost/json/object.hpp>
#include <optional>

namespace orvex {

struct BotProfile {
    QString name;          // required
    QString vavuvo_user;   // required: the game account
    QString vavuvo_pass;   // required: never written to any line or text form
    QString char_name;
    QString group;
    bool auto_login = true;
    bool auto_start = true;
    bool auto_restart = true;
    bool start_minimized = false;
    QString note;
    QString uid;

    // The three required fields, the rest at their defaults, and a new uid.
    static BotProfile make(const QString& name, const QString& user, const QString& pass);

    // Gives an empty uid a new identity (new_profile_uid); a set one stays.
    void ensure_identity();

    bool operator==(const BotProfile&) const = default;

    // The eleven fields as keys in field order; texts as strings (UTF-8),
    // switches as true/false.
    boost::json::object to_stored() const;

    // The stored object back, or why it cannot be a profile.
    struct Stored;
    static Stored from_stored(const boost::json::object& obj);

    // The name the status lines use: char_name when set, else name.
    QString display_name() const { return char_name.isEmpty() ? name : char_name; }

    // The game account as accounts are compared: blanks at either end and
    // case do not count ("Demo1 " and "demo1" are one account, which the
    // game lets only one client use at a time).
    QString account_key() const;
    bool same_account(const BotProfile& other) const { return account_key() == other.account_key(); }
};

struct BotProfile::Stored {
    std::optional<BotProfile> profile;
    // The required key that is missing or not a text; empty for a profile.
    QString missing_key;
    // The stored uid was missing, empty or unsafe and a new one was given.
    bool uid_assigned = false;
};

// Ten random lower-case hexadecimal digits (crypto::random_hex(5)), as
// unpredictable as the first ten digits of a version-4 UUID.
QString new_profile_uid();

// A uid that may name a file in the telemetry folder: [A-Za-z0-9_-]{1,64}.
bool is_safe_uid(QStringView uid);

}  // namespace orvex
