#pragma once

// Bytes the program holds, given to Qt as a file of its resources: a style
// sheet names a url, never bytes, so an image read through the program's
// own reader is named as ":<root>/<name>" and Qt reads it from memory. The
// data is Qt's compiled resource form (the one rcc writes), made here for
// one file. Any thread.

#include <QByteArray>
#include <QString>
#include <memory>

namespace orvex {

class MemoryResource {
public:
    // Registers `bytes` as the file `name` (no "/" in it) below `root` (an
    // absolute resource folder no other resource uses, "/orvex/loose/3"
    // say); `ok()` false when it was not taken.
    MemoryResource(const QString& root, const QString& name, const QByteArray& bytes);
    // Unregisters it: its url names nothing any more.
    ~MemoryResource();
    MemoryResource(const MemoryResource&) = delete;
    MemoryResource& operator=(const MemoryResource&) = delete;

    bool ok() const { return ok_; }
    // ":<root>/<name>", for a style sheet's url() or a QFile.
    QString url() const { return url_; }

    // The compiled resource form of one file `name` holding `bytes`, with
    // the file at the top of its root.
    static QByteArray compiled(const QString& name, const QByteArray& bytes);

private:
    // Qt reads the registered form where it stands: it never moves.
    std::unique_ptr<QByteArray> data_;
    QString root_;
    QString url_;
    bool ok_ = false;
};

}  // namespace orvex
