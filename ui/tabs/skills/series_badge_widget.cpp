/*
 * Shows a series as a small fixed-size badge and can be refilled for another row. The constructor
 * creates the label and then goes through set, which later calls use as well, so set has to
 * replace whatever the previous row left: picture or numeral, object name and tool tip.
 */
#include "ui/tabs/skills/series_badge_widget.h"

#include <QLabel>
#include <QStyle>

#include "core/game_data/game_data_manager.h"
#include "ui/tabs/skills/skill_tree_rules.h"
#include "ui/window_translator.h"

namespace orvex {

SeriesBadgeWidget::SeriesBadgeWidget(int row_num, const QString& icon_name, const QString& series_title,
                                     const QString& series_desc, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("series_badge"));
    setFixedSize(44, 48);
    label = new QLabel(this);
    label->setGeometry(4, 6, 36, 36);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("_orvex_no_i18n", true);  // a numeral or a picture
    set(row_num, icon_name, series_title, series_desc);
}

void SeriesBadgeWidget::set(int row_num, const QString& icon_name, const QString& series_title,
                            const QString& series_desc) {
    // Keeps what follows the last slash: "a/b/c.png" gives "c.png". Without a slash lastIndexOf
    // returns -1, so mid(0) keeps the whole name.
    const QString base = icon_name.mid(icon_name.lastIndexOf(QLatin1Char('/')) + 1);
    const QPixmap pm = GAME_DATA().get_skill_icon(base.toStdString(), 36);
    const QString name = pm.isNull() ? QStringLiteral("series_numeral") : QString();
    if (!pm.isNull()) label->setPixmap(pm);
    else set_source_text(label, SourceText(QStringLiteral("{1}"), {plain(skills::roman(row_num))}));
    // Style sheet rules that select by object name are not applied again when the name changes,
    // hence the unpolish and polish. Skipping them for an unchanged name saves a restyle on each
    // refill.
    if (label->objectName() != name) {
        label->setObjectName(name);
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
    // The series' title and description come with the shipped reference
    // data, whose descriptions hold their own markup: the program's own
    // rich text, drawn as such.
    const SourceText title(QStringLiteral("<b><font color='#FBBF24'>Seri {1}: {2}</font></b>"),
                           {plain(QString::number(row_num)), markup(series_title)});
    // With a description, the title is nested as an argument, so both stay translatable.
    set_source_text(this,
                    series_desc.isEmpty()
                        ? title
                        : SourceText(QStringLiteral("{1}<br><font color='#94A3B8'>{2}</font>"), {title, markup(series_desc)}),
                    TextRole::ToolTip);
}

}  // namespace orvex
