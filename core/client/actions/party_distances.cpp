// Ground distances from the player to each party member, written into the
// member records for the party tab and the map's party panel.
//
// Runs on every "party.update", "party.delta" and "party.buffs": a member
// without coordinates is looked for among all objects around the player,
// so the look-up compares names and ids in place (no copy, no lower-cased
// text per member or per object). A member's name is folded once onto the
// stack; rare values (names longer than the stack buffer, a character
// whose lower case is two characters, a value that is no text) take the
// plain text route with the same result.

#include <array>
#include <charconv>

#include "core/client/dispatch/dispatch_support.h"
#include "core/client/party_member_match.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Metres on the ground plane, to one decimal as the exact value lies (an
// exact half to the even digit), the way `dispatch::fixed` writes it; no
// text is made per member.
double member_distance(double ax, double az, double bx, double bz) {
    return text::round_to(ground_distance(ax, az, bx, bz), 1);
}

// The one character whose lower case is two characters ("İ" -> "i̇"); it
// is compared through the text route.
constexpr char32_t kDottedCapitalI = 0x130;

// Decodes one code point of valid UTF-8 at `p` (advanced); false when the
// bytes are not valid UTF-8.
bool next_utf8(const char*& p, const char* end, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(*p++);
    if (b0 < 0x80) {
        cp = b0;
        return true;
    }
    int extra = 0;
    if ((b0 & 0xE0) == 0xC0) {
        cp = b0 & 0x1F;
        extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
        cp = b0 & 0x0F;
        extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
        cp = b0 & 0x07;
        extra = 3;
    } else {
        return false;
    }
    for (int i = 0; i < extra; ++i) {
        if (p == end) return false;
        const auto b = static_cast<unsigned char>(*p++);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// Next code point of UTF-16 text at index `k` (advanced).
char32_t next_utf16(QStringView s, qsizetype& k) {
    const char16_t u = s[k++].unicode();
    if (QChar::isHighSurrogate(u) && k < s.size() && s[k].isLowSurrogate())
        return QChar::surrogateToUcs4(u, s[k++].unicode());
    return u;
}

// A member's text value (its id or name) read in place: the code points of
// the record's own string, trimmed, optionally lower-cased, kept on the
// stack; other kinds and overlong texts go through their text form.
class MemberText {
public:
    MemberText(const bj::value* v, bool fold) : fold_(fold) {
        if (!v || v->is_null()) return;
        if (const bj::string* s = v->if_string()) {
            if (decode(std::string_view(s->data(), s->size()))) return;
        } else if (v->is_int64() || v->is_uint64()) {
            char buf[24];
            const auto r = v->is_int64() ? std::to_chars(buf, buf + sizeof buf, v->get_int64())
                                         : std::to_chars(buf, buf + sizeof buf, v->get_uint64());
            n_ = 0;
            for (const char* p = buf; p != r.ptr; ++p) cp_[n_++] = char32_t(*p);
            return;
        }
        // The text route: the value's text form, trimmed (and lower-cased).
        n_ = 0;
        text_ = qtext_of(v).trimmed();
        if (fold_) text_ = text_.toLower();
        by_text_ = true;
    }
    MemberText(const MemberText&) = delete;
    MemberText& operator=(const MemberText&) = delete;

    bool empty() const { return by_text_ ? text_.isEmpty() : n_ == 0; }

    // A cheap first look for a scan over many objects: false only when
    // `other` plainly differs (its first character is printable ASCII and
    // not this text's first). `equals` decides the rest.
    bool may_equal(QStringView other) const {
        if (by_text_ || n_ == 0 || other.isEmpty()) return true;
        const char16_t c = other.front().unicode();
        if (c <= 0x20 || c >= 0x80) return true;  // a blank to trim, or beyond ASCII
        const char32_t f = fold_ && c >= u'A' && c <= u'Z' ? char32_t(c + 32) : char32_t(c);
        return f == cp_[0];
    }

    // Whether `other` (trimmed first when `trim`, lower-cased when folding)
    // equals this text.
    bool equals(QStringView other, bool trim) const {
        const QStringView t = trim ? other.trimmed() : other;
        if (by_text_) return fold_ ? t.toString().toLower() == text_ : t == text_;
        std::size_t i = 0;
        for (qsizetype k = 0; k < t.size();) {
            char32_t cp = next_utf16(t, k);
            if (fold_) {
                if (cp == kDottedCapitalI) return t.toString().toLower() == as_text();
                cp = QChar::toLower(cp);
            }
            if (i >= n_ || cp_[i] != cp) return false;
            ++i;
        }
        return i == n_;
    }

private:
    static constexpr std::size_t kMax = 64;

    bool decode(std::string_view s) {
        const char* p = s.data();
        const char* end = p + s.size();
        n_ = 0;
        while (p != end) {
            char32_t cp = 0;
            if (!next_utf8(p, end, cp)) return false;
            if (n_ == 0 && QChar::isSpace(cp)) continue;  // leading blanks
            if (n_ == kMax || (fold_ && cp == kDottedCapitalI)) return false;
            cp_[n_++] = fold_ ? QChar::toLower(cp) : cp;
        }
        while (n_ > 0 && QChar::isSpace(cp_[n_ - 1])) --n_;  // trailing blanks
        return true;
    }
    // This text as a QString (only on the rare route above).
    QString as_text() const {
        if (by_text_) return text_;
        QString out;
        for (std::size_t i = 0; i < n_; ++i) out += QString::fromUcs4(&cp_[i], 1);
        return out;
    }

    bool fold_ = false;
    bool by_text_ = false;
    std::size_t n_ = 0;
    std::array<char32_t, kMax> cp_;
    QString text_;
};

// The object for a member whose name, character id and object id are read.
std::optional<LocatedMember> locate(const MemberText& m_name, const MemberText& m_cid, const bj::value* m_eid,
                                    const EntityTable& entities) {
    const bool eid_set = m_eid && !m_eid->is_null();
    for (const auto& [id, e] : entities) {
        const bool match =
            (eid_set && json::equals_id(m_eid, id)) ||
            (!m_cid.empty() && e.char_id && !e.char_id->isEmpty() && m_cid.equals(*e.char_id, false)) ||
            (!m_name.empty() && !e.name.isEmpty() && m_name.may_equal(e.name) && m_name.equals(e.name, true));
        if (match) return LocatedMember{id, &e};
    }
    return std::nullopt;
}

// Writes "distance" (and "entityId" when found through a live object) into
// each member record.
void write_distances(bj::array& members, const CharacterStats& stats, const EntityTable& entities) {
    const QStringView my_name = QStringView(stats.name).trimmed();
    const QStringView my_cid = QStringView(stats.char_id).trimmed();
    // An own object id of 0 is not known yet: it names nobody.
    const qint64 my_eid = stats.entity_id;
    const double my_x = stats.position.x;
    const double my_z = stats.position.z;

    for (bj::value& mv : members) {
        if (!mv.is_object()) continue;
        bj::object& m = mv.get_object();
        const MemberText m_name(json::get(m, "name"), /*fold=*/true);
        const MemberText m_cid(json::first_present(m, {"charId", "id"}), /*fold=*/false);
        const bj::value* m_eid = json::first_present(m, {"entityId", "eid"});
        const bool eid_set = m_eid && !m_eid->is_null();

        if ((!my_name.isEmpty() && !m_name.empty() && m_name.equals(my_name, false)) ||
            (!my_cid.isEmpty() && !m_cid.empty() && m_cid.equals(my_cid, false)) ||
            (my_eid != 0 && eid_set && json::equals_id(m_eid, my_eid))) {
            m["distance"] = 0.0;
            continue;
        }

        const bj::value* mx = json::first_present(m, {"x", "px", "posX"});
        const bj::value* mz = json::first_present(m, {"z", "pz", "posZ"});
        if (mx && mz && !mx->is_null() && !mz->is_null()) {
            const auto x = json::try_float(mx);
            const auto z = json::try_float(mz);
            if (x && z) {
                m["distance"] = member_distance(*x, *z, my_x, my_z);
                continue;
            }
        }

        if (const std::optional<LocatedMember> at = locate(m_name, m_cid, m_eid, entities)) {
            m["distance"] = member_distance(at->entity->position.x, at->entity->position.z, my_x, my_z);
            m["entityId"] = at->id;
        } else if (!m.contains("distance")) {
            m["distance"] = nullptr;
        }
    }
}

}  // namespace

std::optional<LocatedMember> locate_party_member(const bj::object& member, const EntityTable& entities) {
    const MemberText name(json::get(member, "name"), /*fold=*/true);
    const MemberText cid(json::first_present(member, {"charId", "id"}), /*fold=*/false);
    return locate(name, cid, json::first_present(member, {"entityId", "eid"}), entities);
}

void VavUvoWsClient::_enrich_party_member_distances() {
    if (!in_party || party_data.empty()) return;
    try {
        // The member index follows what is written here.
        edit_members([this](bj::object& party) {
            if (bj::value* list = party.if_contains("members"); list && list->is_array())
                write_distances(list->get_array(), stats, entities);
        });
    } catch (const std::exception&) {
        // Distances are a convenience: a failure leaves what was written.
    }
}

}  // namespace orvex
