#include "core/session/char_prepare.h"

#include <limits>

#include "core/session/world_entry_rules.h"

namespace orvex::session {

PortraitLookup game_data_portraits() {
    return [](const PortraitQuery& q) { return GAME_DATA().get_char_portrait_icon(q); };
}

PreparedCharacter prepare_live_record(const boost::json::object& rec, CharacterStats& stats,
                                      const PortraitLookup& portrait) {
    PreparedCharacter out;
    out.record = read_character_record(rec);
    const CharacterRecord& r = out.record;
    stats.race = race_from_words(r.race_words);
    stats.gender = gender_from_words(r.gender_words, stats.gender);
    if (!r.preset.isEmpty()) stats.style = r.preset;
    if (r.ref_obj_id_unreadable) out.lines << unreadable_ref_obj_id_line();
    if (portrait) {
        PortraitQuery q;
        q.style = stats.style.toStdString();
        q.ref_obj_id = r.ref_obj_id;
        q.race = stats.race.toStdString();
        q.gender = stats.gender.toStdString();
        stats.portrait_icon = QString::fromStdString(portrait(q));
    }
    stats.name = r.name;
    if (r.level && *r.level >= 0 && *r.level <= std::numeric_limits<int>::max()) stats.level = int(*r.level);
    out.fill_auto_char = !r.name.isEmpty() && r.name != QLatin1String(UNKNOWN_CHAR_NAME);
    return out;
}

}  // namespace orvex::session
