#include "ui/kept_lines_view.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

#include "ui/theme.h"
#include "ui/window_translator.h"

namespace orvex {

KeptLinesView::KeptLinesView(QPlainTextEdit* edit, int max_lines)
    : QObject(edit), edit_(edit), lines_(std::max(1, max_lines)) {
    setObjectName(QStringLiteral("_orvex_kept_lines"));
    if (!edit_) return;
    // One block more than lines: the empty one after the last line break.
    edit_->setMaximumBlockCount(std::max(1, max_lines) + 1);
    // The language pass sends the edit a LanguageChange when it meets it.
    edit_->setProperty(KEPT_LINES_PROP, true);
    edit_->installEventFilter(this);
}

void KeptLinesView::append(const LogLine& line) {
    const QString shown = lines_.keep(line);
    if (edit_) append_console_line(*edit_, shown);
}

void KeptLinesView::clear() {
    lines_.clear();
    if (edit_) edit_->clear();
}

void KeptLinesView::show_again() {
    if (edit_) lines_.show_again(*edit_);
}

KeptLinesView* KeptLinesView::of(const QPlainTextEdit* edit) {
    return edit ? edit->findChild<KeptLinesView*>(QStringLiteral("_orvex_kept_lines"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

bool KeptLinesView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::LanguageChange) show_again();
    return QObject::eventFilter(watched, event);
}

namespace {

class BuildAgain : public QObject {
public:
    BuildAgain(QTextEdit* edit, std::function<void()> build) : QObject(edit), edit_(edit), build_(std::move(build)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && build_ &&
            (event->type() == QEvent::LanguageChange || event->type() == look_pass_event()))
            build_();
        return QObject::eventFilter(watched, event);
    }

private:
    QTextEdit* edit_;
    std::function<void()> build_;
};

}  // namespace

void build_again_on_language_pass(QTextEdit* edit, std::function<void()> build) {
    if (!edit) return;
    edit->setProperty(KEPT_LINES_PROP, true);
    edit->setProperty(BUILT_AGAIN_PROPERTY, true);
    edit->installEventFilter(new BuildAgain(edit, std::move(build)));
}

void show_kept_rich(QTextEdit* edit, const QString& html, const std::vector<SourceText>& kept) {
    if (!edit) return;
    QVariantList texts;
    texts.reserve(qsizetype(kept.size()));
    for (const SourceText& t : kept) texts << QVariant::fromValue(t);
    edit->setProperty(RICH_TEXTS_PROP, texts);
    edit->setHtml(html);
}

}  // namespace orvex
