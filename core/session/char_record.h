#pragma once

// What the session flow reads of one character record (an element of the
// account's character list as the REST client returns it). Server data:
// every reader takes any kind of value and never throws. Pure functions,
// any thread.

#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>

namespace orvex::session {

// The name shown for a record without one.
inline constexpr const char* UNKNOWN_CHAR_NAME = "Bilinmeyen";

struct CharacterRecord {
    // "id", else "charId", in text form; "None" when the record has neither
    // (the ticket request then fails with the server's refusal).
    QString id;
    // "name" in text form; "Bilinmeyen" when missing or null.
    QString name;
    bool has_name = false;
    // "level" in text form ("1" when missing) and as a number when it is one.
    QString level_text;
    std::optional<std::int64_t> level;
    // "className", else "class"; empty when neither.
    QString class_name;
    // Lower-cased words the race and gender are told from.
    QString race_words;
    QString gender_words;
    // The appearance preset ("style", "preset", "model"), trimmed.
    QString preset;
    // "refObjId" / "ref_obj_id" as an integer; 0 when missing, and 0 with
    // `ref_obj_id_unreadable` when the value is not a whole number.
    std::int64_t ref_obj_id = 0;
    bool ref_obj_id_unreadable = false;
    // "jobActive" or "jobOn" true, or "job" an object with a true "active".
    bool job_active = false;
};

CharacterRecord read_character_record(const boost::json::object& rec);

// "European" when the words name Europe ("eu", "europe"), else "Chinese".
QString race_from_words(const QString& race_words);
// "Kadın" for female words, else "Erkek" for male words (female tested
// first: "woman" holds "man"), else `current` unchanged.
QString gender_from_words(const QString& gender_words, const QString& current);

// The known skills ("knownSkills", else "skills") and the masteries of a
// record; nullptr when empty or missing.
const boost::json::value* known_skills_of(const boost::json::object& rec);
const boost::json::value* masteries_of(const boost::json::object& rec);

// "name" trimmed and lower-cased; empty when missing (the automatic choice
// compares with it).
QString match_key(const boost::json::object& rec);

// The objects of a character or channel list; `skipped` (optional) counts
// the elements that are not objects.
boost::json::array object_records(const boost::json::array& list, int* skipped = nullptr);

}  // namespace orvex::session

// Character records travel as item data of the character box and in queued
// signals.
#include "core/json/json_metatype.h"
