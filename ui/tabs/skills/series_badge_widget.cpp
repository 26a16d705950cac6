#include "ui/tabs/skills/series_badge_widget.h"

#include <QLabel>
#include <QStyle>

#include "core/game_data/game_data_manager.h"
#include "ui/tabs/skills/skill_tree_rules.h"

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
    const QString base = icon_name.mid(icon_name.lastIndexOf(QLatin1Char('/')) + 1);
    const QPixmap pm = GAME_DATA().get_skill_icon(base.toStdString(), 36);
    const QString name = pm.isNull() ? QStringLiteral("series_numeral") : QString();
    if (!pm.isNull()) label->setPixmap(pm);
    else label->setText(skills::roman(row_num));
    if (label->objectName() != name) {
        label->setObjectName(name);
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
    QString tip = QStringLiteral("<b><font color='#FBBF24'>Seri ") + QString::number(row_num) + QStringLiteral(": ") +
                  series_title + QStringLiteral("</font></b>");
    if (!series_desc.isEmpty()) tip += QStringLiteral("<br><font color='#94A3B8'>") + series_desc + QStringLiteral("</font>");
    setToolTip(tip);
}

}  // namespace orvex
