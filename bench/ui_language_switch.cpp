// Language switches of a window of about 3,000 widgets whose texts come
// from the dictionary (the order of size of the bot's main window with all
// its pages), and the cost of single translations.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "bench/ui_bench_main.h"
#include "core/i18n/i18n.h"
#include "core/i18n/i18n_dict.h"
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
