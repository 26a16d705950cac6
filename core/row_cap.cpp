/*
 * Bounds the rows taken from server messages in two stages whose losses add up. lists_capped trims
 * the lists a message holds directly and records each loss under ROWS_CUT_KEY; read_record_rows
 * trims what a page reads and adds the recorded loss. The process-wide total is raised where rows
 * are dropped, not where a recorded loss is read back.
 */
#include "core/row_cap.h"

#include <algorithm>
#include <atomic>

#include "core/json/json_read.h"
#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

namespace {

std::atomic<std::uint64_t> cut_so_far{0};

}  // namespace

// Zero and negative values are ignored: cast to unsigned, -1 would add a huge figure.
void count_rows_cut(qint64 n) {
    if (n > 0) cut_so_far.fetch_add(std::uint64_t(n), std::memory_order_relaxed);
}

std::uint64_t rows_cut_so_far() { return cut_so_far.load(std::memory_order_relaxed); }

RecordRows read_record_rows(const bj::value* rows, RowValues values) {
    RecordRows out;
    if (!rows || rows->is_null()) return out;
    const bj::array* list = rows->if_array();
    if (!list) {
        out.not_a_list = true;
        return out;
    }
    // Reserves by the cap, not by the sender's length: a list of 20000 values takes 500 slots.
    out.kept.reserve(std::min(list->size(), std::size_t(ROW_CAP)));
    for (const bj::value& v : *list) {
        // Skipped values use no place under the cap: 600 values with 50 non-records among them
        // give 500 kept, 50 cut and 50 skipped.
        if (!v.is_object() && !(values == RowValues::RecordsOrTexts && v.is_string())) {
            ++out.skipped;
        } else if (out.kept.size() < std::size_t(ROW_CAP)) {
            out.kept.push_back(v);
        } else {
            ++out.cut;  // counted, never copied
        }
    }
    count_rows_cut(out.cut);
    return out;
}

RecordRows read_record_rows(const bj::object& data, std::string_view key, RowValues values) {
    RecordRows out = read_record_rows(data.if_contains(key), values);
    // Added after the inner call has counted its own cut, so the process total does not take these
    // rows twice. A list of 700 that lists_capped cut to 500 reads here as 500 kept and 0 + 200
    // cut.
    out.cut += rows_cut_before(data, key);
    return out;
}

RecordRows read_record_rows(const bj::object& data, std::initializer_list<std::string_view> keys, RowValues values) {
    for (std::string_view k : keys)
        if (const bj::value* v = data.if_contains(k); v && !json::is_empty(v)) return read_record_rows(data, k, values);
    return {};
}

bj::array kept_list(const bj::value* v, std::string_view key, bj::object& cut) {
    CappedRows c = cap_rows(v ? v->if_array() : nullptr);
    count_rows_cut(c.cut);
    // Left untouched when nothing was lost, so one `cut` can gather several lists and then go to
    // set_rows_cut, where an empty one means no entry.
    if (c.cut > 0) cut[key] = c.cut;
    return std::move(c.kept);
}

void set_rows_cut(bj::object& record, bj::object cut) {
    if (cut.empty())
        record.erase(ROWS_CUT_KEY);
    else
        record[ROWS_CUT_KEY] = std::move(cut);
}

std::optional<bj::object> lists_capped(const bj::object& data) {
    const auto long_list = [](const bj::value& v) { return v.is_array() && v.get_array().size() > std::size_t(ROW_CAP); };
    // A record that arrives with ROWS_CUT_KEY is copied even when its lists are short, because the
    // copy is what drops that entry.
    if (!data.contains(ROWS_CUT_KEY) &&
        std::none_of(data.begin(), data.end(), [&](const bj::key_value_pair& kv) { return long_list(kv.value()); }))
        return std::nullopt;
    bj::object out;
    out.reserve(data.size() + 1);
    bj::object cut;
    for (const bj::key_value_pair& kv : data) {
        if (kv.key() == ROWS_CUT_KEY) continue;  // the client's count, never the server's
        if (long_list(kv.value())) {
            CappedRows c = cap_rows(&kv.value().get_array());
            count_rows_cut(c.cut);
            cut[kv.key()] = c.cut;
            out.emplace(kv.key(), std::move(c.kept));
        } else {
            out.emplace(kv.key(), kv.value());
        }
    }
    if (!cut.empty()) out[ROWS_CUT_KEY] = std::move(cut);
    return out;
}

std::optional<bj::value> value_capped(const bj::value& data) {
    const bj::object* o = data.if_object();
    if (!o) return std::nullopt;
    std::optional<bj::object> capped = lists_capped(*o);
    if (!capped) return std::nullopt;
    return bj::value(std::move(*capped));
}

bj::object capped_copy(const bj::object& data) {
    std::optional<bj::object> capped = lists_capped(data);
    return capped ? std::move(*capped) : data;
}

// A missing, non-integer or negative count reads as 0, so it can never lower the cut a reader adds
// it to.
qint64 rows_cut_before(const bj::object& data, std::string_view key) {
    const bj::value* counts = data.if_contains(ROWS_CUT_KEY);
    const bj::value* n = counts && counts->is_object() ? counts->get_object().if_contains(key) : nullptr;
    return n && n->is_int64() ? std::max<qint64>(0, n->get_int64()) : 0;
}

qint64 rows_cut_before(const bj::object& data) {
    const bj::value* counts = data.if_contains(ROWS_CUT_KEY);
    if (!counts || !counts->is_object()) return 0;
    qint64 total = 0;
    for (const bj::key_value_pair& kv : counts->get_object())
        if (kv.value().is_int64()) total += std::max<qint64>(0, kv.value().get_int64());
    return total;
}

SourceText rows_reader_line(const QString& packet, const RecordRows& rows) {
    // Tested first; the reader returns at once for a non-list, so `skipped` is still 0 in that
    // case.
    if (rows.not_a_list)
        return SourceText(QStringLiteral("[!] {1}: satırlar liste değil, liste boş gösteriliyor."), {plain(packet)});
    if (rows.skipped > 0)
        return SourceText(QStringLiteral("[!] {1}: kayıt olmayan {2} satır atlandı."),
                          {plain(packet), plain(text::grouped(rows.skipped))});
    return {};
}

}  // namespace orvex
