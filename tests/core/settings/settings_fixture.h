#pragma once

// Shared by the settings tests: a scratch data folder (and a scratch home
// for the protected-storage key), a log that keeps its lines, and fake
// tabs that keep a record, count their calls and can be told to fail.

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <boost/json.hpp>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/json/json_read.h"
#include "core/settings/settings_registry.h"
#include "tests/test_support.h"

namespace orvex::settings::test {

namespace bj = boost::json;

struct FakeTab {
    bj::value record = bj::object{};
    int applied = 0;
    int resets = 0;
    bool fail_get = false;
    bool fail_apply = false;
    bj::value last_applied;

    SettingsRegistry::Tab tab() {
        return {[this]() -> bj::value {
                    if (fail_get) throw std::runtime_error("get failed");
                    return record;
                },
                [this](const bj::value& v) {
                    ++applied;
                    last_applied = v;
                    if (fail_apply) throw std::runtime_error("cannot take value");
                    record = v;
                },
                [this]() { ++resets; }};
    }
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_xdg_ = qgetenv("XDG_DATA_HOME");
        had_xdg_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(user_.file("share")));
    }
    void TearDown() override {
        if (had_xdg_)
            qputenv("XDG_DATA_HOME", old_xdg_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString data(const QString& rel) const { return user_.file(QStringLiteral("data/") + rel); }
    void write(const QString& rel, const QByteArray& bytes) const { orvex::test::write_all(data(rel), bytes); }
    void write_json(const QString& rel, const bj::value& v) const {
        write(rel, QByteArray::fromStdString(bj::serialize(v)));
    }
    QByteArray bytes(const QString& rel) const { return orvex::test::read_all(data(rel)); }
    bj::value json(const QString& rel) const {
        const QByteArray b = bytes(rel);
        return bj::parse(std::string_view(b.constData(), std::size_t(b.size())));
    }
    QStringList bad_copies(const QString& rel) const {
        const QFileInfo info(data(rel));
        return QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".bad-*")}, QDir::Files);
    }
    // Plugs a fake tab into every section.
    void plug_all() {
        for (const auto& s : SETTINGS_SECTIONS) {
            auto& t = tabs[std::string(s.key)];
            t = std::make_unique<FakeTab>();
            t->record = bj::object{{"from", s.key}};
            registry.plug(s.key, t->tab());
        }
    }
    FakeTab& tab(const std::string& key) { return *tabs.at(key); }

    LogSink sink() {
        return [this](const SourceText& l) {
            lines << l.turkish();
            texts.push_back(l);
        };
    }
    // The kept lines as a reader of `lang` sees them.
    QStringList shown(const char* lang) const {
        QStringList out;
        for (const SourceText& t : texts) out << render(t, QString::fromLatin1(lang));
        return out;
    }
    int count_lines(const QString& prefix) const {
        int n = 0;
        for (const auto& l : lines) n += l.startsWith(prefix);
        return n;
    }

    orvex::test::ScopedUserDir user_;
    SettingsRegistry registry;
    std::map<std::string, std::unique_ptr<FakeTab>> tabs;
    QStringList lines;
    std::vector<SourceText> texts;  // the same lines as kept

private:
    QByteArray old_xdg_;
    bool had_xdg_ = false;
};

}  // namespace orvex::settings::test
