#pragma once

// The "commerce" settings record: ten keys in a fixed order, each with its
// kind and default, read key by key (a value that does not convert keeps
// the previous one with the reader's line; the later keys still apply).
// Unknown keys are kept by the section groundwork.

#include <QString>
#include <array>
#include <cstdint>

#include "core/settings/section_page.h"

namespace orvex::commerce {

struct CommerceSettings {
    bool market_auto_claim = false;
    bool market_auto_relist = false;
    QString market_auto_item;
    std::int64_t market_auto_price = 500000;
    QString stall_title = QStringLiteral("ORVEX Shop");
    QString stall_notice = QStringLiteral("Hoş geldiniz!");
    bool stall_auto_reopen = false;
    bool trade_auto_accept = false;
    bool trade_auto_confirm = false;
    QString trade_whitelist;
    bool operator==(const CommerceSettings&) const = default;
};

enum class RecordKind { Switch, Text, Price };
struct RecordKey {
    const char* key;
    RecordKind kind;
};
inline constexpr std::array<RecordKey, 10> COMMERCE_KEYS{{
    {"market_auto_claim", RecordKind::Switch},
    {"market_auto_relist", RecordKind::Switch},
    {"market_auto_item", RecordKind::Text},
    {"market_auto_price", RecordKind::Price},
    {"stall_title", RecordKind::Text},
    {"stall_notice", RecordKind::Text},
    {"stall_auto_reopen", RecordKind::Switch},
    {"trade_auto_accept", RecordKind::Switch},
    {"trade_auto_confirm", RecordKind::Switch},
    {"trade_whitelist", RecordKind::Text},
}};

inline constexpr std::int64_t MIN_PRICE = 1;
inline constexpr std::int64_t MAX_PRICE = 2000000000;

// Missing keys keep the values of `s`.
void read_record(settings::SectionReader& r, CommerceSettings& s);
void write_record(settings::SectionWriter& w, const CommerceSettings& s);

}  // namespace orvex::commerce
