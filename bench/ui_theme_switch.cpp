// A full theme switch (palette, application sheet, walk of the tree with
// sheet, rich-text and cell conversion) on a window of 3,000 widgets, the
// order of size of the bot's main window with all its tabs built.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "bench/ui_bench_main.h"
#include "ui/theme.h"

namespace {

constexpr int kWidgets = 3000;

// Pages of 30 widgets: inline-styled frames, rich-text labels, class-marked
// buttons, check boxes and a small coloured table on every page.
std::unique_ptr<QWidget> build_tree() {
    auto root = std::make_unique<QWidget>();
    auto* root_layout = new QVBoxLayout(root.get());
    qsizetype made = 1;
    while (made < kWidgets) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        for (int i = 0; i < 29; ++i) {
            switch (i % 5) {
            case 0: {
                auto* frame = new QWidget;
                frame->setStyleSheet(QStringLiteral(
                    "QWidget { background-color: #0E121C; border: 1px solid #1E293B; color: #E2E8F0; }"));
                layout->addWidget(frame);
                break;
            }
            case 1:
                layout->addWidget(new QLabel(QStringLiteral("<span style='color:#FACC15'>Gold</span> "
                                                            "<span style='color:#94A3B8'>12 345</span>")));
                break;
            case 2: {
                auto* b = new QPushButton(QStringLiteral("Start"));
                b->setProperty("class", "green-btn");
                layout->addWidget(b);
                break;
            }
            case 3:
                layout->addWidget(new QCheckBox(QStringLiteral("Option")));
                break;
            default:
                if (i == 4) {
                    auto* table = new QTableWidget(10, 4);
                    for (int r = 0; r < 10; ++r)
                        for (int c = 0; c < 4; ++c) {
                            auto* item = new QTableWidgetItem(QStringLiteral("x"));
                            if (c % 2 == 0) item->setForeground(QColor(0x4A, 0xDE, 0x80));
                            table->setItem(r, c, item);
                        }
                    layout->addWidget(table);
                } else {
                    layout->addWidget(new QLabel(QStringLiteral("plain")));
                }
                break;
            }
        }
        root_layout->addWidget(page);
        made += page->findChildren<QWidget*>().size() + 1;  // tables bring viewports and scroll bars
    }
    return root;
}

// range(0) = 1: the whole switch; 0: the walk alone, without the palette
// and the application sheet (whose repolish of every widget is Qt's work).
void BM_ThemeSwitch3000Widgets(benchmark::State& state) {
    auto* app = state.range(0) ? qobject_cast<QApplication*>(QCoreApplication::instance()) : nullptr;
    std::unique_ptr<QWidget> root = build_tree();
    root->ensurePolished();
    bool light = false;
    for (auto _ : state) {
        light = !light;
        orvex::apply_app_theme(app, root.get(), light ? QStringLiteral("light") : QStringLiteral("dark"));
    }
    state.counters["widgets"] = static_cast<double>(root->findChildren<QWidget*>().size() + 1);
    state.counters["switches_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
    orvex::apply_app_theme(app, nullptr, QStringLiteral("dark"));
}
BENCHMARK(BM_ThemeSwitch3000Widgets)->ArgName("with_app_sheet")->Arg(1)->Arg(0)->Iterations(6)->Unit(benchmark::kMillisecond);

// The per-cell colour call of item models: cheap in both looks.
void BM_AdaptQColorLight(benchmark::State& state) {
    orvex::apply_app_theme(nullptr, nullptr, QStringLiteral("light"));
    const QColor in(0xFA, 0xCC, 0x15);
    for (auto _ : state) benchmark::DoNotOptimize(orvex::adapt_qcolor(in));
    orvex::apply_app_theme(nullptr, nullptr, QStringLiteral("dark"));
}
BENCHMARK(BM_AdaptQColorLight);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
