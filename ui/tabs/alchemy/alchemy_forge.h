#pragma once

// The forge preview's figures and the item card, widget-free: the client's
// own estimate of the next step's chance (a fixed table, not the server's
// rates) with its rounding, the blue and white stat line, the sealed test
// of the title, and the item detail card as rich text in the game's own
// wording (its sale line in the current language: a pass builds the card
// again). Texts from item records and the reference data are escaped
// before they enter rich text. Interface thread.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <string>
#include <vector>

#include "core/game_data/game_data_manager.h"
#include "core/i18n/source_text.h"
#include "ui/tabs/alchemy/alchemy_items.h"

namespace orvex::alchemy {

// Base chance of the next step by current plus (0 to 9), in ten-thousandths.
extern const int BASE_SUCCESS_BY_PLUS[10];

// The shown percentage: the base (0.13 below 0), times 1.5 with a powder,
// plus 0.05 with a lucky counter, each capped at 1.0; an exact half goes to
// the even neighbour.
int estimate_percent(int plus, bool with_powder, bool with_lucky);
// "Sonraki (+3 → +4) Tahmini Başarı Oranı: %50", or the +10 text.
SourceText estimate_text(int plus, bool with_powder, bool with_lucky);

// The target's line under its name: "[where]  ·  1DG  ·  🛡️ Imm:0  ·
// 🔮 Ast:0  ·  🍀 Lck:0". Each figure and its word ("1DG", "Imm:0", the
// game's own short names, alike in every language) is one unit: one
// left-to-right isolate right to left, joined so no line wraps inside it.
SourceText item_info_line(const SourceText& where, int degree, const Counters& c);

// What the card and the stat line ask of the reference data.
struct CardData {
    std::function<ItemStats(const boost::json::value&)> stats;
    std::function<std::vector<SourceText>(const boost::json::value&)> blue_lines;
    static const CardData& game();
};

// "💎 Blue (n/9): ..." and, when roll entries exist, "\n📊 White: ..."
// (plain text): the blues as the data names them, our labels and words in
// the reader's language.
SourceText blue_stat_line(const boost::json::object& it, const CardData& data);

// The preview's sealed test (title colour).
bool preview_sealed(const boost::json::object& it, const boost::json::object& idef, const QString& iid);

// The item detail card (rich text) in the current language, its colours
// the dark look's mapped for the look in force: built again at a language
// or look switch. Each kept text it shows is added to `kept` when given
// (the data's names and figures its plain arguments).
QString detail_html(const boost::json::object& it, const boost::json::object& idef, const QString& iid,
                    const CardData& data, std::vector<SourceText>* kept = nullptr);

}  // namespace orvex::alchemy
