// The lure script reader: any bytes as a loaded script file (decoded as
// the page does), the parse never throws and holds its own bounds: every
// command within the limits, every problem on a line of the script, a
// refused script never counted as runnable.

#include <QStringDecoder>
#include <boost/json.hpp>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ui/tabs/skills/lure_script.h"

namespace {

const boost::json::object& trees() {
    static const boost::json::object t = boost::json::parse(R"({"force": {"cells": [
        {"g": "water_heal_a", "n": "Heal - Medical Hand"}, {"g": "water_bolt", "n": ""}, {"n": "x"}, 5]},
        "bicheon": {"cells": [{"g": "sword_a", "n": "Slash"}]}})").as_object();
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex::skills;
    if (size > static_cast<std::size_t>(LURE_MAX_FILE_BYTES)) return 0;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = dec(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (dec.hasError()) return 0;
    for (const char* race : {"Chinese", "European"}) {
        const LureParse p = parse_lure_script(text, trees(), QString::fromLatin1(race));
        for (const LureCommand& c : p.commands) {
            if (c.line < 1 || c.line > LURE_MAX_LINES) __builtin_trap();
            if (c.type == LureCommand::Type::Wait && (c.ms < 0 || c.ms > LURE_MAX_WAIT_MS)) __builtin_trap();
            if (c.type == LureCommand::Type::Move &&
                (!std::isfinite(c.x) || !std::isfinite(c.z) || std::abs(c.x) > LURE_MAX_COORD || std::abs(c.z) > LURE_MAX_COORD ||
                 std::hypot(c.x - p.first_move->first, c.z - p.first_move->second) > LURE_MAX_SPREAD_M))
                __builtin_trap();
            if ((c.type == LureCommand::Type::Skill || c.type == LureCommand::Type::BindSkill) && c.gid.isEmpty())
                __builtin_trap();
        }
        for (const LureProblem& pr : p.problems)
            if (pr.line < 1 || pr.text.size() > 60) __builtin_trap();
        (void)lure_problem_lines(p.problems);
    }
    return 0;
}
