/*
 * Draws one skill of the tree as a small framed slot with icon, level box and tool tip, and turns
 * clicks into callbacks. The constructor and `rebind` store the figures and both go through
 * `bind`, which works out the next level and refreshes the icon, the look and the tip from it;
 * menu and double click later act on that same result. Colours come from one sheet shared by the
 * slots, whose rules are chosen by dynamic properties, so a changed property needs a new polish to
 * show. The slot raises nothing itself and shows new levels only after a `rebind`.
 */
#include "ui/tabs/skills/skill_slot_widget.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <vector>

#include "core/game_data/game_data_manager.h"
#include "core/text.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

using skills::SlotLook;

// The shared sheet selects the labels by these object names, so a new name has to be changed in
// its rules as well.
const char* kIconName = "slot_icon";
const char* kLevelName = "slot_lv";

// The property value of a look: the state, and for the selected state
// whether the skill is learned (its colours differ).
QString look_key(const SlotLook& l) {
    // The two selected looks share a state name and are told apart by their frame colour alone; if
    // the rules give the unlearned one another background, the comparison below must follow.
    QString k = QString::fromLatin1(skills::state_name(l.state));
    if (l.state == skills::SlotState::Selected && QLatin1String(l.frame_bg) == QLatin1String("#0F172A"))
        k += QStringLiteral("_new");
    return k;
}

// Turns a hover colour into the property value the sheet selects by; a colour not listed gives
// "none". The comparison goes through QLatin1String because `==` on two `const char*` would
// compare addresses.
const char* hover_key(const char* hover) {
    if (QLatin1String(hover) == QLatin1String("#22C55E")) return "up";
    if (QLatin1String(hover) == QLatin1String("#FDE047")) return "learned";
    return "none";
}

QString menu_style() {
    return QStringLiteral(
        "QMenu { background-color: #0F172A; color: #F8FAFC; border: 1px solid #334155; padding: 4px; }"
        "QMenu::item { padding: 6px 16px; border-radius: 3px; }"
        "QMenu::item:selected { background-color: #2563EB; color: #FFFFFF; }");
}

}  // namespace

// Built at the first call and kept for the life of the process. It covers the looks by running the
// rules themselves, so a colour changed there reaches the sheet without an edit here.
const QString& SkillSlotWidget::shared_style_sheet() {
    static const QString sheet = [] {
        QString s;
        // Every look the rules give: (selected, max, learned, can upgrade).
        for (int bits = 0; bits < 16; ++bits) {
            // One bit per flag, with 3 standing for any learned level: `bits` 5 is selected and
            // learned, neither at maximum nor upgradable.
            const SlotLook l = skills::slot_look(bits & 1, bits & 2, bits & 4 ? 3 : 0, bits & 8);
            const QString key = look_key(l);
            // Several combinations end in the same look, and one rule set each is enough. The
            // search includes the closing quote, so a key `x` is not taken as present because
            // `x_new` is.
            if (s.contains(QStringLiteral("[skillslot=\"") + key + QStringLiteral("\"]"))) continue;
            const QString frame = QStringLiteral("background-color: %1; border: 2px solid %2; border-radius: 4px;")
                                      .arg(QLatin1String(l.frame_bg), QLatin1String(l.frame_border));
            s += QStringLiteral("QFrame#skill_slot[skillslot=\"%1\"], QLabel#slot_icon[skillslot=\"%1\"] { %2 }\n")
                     .arg(key, frame);
            s += QStringLiteral(
                     "QLabel#slot_lv[skillslot=\"%1\"] { background-color: #000000; color: %2; font-size: 9px; "
                     "font-weight: bold; font-family: Consolas, monospace; border: 1px solid %3; border-radius: 2px; }\n")
                     .arg(key, QLatin1String(l.level_color), QLatin1String(l.level_box_border));
        }
        s += QStringLiteral(
            "QLabel#slot_icon[slotnoicon=\"learned\"] { color: #CA8A04; font-size: 16px; }\n"
            "QLabel#slot_icon[slotnoicon=\"locked\"] { color: #7C8BA1; }\n");
        // These must be the colours `hover_key` tells apart, the last one standing for "none"; a
        // further hover colour needs an entry in both places.
        for (const char* hover : {"#22C55E", "#FDE047", "#475569"})
            s += QStringLiteral(
                     "QFrame#skill_slot[slothover=\"%1\"]:hover, QLabel#slot_icon[slothover=\"%1\"]:hover "
                     "{ border: 2px solid %2; }\n")
                     .arg(QLatin1String(hover_key(hover)), QLatin1String(hover));
        return s;
    }();
    return sheet;
}

// Keeps the address of `cell`, not a copy: the cell has to stay alive until the slot is rebound or
// destroyed. The callbacks are set here once; `rebind` leaves them as they are.
SkillSlotWidget::SkillSlotWidget(const skills::Cell& cell, int cur_skill_lv, int mastery_lv, int char_lv,
                                 qint64 cur_sp, int tree_restriction, Callbacks callbacks, bool is_selected,
                                 QWidget* parent)
    : QFrame(parent),
      cell_(&cell),
      cur_skill_lv_(cur_skill_lv),
      mastery_lv_(mastery_lv),
      char_lv_(char_lv),
      cur_sp_(cur_sp),
      tree_restriction_(tree_restriction),
      cb_(std::move(callbacks)),
      is_selected_(is_selected) {
    _init_ui();
}

void SkillSlotWidget::_init_ui() {
    setObjectName(QStringLiteral("skill_slot"));
    setFixedSize(46, 48);
    setCursor(Qt::PointingHandCursor);
    lbl_icon = new QLabel(this);
    lbl_icon->setObjectName(QLatin1String(kIconName));
    lbl_icon->setGeometry(3, 3, 36, 36);
    lbl_icon->setAlignment(Qt::AlignCenter);
    lbl_lv = new QLabel(this);
    lbl_lv->setObjectName(QLatin1String(kLevelName));
    lbl_lv->setGeometry(12, 33, 22, 13);
    lbl_lv->setAlignment(Qt::AlignCenter);
    lbl_lv->setProperty("_orvex_no_i18n", true);  // a level or "MAX"
    // Installed before `bind`, so that the first polish of the label is already seen by the
    // filter.
    lbl_lv->installEventFilter(this);
    bind();
}

// Only listens: the event goes on to the base class, so the label still handles it.
bool SkillSlotWidget::eventFilter(QObject* o, QEvent* e) {
    // The sheet's font reaches the box when it is polished, and again when
    // the sheet or the look changes.
    if (o == lbl_lv && (e->type() == QEvent::FontChange || e->type() == QEvent::Polish)) place_level_box();
    return QFrame::eventFilter(o, e);
}

// With the minimum of 22 x 13 in a slot of 46 x 48 the box lands at (12, 33), where `_init_ui`
// puts it first. A text 30 wide with a border of 1 on each side needs 32, which moves the left
// edge to 7.
void SkillSlotWidget::place_level_box() {
    // 22 x 13 at the bottom centre of the slot, or as large as its text
    // needs in the face the sheet's "Consolas, monospace" finds on this
    // machine (the faces differ in width and height by a few pixels).
    // Measured here, not by the label's size hint: a font change reaches
    // this filter before the label drops the hint it keeps.
    const QRect text = lbl_lv->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignCenter, lbl_lv->text());
    const QRect inner = lbl_lv->contentsRect();  // inside the sheet's border
    // Label width less inner width is what the border takes. The outer limit wins over the text's
    // need, so the box stays within 42 of the slot's 46.
    const int w = qMin(width() - 4, qMax(22, text.width() + lbl_lv->width() - inner.width()));
    const int h = qMin(height() - 4, qMax(13, text.height() + lbl_lv->height() - inner.height()));
    const QRect box((width() - w) / 2, height() - 2 - h, w, h);
    if (lbl_lv->geometry() != box) lbl_lv->setGeometry(box);
}

// Lets an existing slot show another cell or new levels without building its labels again. All
// figures are replaced before `bind` reads them.
void SkillSlotWidget::rebind(const skills::Cell& cell, int cur_skill_lv, int mastery_lv, int char_lv, qint64 cur_sp,
                             int tree_restriction, bool is_selected) {
    cell_ = &cell;
    cur_skill_lv_ = cur_skill_lv;
    mastery_lv_ = mastery_lv;
    char_lv_ = char_lv;
    cur_sp_ = cur_sp;
    tree_restriction_ = tree_restriction;
    is_selected_ = is_selected;
    bind();
}

void SkillSlotWidget::bind() {
    // Comes first: the icon's opacity, the look, the tip, the menu and the double click all read
    // these two results.
    next_ = skills::next_level(*cell_, cur_skill_lv_, mastery_lv_, cur_sp_, tree_restriction_);
    is_max_ = skills::at_max(*cell_, cur_skill_lv_);

    const QPixmap pm = GAME_DATA().get_skill_icon(cell_->i.toStdString(), 36);
    QString no_icon;
    double opacity = 1.0;
    if (pm.isNull()) {
        // A rebound slot may still hold the picture of its previous cell.
        if (!lbl_icon->pixmap().isNull()) lbl_icon->setPixmap(QPixmap());
        set_source_text(lbl_icon, SourceText(QStringLiteral("⚔️")));
        // Its colour from the shared sheet: a per-widget sheet costs a style each.
        no_icon = is_learned() ? QStringLiteral("learned") : QStringLiteral("locked");
    } else if (is_learned()) {
        lbl_icon->setPixmap(pm);
    } else {
        lbl_icon->setPixmap(QPixmap::fromImage(pm.toImage().convertToFormat(QImage::Format_Grayscale8)));
        // A skill not yet learned is grey and faint, and less faint when it could be opened now.
        opacity = next_.can_upgrade ? 0.45 : 0.28;
    }
    // The label owns its effect. An existing one is reused with a new opacity, and setting a null
    // effect deletes it once the icon is to be drawn at full strength.
    auto* fx = qobject_cast<QGraphicsOpacityEffect*>(lbl_icon->graphicsEffect());
    if (opacity < 1.0) {
        if (!fx) {
            fx = new QGraphicsOpacityEffect(lbl_icon);
            lbl_icon->setGraphicsEffect(fx);
        }
        fx->setOpacity(opacity);
    } else if (fx) {
        lbl_icon->setGraphicsEffect(nullptr);
    }
    // Qt does not match the sheet again when a dynamic property changes, hence the unpolish and
    // polish. A label that never had the property reads as empty, so a slot with an icon skips
    // this.
    if (lbl_icon->property("slotnoicon").toString() != no_icon) {
        lbl_icon->setProperty("slotnoicon", no_icon);
        lbl_icon->style()->unpolish(lbl_icon);
        lbl_icon->style()->polish(lbl_icon);
    }
    apply_look();
    _setup_tooltip();
}

// Shared by `bind` and `set_selected`. It depends on `next_` and `is_max_`, so `bind` has to have
// run.
void SkillSlotWidget::apply_look() {
    const SlotLook l = skills::slot_look(is_selected_, is_max_, cur_skill_lv_, next_.can_upgrade);
    const QString key = look_key(l);
    const QString hover = QString::fromLatin1(hover_key(l.hover_border));
    set_source_text(lbl_lv, SourceText(QStringLiteral("{1}"), {plain(l.level_text)}));
    // A new text brings no font event, so the filter would not resize the box for it.
    place_level_box();
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(lbl_icon), static_cast<QWidget*>(lbl_lv)}) {
        const QVariant was = w->property("skillslot");
        // An unchanged look costs no polish, which matters when many slots are rebound at once.
        if (was.isValid() && was.toString() == key && w->property("slothover").toString() == hover) continue;
        w->setProperty("skillslot", key);
        w->setProperty("slothover", hover);
        // On the first call, from the constructor, the slot has not been shown yet and the first
        // polish will pick the properties up; only later changes need a new one.
        if (was.isValid()) {
            w->style()->unpolish(w);
            w->style()->polish(w);
        }
    }
}

void SkillSlotWidget::set_selected(bool on) {
    // Selection changes the look alone, so the icon and the tool tip are left as they are.
    if (on == is_selected_) return;
    is_selected_ = on;
    apply_look();
}

// Collects the tip as separate lines and joins them at the end. Requirements appear only below the
// maximum, the use figures only when there is a next record.
void SkillSlotWidget::_setup_tooltip() {
    std::vector<SourceText> lines;
    // Our markup around a text of the shipped reference data (the skill's
    // name, its tip lines): the data's own rich text, drawn as such.
    const auto tagged = [](const QString& open, const QString& word, const QString& close) {
        return SourceText(QStringLiteral("{1}"), {markup(open + word + close)});
    };
    lines.push_back(tagged(QStringLiteral("<b style='font-size:12px; color:#F8FAFC;'>"), cell_->n, QStringLiteral("</b>")));
    lines.emplace_back(QStringLiteral("<span style='color:#38BDF8;'>Seviye: {1} / {2}</span>"),
                       std::vector<SourceText::Arg>{plain(QString::number(cur_skill_lv_)), plain(QString::number(cell_->lv.size()))});
    if (is_max_) {
        lines.emplace_back(QStringLiteral("<span style='color:#EAB308; font-weight:bold;'>★ MAKSİMUM SEVİYEYE ULAŞILDI</span>"));
    } else {
        lines.emplace_back(next_.can_upgrade
                               ? QStringLiteral("<span style='color:#22C55E; font-weight:bold;'>• Açılabilir / Yükseltilebilir</span>")
                               : QStringLiteral("<span style='color:#EF4444; font-weight:bold;'>• Gereksinimler Karşılanmadı</span>"));
        lines.emplace_back(QStringLiteral("<span style='color:#FACC15;'>Gereksinim: Ustalık Lv.{1} · {2} SP</span>"),
                           std::vector<SourceText::Arg>{plain(QString::number(next_.req_mastery)), plain(text::grouped(next_.req_sp))});
    }
    if (next_.record) {
        const skills::LevelRecord& r = *next_.record;
        if (!r.w.isEmpty())
            lines.emplace_back(QStringLiteral("<span style='color:#A5B4FC;'>Gerekli Silah: {1}</span>"),
                               std::vector<SourceText::Arg>{plain(skills::weapons_text(r.w))});
        lines.emplace_back(QStringLiteral("<span style='color:#94A3B8;'>Tüketim: {1} MP | Bekleme: {2}</span>"),
                           std::vector<SourceText::Arg>{plain(QString::number(r.mp)), skills::cd_text(r.cd)});
        if (!r.eff.isEmpty())
            lines.emplace_back(QStringLiteral("<span style='color:#E2E8F0;'>Etki: {1}</span>"),
                               std::vector<SourceText::Arg>{markup(r.eff.first())});
    }
    const SourceText sep(QStringLiteral("{1}"), {markup(QStringLiteral("<hr style='border: 0.5px solid #334155;'>"))});
    // The view passed below points into these bytes, so they are held in a variable that outlives
    // the call.
    const QByteArray gid = cell_->g.toUtf8();
    // A skill at level 0 shows the tip of its first level.
    if (const boost::json::object* tip = GAME_DATA().get_skill_tooltip_data(
            std::string_view(gid.constData(), static_cast<std::size_t>(gid.size())), std::max(1, cur_skill_lv_))) {
        const boost::json::value* tl = tip->if_contains("lines");
        if (tl && tl->is_array() && !tl->get_array().empty()) {
            lines.push_back(sep);
            int n = 0;
            for (const boost::json::value& e : tl->get_array()) {
                // Counts the lines shown, not the entries read: from "a", 5, "b", "c", "d" the tip
                // takes "a", "b" and "c".
                if (n == 3) break;
                if (!e.is_string()) continue;
                lines.push_back(tagged(QStringLiteral("<span style='color:#CBD5E1;'>"),
                                       QString::fromUtf8(e.get_string().data(), static_cast<qsizetype>(e.get_string().size())),
                                       QStringLiteral("</span>")));
                ++n;
            }
        }
    }
    lines.push_back(sep);
    lines.emplace_back(QStringLiteral(
        "<span style='color:#4ADE80; font-size:10px;'>🖱️ <b>Çift Tık:</b> Seviye Yükselt (+1)<br>🖱️ <b>Sağ Tık:</b> "
        "Seçenekler Menüsü</span>"));
    // One line after the other: a template holds at most nine places.
    SourceText tip = lines.front();
    // Each step wraps the tip so far as the first argument of a new two-place template: A and B
    // become one text, which is then joined with C. The skill's name is pushed unconditionally, so
    // `front` is valid.
    for (std::size_t i = 1; i < lines.size(); ++i) tip = SourceText(QStringLiteral("{1}<br>{2}"), {tip, lines[i]});
    set_source_text(this, tip, TextRole::ToolTip);
}

// The order is a contract with `open_menu`, which takes the texts by position: rotation if it has
// a callback, buff if it has one, then the upgrade entry, which is present in every case.
std::vector<SourceText> SkillSlotWidget::menu_texts() const {
    std::vector<SourceText> out;
    if (cb_.on_add_rotation) out.emplace_back(QStringLiteral("⚔️ Saldırı Rotasyonuna Ekle"));
    if (cb_.on_add_buff) out.emplace_back(QStringLiteral("🛡️ Parti/Kişisel Bufflara Ekle"));
    const PlainArg sp = plain(text::grouped(next_.req_sp));
    if (is_max_) out.emplace_back(QStringLiteral("★ Maksimum"));
    else if (!is_learned()) out.emplace_back(QStringLiteral("🟢 Beceriyi Aç [SP: {1}]"), std::vector<SourceText::Arg>{sp});
    else out.emplace_back(QStringLiteral("➕ Beceriyi Yükselt (+1) [SP: {1}]"), std::vector<SourceText::Arg>{sp});
    return out;
}

void SkillSlotWidget::open_menu(const QPoint& global) {
    QMenu menu(this);
    menu.setStyleSheet(menu_style());
    const std::vector<SourceText> texts = menu_texts();
    std::size_t i = 0;
    // The menu is built at each opening: each item keeps its text, shown
    // in the current language.
    const auto item = [&](const SourceText& text) {
        QAction* a = menu.addAction(QString());
        set_source_text(a, text);
        return a;
    };
    // The index moves only for entries that exist. With the buff callback alone, `texts` holds
    // buff and upgrade, and `i` stands at 1 when the upgrade entry is made.
    QAction* rotation = cb_.on_add_rotation ? item(texts[i++]) : nullptr;
    QAction* buff = cb_.on_add_buff ? item(texts[i++]) : nullptr;
    if (rotation || buff) menu.addSeparator();
    QAction* upgrade = item(texts[i]);
    upgrade->setEnabled(!is_max_ && next_.can_upgrade);

    // A runner supplied with the callbacks takes the place of the blocking `exec`; both hand back
    // the chosen action, or null when the menu was dismissed.
    QAction* chosen = cb_.menu_runner && *cb_.menu_runner ? (*cb_.menu_runner)(menu, global) : menu.exec(global);
    // Must come before the comparisons: `rotation` and `buff` are null when their callbacks are
    // unset, and a null choice would match them and call an empty callback.
    if (!chosen) return;
    // A skill not yet learned goes into the rotation as level 1.
    const int level = std::max(1, cur_skill_lv_);
    if (chosen == rotation) cb_.on_add_rotation(cell_->g, cell_->n, level, cell_->i);
    else if (chosen == buff) cb_.on_add_buff(cell_->g, cell_->n, cell_->i);
    else if (chosen == upgrade && next_.can_upgrade && cb_.on_upgrade)
        cb_.on_upgrade(next_.skill_id, cell_->g, cell_->n, next_.req_sp);
}

// Any button selects the slot first, so a right click opens the menu on the slot just selected.
// Accepting the event keeps it from reaching the parent widget.
void SkillSlotWidget::mousePressEvent(QMouseEvent* e) {
    if (cb_.on_select) cb_.on_select(*cell_);
    if (e->button() == Qt::RightButton) open_menu(e->globalPosition().toPoint());
    e->accept();
}

// Asks under the same condition as the menu entry. Qt's own handler would forward to
// `mousePressEvent`; this one does not, so the second click selects nothing again.
void SkillSlotWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && next_.can_upgrade && cb_.on_upgrade)
        cb_.on_upgrade(next_.skill_id, cell_->g, cell_->n, next_.req_sp);
    e->accept();
}

}  // namespace orvex
