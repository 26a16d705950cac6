#pragma once

// Walks every member of an aggregate as its definition declares it, to
// give each one a value other than its default and to compare two records
// member by member: boost::pfr counts the members, a structured binding of
// that many names ties them (so no list of names is kept, and a member
// added later is walked too; pfr's own tie stops at 100 members). A member
// of a type the walk does not know fails the build here, until it learns
// it. Tests only.

#include <QHash>
#include <QSet>
#include <QString>
#include <boost/json.hpp>
#include <boost/pfr.hpp>
#include <boost/preprocessor/repetition/enum_params.hpp>
#include <boost/preprocessor/repetition/repeat_from_to.hpp>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/client/bounded_queue.h"
#include "core/client/expiry_table.h"
#include "core/client/kill_book.h"
#include "core/client/line_budget.h"
#include "core/i18n/source_text.h"
#include "core/world/entity_table.h"
#include "core/world/ordered_map.h"
#include "core/world/trade_drops.h"

namespace orvex::test {

namespace field_walk {

template <class T>
inline constexpr bool always_false = false;

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
struct is_function : std::false_type {};
template <class R, class... A>
struct is_function<std::function<R(A...)>> : std::true_type {};

template <class T>
struct is_bounded_queue : std::false_type {};
template <class T, std::size_t M, std::size_t K>
struct is_bounded_queue<BoundedQueue<T, M, K>> : std::true_type {};

template <class T>
struct is_qhash : std::false_type {};
template <class K, class V>
struct is_qhash<QHash<K, V>> : std::true_type {};

template <class T>
struct is_qset : std::false_type {};
template <class K>
struct is_qset<QSet<K>> : std::true_type {};

template <class T>
struct is_ordered_map : std::false_type {};
template <class K, class V>
struct is_ordered_map<OrderedMap<K, V>> : std::true_type {};

template <class T>
struct is_sequence : std::false_type {};
template <class T>
struct is_sequence<QList<T>> : std::true_type {};
template <class T, class A>
struct is_sequence<std::vector<T, A>> : std::true_type {};
template <class T, class A>
struct is_sequence<std::deque<T, A>> : std::true_type {};

template <class T>
struct is_pair_or_tuple : std::false_type {};
template <class A, class B>
struct is_pair_or_tuple<std::pair<A, B>> : std::true_type {};
template <class... A>
struct is_pair_or_tuple<std::tuple<A...>> : std::true_type {};

template <class T>
struct function_result;
template <class R, class... A>
struct function_result<std::function<R(A...)>> {
    using type = R;
};

// A key or value of the type's default: enough to make a container differ
// from an empty one.
template <class T>
T some() {
    return T{};
}

// The members of the aggregate `rec`, tied in declaration order.
template <class T>
auto tie_members(T& rec) {
    constexpr std::size_t n = boost::pfr::tuple_size_v<std::remove_cv_t<T>>;
    static_assert(n > 0 && n < 200, "the field walk ties 1 to 199 members");
#define ORVEX_FIELD_WALK_TIE(z, count, unused)                     \
    if constexpr (n == count) {                                    \
        auto& [BOOST_PP_ENUM_PARAMS(count, m)] = rec;              \
        return std::tie(BOOST_PP_ENUM_PARAMS(count, m));           \
    } else
    BOOST_PP_REPEAT_FROM_TO(1, 200, ORVEX_FIELD_WALK_TIE, ~) {
        return std::tuple<>{};
    }
#undef ORVEX_FIELD_WALK_TIE
}

}  // namespace field_walk

// Calls `f(index, member_of_a, member_of_b)` for every member of two
// records of one aggregate type, in declaration order.
template <class T, class F>
void for_each_member_pair(const T& a, const T& b, F&& f) {
    auto ta = field_walk::tie_members(a);
    auto tb = field_walk::tie_members(b);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(I, std::get<I>(ta), std::get<I>(tb)), ...);
    }(std::make_index_sequence<std::tuple_size_v<decltype(ta)>>{});
}

template <class T>
void make_differ(T& v);

// Gives every member of the aggregate `rec` a value other than it holds.
template <class T>
void make_every_member_differ(T& rec) {
    std::apply([](auto&... member) { (make_differ(member), ...); }, field_walk::tie_members(rec));
}

template <class T>
void make_differ(T& v) {
    using namespace field_walk;
    if constexpr (std::is_same_v<T, bool>) {
        v = !v;
    } else if constexpr (std::is_enum_v<T>) {
        v = static_cast<T>(static_cast<std::underlying_type_t<T>>(v) + 1);
    } else if constexpr (std::is_integral_v<T>) {
        v = static_cast<T>(v + 7);
    } else if constexpr (std::is_floating_point_v<T>) {
        v += 7.5;
    } else if constexpr (std::is_same_v<T, QString>) {
        v += QStringLiteral("~");
    } else if constexpr (std::is_same_v<T, SourceText>) {
        v = SourceText(QStringLiteral("~"));
    } else if constexpr (is_optional<T>::value) {
        if (v)
            make_differ(*v);
        else
            v.emplace();
    } else if constexpr (is_pair_or_tuple<T>::value) {
        make_differ(std::get<0>(v));
    } else if constexpr (is_function<T>::value) {
        using R = typename function_result<T>::type;
        v = [](auto&&...) -> R {
            if constexpr (!std::is_void_v<R>) return R{};
        };
    } else if constexpr (std::is_same_v<T, boost::json::object>) {
        v["~"] = 1;
    } else if constexpr (std::is_same_v<T, boost::json::array>) {
        v.push_back(1);
    } else if constexpr (std::is_same_v<T, boost::json::value>) {
        v = v == boost::json::value(1) ? boost::json::value(2) : boost::json::value(1);
    } else if constexpr (std::is_same_v<T, EntityTable>) {
        Entity e;
        e.entity_id = 7;
        v.insert_or_assign(std::move(e));
    } else if constexpr (std::is_same_v<T, TradeDrops>) {
        TradeDrop d;
        d.id = QStringLiteral("~");
        v.put(std::move(d), 0.0);
    } else if constexpr (std::is_same_v<T, ExpiryTable>) {
        v.set(QStringLiteral("~"), 1e12, 0.0);
    } else if constexpr (std::is_same_v<T, KillBook>) {
        v.book(7);
    } else if constexpr (std::is_same_v<T, LineBudget>) {
        v.take(1.0);
    } else if constexpr (is_bounded_queue<T>::value || is_sequence<T>::value) {
        v.push_back(some<typename T::value_type>());
    } else if constexpr (is_qhash<T>::value) {
        v.insert(some<typename T::key_type>(), some<typename T::mapped_type>());
    } else if constexpr (is_qset<T>::value) {
        v.insert(some<typename T::key_type>());
    } else if constexpr (is_ordered_map<T>::value) {
        v.insert_or_assign(QStringLiteral("~"), 1);
    } else if constexpr (std::is_aggregate_v<T>) {
        make_every_member_differ(v);
    } else {
        static_assert(always_false<T>, "the field walk does not know this type yet");
    }
}

// Whether two values hold the same: by their own comparison where they have
// one, else an optional by its value, a function by being set, a container
// by its size, an aggregate member by member.
template <class T>
bool same(const T& a, const T& b) {
    using namespace field_walk;
    if constexpr (requires { bool(a == b); }) {
        return a == b;
    } else if constexpr (is_optional<T>::value) {
        return a.has_value() == b.has_value() && (!a || same(*a, *b));
    } else if constexpr (is_function<T>::value) {
        return bool(a) == bool(b);
    } else if constexpr (requires { a.size(); }) {
        return a.size() == b.size();
    } else if constexpr (std::is_aggregate_v<T>) {
        bool all = true;
        for_each_member_pair(a, b, [&](std::size_t, const auto& x, const auto& y) { all = all && same(x, y); });
        return all;
    } else {
        static_assert(always_false<T>, "the field walk cannot compare this type yet");
    }
}

}  // namespace orvex::test
