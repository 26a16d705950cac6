#pragma once

// A line of text read as a right-to-left reader sees it: laid out by Qt on
// one line (or wrapped at every width) the way an Arabic label lays it,
// then read glyph by glyph from the left. The word-and-figure tables of
// the core, the window and the manager hold their texts against it.
// Interface thread (Qt's text layout).

#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <utility>
#include <vector>

namespace orvex::test {

// `shown` laid out on one line in a paragraph of `paragraph`'s direction
// (right to left, as a view or an Arabic line lays it; a label lays a text
// without Arabic letters in its own, label_text_direction): its Latin letters, figures,
// blanks, signs, dashes, middle dots and arrows in the order they stand on screen from
// the left (the Arabic letters, the direction marks, the joiners and the
// brackets, which mirror, left out; a no-break space read as a blank).
// What the reader sees of each word-and-figure unit.
inline QString drawn_left_to_right(const QString& shown, Qt::LayoutDirection paragraph = Qt::RightToLeft) {
    QFont font;
    font.setPixelSize(13);
    QTextLayout layout(shown, font);
    QTextOption o;
    o.setTextDirection(paragraph);
    layout.setTextOption(o);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    const auto read = [](QChar c) {
        return c == QChar(0x2013) || c == QChar(0x00B1) || c == QChar(0x00B7) || (c.unicode() >= 0x2190 && c.unicode() <= 0x2193) ||
               (c.unicode() < 0x80 && c != u'(' && c != u')' && c != u'[' && c != u']');
    };
    std::vector<std::pair<qreal, QChar>> at;
    for (int i = 0; i < shown.size(); ++i) {
        QChar c = shown[i];
        if (c == QChar(0x00A0)) c = u' ';
        if (!read(c)) continue;
        const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
        if (runs.isEmpty() || runs.first().positions().isEmpty()) continue;
        at.emplace_back(runs.first().positions().first().x(), c);
    }
    std::stable_sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString out;
    for (const auto& [x, c] : at) out += c;
    return out;
}

// Whether a line wrapped at any width from a unit's to the whole text's
// starts a line inside the unit at `at` of `shown`, `size` long.
inline bool wraps_inside(const QString& shown, qsizetype at, qsizetype size) {
    QFont font;
    font.setPixelSize(11);
    for (int width = 20; width < 700; width += 7) {
        QTextLayout layout(shown, font);
        QTextOption o;
        o.setTextDirection(Qt::RightToLeft);
        o.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(o);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            if (l.textStart() > at && l.textStart() < at + size) return true;
        }
        layout.endLayout();
    }
    return false;
}

// The outermost isolates of `shown`: where each starts, its size, and its
// words with the marks inside left out (a no-break space read as a blank).
struct Isolate {
    qsizetype at, size;
    QString words;
};
inline std::vector<Isolate> top_isolates(const QString& shown) {
    std::vector<Isolate> out;
    int depth = 0;
    qsizetype start = 0;
    QString words;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c == QChar(0x2066)) {
            if (depth++ == 0) {
                start = i;
                words.clear();
            }
        } else if (c == QChar(0x2069) && depth > 0) {
            if (--depth == 0) out.push_back({start, i + 1 - start, words});
        } else if (depth > 0 && c != QChar(0x2060)) {
            words += c == QChar(0x00A0) ? QChar(u' ') : c;
        }
    }
    return out;
}

// What an Arabic reader must see of `shown`: each of `units` drawn whole
// in its own order (left to right), one left-to-right isolate that no
// width wraps inside (its own unit sign, "٪", with it); and, when `drawn`
// is given, the figures, signs and arrows of the whole in that order from
// the left (a list, an arrow between figures: the reader's order), the
// whole laid in a paragraph of `paragraph`'s direction.
inline void expect_read_right_to_left(const QString& shown, const std::vector<QString>& units, const QString& drawn = {},
                                      Qt::LayoutDirection paragraph = Qt::RightToLeft) {
    const QString seen = drawn_left_to_right(shown, paragraph);
    const std::vector<Isolate> isolates = top_isolates(shown);
    for (const QString& u : units) {
        EXPECT_TRUE(seen.contains(u)) << u.toStdString() << " drawn as: " << seen.toStdString();
        const auto whole = std::find_if(isolates.begin(), isolates.end(), [&](const Isolate& iso) {
            return iso.words == u || (iso.words.startsWith(u) && iso.words.mid(u.size()).front().unicode() >= 0x80);
        });
        EXPECT_NE(whole, isolates.end()) << u.toStdString() << " in " << shown.toStdString();
        if (whole != isolates.end()) EXPECT_FALSE(wraps_inside(shown, whole->at, whole->size)) << u.toStdString();
    }
    if (!drawn.isEmpty()) {
        QString bare = seen;
        bare.remove(u' ');
        QString want = drawn;
        want.remove(u' ');
        EXPECT_TRUE(bare.contains(want)) << drawn.toStdString() << " drawn as: " << seen.toStdString();
    }
}

}  // namespace orvex::test
