/*
 * Each look-up asks the matching hook of one process-wide source first and reads the game data
 * store or the asset pack only when that hook is unset. A set hook's answer is final, even an
 * empty one.
 */
#include "core/client/reference_data.h"

#include <utility>

#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex {

namespace {

constexpr auto kChatTemplates = "data/vavuvo_extracted/assets/data/chat_i18n_en.json";

// Built on first use, so a source put in place during static initialisation finds it already
// constructed.
ReferenceDataSource& source() {
    static ReferenceDataSource s;
    return s;
}

}  // namespace

void set_reference_data_source(ReferenceDataSource s) { source() = std::move(s); }

QString lookup_skill_display_name(const QString& skill_id) {
    if (source().skill_display_name) return source().skill_display_name(skill_id);
    const QByteArray id = skill_id.toUtf8();
    // The view points into `id`, which therefore has to stay a named local until the look-up
    // returns.
    const boost::json::object* skill = GAME_DATA().get_skill(std::string_view(id.constData(), std::size_t(id.size())));
    const boost::json::value* name = skill ? json::get(*skill, "name") : nullptr;
    return json::is_empty(name) ? QString() : qtext_of(name);
}

QString lookup_portrait_icon(const QString& style, int ref_obj_id, const QString& race, const QString& gender) {
    if (source().portrait_icon) return source().portrait_icon(style, ref_obj_id, race, gender);
    PortraitQuery q;
    q.style = style.toStdString();
    q.ref_obj_id = std::int64_t(ref_obj_id);
    q.race = race.toStdString();
    q.gender = gender.toStdString();
    return QString::fromStdString(GAME_DATA().get_char_portrait_icon(q));
}

std::optional<boost::json::object> load_chat_templates() {
    if (source().chat_templates) return source().chat_templates();
    auto v = ASSETS().read_json(QString::fromLatin1(kChatTemplates));
    // A file that gave no value and one whose top level is not an object both count as no
    // templates.
    if (!v || !v->is_object()) return std::nullopt;
    return std::move(v->get_object());
}

}  // namespace orvex
