#pragma once

// What the town NPC look-up remembers of each object between calls. The
// engine's tick asks the same few look-ups over and over while the objects'
// texts rarely change (their positions do): each object keeps its texts
// folded once ("code model name", lower-case UTF-8) and, for each of the
// last few look-ups, the rule it met. An object whose name, model key, code
// or kind changed is folded and judged again. Owner thread.
//
// Validity: a slot holds shared copies of the object's texts and compares
// their buffers; a text changed in place detaches from the copy, and a
// freed buffer cannot come back at the same address while the copy holds
// it, so equal buffers mean equal texts.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/world/entity.h"
#include "core/world/entity_table.h"

namespace orvex {

class TownNpcMatchCache {
public:
    static constexpr int kColumns = 4;

    // The first rule an object meets in one look-up; Unknown: not judged.
    enum class Verdict : std::uint8_t { Unknown, None, Exact, Loose, Role };

    struct Slot {
        // The texts the fold and kind were made from.
        QString kind;
        QString name;
        QString model;
        std::optional<QString> code;
        // "code model name", folded, and where the parts begin and end.
        std::string text;
        std::uint32_t code_end = 0;
        std::uint32_t model_at = 0;
        std::uint32_t model_end = 0;
        std::uint32_t name_at = 0;
        bool never = false;    // a player, monster, unique or pet
        bool drop = false;     // an item on the ground
        bool skipped = false;  // a guide or a magic pop
        std::array<Verdict, kColumns> verdicts{};
        std::array<std::uint32_t, kColumns> stamps{};

        std::string_view all() const { return text; }
        std::string_view code_text() const { return std::string_view(text).substr(0, code_end); }
        std::string_view model_text() const { return std::string_view(text).substr(model_at, model_end - model_at); }
        std::string_view name_text() const { return std::string_view(text).substr(name_at); }
    };

    // The column of a look-up (its folded target and its role row): one of
    // the last few; a new one takes the column used longest ago, whose
    // verdicts then no longer count.
    int column(std::string_view target, const void* role);
    // The slot of `e`, folded again when its texts or kind changed.
    Slot& slot(const Entity& e);
    Verdict verdict(const Slot& s, int column) const;
    void remember(Slot& s, int column, Verdict v) const;
    // Forgets the objects no longer in `live` once the slots outnumber them.
    void prune(const EntityTable& live);

    // Appends the lower-case form of `s` as UTF-8 ("İ" becomes "i" + U+0307
    // as a full lower-casing makes it); no allocation once `out` has grown.
    static void fold_append(QStringView s, std::string& out);

private:
    struct Column {
        std::string target;
        const void* role = nullptr;
        std::uint32_t stamp = 0;
        std::uint64_t used = 0;
    };
    std::array<Column, kColumns> columns_{};
    std::uint32_t next_stamp_ = 0;
    std::uint64_t clock_ = 0;
    std::unordered_map<qint64, Slot> slots_;
};

}  // namespace orvex
