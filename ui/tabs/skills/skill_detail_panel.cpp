/*
 * Shows one skill's details and offers the actions on it. _init_ui builds the widgets once;
 * set_skill then fills them for a cell and stores the state that the click handlers read later.
 * The handlers change nothing themselves: they pass that state to the callbacks given at
 * construction, and new levels or points appear only when set_skill is called again. Separately,
 * the scrolled details report their width through eventFilter and sizeHint, so the card grows when
 * its texts need more room.
 */
#include "ui/theme.h"
#include "ui/tabs/skills/skill_detail_panel.h"

#include "core/i18n/joined_text.h"
#include "ui/widgets/wrapping_check_box.h"

#include <cstring>
#include <cmath>

#include <QCheckBox>
#include <QGridLayout>
#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/game_data/game_data_manager.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/restyle.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// The parent owns the label. The object name is optional, because section titles are never looked
// up or changed after they are made.
QLabel* label(const QString& text, const QString& style, QWidget* parent, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style);
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

QFrame* box(QWidget* parent, const char* look) {
    auto* f = new QFrame(parent);
    f->setStyleSheet(QLatin1String(look));
    return f;
}

// The upgrade button wears kGreen and the two add buttons kPlain. Both need a disabled look, since
// set_skill switches these buttons on and off.
const char* kGreen =
    "QPushButton { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #166534, stop:1 #15803D); color: #FFFFFF; "
    "border: 1px solid #4ADE80; border-radius: 4px; font-weight: bold; font-size: 11px; }"
    "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #15803D, stop:1 #166534); }"
    "QPushButton:disabled { background: #1E293B; color: #8491A7; border: 1px solid #334155; }";
const char* kPlain =
    "QPushButton { background-color: #1E293B; color: #F8FAFC; border: 1px solid #475569; border-radius: 4px; "
    "font-weight: bold; font-size: 11px; }"
    "QPushButton:hover { background-color: #334155; border: 1px solid #94A3B8; }"
    "QPushButton:disabled { background-color: #0F172A; color: #7C8BA1; }";

// Has no disabled look: the extra button is shown or hidden here, never disabled. The
// multi-argument arg fills all four places in one pass, so an inserted text is not searched for
// further place markers.
QString extra_look(const char* bg, const char* fg, const char* border, const char* hover) {
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
               "font-weight: bold; font-size: 11px; } QPushButton:hover { background-color: %4; }")
        .arg(QLatin1String(bg), QLatin1String(fg), QLatin1String(border), QLatin1String(hover));
}

QString status_style(const char* color) {
    return QStringLiteral("color: %1; font-weight: bold; font-size: 11px;").arg(QLatin1String(color));
}

}  // namespace

SkillDetailPanel::SkillDetailPanel(Callbacks callbacks, QWidget* parent) : QFrame(parent), cb_(std::move(callbacks)) {
    // 340 wide at the least (a spacer of its layout), wider when a
    // language's captions need it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The selector names the panel itself. A plain QFrame selector would also draw this background
    // and border on the frames and labels inside, as QLabel is a QFrame.
    setStyleSheet(QStringLiteral(
        "QFrame#SkillDetailPanel { background-color: #0B1120; border: 1px solid #1E293B; border-radius: 6px; }"));
    setObjectName(QStringLiteral("SkillDetailPanel"));
    _init_ui();
}

// The horizontal policy is Fixed, so this hint is the card's width. The scroll area does not pass
// its content's minimum width on, so it is added up here together with the vertical bar, the
// margins and the frame. With a content minimum of 350, a bar of 12, margins of 10 and 10 and no
// frame, the hint is at least 382. The test on details_ covers a call made before _init_ui has set
// it.
QSize SkillDetailPanel::sizeHint() const {
    QSize hint = QFrame::sizeHint();
    if (details_) {
        const QMargins m = layout()->contentsMargins();
        const int details = details_->minimumSizeHint().width() +
                            details_scroll_->verticalScrollBar()->sizeHint().width() + m.left() + m.right() +
                            2 * frameWidth();
        hint.setWidth(std::max(hint.width(), details));
    }
    return hint;
}

// A LayoutRequest reaches the content when something inside it changes size; updateGeometry then
// makes the outer layout ask sizeHint again. The event is passed on, not consumed, because the
// content still needs it for its own layout.
bool SkillDetailPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == details_ && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QFrame::eventFilter(watched, event);
}

void SkillDetailPanel::_init_ui() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);
    // The 20 stands for the left and right margins of 10 set above, so the two must change
    // together. With a frame width of 1 the spacer is 318, and 318 + 20 + 2 gives 340.
    lay->addSpacerItem(new QSpacerItem(340 - 20 - 2 * frameWidth(), 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    QLabel* caption = label(QStringLiteral("📋 BECERİ DETAY & KONTROLÜ"),
                            QStringLiteral("color: #38BDF8; font-weight: bold; font-size: 11px; letter-spacing: 0.5px;"),
                            this, "lbl_detail_caption");
    hold_full_line_height(caption);
    lay->addWidget(caption);

    QFrame* summary = box(this, "QFrame { background-color: #070B14; border: 1px solid #1E293B; border-radius: 5px; }");
    auto* sl = new QHBoxLayout(summary);
    sl->setContentsMargins(8, 8, 8, 8);
    sl->setSpacing(10);
    lbl_icon = label(QString(), QStringLiteral("border: 2px solid #CA8A04; border-radius: 4px; background-color: #000000;"),
                     summary, "lbl_icon");
    lbl_icon->setFixedSize(48, 48);
    lbl_icon->setAlignment(Qt::AlignCenter);
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    col->setContentsMargins(0, 0, 0, 0);
    lbl_name = label(QStringLiteral("Beceri Seçin"), QStringLiteral("color: #F8FAFC; font-weight: bold; font-size: 13px;"),
                     summary, "lbl_name");
    lbl_name->setWordWrap(true);
    lbl_series_badge =
        label(QStringLiteral("Seri / Kitap"), QStringLiteral("color: #94A3B8; font-size: 11px;"), summary, "lbl_series_badge");
    lbl_status = label(QStringLiteral("Durum: Kilitli [Lv. 0]"), status_style("#7C8BA1"), summary, "lbl_status");
    lbl_status->setWordWrap(true);
    col->addWidget(lbl_name);
    col->addWidget(lbl_series_badge);
    col->addWidget(lbl_status);
    sl->addWidget(lbl_icon);
    sl->addLayout(col);
    sl->addStretch(1);
    lay->addWidget(summary);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // Details wider than the card could not be scrolled sideways, which is why sizeHint counts
    // their minimum width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    auto* content = new QWidget(scroll);
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 4, 0);
    cl->setSpacing(8);
    const char* detail_look = "QFrame { background-color: #070A10; border: 1px solid #1E2638; border-radius: 4px; }";

    QFrame* stats = box(content, detail_look);
    auto* grid = new QGridLayout(stats);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    const QString grey = QStringLiteral("color: #CBD5E1; font-size: 11px;");
    lbl_weapon = label(QStringLiteral("⚔️ Silah: -"), grey, stats, "lbl_weapon");
    lbl_mp = label(QStringLiteral("💧 Tüketim: -"), QStringLiteral("color: #60A5FA; font-size: 11px;"), stats, "lbl_mp");
    lbl_cd = label(QStringLiteral("⏱️ Bekleme: -"), grey, stats, "lbl_cd");
    lbl_target = label(QStringLiteral("🎯 Hedef: -"), grey, stats, "lbl_target");
    lbl_cast = label(QStringLiteral("⚡ Hazırlık: -"), grey, stats, "lbl_cast");
    lbl_range = label(QStringLiteral("🏹 Menzil: -"), grey, stats, "lbl_range");
    // Weapons, targets and ranges of any length wrap within their column.
    for (QLabel* l : {lbl_weapon, lbl_mp, lbl_cd, lbl_target, lbl_cast, lbl_range}) l->setWordWrap(true);
    // Equal stretch shares the spare width evenly between the two columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(lbl_weapon, 0, 0);
    grid->addWidget(lbl_mp, 0, 1);
    grid->addWidget(lbl_cd, 1, 0);
    grid->addWidget(lbl_target, 1, 1);
    grid->addWidget(lbl_cast, 2, 0);
    grid->addWidget(lbl_range, 2, 1);
    cl->addWidget(stats);

    // Puts a title and an existing body label into a frame of their own. The body is made with the
    // content as parent and moved to the frame here. Frames are appended to the content's layout,
    // so the order of the calls is the order on screen.
    auto section = [&](const QString& title, const char* color, QLabel* body) {
        QFrame* f = box(content, detail_look);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(8, 6, 8, 6);
        l->setSpacing(4);
        l->addWidget(label(title, QStringLiteral("color: %1; font-weight: bold; font-size: 11px;").arg(QLatin1String(color)), f));
        body->setParent(f);
        l->addWidget(body);
        cl->addWidget(f);
    };
    lbl_effects = label(QStringLiteral("Detay yok."), QStringLiteral("color: #F1F5F9; font-size: 11px; line-height: 14px;"),
                        content, "lbl_effects");
    lbl_effects->setWordWrap(true);
    section(QStringLiteral("📈 Beceri Etkileri & Hasar:"), "#FBBF24", lbl_effects);
    lbl_desc = label(QStringLiteral("-"), QStringLiteral("color: #94A3B8; font-size: 10px; line-height: 13px;"), content,
                     "lbl_desc");
    // Set explicitly so that Qt does not guess the format from each text: set_skill fills this
    // label with markup such as line breaks and italics.
    lbl_desc->setTextFormat(Qt::RichText);
    lbl_desc->setWordWrap(true);
    section(QStringLiteral("📖 Resmi Açıklama:"), "#94A3B8", lbl_desc);

    req_box = box(content, "QFrame { background-color: #08101E; border: 1px solid #1E3A8A; border-radius: 4px; }");
    req_box->setObjectName(QStringLiteral("req_box"));
    auto* rl = new QVBoxLayout(req_box);
    rl->setContentsMargins(8, 6, 8, 6);
    rl->setSpacing(3);
    lbl_req_title = label(QStringLiteral("📌 Bir Sonraki Seviye Şartı:"),
                          QStringLiteral("color: #60A5FA; font-weight: bold; font-size: 11px;"), req_box, "lbl_req_title");
    lbl_req_mastery = label(QStringLiteral("• Ustalık: -"), grey, req_box, "lbl_req_mastery");
    lbl_req_mastery->setWordWrap(true);
    lbl_req_sp = label(QStringLiteral("• Gereken SP: -"), QStringLiteral("color: #FACC15; font-size: 11px;"), req_box,
                       "lbl_req_sp");
    lbl_req_sp->setWordWrap(true);
    rl->addWidget(lbl_req_title);
    rl->addWidget(lbl_req_mastery);
    rl->addWidget(lbl_req_sp);
    cl->addWidget(req_box);
    // Takes up the spare height, so the boxes stay at the top when the view is taller than they
    // are.
    cl->addStretch(1);
    // Comes after the content has its layout: a layout added to the widget after setWidget would
    // leave the content invisible. The scroll area owns the content from here on.
    scroll->setWidget(content);
    lay->addWidget(scroll, 1);
    // The details' widths reach the card through its size hint: a new
    // skill or language asks the card's layout again.
    details_scroll_ = scroll;
    details_ = content;
    // Lets eventFilter see the content's layout requests; without it a longer text would not widen
    // the card.
    content->installEventFilter(this);

    QFrame* actions = box(this, "QFrame { background-color: #070B14; border: 1px solid #1E293B; border-radius: 5px; }");
    auto* al = new QVBoxLayout(actions);
    al->setContentsMargins(8, 8, 8, 8);
    al->setSpacing(6);
    btn_upgrade_single = new QPushButton(QStringLiteral("🟢 Beceriyi Aç / Yükselt (+1)"), actions);
    btn_upgrade_single->setObjectName(QStringLiteral("btn_upgrade_single"));
    btn_upgrade_single->setFixedHeight(28);
    btn_upgrade_single->setStyleSheet(QLatin1String(kGreen));
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    btn_add_rotation = new QPushButton(QStringLiteral("⚔️ Rotasyona Ekle"), actions);
    btn_add_rotation->setObjectName(QStringLiteral("btn_add_rotation"));
    btn_add_buff = new QPushButton(QStringLiteral("🛡️ Buff'a Ekle"), actions);
    btn_add_buff->setObjectName(QStringLiteral("btn_add_buff"));
    for (QPushButton* b : {btn_add_rotation, btn_add_buff}) {
        b->setFixedHeight(26);
        b->setStyleSheet(QLatin1String(kPlain));
        row->addWidget(b);
    }
    btn_extra_action = new QPushButton(QStringLiteral("🔥 El Yakma Olarak Kullan"), actions);
    btn_extra_action->setObjectName(QStringLiteral("btn_extra_action"));
    btn_extra_action->setFixedHeight(26);
    skills::restyle(btn_extra_action, extra_look("#7C2D12", "#FED7AA", "#EA580C", "#9A3412"));
    // Hidden until set_skill finds a skill type whose operation was given.
    btn_extra_action->hide();
    chk_auto_raise_skill = new WrappingCheckBox(QStringLiteral("Bu Skilli Otomatik Aç/Yükselt"), actions);
    chk_auto_raise_skill->setObjectName(QStringLiteral("chk_auto_raise_skill"));
    chk_auto_raise_skill->setStyleSheet(QStringLiteral("color: #38BDF8; font-weight: bold; font-size: 11px;"));
    chk_auto_raise_skill->setToolTip(QStringLiteral(
        "Şartlar sağlandığında veya SP kazandıkça bu beceriyi otomatik olarak açar ve seviyesini yükseltir."));
    al->addWidget(btn_upgrade_single);
    al->addLayout(row);
    al->addWidget(btn_extra_action);
    al->addWidget(chk_auto_raise_skill);
    lay->addWidget(actions);

    // Controls without their operation stay hidden.
    btn_add_rotation->setVisible(static_cast<bool>(cb_.on_add_rotation));
    btn_add_buff->setVisible(static_cast<bool>(cb_.on_add_buff));

    connect(btn_upgrade_single, &QPushButton::clicked, this, [this] { _on_click_upgrade_single(); });
    connect(btn_add_rotation, &QPushButton::clicked, this, [this] { _on_click_add_rotation(); });
    connect(btn_add_buff, &QPushButton::clicked, this, [this] { _on_click_add_buff(); });
    connect(btn_extra_action, &QPushButton::clicked, this, [this] { _on_click_extra_action(); });
    connect(chk_auto_raise_skill, &QCheckBox::toggled, this, [this](bool on) { _on_toggle_skill_auto(on); });
}

// Fills the whole panel for one cell. The levels, points and cap are copied as they are at the
// call, so a change in any of them needs another call. The order matters: next_level must run
// before the status, requirement and button texts, which read can_upgrade, req_sp and req_mastery.
// sk_lv must be 0 or more, as it is used as an index into the records.
void SkillDetailPanel::set_skill(const skills::Cell& cell, int sk_lv, int m_lv, qint64 sp, int c_lv, int cap,
                                 bool is_auto) {
    // Only the address is kept, so the cell must stay alive and in place until the next call: the
    // click handlers read its id, name and icon through it. A cell without a raw record, or with
    // an empty one, leaves no selection, though the labels below are still filled from it.
    cur_cell = cell.raw && !cell.raw->empty() ? &cell : nullptr;
    cur_sk_lv = sk_lv;
    cur_m_lv = m_lv;
    cur_sp = sp;
    char_lv = c_lv;
    server_cap = cap;

    const int max_lv = static_cast<int>(cell.lv.size());
    // Records start at index 0 for level 1, so the learned level is also the index of the next
    // level's record: at level 3, index 3 holds level 4.
    const int next_idx = sk_lv;
    const bool is_learned = sk_lv > 0;
    // A learned skill whose next record asks for more than the server's cap counts as finished.
    // With rm 95 and a cap of 90, level 3 of 9 shows as the maximum. An unlearned skill in the
    // same position is not finished and shows as locked. The range test comes first because the
    // last level has no next record.
    const bool cap_max = next_idx < max_lv && cell.lv[static_cast<std::size_t>(next_idx)].rm > cap && is_learned;
    const bool is_max = skills::at_max(cell, sk_lv) || cap_max;
    // The record the stats describe: the learned level's, the last one for
    // a learned level above the records, the first for an unlearned skill.
    static const skills::LevelRecord kEmpty;
    // With 9 records, level 12 reads index 8, level 4 reads index 3 and level 0 reads index 0.
    // kEmpty is static because info is a reference and must have something lasting to refer to
    // when there are no records.
    const skills::LevelRecord& info =
        max_lv == 0 ? kEmpty : cell.lv[static_cast<std::size_t>(is_learned ? std::min(sk_lv, max_lv) - 1 : 0)];
    // Kinds such as "imbue" and "revive" are in neither group, so both add buttons stay disabled
    // for them and the extra button serves them instead.
    const bool is_attack = info.k == QLatin1String("attack") || info.k == QLatin1String("nuke");
    const bool is_buff = info.k == QLatin1String("buff") || info.k == QLatin1String("passive") ||
                         info.k == QLatin1String("heal") || info.k == QLatin1String("cure");

    const QPixmap pm = GAME_DATA().get_skill_icon(cell.i.toStdString(), 48);
    if (!pm.isNull()) {
        lbl_icon->setGraphicsEffect(nullptr);
        lbl_icon->setPixmap(pm);
    }
    set_source_text(lbl_name, as_given(cell.n));
    set_source_text(lbl_series_badge, SourceText(QStringLiteral("Kitap {1} · {2}. Seri"),
                                                 {plain(QString::number(cell.col)), plain(QString::number(cell.row))}));

    // The slot's rule: the tree restriction is the server's cap.
    const skills::NextLevel next = skills::next_level(cell, sk_lv, m_lv, sp, cap);
    // Kept in members so that a later click on the upgrade button sends the same skill id and cost
    // that the panel shows.
    next_skill_id = next.skill_id;
    req_mastery = next.req_mastery;
    req_sp = next.req_sp;
    can_upgrade = next.can_upgrade;

    const PlainArg max_text = plain(QString::number(max_lv));
    // The maximum is tested first, since a skill at its maximum is normally learned too. A learned
    // skill that can be raised still shows its level here; only the button tells that the next
    // level is within reach.
    if (is_max) {
        set_source_text(lbl_status, SourceText(QStringLiteral("Durum: ★ MAKSİMUM SEVİYE")));
        skills::restyle(lbl_status, status_style("#EAB308"));
    } else if (is_learned) {
        set_source_text(lbl_status, SourceText(QStringLiteral("Durum: Aktif Açık [Seviye {1} / {2}]"),
                                               {plain(QString::number(sk_lv)), max_text}));
        skills::restyle(lbl_status, status_style("#38BDF8"));
    } else if (can_upgrade) {
        set_source_text(lbl_status,
                        SourceText(QStringLiteral("Durum: Açılabilir! [SP: {1}]"), {plain(text::grouped(req_sp))}));
        skills::restyle(lbl_status, status_style("#4ADE80"));
    } else {
        set_source_text(lbl_status, SourceText(QStringLiteral("Durum: Kilitli [Seviye 0 / {1}]"), {max_text}));
        skills::restyle(lbl_status, status_style("#8491A7"));
    }

    // Both branches are wrapped in Arg because the conditional operator needs one common type. The
    // fallback is a SourceText and so translatable, while the weapon names go in as plain text.
    set_source_text(lbl_weapon, SourceText(QStringLiteral("⚔️ Silah: {1}"),
                                           {info.w.isEmpty() ? SourceText::Arg(SourceText(QStringLiteral("Silahsız / Tümü")))
                                                             : SourceText::Arg(plain(skills::weapons_text(info.w)))}));
    set_source_text(lbl_mp, SourceText(QStringLiteral("💧 Tüketim: {1} MP"), {plain(QString::number(info.mp))}));
    // The value is divided by 1000 before it is given as seconds: 2500 becomes 2.5. Zero or less
    // shows the word for passive instead of a time.
    set_source_text(lbl_cd, SourceText(QStringLiteral("⏱️ Bekleme: {1}"),
                                       {info.cd > 0 ? units::seconds(static_cast<double>(info.cd) / 1000.0, 1)
                                                    : SourceText(QStringLiteral("Pasif"))}));
    // The two known targets get translatable texts; any other value is shown capitalized as it
    // stands in the data.
    const SourceText::Arg target = info.tg == QLatin1String("enemy")  ? SourceText::Arg(SourceText(QStringLiteral("Düşman (Tekil)")))
                                   : info.tg == QLatin1String("self") ? SourceText::Arg(SourceText(QStringLiteral("Kendisi")))
                                                                      : SourceText::Arg(plain(skills::capitalized(info.tg)));
    set_source_text(lbl_target, SourceText(QStringLiteral("🎯 Hedef: {1}"), {target}));
    set_source_text(lbl_cast, SourceText(QStringLiteral("⚡ Hazırlık: {1}"),
                                         {info.c > 0 ? units::seconds(static_cast<double>(info.c) / 1000.0, 1)
                                                     : SourceText(QStringLiteral("Anında ({1})"), {units::seconds(0.0)})}));
    // A whole distance is written without decimals and others with one: 6 stays 6, 6.5 keeps its
    // half. A record without a range is shown as close combat, so an absent value differs from 0
    // here.
    set_source_text(lbl_range, SourceText(QStringLiteral("🏹 Menzil: {1}"),
                                          {info.r ? units::metres(*info.r, *info.r == std::floor(*info.r) ? 0 : 1)
                                                  : SourceText(QStringLiteral("Yakın Dövüş"))}));

    // Effects and descriptions come with the reference data, as written.
    const QStringList lines = info.eff + info.notes;
    // The leading bullet serves the first line and the separator brings the others: "a" and "b"
    // become two lines, each with its own bullet.
    set_source_text(lbl_effects, lines.isEmpty() ? SourceText(QStringLiteral("Özel hasar veya etki parametresi yok."))
                                                 : as_given(QStringLiteral("• ") + lines.join(QStringLiteral("\n• "))));
    // The description and the story in italics. Both come with the shipped
    // reference data, whose descriptions hold their own markup ("<b>…</b>"):
    // the program's own rich text, drawn as such.
    std::vector<SourceText::Arg> parts;
    if (!cell.d.isEmpty()) parts.emplace_back(markup(cell.d));
    // A story equal to the description is left out rather than shown twice. The line breaks go in
    // only when a description stands before it, so a story alone does not start with blank lines.
    if (!cell.st.isEmpty() && cell.st != cell.d) {
        if (!parts.empty()) parts.emplace_back(markup(QStringLiteral("<br><br>")));
        parts.emplace_back(markup(QStringLiteral("<i>") + cell.st + QStringLiteral("</i>")));
    }
    set_source_text(lbl_desc, parts.empty() ? as_given(QStringLiteral("-")) : concat(std::move(parts)));

    if (is_max) {
        set_source_text(lbl_req_title, SourceText(QStringLiteral("★ MAKSİMUM SEVİYE")));
        set_source_text(lbl_req_mastery, SourceText(QStringLiteral("Bu beceri son seviyesine ulaşmıştır.")));
        // Cleared on purpose, as the label would otherwise keep the previous skill's point cost.
        set_source_text(lbl_req_sp, SourceText());
    } else {
        // Mastery and points are marked separately, so the user sees which of the two is lacking.
        // The marks do not decide anything: the button follows can_upgrade from next_level.
        auto mark = [](bool ok) { return plain(ok ? QStringLiteral("✅") : QStringLiteral("❌")); };
        set_source_text(lbl_req_title, SourceText(QStringLiteral("📌 Bir Sonraki Seviye Şartı (Seviye {1}):"),
                                                  {plain(QString::number(sk_lv + 1))}));
        set_source_text(lbl_req_mastery,
                        SourceText(QStringLiteral("• Gereken Ustalık: Lv.{1} (Mevcut: Lv.{2} {3})"),
                                   {plain(QString::number(req_mastery)), plain(QString::number(m_lv)), mark(m_lv >= req_mastery)}));
        set_source_text(lbl_req_sp, SourceText(QStringLiteral("• Gereken SP: {1} SP (Mevcut: {2} SP {3})"),
                                               {plain(text::grouped(req_sp)), plain(text::grouped(sp)), mark(sp >= req_sp)}));
    }

    const PlainArg cost = plain(text::grouped(req_sp));
    if (is_max) {
        set_source_text(btn_upgrade_single, SourceText(QStringLiteral("★ Maksimum")));
        btn_upgrade_single->setEnabled(false);
    } else if (is_learned) {
        // can_upgrade picks both the sign in the caption and the enabled state, so the two cannot
        // disagree.
        set_source_text(btn_upgrade_single, SourceText(can_upgrade ? QStringLiteral("🟢 Beceriyi Yükselt (+1) [SP: {1}]")
                                                                   : QStringLiteral("🔒 Beceriyi Yükselt (+1) [SP: {1}]"),
                                                       {cost}));
        btn_upgrade_single->setEnabled(can_upgrade);
    } else {
        set_source_text(btn_upgrade_single,
                        SourceText(can_upgrade ? QStringLiteral("🟢 Beceriyi Aç [SP: {1}]") : QStringLiteral("🔒 Beceriyi Aç [SP: {1}]"),
                                   {cost}));
        btn_upgrade_single->setEnabled(can_upgrade);
    }
    btn_add_rotation->setEnabled(is_learned && is_attack);
    btn_add_buff->setEnabled(is_learned && is_buff);

    // Cleared first because many skills match no branch and would keep the previous skill's type.
    // The branches go by precedence, so an attack whose group id contains "rebirth" becomes
    // "ress", not "lure". For an attack a range of 6 is enough for "lure"; at exactly 5 it also
    // needs a bow or "shout" in its group id.
    extra_action_type.clear();
    const bool far = info.r && *info.r > 5;
    if (info.k == QLatin1String("imbue")) extra_action_type = QStringLiteral("imbue");
    else if (info.k == QLatin1String("revive") || cell.g.contains(QLatin1String("rebirth")))
        extra_action_type = QStringLiteral("ress");
    else if (is_attack && (far || info.w.contains(QStringLiteral("bow")) || cell.g.contains(QLatin1String("shout"))))
        extra_action_type = QStringLiteral("lure");
    const bool offered = (extra_action_type == QLatin1String("imbue") && cb_.on_set_imbue) ||
                         (extra_action_type == QLatin1String("ress") && cb_.on_set_ress) ||
                         (extra_action_type == QLatin1String("lure") && cb_.on_set_lure);
    if (extra_action_type == QLatin1String("imbue")) {
        set_source_text(btn_extra_action, SourceText(QStringLiteral("🔥 El Yakma (İmbue) Olarak Ata")));
        skills::restyle(btn_extra_action, extra_look("#7C2D12", "#FED7AA", "#EA580C", "#9A3412"));
    } else if (extra_action_type == QLatin1String("ress")) {
        set_source_text(btn_extra_action, SourceText(QStringLiteral("✨ Otomatik Ress Becerisi Yap")));
        skills::restyle(btn_extra_action, extra_look("#14532D", "#BBF7D0", "#22C55E", "#166534"));
    } else if (extra_action_type == QLatin1String("lure")) {
        set_source_text(btn_extra_action, SourceText(QStringLiteral("🎯 Lure (Çekme) Skilli Olarak Ata")));
        skills::restyle(btn_extra_action, extra_look("#4C1D95", "#E9D5FF", "#A855F7", "#581C87"));
    }
    // Shown only for a type whose operation is given.
    btn_extra_action->setVisible(offered);

    // setChecked emits toggled when the state changes, and the panel would then report the loaded
    // value to on_auto_raise_toggle as if the user had clicked. The blocker lasts to the end of
    // the method.
    const QSignalBlocker block(chk_auto_raise_skill);
    chk_auto_raise_skill->setChecked(is_auto);
}

void SkillDetailPanel::_on_click_upgrade_single() {
    // can_upgrade is tested here too, so the callback is not run for a level out of reach,
    // whatever state the button is in.
    if (!selected() || !can_upgrade || !cb_.on_upgrade) return;
    cb_.on_upgrade(next_skill_id, cur_cell->g, cur_cell->n, req_sp);
}

void SkillDetailPanel::_on_click_add_rotation() {
    if (!selected() || !cb_.on_add_rotation) return;
    // An unlearned level of 0 is raised to 1, so the rotation never receives a level below 1.
    cb_.on_add_rotation(cur_cell->g, cur_cell->n, std::max(1, cur_sk_lv), cur_cell->i);
}

void SkillDetailPanel::_on_click_add_buff() {
    if (!selected() || !cb_.on_add_buff) return;
    cb_.on_add_buff(cur_cell->g, cur_cell->n, cur_cell->i);
}

void SkillDetailPanel::_on_click_extra_action() {
    if (!selected()) return;
    // A cell without a name of its own passes an empty text on, instead of whatever its name field
    // holds.
    const QString name = cur_cell->has_name ? cur_cell->n : QString();
    if (extra_action_type == QLatin1String("imbue") && cb_.on_set_imbue) cb_.on_set_imbue(name);
    else if (extra_action_type == QLatin1String("lure") && cb_.on_set_lure) cb_.on_set_lure(name);
    else if (extra_action_type == QLatin1String("ress") && cb_.on_set_ress) cb_.on_set_ress(name);
}

// Runs for the user's own changes only, because set_skill blocks the box's signals while it loads
// the stored state.
void SkillDetailPanel::_on_toggle_skill_auto(bool is_checked) {
    if (!selected() || !cb_.on_auto_raise_toggle) return;
    cb_.on_auto_raise_toggle(cur_cell->g, is_checked);
}

}  // namespace orvex
