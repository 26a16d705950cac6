#include "ui/memory_resource.h"

#include <QHashFunctions>
#include <QLocale>
#include <QResource>
#include <QtEndian>

namespace orvex {

namespace {

// Qt's compiled resource form, version 1: a header, the names, the data and
// the tree of nodes. Every number is big-endian.
constexpr quint32 FORM_VERSION = 1;
constexpr int HEADER_BYTES = 20;  // "qres", version, tree, data and names offsets
constexpr quint16 DIRECTORY_FLAG = 0x02;

void put16(QByteArray& out, quint16 v) {
    uchar b[2];
    qToBigEndian(v, b);
    out.append(reinterpret_cast<const char*>(b), 2);
}

void put32(QByteArray& out, quint32 v) {
    uchar b[4];
    qToBigEndian(v, b);
    out.append(reinterpret_cast<const char*>(b), 4);
}

}  // namespace

QByteArray MemoryResource::compiled(const QString& name, const QByteArray& bytes) {
    // The names: a name's length in UTF-16 units, its hash (Qt finds a node
    // by it), then its units.
    QByteArray names;
    put16(names, quint16(name.size()));
    put32(names, qt_hash(name));
    for (const QChar c : name) put16(names, c.unicode());
    // The data: its length, then the bytes.
    QByteArray data;
    put32(data, quint32(bytes.size()));
    data.append(bytes);
    // The tree: the root folder holding one child (node 1), then the file,
    // in any territory, for the C language (what a file without a language
    // is written for); both name offsets point at the one name.
    QByteArray tree;
    put32(tree, 0);
    put16(tree, DIRECTORY_FLAG);
    put32(tree, 1);  // one child
    put32(tree, 1);  // the first child's node
    put32(tree, 0);
    put16(tree, 0);
    put16(tree, quint16(QLocale::AnyTerritory));
    put16(tree, quint16(QLocale::C));
    put32(tree, 0);  // the file's data offset

    const quint32 names_at = HEADER_BYTES;
    const quint32 data_at = names_at + quint32(names.size());
    const quint32 tree_at = data_at + quint32(data.size());
    QByteArray out;
    out.reserve(int(tree_at) + tree.size());
    out.append("qres", 4);
    put32(out, FORM_VERSION);
    put32(out, tree_at);
    put32(out, data_at);
    put32(out, names_at);
    out.append(names);
    out.append(data);
    out.append(tree);
    return out;
}

MemoryResource::MemoryResource(const QString& root, const QString& name, const QByteArray& bytes)
    : data_(std::make_unique<QByteArray>(compiled(name, bytes))), root_(root) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !root.startsWith(QLatin1Char('/'))) return;
    ok_ = QResource::registerResource(reinterpret_cast<const uchar*>(data_->constData()), root_);
    if (ok_) url_ = QLatin1Char(':') + root_ + QLatin1Char('/') + name;
}

MemoryResource::~MemoryResource() {
    if (ok_) QResource::unregisterResource(reinterpret_cast<const uchar*>(data_->constData()), root_);
}

}  // namespace orvex
