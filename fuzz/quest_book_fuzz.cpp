// libFuzzer entry: the bytes as a quest message (read with the lenient
// dialect), taken in three times (as a catalogue, as states and as a
// progress report), then the tables, the automation pass, the hints and
// the spot of every quest the book holds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/json_read.h"
#include "ui/tabs/quests/quest_book.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    using namespace orvex::quests;
    [[maybe_unused]] static volatile std::size_t keep;
    const auto v = json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    QuestBook book;
    std::size_t n = 0;
    ingest(book, *v);
    n += std::size_t(render(book.reader_line).size());
    for (const char* pkt : {"quest.catalog", "quest.state", "quest.progress"}) {
        if (!v->is_object()) break;
        boost::json::object o = v->get_object();
        o["_pkt"] = pkt;
        ingest(book, boost::json::value(std::move(o)));
        n += std::size_t(render(book.reader_line).size());
    }
    const TableRows rows = table_rows(book, 30, 1.7e9);
    for (const MineRow& r : rows.mine) n += render(r.objective).size() + render(r.rewards).size() + render(r.progress).size();
    for (const AvailRow& r : rows.avail) n += render(r.status).size() + render(r.level_text).size();
    Automation a;
    for (int i = 0; i < 4; ++i) {
        a.pass_gate(10.0 * i, true);
        if (auto r = a.next(book, AutoOptions{}, 30, 10.0 * i, 1.7e9)) a.sent(book, *r, 10.0 * i);
    }
    SeenMobs seen;
    for (const QString& id : book.listing()) {
        if (const Rec* d = book.def(id)) {
            seen.record(render(fmt_objective(*d)), 1.0, 2.0);
            if (auto s = resolve_quest_spot(*d, seen, 30)) n += s->label.turkish().size();
        }
    }
    n += active_mob_hints(book).names.size();
    if (auto t = active_target_spot(book, QString(), seen, 30)) n += t->id.size();
    keep = n;
    return 0;
}
