#include "core/row_cap.h"

#include <algorithm>

#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

RecordRows read_record_rows(const bj::value* rows, RowValues values) {
    RecordRows out;
    if (!rows || rows->is_null()) return out;
    const bj::array* list = rows->if_array();
    if (!list) {
        out.not_a_list = true;
        return out;
    }
    out.kept.reserve(std::min(list->size(), std::size_t(ROW_CAP)));
    for (const bj::value& v : *list) {
        if (!v.is_object() && !(values == RowValues::RecordsOrTexts && v.is_string())) {
            ++out.skipped;
        } else if (out.kept.size() < std::size_t(ROW_CAP)) {
            out.kept.push_back(v);
        } else {
            ++out.cut;  // counted, never copied
        }
    }
    return out;
}

std::optional<bj::object> lists_capped(const bj::object& data) {
    const auto long_list = [](const bj::value& v) { return v.is_array() && v.get_array().size() > std::size_t(ROW_CAP); };
    if (std::none_of(data.begin(), data.end(), [&](const bj::key_value_pair& kv) { return long_list(kv.value()); }))
        return std::nullopt;
    bj::object out;
    out.reserve(data.size());
    for (const bj::key_value_pair& kv : data) {
        if (long_list(kv.value()))
            out.emplace(kv.key(), cap_rows(&kv.value().get_array()).kept);
        else
            out.emplace(kv.key(), kv.value());
    }
    return out;
}

SourceText rows_reader_line(const QString& packet, const RecordRows& rows) {
    if (rows.not_a_list)
        return SourceText(QStringLiteral("[!] {1}: satırlar liste değil, liste boş gösteriliyor."), {plain(packet)});
    if (rows.skipped > 0)
        return SourceText(QStringLiteral("[!] {1}: kayıt olmayan {2} satır atlandı."),
                          {plain(packet), plain(text::grouped(rows.skipped))});
    return {};
}

}  // namespace orvex
