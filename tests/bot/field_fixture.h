#pragma once

// The engine bench on the demo world's training field (open ground beyond
// Jangan's river), with the engine tests' reference data and zones loaded:
// the training circle around the field's centre, the character standing
// there with its vitals known, monsters placed relative to the centre.

#include <QString>

#include "tests/bot/engine_fixture.h"
#include "tests/bot/engine_game_data.h"

namespace orvex::test {

class FieldFixture : public EngineFixture {
protected:
    static constexpr double CX = 10015.0;
    static constexpr double CZ = 1610.0;

    static void SetUpTestSuite() { use_engine_game_data(); }
    explicit FieldFixture(int radius = 30) {
        training.values.spn_x = CX;
        training.values.spn_z = CZ;
        training.values.spn_range = radius;
        place(0, 0);
        vitals(1000, 1000);
        h.sent();
        take_lines();
    }
    // The character at (dx, dz) from the centre, standing.
    void place(double dx, double dz) {
        ws().stats.position = {CX + dx, 0.0, CZ + dz};
        ws().stats.motion.reset();
    }
    Entity& mob(qint64 id, double dx, double dz = 0.0, const char* rarity = "", const char* type = "monster",
                const char* name = "Mob") {
        Entity& e = add_entity(id, CX + dx, CZ + dz, QString::fromLatin1(type), QString::fromUtf8(name));
        e.rarity = QString::fromLatin1(rarity);
        return e;
    }
};

}  // namespace orvex::test
