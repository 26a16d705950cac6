// libFuzzer entry: what the chat page and the social pages read from other
// players and the server. The input is one chat line (channel, sender and
// text separated by line breaks) filed, built, matched against the echo
// book and read as a whisper command; and, when it parses as JSON, a friend
// list (its rows, details and counters) and a block list of its texts.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/row_cap.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "ui/tabs/chat/auto_chat.h"
#include "ui/tabs/chat/chat_command.h"
#include "ui/tabs/chat/chat_log.h"
#include "ui/tabs/friends/social_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    namespace bj = boost::json;
    [[maybe_unused]] static volatile std::size_t keep;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t n = 0;

    const QStringList parts = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).split(QLatin1Char('\n'));
    const QString channel = parts.value(0), sender = parts.value(1), text = parts.mid(2).join(QLatin1Char('\n'));
    const chat::Channel c = chat::normalize_channel(channel);
    const QString html = chat::build_line(c.display, sender, text, QStringLiteral("12:34"));
    n += std::size_t(html.size());
    chat::ChatLog log;
    for (const chat::TabDef& t : chat::CHAT_TABS) log.add(c.bucket, html, QString::fromLatin1(t.key));
    n += std::size_t(log.select(QStringLiteral("all")).size() + log.clear(c.bucket).size());
    chat::EchoBook echoes;
    echoes.remember(c.bucket, sender, text, 1.0);
    n += echoes.absorb(c.bucket, sender, text, 2.0) ? 1 : 0;
    if (const auto w = chat::whisper_command(text.trimmed())) n += std::size_t(w->target.size() + w->text.size());
    n += std::size_t(render(chat::countdown_text(int(size))).size());

    if (const std::optional<bj::value> v = json::try_parse(bytes)) {
        // A list of its own or under "friends", read as the client reads it.
        const bj::value* raw = v->is_object() ? json::get(v->get_object(), "friends") : &*v;
        const RecordRows read = read_record_rows(raw, RowValues::RecordsOrTexts);
        n += std::size_t(render(rows_reader_line(QStringLiteral("friend.list"), read)).size());
        if (const bj::array* list = &read.kept; !list->empty()) {
            const std::vector<social::FriendRow> rows = social::friend_rows(*list);
            n += std::size_t(social::online_count(rows));
            for (const social::FriendRow& r : rows) n += std::size_t(r.name.size() + r.detail.size());
            QStringList names;
            for (const bj::value& e : *list) names << qtext_of(&e);
            n += std::size_t(social::sorted_blocks(names).size());
        }
        if (const bj::object* o = v->if_object()) n += std::size_t(social::friend_detail(*o).size());
    }
    keep = n;
    return 0;
}
