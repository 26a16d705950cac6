/*
 * Turns the text of a lure script into a list of commands and a list of problems. Each line is
 * split into words, checked, and then either becomes a command or is recorded with its number, so
 * one bad line does not hide the next. Two values carry over between lines: the bound skill, used
 * by a SKILL without a name, and the first MOVE, from which the other MOVEs are measured. The
 * commands hold the good lines even when others failed, so a caller has to look at the problems
 * before running them.
 */
#include "ui/tabs/skills/lure_script.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>

#include "ui/tabs/skills/race_cells.h"

namespace orvex::skills {

namespace bj = boost::json;

SourceText lure_reason(LureProblemKind k) {
    switch (k) {
    case LureProblemKind::UnknownCommand: return QStringLiteral("bilinmeyen komut");
    case LureProblemKind::SkillMissing: return QStringLiteral("beceri adı eksik");
    case LureProblemKind::SkillNotFound: return QStringLiteral("beceri bulunamadı");
    case LureProblemKind::CoordNotNumber: return QStringLiteral("koordinat sayı değil");
    case LureProblemKind::CoordOutOfRange: return QStringLiteral("koordinat aralık dışında");
    // This text and the one for a long wait spell out their limits, so they must be changed
    // together with LURE_MAX_SPREAD_M and LURE_MAX_WAIT_MS.
    case LureProblemKind::TooFarFromCenter: return QStringLiteral("merkezden 500 m'den uzak");
    case LureProblemKind::WaitNotNumber: return QStringLiteral("bekleme süresi sayı değil");
    case LureProblemKind::WaitTooLong: return QStringLiteral("bekleme 600000 ms'den uzun");
    case LureProblemKind::LineTooLong: return QStringLiteral("satır çok uzun");
    case LureProblemKind::ScriptTooLong: return QStringLiteral("script çok uzun");
    }
    return {};
}

bool LureParse::has_move_or_skill() const {
    for (const LureCommand& c : commands)
        if (c.type == LureCommand::Type::Move || c.type == LureCommand::Type::Skill) return true;
    return false;
}

std::optional<double> lure_number(const QString& word) {
    // The pattern goes first because from_chars alone would also take words such as "inf" and
    // "nan". "5.", ".5" and "-1e3" pass; "0x10" and "12m" do not.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!plain.match(word).hasMatch()) return std::nullopt;
    // from_chars reads no locale; a leading "+" is ours to skip.
    const QByteArray a = word.toLatin1();
    const char* b = a.constData();
    const char* e = b + a.size();
    if (*b == '+') ++b;
    double d = 0;
    const auto r = std::from_chars(b, e, d);
    // Infinity rather than nothing, so that a MOVE to 1e999 is reported as out of range and not as
    // a word that is no number.
    if (r.ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
    if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return d;
}

std::optional<std::pair<QString, QString>> resolve_lure_skill(const QString& name_or_gid, const bj::object& trees,
                                                               const QString& race) {
    const QString q = name_or_gid.trimmed();
    const QString low = q.toLower();
    if (q.isEmpty() || low == QStringLiteral("normal saldırı") || low == QLatin1String("normal attack") ||
        low == LURE_NORMAL_ATTACK || low == QLatin1String("basic_attack"))
        return std::make_pair(LURE_NORMAL_ATTACK, LURE_NORMAL_ATTACK_NAME);
    // The whole tree is tried for an exact gid or name before parts of names count. A skill called
    // "Ice" is thus found even if "Ice Bolt" stands before it.
    for (const bool exact : {true, false}) {
        std::optional<std::pair<QString, QString>> found;
        for_each_race_cell(trees, race == CHINESE, [&](const bj::object& cell, const QString& g) {
            const QString n = cell_text(cell, "n");
            const QString gl = g.toLower(), nl = n.toLower();
            if (exact ? (gl == low || nl == low) : (gl.contains(low) || nl.contains(low)))
                found = std::make_pair(g, n.isEmpty() ? g : n);
            // False after a match ends the walk, so the first fitting cell is the one kept.
            return !found;
        });
        if (found) return found;
    }
    return std::nullopt;
}

LureParse parse_lure_script(const QString& text, const bj::object& trees, const QString& race) {
    // "\r\n" stands first so that it counts as one break; otherwise each such ending would add an
    // empty line and shift the reported line numbers.
    static const QRegularExpression breaks(
        QStringLiteral("\r\n|[\n\r\x0B\x0C\x1C\x1D\x1E\\x{0085}\\x{2028}\\x{2029}]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    LureParse out;
    std::pair<QString, QString> bound{LURE_NORMAL_ATTACK, LURE_NORMAL_ATTACK_NAME};
    const QStringList lines = text.split(breaks);
    qsizetype bytes = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int no = i + 1;
        const QString& raw = lines[i];
        auto problem = [&](LureProblemKind k) { out.problems.push_back({no, raw.trimmed().left(60), k}); };
        // One byte is added per line for its break. The last line has none, hence the + 1 on the
        // limit below: "ab" and "cd" on two lines are 5 bytes and count as 3 + 3 = 6.
        bytes += raw.toUtf8().size() + 1;
        if (no > LURE_MAX_LINES || bytes > LURE_MAX_BYTES + 1) {
            problem(LureProblemKind::ScriptTooLong);
            // Ends the parse, unlike the other problems, so an oversized script gives one such
            // line and its rest is not read.
            break;
        }
        if (raw.size() > LURE_MAX_LINE_CHARS) {
            problem(LureProblemKind::LineTooLong);
            continue;
        }
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("//"))) continue;
        QString spaced = line;
        // Lets "MOVE 10,20" read as two coordinates. A decimal comma is therefore not possible:
        // "10,5" becomes the words 10 and 5.
        spaced.replace(QLatin1Char(','), QLatin1Char(' '));
        const QStringList words = spaced.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        const QString cmd = words[0].toUpper();
        // Cut from the line as typed and not from the split words, so commas and inner blanks of a
        // skill name survive.
        const QString arg = line.mid(words[0].size()).trimmed();
        LureCommand c;
        c.line = no;
        if (cmd == QLatin1String("BIND_SKILL") || cmd == QLatin1String("SKILL")) {
            const bool bind = cmd == QLatin1String("BIND_SKILL");
            if (bind && words.size() < 2) {
                problem(LureProblemKind::SkillMissing);
                continue;
            }
            std::pair<QString, QString> skill = bound;
            if (!arg.isEmpty()) {
                const auto found = resolve_lure_skill(arg, trees, race);
                if (!found) {
                    problem(LureProblemKind::SkillNotFound);
                    continue;
                }
                skill = *found;
            }
            // Reached only for a skill that was found; a failed BIND_SKILL leaves the earlier
            // binding in force for the lines after it.
            if (bind) bound = skill;
            c.type = bind ? LureCommand::Type::BindSkill : LureCommand::Type::Skill;
            c.gid = skill.first;
            c.name = skill.second;
        } else if (cmd == QLatin1String("MOVE")) {
            if (words.size() < 3) {
                problem(LureProblemKind::CoordNotNumber);
                continue;
            }
            const auto x = lure_number(words[1]);
            // With three or more numbers the third is z and the one between is passed over unread:
            // "MOVE 10 5 20" and "MOVE 10 20" both give x 10, z 20.
            const auto z = lure_number(words.size() >= 4 ? words[3] : words[2]);
            if (!x || !z) {
                problem(LureProblemKind::CoordNotNumber);
                continue;
            }
            if (!std::isfinite(*x) || !std::isfinite(*z) || std::abs(*x) > LURE_MAX_COORD ||
                std::abs(*z) > LURE_MAX_COORD) {
                problem(LureProblemKind::CoordOutOfRange);
                continue;
            }
            // Set after the range check, so a refused MOVE does not become the centre. For the
            // first MOVE itself d is 0, which makes it a centre step.
            if (!out.first_move) out.first_move = std::make_pair(*x, *z);
            const double d = std::hypot(*x - out.first_move->first, *z - out.first_move->second);
            if (d > LURE_MAX_SPREAD_M) {
                problem(LureProblemKind::TooFarFromCenter);
                continue;
            }
            c.type = LureCommand::Type::Move;
            c.x = *x;
            c.z = *z;
            c.is_center = d <= LURE_CENTER_RADIUS_M;
        } else if (cmd == QLatin1String("WAIT") || cmd == QLatin1String("DELAY")) {
            const auto v = words.size() >= 2 ? lure_number(words[1]) : std::nullopt;
            if (!v || !std::isfinite(*v)) {
                problem(LureProblemKind::WaitNotNumber);
                continue;
            }
            // Drops the fraction towards zero, so 1500.9 becomes 1500; a negative wait ends as 0.
            // The upper limit is tested while the value is still a double, because converting one
            // too large for qint64 would be undefined.
            const double ms = std::trunc(*v);
            if (ms > static_cast<double>(LURE_MAX_WAIT_MS)) {
                problem(LureProblemKind::WaitTooLong);
                continue;
            }
            c.type = LureCommand::Type::Wait;
            c.ms = ms > 0 ? static_cast<qint64>(ms) : 0;
        } else {
            problem(LureProblemKind::UnknownCommand);
            continue;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

QList<SourceText> lure_problem_lines(const std::vector<LureProblem>& problems) {
    QList<SourceText> out;
    // Keeps the log short: 7 problems give five lines and a last one that counts the other 2.
    const std::size_t shown = std::min<std::size_t>(problems.size(), 5);
    for (std::size_t i = 0; i < shown; ++i)
        out << SourceText(QStringLiteral("Satır {1}: {2}"),
                          {plain(QString::number(problems[i].line)), lure_reason(problems[i].kind)});
    if (problems.size() > shown)
        out << SourceText(QStringLiteral("… ve {1} hata daha"), {plain(QString::number(problems.size() - shown))});
    return out;
}

}  // namespace orvex::skills
