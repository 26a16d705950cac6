#include "core/game_data/item_name_text.h"

namespace orvex {

SourceText item_name_text(const QString& display_name) {
    struct Suffix {
        std::string_view suffix;
        const char* source;
    };
    static constexpr Suffix suffixes[] = {{gamedata::GIFT_SUFFIX, "{1} (Hediye)"},
                                          {gamedata::EVENT_SUFFIX, "{1} (Etkinlik)"}};
    for (const Suffix& s : suffixes) {
        const QString tail = QString::fromUtf8(s.suffix.data(), static_cast<qsizetype>(s.suffix.size()));
        // A name that is nothing but the suffix has no name to fill.
        if (display_name.size() > tail.size() && display_name.endsWith(tail))
            return SourceText(QString::fromUtf8(s.source), {plain(display_name.chopped(tail.size()))});
    }
    return as_given(display_name);
}

}  // namespace orvex
