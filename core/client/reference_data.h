#pragma once

// The reference data the dispatcher and the chat service read besides the
// item definitions (item_definitions.h): skill display names, portrait icon
// keys and the English chat templates. One process-wide source, by default
// the game data store (GAME_DATA) and the asset pack (ASSETS); tests and
// tools put another in place before the first look-up (reads take no lock).

#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

namespace orvex {

struct ReferenceDataSource {
    // The display name of a skill group id; empty when unknown.
    std::function<QString(const QString& skill_id)> skill_display_name;
    // The portrait icon key of a character's look.
    std::function<QString(const QString& style, int ref_obj_id, const QString& race, const QString& gender)>
        portrait_icon;
    // The English chat templates (message key -> text); nullopt when there
    // are none. May throw for a damaged file.
    std::function<std::optional<boost::json::object>()> chat_templates;
};

// Replaces the source; each empty member falls back to its default.
void set_reference_data_source(ReferenceDataSource source);

QString lookup_skill_display_name(const QString& skill_id);
QString lookup_portrait_icon(const QString& style, int ref_obj_id, const QString& race, const QString& gender);
std::optional<boost::json::object> load_chat_templates();

}  // namespace orvex
