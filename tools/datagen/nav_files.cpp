/*
 * Serialises zone descriptions into the byte layouts of the navigation files. The binary writers
 * push fields one after another through a small appender, so the order of the put calls and the
 * types of the fields are the file format. Counts and the blocker word can be overridden without
 * changing the data that follows, which is how inconsistent files are made. The framing function
 * at the end packs finished files into a single fuzz input.
 */
#include "tools/datagen/nav_files.h"

#include <algorithm>
#include <bit>
#include <boost/json.hpp>
#include <cstring>
#include <utility>

#include "core/json/json_writer.h"

namespace orvex::datagen {

namespace {

// Appends fixed-size little-endian fields.
class Out {
public:
    // Writes exactly sizeof(T) bytes, so changing a field's type in the header moves everything
    // behind it in the file.
    template <class T>
    void put(T v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
        bytes.append(reinterpret_cast<const char*>(b), qsizetype(sizeof(T)));
    }
    void tag(const std::array<char, 4>& m) { bytes.append(m.data(), 4); }
    QByteArray bytes;
};

}  // namespace

QByteArray heights_bin(const HeightGrid& g) {
    Out o;
    o.tag(g.magic);
    o.put(g.ver);
    o.put(g.pad);
    o.put(g.ox);
    o.put(g.oz);
    o.put(g.cell);
    o.put(g.cols);
    o.put(g.rows);
    // Fills the header up to 32 bytes: 4 for the tag, 2 + 2 for ver and pad, then six 4-byte
    // values including this one.
    o.put(std::uint32_t(0));
    o.bytes.reserve(o.bytes.size() + qsizetype(g.samples.size() * 4));
    for (std::int32_t s : g.samples) o.put(s);
    return o.bytes;
}

QByteArray move_json(const boost::json::array& water) {
    return QByteArray::fromStdString(json::dump_pretty(boost::json::object{{"water", water}}));
}

QByteArray move_json(const std::vector<WaterArea>& water) {
    boost::json::array a;
    for (const auto& w : water) a.push_back(boost::json::array{w.x0, w.z0, w.x1, w.z1, w.water_y});
    return move_json(a);
}

QByteArray nav_bin(const NavFile& f) {
    Out o;
    o.tag(f.magic);
    o.put(f.ver);
    o.put(f.drv_flag);
    // An override changes only the number in the header; the loops below still write every record
    // in the lists.
    o.put(f.nb.value_or(std::uint32_t(f.blockers.size())));
    o.put(f.ns.value_or(std::uint32_t(f.surfaces.size())));
    for (const auto& b : f.blockers) {
        o.put(b.x);
        o.put(b.z);
        o.put(b.rot);
        // Packs kind into bits 0-7, flag into bits 8-15 and upper into bits 16-31: kind 1 with
        // flag 3 and upper 0 gives 0x0301. A set word replaces all three. With it each record
        // takes 40 bytes.
        o.put(b.word.value_or(std::int32_t(std::uint32_t(b.kind) | std::uint32_t(b.flag) << 8 |
                                           std::uint32_t(b.upper) << 16)));
        o.put(b.hx);
        o.put(b.hz);
        o.put(b.u1);
        o.put(b.u2);
        o.put(b.min_y);
        o.put(b.max_y);
    }
    for (const auto& s : f.surfaces) {
        o.put(s.vc.value_or(std::uint32_t(s.verts.size())));
        o.put(s.tc.value_or(std::uint32_t(s.tris.size())));
        for (const auto& v : s.verts)
            for (float c : v) o.put(c);
        for (const auto& t : s.tris)
            for (std::int32_t i : t) o.put(i);
    }
    return o.bytes;
}

// The flag stays 0, so the record has no valid height limits until the caller sets them.
BlockerRecord box(float x, float z, float hx, float hz, float rot) {
    BlockerRecord b;
    b.x = x;
    b.z = z;
    b.hx = hx;
    b.hz = hz;
    b.rot = rot;
    return b;
}

BlockerRecord circle(float x, float z, float r) {
    BlockerRecord b = box(x, z, r, r);
    b.kind = 1;
    return b;
}

SurfaceMesh flat_quad(float x0, float z0, float x1, float z1, float y) {
    SurfaceMesh m;
    // The two triangles share the diagonal from corner 0 to corner 2.
    m.verts = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    m.tris = {{0, 1, 2}, {0, 2, 3}};
    return m;
}

QByteArray frame_nav_fuzz_input(std::uint8_t choice, const std::optional<QByteArray>& heights,
                                const std::optional<QByteArray>& move, const QByteArray& nav) {
    Out o;
    o.put(choice);
    for (const auto* part : {&heights, &move}) {
        if (!*part) {
            o.put(std::uint16_t(0xFFFF));
            continue;
        }
        const QByteArray& b = **part;
        // Capped at 0xFFFE because 0xFFFF means "no such file"; a longer part is cut to that
        // length so prefix and data still agree. An empty but present file gets length 0.
        const auto n = std::uint16_t(std::min<qsizetype>(b.size(), 0xFFFE));
        o.put(n);
        o.bytes.append(b.constData(), n);
    }
    o.bytes.append(nav);
    return o.bytes;
}

}  // namespace orvex::datagen
