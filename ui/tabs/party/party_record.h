#pragma once

// The "party" settings record of the rules page: 18 keys in a fixed order,
// each with its kind, fresh value and bounds, read key by key through the
// section groundwork (a value that does not convert keeps the previous one
// with the reader's line; the later keys still apply; unknown keys are
// kept). "whitelist", a text with one name per line, is read only when
// "allowed_players" is absent or not a list, and never written.
// Widget-free.

#include <QString>
#include <QStringList>
#include <array>

#include "core/settings/section_page.h"

namespace orvex::party {

// The default advert title, in the source language: the settings file keeps
// it so, the page shows it in the reader's language.
inline const QString DEFAULT_MATCH_TITLE = QStringLiteral("Otomatik Parti");

struct PartySettings {
    bool auto_accept_invites = false;
    QString accept_who = QStringLiteral("allowed");
    bool auto_send_invites = false;
    QString send_who = QStringLiteral("allowed");
    QString auto_party_type = QStringLiteral("exp_item");
    bool leave_if_not_master = false;
    QString required_master;
    QStringList allowed_players;
    int rule_min_lvl = 1;
    int rule_max_lvl = 80;
    bool auto_reinvite = true;
    bool auto_match_reg = false;
    QString auto_match_title = DEFAULT_MATCH_TITLE;
    bool auto_ltp_join = false;
    QString ltp_party_type = QStringLiteral("none");
    QString ltp_title_filter;
    bool ltp_level_match = true;
    int ltp_interval_sec = 5;
    bool operator==(const PartySettings&) const = default;
};

enum class RecordKind { Switch, Choice, Text, Names, Level, Interval, Title };
struct RecordKey {
    const char* key;
    const char* widget;
    RecordKind kind;
};
inline constexpr std::array<RecordKey, 18> PARTY_KEYS{{
    {"auto_accept_invites", "chk_auto_accept_invites", RecordKind::Switch},
    {"accept_who", "cmb_accept_who", RecordKind::Choice},
    {"auto_send_invites", "chk_auto_send_invites", RecordKind::Switch},
    {"send_who", "cmb_send_who", RecordKind::Choice},
    {"auto_party_type", "cmb_auto_party_type", RecordKind::Choice},
    {"leave_if_not_master", "chk_leave_if_not_master", RecordKind::Switch},
    {"required_master", "txt_required_master", RecordKind::Text},
    {"allowed_players", "lst_allowed_players", RecordKind::Names},
    {"rule_min_lvl", "spn_rule_min_lvl", RecordKind::Level},
    {"rule_max_lvl", "spn_rule_max_lvl", RecordKind::Level},
    {"auto_reinvite", "chk_auto_reinvite", RecordKind::Switch},
    {"auto_match_reg", "chk_auto_match_reg", RecordKind::Switch},
    {"auto_match_title", "txt_auto_match_title", RecordKind::Title},
    {"auto_ltp_join", "chk_auto_ltp_join", RecordKind::Switch},
    {"ltp_party_type", "cmb_ltp_party_type", RecordKind::Choice},
    {"ltp_title_filter", "txt_ltp_title_filter", RecordKind::Text},
    {"ltp_level_match", "chk_ltp_level_match", RecordKind::Switch},
    {"ltp_interval_sec", "spn_ltp_interval_sec", RecordKind::Interval},
}};

inline constexpr int MIN_LEVEL = 1;
inline constexpr int MAX_LEVEL = 80;
inline constexpr int MIN_INTERVAL_S = 3;
inline constexpr int MAX_INTERVAL_S = 30;

// The stored advert title: trimmed; a blank title, the old default and the
// default as any language writes it become DEFAULT_MATCH_TITLE, which
// stands for "the default" in the file.
QString stored_match_title(const QString& title);
// The title an advert is sent with: the default in the reader's language
// (what the field shows as its placeholder), any other title as written.
QString sent_match_title(const QString& title);

// Missing keys keep the values of `s`. A combo's value is taken as text;
// whether an item carries it is the page's test (an unknown value keeps
// the current item).
void read_record(settings::SectionReader& r, PartySettings& s);
void write_record(settings::SectionWriter& w, const PartySettings& s);

}  // namespace orvex::party
