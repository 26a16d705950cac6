#pragma once

// The lure script language: BIND_SKILL, MOVE, SKILL and WAIT (or DELAY),
// one command a line, whole-line comments ("#", "//"). The script runs
// behaviour the user wrote, so it is read strictly: every line that does
// not read, every skill that is neither the normal attack nor a skill of
// the race's tree, and every value beyond the bounds below is a problem
// with its line number, and a script with any problem is refused as a
// whole. No widgets here.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex::skills {

inline constexpr int LURE_MAX_LINES = 2000;
inline constexpr qsizetype LURE_MAX_BYTES = 64 * 1024;
inline constexpr int LURE_MAX_LINE_CHARS = 512;
inline constexpr qint64 LURE_MAX_WAIT_MS = 600000;
inline constexpr double LURE_MAX_COORD = 50000.0;
inline constexpr double LURE_MAX_SPREAD_M = 500.0;
inline constexpr double LURE_CENTER_RADIUS_M = 3.5;
// A script file is refused before it is read beyond this.
inline constexpr qint64 LURE_MAX_FILE_BYTES = 256 * 1024;

inline const QString LURE_NORMAL_ATTACK = QStringLiteral("normal_attack");
inline const QString LURE_NORMAL_ATTACK_NAME = QStringLiteral("Normal Saldırı");

struct LureCommand {
    enum class Type { BindSkill, Move, Skill, Wait };
    Type type = Type::Wait;
    QString gid, name;      // BIND_SKILL, SKILL
    double x = 0, z = 0;    // MOVE
    bool is_center = false; // MOVE: within 3.5 m of the first MOVE point
    qint64 ms = 0;          // WAIT
    int line = 0;           // 1-based script line
    bool operator==(const LureCommand&) const = default;
};

enum class LureProblemKind {
    UnknownCommand,
    SkillMissing,
    SkillNotFound,
    CoordNotNumber,
    CoordOutOfRange,
    TooFarFromCenter,
    WaitNotNumber,
    WaitTooLong,
    LineTooLong,
    ScriptTooLong,
};

struct LureProblem {
    int line = 0;     // 1-based
    QString text;     // the line, cut to 60 characters
    LureProblemKind kind;
};

// The reason in the interface's words ("bilinmeyen komut", ...).
SourceText lure_reason(LureProblemKind k);

struct LureParse {
    std::vector<LureCommand> commands;
    std::vector<LureProblem> problems;
    std::optional<std::pair<double, double>> first_move;  // the lure centre of the script
    bool has_move_or_skill() const;
};

// A skill as written: the normal attack's names (and an empty text), else
// the first cell of the race's masteries whose name or id equals the text
// ignoring case, else the first that contains it. None: not found.
std::optional<std::pair<QString, QString>> resolve_lure_skill(const QString& name_or_gid,
                                                               const boost::json::object& trees, const QString& race);

LureParse parse_lure_script(const QString& text, const boost::json::object& trees, const QString& race);

// A number in plain decimal notation (sign, digits, fraction, exponent),
// read without the locale; none for anything else, "inf" and "nan" included.
std::optional<double> lure_number(const QString& word);

// "Satır <n>: <reason>" for the first five problems, then "… ve <k> hata
// daha" when there are more.
QList<SourceText> lure_problem_lines(const std::vector<LureProblem>& problems);

}  // namespace orvex::skills
