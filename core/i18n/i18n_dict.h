#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

namespace orvex {

// The four translations of one Turkish source text, in column order:
// English, Arabic, Vietnamese, Spanish (see `_LANG_IDX` in core/i18n.h).
using Translations = std::array<QString, 4>;

// One translation table: Turkish keys in their stored order, each with its
// four translations, and a hash index for constant-time look-ups.
class TranslationTable {
public:
    // Parses the tab-separated table text: one entry per line,
    // "key<TAB>en<TAB>ar<TAB>vi<TAB>es". Lines with another field count
    // are skipped (the dictionary tests keep the data free of them).
    static TranslationTable from_tsv(const QByteArray& utf8);

    // The record of `key` (compared exactly), or nullptr.
    const Translations* find(const QString& key) const;
    bool contains(const QString& key) const { return index_.contains(key); }

    qsizetype size() const { return keys_.size(); }
    const QStringList& keys() const { return keys_; }
    const QString& key_at(qsizetype i) const { return keys_.at(i); }
    const Translations& row_at(qsizetype i) const { return rows_.at(i); }

private:
    QStringList keys_;
    QList<Translations> rows_;
    QHash<QString, qsizetype> index_;
};

// The two process-wide tables, built on first use from the data compiled
// into the program and never changed afterwards (safe to read from any
// thread). EXACT_DICT translates whole texts; PHRASE_DICT phrases that may
// stand inside longer texts.
const TranslationTable& EXACT_DICT();
const TranslationTable& PHRASE_DICT();

}  // namespace orvex
