/*
 * Generates an asset tree in a temporary directory, merges the test skills and tooltips into its
 * JSON tables and loads the game data from it, once per process. The tables are complete on disk
 * before the reload, so the loaded data includes the merged records. Tests that need the files
 * themselves get the directory from engine_asset_tree, which runs the same setup first.
 */
#include "tests/bot/engine_game_data.h"

#include <QDir>
#include <QTemporaryDir>
#include <boost/json.hpp>
#include <mutex>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/nav/nav_mesh.h"
#include "tests/bot/engine_buff_skills.h"
#include "tests/test_support.h"
#include "tools/datagen/datagen.h"

namespace orvex::test {

namespace bj = boost::json;

namespace {

// Skill records of the engine cases, beside the demo's.
constexpr const char* kEngineSkills = R"({
    "t_cast_slow": {"name": "Slow Cast", "kind": "attack", "castMs": 5000, "actionMs": 0},
    "t_cast_fast": {"name": "Fast Cast", "kind": "attack", "castMs": 100, "actionMs": 200, "cd": 500},
    "t_far_bolt": {"name": "Far Bolt", "kind": "attack", "range": 9, "cd": 4000},
    "t_abnormal_strike": {"name": "Abnormal Strike", "kind": "attack", "range": 2},
    "t_bad_numbers": {"name": "Bad", "kind": "attack", "cd": "soon", "durationMs": "long", "du": 7},
    "t_weaken_5": {"name": "Weaken", "kind": "debuff", "du": 5, "range": 6},
    "t_weaken_30": {"name": "Weaken More", "kind": "debuff", "du": 30, "range": 6},
    "t_weaken_none": {"name": "Weaken Briefly", "kind": "debuff", "range": 6},
    "t_r25": {"name": "Reach 2.5", "kind": "attack", "range": 2.5},
    "t_r10": {"name": "Reach 1", "kind": "attack", "range": 1.0},
    "t_r80": {"name": "Reach 8", "kind": "attack", "range": 8.0},
    "t_r79": {"name": "Reach 7.9", "kind": "attack", "range": 7.9},
    "t_res_10": {"name": "Short Resurrection", "kind": "resurrect", "target": "party", "range": 10},
    "t_res_0": {"name": "Resurrection Zero", "kind": "resurrect", "target": "party", "range": 0},
    "t_res_25": {"name": "Resurrection", "kind": "resurrect", "target": "party", "range": 25}
})";

// Tooltips with the effect-length phrase, in other letter cases and spread
// over two lines.
constexpr const char* kEngineTooltips = R"({
    "t_tip_buff": {"1": {"lines": ["Savunma +%10", "continuous   HOURS", "45.5 second"]},
                   "2": {"display": ["Continuous hours 10 Second"]}}
})";

// The table file `name` with `extra` merged in (under `member` when set).
void merge_into(const QString& root, const char* name, const char* extra, const char* member = nullptr) {
    const QString path = QDir(root).filePath(QStringLiteral("data/vavuvo_extracted/assets/data/") + QLatin1String(name));
    bj::value file = json::parse(read_all(path).toStdString());
    // A reference into `file`, so the additions below land in the value that is written back. The
    // member must already be an object: a missing one would be inserted as null and as_object
    // would throw.
    bj::object& target = member ? file.as_object()[member].as_object() : file.as_object();
    const bj::value add = json::parse(extra);
    // Replaces a whole record when the id exists; fields of the old one are not kept.
    for (const auto& kv : add.as_object()) target[kv.key()] = kv.value();
    const std::string text = json::dump_compact(file);
    write_all(path, QByteArray(text.data(), qsizetype(text.size())));
}

QTemporaryDir& tree() {
    // Created on the first call and removed with its contents at process exit, so the path holds
    // for every suite in the run.
    static QTemporaryDir dir;
    return dir;
}

}  // namespace

void use_engine_game_data() {
    // Each suite may ask for the data again; later calls return at once and keep what is loaded.
    static std::once_flag once;
    std::call_once(once, [] {
        const QString root = tree().path();
        datagen::write_asset_tree(root);
        merge_into(root, "skill_groups.json", kEngineSkills);
        merge_into(root, "skill_groups.json", kBuffSkills);
        // The tooltip records sit one level down, under "groups", unlike the skills at the top
        // level.
        merge_into(root, "skill_tooltips.json", kEngineTooltips, "groups");
        // Must be in force before the reload, which picks up the tree through it.
        set_user_dir_override(root);
        reload_assets();
        (void)GAME_DATA();
        // The asset reader stays on the tree (the navigation store reads its
        // zones through it); the user dir goes back for the other tests.
        set_user_dir_override({});
        // Also runs only once, so a case that changes the tuning does not get this one back by
        // calling the function again.
        NAV_MESH().set_tuning(NavTuning::unbounded());
    });
}

QString engine_asset_tree() {
    use_engine_game_data();
    return tree().path();
}

}  // namespace orvex::test
