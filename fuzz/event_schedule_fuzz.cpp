// libFuzzer entry: the bytes as one server message of the events panel
// (read with the lenient dialect), taken in as an event list, a queue
// update, an announcement, a unique report and a damage board, in that
// order against one schedule; then every event's countdown, state look and
// automatic-registration rules and every unique's row at a few times.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/row_cap.h"
#include "core/json/json_read.h"
#include "ui/tabs/events/event_schedule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    using namespace orvex::events;
    [[maybe_unused]] static volatile std::size_t keep;
    const auto v = json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    constexpr double now = 1.7e9;
    std::size_t n = 0;
    Schedule s;
    // The list under either key, read as the page reads it, or the message
    // itself as one element.
    const boost::json::object* o = v->if_object();
    const RecordRows read = read_record_rows(o ? json::first_non_empty(*o, {"events", "list"}) : nullptr);
    n += std::size_t(render(rows_reader_line(QStringLiteral("event.list"), read)).size());
    for (const boost::json::value& el : read.kept) n += apply_list_element(s, el, now).size();
    n += apply_list_element(s, *v, now).size();
    if (o) {
        n += size_t(event_next_at(json::get(*o, "nextAt"), now) > 0);
        const QueueUpdate q = read_queue_update(*o);
        n += size_t(apply_queue_update(s, q, *o));
        n += message_of(*o, {"message", "text", "msg"}).size();
        for (const QString& id : apply_unique_report(s, *o, now)) n += id.size();
        const DamageBoard b = damage_board(*o, QStringLiteral("ayla"));
        for (const DamageRow& r : b.rows) n += r.place.size() + r.player.turkish().size() + r.damage.size() + r.share.turkish().size();
    }
    AutoRegister reg;
    for (const QString& id : s.event_order()) {
        const EventEntry* e = s.event(id);
        if (!e) continue;
        n += render(event_countdown_text(e->nextAt, e->state, now)).size();
        n += std::string_view(state_look(e->state).label).size();
        n += wire_id(id).size() + size_t(auto_box_for(id)) + size_t(is_registrable_state(e->state));
        for (int i = 0; i < 4; ++i)
            if (reg.check(id, 50.0 * i) == AutoRegister::Verdict::attempt) reg.stamp(id, 50.0 * i);
    }
    for (const QString& id : s.unique_order())
        if (const UniqueEntry* u = s.unique(id))
            for (double t : {now - 1e9, now, now + 3600.0, now + 1e12}) n += render(unique_look(*u, t).countdown).size();
    keep = n;
    return 0;
}
