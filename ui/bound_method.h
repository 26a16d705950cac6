#pragma once

// A page operation found by name once and called without a look-up: the
// shell reaches tab pages only through the names of their slots,
// invokables and properties, so a tab that lands later needs no change in
// the shell. Interface thread only.

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <type_traits>

namespace orvex {

struct BoundMethod {
    QPointer<QObject> obj;
    int index = -1;
    explicit operator bool() const { return obj && index >= 0; }
};

// The method `name` of `obj` (a slot or Q_INVOKABLE) taking exactly the
// argument types `A...` (by value or const reference); none when absent.
template <class... A>
BoundMethod resolve_method(QObject* obj, const char* name) {
    BoundMethod b;
    if (!obj) return b;
    const QMetaObject* mo = obj->metaObject();
    const QMetaType want[] = {QMetaType::fromType<std::decay_t<A>>()..., QMetaType()};
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Slot && m.methodType() != QMetaMethod::Method) continue;
        if (m.name() != name || m.parameterCount() != static_cast<int>(sizeof...(A))) continue;
        bool same = true;
        for (int p = 0; p < m.parameterCount(); ++p) same = same && m.parameterMetaType(p) == want[p];
        if (!same) continue;
        b.obj = obj;
        b.index = i;
        return b;
    }
    return b;
}

// Calls a bound method directly with the given arguments (no copies).
// Returns false when the object is gone.
template <class... A>
bool call_bound(const BoundMethod& b, const A&... args) {
    if (!b) return false;
    void* argv[] = {nullptr, const_cast<void*>(static_cast<const void*>(&args))...};
    QMetaObject::metacall(b.obj.data(), QMetaObject::InvokeMetaMethod, b.index, argv);
    return true;
}

// A Qt property of a page found by name once.
struct BoundProperty {
    QPointer<QObject> obj;
    QMetaProperty prop;
    explicit operator bool() const { return obj && prop.isValid(); }
    QVariant read() const { return *this ? prop.read(obj.data()) : QVariant(); }
    bool write(const QVariant& v) const { return *this && prop.write(obj.data(), v); }
};

inline BoundProperty resolve_property(QObject* obj, const char* name) {
    BoundProperty b;
    if (!obj) return b;
    const int i = obj->metaObject()->indexOfProperty(name);
    if (i < 0) return b;
    b.obj = obj;
    b.prop = obj->metaObject()->property(i);
    return b;
}

}  // namespace orvex
