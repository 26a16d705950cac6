#pragma once

// A buff as the server names it (its skill-group id and perhaps a name)
// resolved to the name and icon the buffs card shows: a readable server
// name as it is; else the reference data's record of the id, a skill whose
// key the id begins with (or the other way round), a skill-tree cell; else
// the built-in table of well-known buffs; else the id tidied into words.
// Names are never translated. Widget-free; no state.

#include <QString>
#include <array>
#include <string_view>

#include <boost/json/object.hpp>

namespace orvex::charpage {

// The reference data the resolution reads (the game data in the program;
// a test's own skills and cells).
class BuffReference {
public:
    virtual ~BuffReference() = default;
    // The skill record stored under exactly `group_id`; null when none.
    virtual const boost::json::object* skill(std::string_view group_id) const = 0;
    // Group id -> skill record, in the data file's order.
    virtual const boost::json::object& skills() const = 0;
    // Mastery id -> skill-tree document (its "cells"), in load order.
    virtual const boost::json::object& masteries() const = 0;
};

// The program's game data.
const BuffReference& game_buff_reference();

struct BuffFallback {
    const char* key;
    const char* name;
    const char* icon;
};
extern const std::array<BuffFallback, 37> BUFF_FALLBACK_MAP;

struct BuffName {
    QString name;
    QString icon;  // empty: no icon
    bool operator==(const BuffName&) const = default;
};

BuffName resolve_buff_name_and_icon(const BuffReference& ref, const QString& raw_id, const QString& raw_name = {});

// Python's title case: a cased letter after a character without case is
// upper-cased, every other cased letter lower-cased.
QString title_case(const QString& s);

}  // namespace orvex::charpage
