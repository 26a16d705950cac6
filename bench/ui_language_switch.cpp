// Language switches of a window of about 3,000 widgets whose texts come
// from the dictionary (the order of size of the bot's main window with all
// its pages), the same window with a third of its texts kept as templates
// with arguments against one of plain sources, and the cost of single
// translations.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/ui_bench_main.h"
#include "core/i18n/i18n.h"
#include "core/i18n/i18n_dict.h"
#include "core/i18n/source_text.h"
#include "ui/window_translator.h"

namespace {

constexpr int kWidgets = 3000;

std::unique_ptr<QWidget> build_window() {
    const orvex::TranslationTable& dict = orvex::EXACT_DICT();
    auto root = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(root.get());
    qsizetype key = 0;
    auto next = [&] { return dict.key_at(key++ % dict.size()); };
    for (int made = 1; made < kWidgets;) {
        auto* box = new QGroupBox(next());
        auto* inner = new QVBoxLayout(box);
        for (int i = 0; i < 8; ++i) {
            auto* label = new QLabel(next());
            label->setToolTip(next());
            inner->addWidget(label);
        }
        inner->addWidget(new QPushButton(next()));
        inner->addWidget(new QCheckBox(next()));
        auto* combo = new QComboBox;
        for (int i = 0; i < 4; ++i) combo->addItem(next());
        inner->addWidget(combo);
        layout->addWidget(box);
        made += static_cast<int>(box->findChildren<QWidget*>().size()) + 1;
    }
    return root;
}

// Alternating English and Arabic after a first pass: every text is
// rewritten, every translation comes from the cache.
void BM_LanguageSwitch3000Widgets(benchmark::State& state) {
    std::unique_ptr<QWidget> root = build_window();
    orvex::apply_language(root.get(), QStringLiteral("en"));
    bool arabic = false;
    for (auto _ : state) {
        arabic = !arabic;
        orvex::apply_language(root.get(), arabic ? QStringLiteral("ar") : QStringLiteral("en"));
    }
    state.counters["widgets"] = static_cast<double>(root->findChildren<QWidget*>().size() + 1);
    state.counters["switches_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    orvex::apply_language(root.get(), QStringLiteral("tr"));
}
BENCHMARK(BM_LanguageSwitch3000Widgets)->Iterations(10)->Unit(benchmark::kMillisecond);

// The kept texts of a window alike in shape to build_window's, written
// through the setter: plain sources only, or every third text a template
// of the dictionary with its places filled (figures as plain arguments,
// words as nested texts rendered alike).
std::unique_ptr<QWidget> build_kept_window(bool with_args) {
    const orvex::TranslationTable& dict = orvex::EXACT_DICT();
    std::vector<QString> templates, words;
    for (qsizetype i = 0; i < dict.size(); ++i) {
        const QString k = dict.key_at(i);
        (orvex::places_of(k).isEmpty() ? words : templates).push_back(k);
    }
    if (templates.empty() || words.empty()) orvex::bench::setup_failed("the dictionary has no templates");
    std::size_t word = 0, tmpl = 0;
    int made_texts = 0;
    auto next = [&]() -> orvex::SourceText {
        const bool args = with_args && made_texts++ % 3 == 0;
        if (!args) return orvex::SourceText(words[word++ % words.size()]);
        const QString t = templates[tmpl++ % templates.size()];
        std::vector<orvex::SourceText::Arg> filled;
        const QString places = orvex::places_of(t);
        for (int p = 1; p <= 9; ++p) {
            if (!places.contains(QChar(u'0' + p))) continue;
            if (p % 2) filled.emplace_back(orvex::plain(QString::number(1000 + p * 37)));
            else filled.emplace_back(orvex::SourceText(words[word++ % words.size()]));
        }
        return orvex::SourceText(t, std::move(filled));
    };
    auto root = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(root.get());
    for (int made = 1; made < kWidgets;) {
        auto* box = new QGroupBox;
        orvex::set_source_text(box, next());
        auto* inner = new QVBoxLayout(box);
        for (int i = 0; i < 8; ++i) {
            auto* label = new QLabel;
            orvex::set_source_text(label, next());
            orvex::set_source_text(label, next(), orvex::TextRole::ToolTip);
            inner->addWidget(label);
        }
        auto* button = new QPushButton;
        orvex::set_source_text(button, next());
        inner->addWidget(button);
        auto* check = new QCheckBox;
        orvex::set_source_text(check, next());
        inner->addWidget(check);
        auto* combo = new QComboBox;
        for (int i = 0; i < 4; ++i) orvex::add_source_item(combo, next());
        inner->addWidget(combo);
        layout->addWidget(box);
        made += static_cast<int>(box->findChildren<QWidget*>().size()) + 1;
    }
    return root;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A pass over the window of kept texts with arguments against the one of
// plain sources: rendering a template fills its places once, so a third of
// the texts with arguments costs the pass little. The two windows take
// turns in each round (English, then Arabic), so a slow moment of the
// machine falls on both; the figure is the median of the rounds' ratios.
void BM_LanguageSwitchKeptArguments(benchmark::State& state) {
    std::unique_ptr<QWidget> plain_root = build_kept_window(false);
    std::unique_ptr<QWidget> args_root = build_kept_window(true);
    const auto pass_ms = [](QWidget* root, const QString& lang) {
        const auto t0 = std::chrono::steady_clock::now();
        orvex::apply_language(root, lang);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    // A first pass each: the translation cache holds every text after it.
    pass_ms(plain_root.get(), QStringLiteral("ar"));
    pass_ms(args_root.get(), QStringLiteral("ar"));
    std::vector<double> ratios, plain_ms, args_ms;
    bool arabic = false;
    for (auto _ : state) {
        arabic = !arabic;
        const QString lang = arabic ? QStringLiteral("en") : QStringLiteral("ar");
        const double p = pass_ms(plain_root.get(), lang);
        const double a = pass_ms(args_root.get(), lang);
        plain_ms.push_back(p);
        args_ms.push_back(a);
        ratios.push_back(a / p);
    }
    state.counters["plain_ms"] = median(plain_ms);
    state.counters["args_ms"] = median(args_ms);
    orvex::bench::at_most("switch_kept_args_ratio", median(ratios), 1.3);
    orvex::apply_language(plain_root.get(), QStringLiteral("tr"));
    orvex::apply_language(args_root.get(), QStringLiteral("tr"));
}
BENCHMARK(BM_LanguageSwitchKeptArguments)
    ->Iterations(orvex::bench::iterations(21))
    ->Unit(benchmark::kMillisecond);

// A repeated translation: one hash look-up.
void BM_TrCached(benchmark::State& state) {
    const QString text = QStringLiteral("Kesilen Canavar: 12 | Toplam 5 adet");
    orvex::tr(text, QStringLiteral("es"));
    for (auto _ : state) benchmark::DoNotOptimize(orvex::tr(text, QStringLiteral("es")));
}
BENCHMARK(BM_TrCached);

// A first translation through the phrase expression (the cache never hits).
void BM_TrPhrasePass(benchmark::State& state) {
    const QString text = QStringLiteral("Kesilen Canavar: 12 | Çalışma Süresi: 01:02:03 | Toplam 5 adet | Gold/sa 3400");
    for (auto _ : state) benchmark::DoNotOptimize(orvex::_replace_phrases(text, 0));
}
BENCHMARK(BM_TrPhrasePass);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
