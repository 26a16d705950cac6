#pragma once

// The one walk over the skill-tree cells of a race's masteries, in mastery
// order and then cell order, for the lists that pick skills from the tree
// (resurrection skills, pull skills, the lure script's skill names).
// Cells that are not records or have no group id are skipped.

#include <QString>
#include <boost/json/object.hpp>

#include "core/json/json_read.h"
#include "ui/tabs/skills/mastery_tables.h"

namespace orvex::skills {

// `fn(cell, gid)` for every cell; it returns false to end the walk.
template <class Fn>
void for_each_race_cell(const boost::json::object& trees, bool is_cn, Fn&& fn) {
    for (const MasteryRow& r : masteries_of(is_cn ? CHINESE : EUROPEAN)) {
        const boost::json::array* cells = json::as_array(json::get(json::get(trees, r.id), "cells"));
        if (!cells) continue;
        for (const boost::json::value& c : *cells) {
            const boost::json::object* cell = json::as_object(&c);
            if (!cell) continue;
            const QString g = QString::fromStdString(json::text_of(json::get(*cell, "g")));
            if (g.isEmpty()) continue;
            if (!fn(*cell, g)) return;
        }
    }
}

// A cell's text field ("n", "i"); empty when missing.
inline QString cell_text(const boost::json::object& cell, std::string_view key) {
    return QString::fromStdString(json::text_of(json::get(cell, key)));
}

}  // namespace orvex::skills
