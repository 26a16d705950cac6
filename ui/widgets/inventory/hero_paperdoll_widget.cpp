/*
 * Draws a character card of fixed size: a portrait under two dark fades, a frame in the aura's
 * colours and a line of text at the top and bottom. update_character stores the values, has key_
 * name the portrait and loader_ fetch it, and asks for a repaint only when something shown has
 * changed. paintEvent works from that stored state alone, so it loads no picture itself.
 */
#include "ui/widgets/inventory/hero_paperdoll_widget.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "core/assets/asset_pack.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "ui/widgets/inventory/paperdoll_rules.h"

namespace orvex {

namespace {

QFont card_font(QFont::Weight weight) {
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(8);
    f.setWeight(weight);
    return f;
}

}  // namespace

HeroPaperdollWidget::HeroPaperdollWidget(QWidget* parent, PixmapLoader loader, PortraitKey key)
    : QWidget(parent), loader_(std::move(loader)), key_(std::move(key)) {
    // A caller can pass its own loader and key function; an empty one is replaced by the shared
    // asset pack or game data, which is reached only when the function is called.
    if (!loader_) loader_ = [](const QString& rel) { return ASSETS().load_pixmap(rel); };
    if (!key_) key_ = [](const PortraitQuery& q) { return GAME_DATA().get_char_portrait_key(q); };
    setFixedSize(188, 258);
}

void HeroPaperdollWidget::update_character(const QString& name, int level, const QString& race, const QString& gender,
                                           const QString& portrait_icon, const QString& style, int ref_obj_id) {
    // The empty tier passed on here leaves the tier of an earlier call standing.
    update_character(name, level, race, gender, portrait_icon, style, ref_obj_id, QString());
}

void HeroPaperdollWidget::update_character(const QString& name, int level, const QString& race, const QString& gender,
                                           const QString& portrait_icon, const QString& style, int ref_obj_id,
                                           const QString& aura_tier) {
    // The window calls this at every stats update: a card that shows the
    // same is not repainted (a repaint of the card repaints the page behind
    // it and the equipment cells around it).
    const QString before_name = _char_name, before_race = _char_race, before_gender = _char_gender,
                  before_tier = _aura_tier;
    const int before_level = _char_level;
    bool changed = false;
    _char_name = name.trimmed();
    _char_level = level;
    _char_race = race.trimmed();
    // An empty gender counts as Erkek, and the portrait query below gets that word too, so the
    // fields must be set before the query is filled.
    _char_gender = gender.isEmpty() ? QStringLiteral("Erkek") : gender.trimmed();
    if (!aura_tier.isEmpty()) _aura_tier = aura_tier;

    PortraitQuery q;
    q.style = style.toStdString();
    q.ref_obj_id = ref_obj_id;
    q.portrait_icon = portrait_icon.toStdString();
    q.race = _char_race.toStdString();
    q.gender = _char_gender.toStdString();
    const QString file = QString::fromStdString(key_(q)) + QStringLiteral(".png");
    // Style, object id and icon are not compared themselves: they matter only through the file
    // name they lead to, and the picture is loaded again only when that name differs.
    if (file != _hero_file) {
        _hero_file = file;
        _full_hero_pix = loader_(QStringLiteral("data/chars/") + file);
        changed = true;
    }
    changed = changed || before_name != _char_name || before_level != _char_level || before_race != _char_race ||
              before_gender != _char_gender || before_tier != _aura_tier;
    if (changed) update();
}

void HeroPaperdollWidget::paintEvent(QPaintEvent*) {
    using namespace inventory;
    const int w = width(), h = height();
    const AuraColours aura = aura_colours(_aura_tier);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    QPainterPath outline;
    // The outline is inset by 1 because the frame's pen is 1.6 wide and reaches 0.8 to either side
    // of it, which keeps the stroke inside the widget. As a clip, it holds the picture and the
    // fades within the rounded corners.
    outline.addRoundedRect(QRectF(1.0, 1.0, w - 2.0, h - 2.0), 8, 8);
    p.save();
    p.setClipPath(outline);
    p.fillRect(QRect(0, 0, w, h), QColor(QStringLiteral("#0B1120")));
    if (!_full_hero_pix.isNull()) {
        // The crop already fixes the scaled size, so the aspect ratio is ignored here; its source
        // rectangle picks the part of the scaled picture that lands on the card.
        const CardCrop crop = card_crop(_full_hero_pix.size(), QSize(w, h));
        const QPixmap scaled =
            _full_hero_pix.scaled(crop.scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap(QPoint(0, 0), scaled, crop.source);
    }
    QLinearGradient top(0, 0, 0, 36);
    top.setColorAt(0.0, QColor(7, 11, 20, 225));
    top.setColorAt(0.7, QColor(7, 11, 20, 105));
    top.setColorAt(1.0, QColor(7, 11, 20, 0));
    p.fillRect(QRect(0, 0, w, 36), QBrush(top));
    // At a height of 258 this fade starts at 214 and reaches alpha 160 near 234, about where the
    // lower text's box begins (258 - 25 = 233).
    QLinearGradient bottom(0, h - 44, 0, h);
    bottom.setColorAt(0.0, QColor(7, 11, 20, 0));
    bottom.setColorAt(0.45, QColor(7, 11, 20, 160));
    bottom.setColorAt(1.0, QColor(7, 11, 20, 238));
    p.fillRect(QRect(0, h - 44, w, 44), QBrush(bottom));
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(aura.frame.r, aura.frame.g, aura.frame.b, aura.frame.a), 1.6));
    p.drawRoundedRect(QRectF(1.0, 1.0, w - 2.0, h - 2.0), 8, 8);
    p.setPen(QPen(QColor(250, 204, 21, 75), 0.9));
    p.drawLine(QPointF(20, 5), QPointF(w - 20, 5));
    p.drawLine(QPointF(20, h - 5), QPointF(w - 20, h - 5));

    // The fixed words follow the window's language; the name and level are
    // drawn as they come.
    p.setPen(QColor(QStringLiteral("#F8FAFC")));
    p.setFont(card_font(QFont::Bold));
    // A long name gives way to the level: the name is elided to the room left.
    QString top_text = orvex::tr(card_top_line({}, _char_level));
    if (!_char_name.isEmpty()) {
        const QFontMetrics fm = p.fontMetrics();
        // Measures what the level adds to the line by taking the width of a one-letter name off
        // the whole. If the line is 60 wide and the letter 6, the level takes 54 and the name gets
        // 188 - 12 - 54 = 122. The bold font has to be set before this, or the widths would be
        // another font's.
        const int level_w = fm.horizontalAdvance(card_top_line(QStringLiteral("x"), _char_level)) - fm.horizontalAdvance(u'x');
        const QString name = fm.elidedText(text::shown_line(_char_name), Qt::ElideRight, std::max(0, w - 12 - level_w));
        top_text = card_top_line(name, _char_level);
    }
    p.drawText(QRect(6, 8, w - 12, 18), Qt::AlignCenter, top_text);
    p.setPen(QColor(QLatin1String(aura.accent)));
    p.setFont(card_font(QFont::DemiBold));
    p.drawText(QRect(6, h - 25, w - 12, 18), Qt::AlignCenter, orvex::tr(card_bottom_line(_char_race)));
}

}  // namespace orvex
