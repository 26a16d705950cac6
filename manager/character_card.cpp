#include "manager/character_card.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/assets/asset_pack.h"
#include "core/i18n/text_direction.h"
#include "core/telemetry/manager_telemetry_reader.h"
#include "core/text.h"
#include "manager/card_values.h"
#include "manager/default_avatar.h"
#include "manager/manager_texts.h"

namespace orvex {

namespace {

manager::CharacterCard::PortraitLoader& portrait_loader() {
    static manager::CharacterCard::PortraitLoader loader;
    return loader;
}

QPixmap load_portrait(const QString& path) {
    if (portrait_loader()) return portrait_loader()(path);
    return ASSETS().load_pixmap(path);
}

void apply_look(QWidget* w);

void set_name(QWidget* w, const char* name) {
    if (w->objectName() == QLatin1String(name)) return;
    w->setObjectName(QString::fromLatin1(name));
    apply_look(w);
    w->update();
}

bool one_line(const QString& s) {
    return !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\t')) && !s.contains(QChar(0x2028));
}

// The look of each object name. A size of 0 keeps the application's font
// size: a fractional pixel size ("13.5px") never took in a Qt style sheet,
// and the cards keep the look they always had.
struct Look {
    const char* name;
    int px;
    bool bold;
    QRgb colour;
};
constexpr Look LOOKS[] = {
    {"cardName", 0, true, 0xF8FAFC},         {"cardAcc", 11, false, 0x8391A7},
    {"cardHeadless", 0, false, 0x94A3B8},    {"cardConnOnline", 0, true, 0x4ADE80},
    {"cardConnStarting", 0, true, 0x38BDF8}, {"cardConnWarn", 0, true, 0xFBBF24},
    {"cardConnOffline", 0, true, 0x94A3B8},  {"cardBotState", 0, false, 0x8391A7},
    {"cardStrong", 0, true, 0xE2E8F0},       {"cardFigure", 0, false, 0x94A3B8},
};

QFont card_font(int px, int weight) {
    QFont f;
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("sans-serif")});
    if (px > 0) f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

void apply_look(QWidget* w) {
    for (const Look& l : LOOKS) {
        if (w->objectName() != QLatin1String(l.name)) continue;
        w->setFont(card_font(l.px, l.bold ? 700 : 400));
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, QColor(l.colour));
        pal.setColor(QPalette::Text, QColor(l.colour));
        if (qobject_cast<QCheckBox*>(w)) {
            // The tick stands on the card's own colour, with no box drawn.
            for (QPalette::ColorRole r : {QPalette::Base, QPalette::Window, QPalette::Button})
                pal.setColor(r, QColor(Qt::transparent));
        }
        w->setPalette(pal);
        return;
    }
}

// The width a single line of text takes in a font, measured once for each
// text: the cards show the same uptimes and figures one after the other.
qreal line_width(const QFont& font, const QString& s) {
    struct Table {
        QFont font;
        QHash<QString, qreal> widths;
    };
    static std::vector<Table> tables;
    auto it = std::find_if(tables.begin(), tables.end(), [&](const Table& t) { return t.font == font; });
    if (it == tables.end()) {
        if (tables.size() >= 16) tables.clear();
        tables.push_back(Table{font, {}});
        it = tables.end() - 1;
    }
    if (const auto w = it->widths.constFind(s); w != it->widths.cend()) return *w;
    if (it->widths.size() >= 4096) it->widths.clear();
    const qreal w = QFontMetricsF(font).horizontalAdvance(s);
    it->widths.insert(s, w);
    return w;
}

// A card's line: plain text on one line. Its size hints depend on its font
// and on the width its text takes, nothing else a card changes; a new text
// of the same width keeps the hints it had (a label works them out again
// from the text at every change, three text layouts each).
class CardLine : public QLabel {
public:
    using QLabel::QLabel;

    // Whether `s` takes the width the shown text takes.
    bool keeps_width(const QString& s) const {
        const QString& old = text();
        if (!one_line(old) || !one_line(s)) return false;
        const QFont f = font();
        return line_width(f, old) == line_width(f, s);
    }
    // Shows `s`; `same_width` as keeps_width said.
    void show_line(const QString& s, bool same_width) {
        const bool carry = same_width && hints_kept_ && hints_for_ == text();
        setText(s);
        if (carry)
            hints_for_ = s;
        else
            hints_kept_ = false;
    }

    // A text set past show_line is measured again.
    QSize sizeHint() const override {
        if (!hints_kept_ || hints_for_ != text()) {
            sh_ = QLabel::sizeHint();
            msh_ = QLabel::minimumSizeHint();
            hints_kept_ = true;
            hints_for_ = text();
        }
        return sh_;
    }
    QSize minimumSizeHint() const override {
        sizeHint();
        return msh_;
    }

protected:
    void changeEvent(QEvent* e) override {
        switch (e->type()) {
            case QEvent::FontChange:
            case QEvent::ApplicationFontChange:
            case QEvent::StyleChange:
            case QEvent::LayoutDirectionChange:
            case QEvent::ContentsRectChange: hints_kept_ = false; break;
            default: break;
        }
        QLabel::changeEvent(e);
    }

private:
    mutable bool hints_kept_ = false;
    mutable QString hints_for_;  // the text the kept hints are of, or took the width of
    mutable QSize sh_, msh_;
};

QLabel* make_label(QWidget* parent, const char* object_name, const QString& text = {}) {
    auto* l = new CardLine(text, parent);
    l->setObjectName(QString::fromLatin1(object_name));
    l->setTextFormat(Qt::PlainText);
    apply_look(l);
    return l;
}

// The card's buttons draw their own rounded look: the window's button rule,
// or the run button's start and stop looks.
class CardButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QRgb bg = 0x1A1E2C, fg = 0xE2E8F0, bd = 0x2D3348;
        int weight = 600;
        const bool hover = underMouse();
        if (objectName() == QLatin1String("cardRunStop")) {
            bg = hover ? 0xEF4444 : 0x181B26, fg = hover ? 0xFFFFFF : 0xF87171, bd = 0xEF4444, weight = 700;
        } else if (objectName() == QLatin1String("cardRunStart")) {
            bg = hover ? 0x3B82F6 : 0x2563EB, fg = 0xFFFFFF, bd = 0x3B82F6, weight = 700;
        } else if (hover) {
            bg = 0x23293C, fg = 0xFFFFFF, bd = 0x3E4763;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(bd));
        p.setBrush(QColor(bg));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(QColor(fg));
        p.setFont(card_font(12, weight));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    QSize sizeHint() const override {
        // Run: 10 px each side; the others as the window's buttons, 13 px.
        const bool run = objectName().startsWith(QLatin1String("cardRun"));
        const QFontMetrics fm(card_font(12, run ? 700 : 600));
        return {fm.horizontalAdvance(text()) + 2 * (run ? 10 : 13) + 2, 30};
    }
    void enterEvent(QEnterEvent* e) override { update(); QPushButton::enterEvent(e); }
    void leaveEvent(QEvent* e) override { update(); QPushButton::leaveEvent(e); }
};

const char* conn_name(const char* colour) {
    const QLatin1String c(colour);
    if (c == QLatin1String("#4ADE80")) return "cardConnOnline";
    if (c == QLatin1String("#38BDF8")) return "cardConnStarting";
    if (c == QLatin1String("#FBBF24")) return "cardConnWarn";
    return "cardConnOffline";
}

}  // namespace

namespace manager {

// The card's row. A line whose new text takes the width its old one took
// (a clock's next second, a figure's next value) keeps its size, so the
// card's layout and the list's around it are not run again for it: the
// label asks its layout to start over on every new text, and the card holds
// that request while such a text goes in.
class CharacterCard::Row : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;
    bool held = false;
    void invalidate() override {
        if (!held) QHBoxLayout::invalidate();
    }
};

void CharacterCard::set_portrait_loader(PortraitLoader loader) { portrait_loader() = std::move(loader); }

CharacterCard::CharacterCard(BotProfile p, QString lang_code, QWidget* parent)
    : QFrame(parent), profile(std::move(p)), lang(std::move(lang_code)) {
    setObjectName(QStringLiteral("charCard"));
    setProperty("selected", false);
    setCursor(Qt::PointingHandCursor);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &CharacterCard::_open_context_menu);

    auto* row = new Row(this);
    row_ = row;
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(14);

    const QString shown_name = profile.char_name.isEmpty() ? profile.name : profile.char_name;
    lbl_portrait = new QLabel(this);
    lbl_portrait->setObjectName(QStringLiteral("cardPortrait"));
    lbl_portrait->setFixedSize(40, 40);
    lbl_portrait->setScaledContents(true);
    lbl_portrait->setPixmap(_make_default_avatar(shown_name));
    lbl_name = make_label(this, "cardName", cut_shown(shown_name));
    lbl_acc = make_label(this, "cardAcc", cut_shown(profile.vavuvo_user));
    chk_headless = new QCheckBox(this);
    chk_headless->setObjectName(QStringLiteral("cardHeadless"));
    apply_look(chk_headless);
    chk_headless->setChecked(profile.start_minimized);
    lbl_conn = make_label(this, "cardConnOffline");
    lbl_bot_st = make_label(this, "cardBotState");
    lbl_zone = make_label(this, "cardStrong", QStringLiteral("—"));
    lbl_lvl = make_label(this, "cardFigure");
    lbl_deaths = make_label(this, "cardFigure");
    lbl_gold = make_label(this, "cardStrong");
    lbl_silk = make_label(this, "cardFigure");
    lbl_sp = make_label(this, "cardFigure");
    lbl_uptime = make_label(this, "cardFigure");
    lbl_exp = make_label(this, "cardFigure");
    lbl_hp = make_label(this, "cardFigure");
    btn_run = new CardButton(this);
    btn_run->setFixedHeight(30);
    btn_run->setCursor(Qt::PointingHandCursor);
    btn_eye = new CardButton(QStringLiteral("👁"), this);
    btn_eye->setFixedSize(30, 30);
    btn_eye->setCursor(Qt::PointingHandCursor);
    btn_eye->hide();
    btn_stats = new CardButton(this);
    btn_stats->setFixedHeight(30);
    btn_stats->setCursor(Qt::PointingHandCursor);

    auto* identity = new QVBoxLayout;
    identity->setSpacing(5);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(lbl_portrait);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(lbl_name);
    names->addWidget(lbl_acc);
    top->addLayout(names);
    top->addStretch();
    identity->addLayout(top);
    identity->addWidget(chk_headless);

    auto* state = new QVBoxLayout;
    state->setSpacing(3);
    state->addWidget(lbl_conn);
    state->addWidget(lbl_bot_st);
    state->addStretch();

    auto column = [](std::initializer_list<QWidget*> ws) {
        auto* v = new QVBoxLayout;
        v->setSpacing(2);
        for (QWidget* w : ws) v->addWidget(w);
        return v;
    };
    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    actions->addWidget(btn_run);
    actions->addWidget(btn_eye);
    actions->addWidget(btn_stats);

    row->addLayout(identity, 22);
    row->addLayout(state, 16);
    row->addLayout(column({lbl_zone, lbl_lvl, lbl_deaths}), 15);
    row->addLayout(column({lbl_gold, lbl_silk, lbl_sp}), 16);
    row->addLayout(column({lbl_uptime, lbl_exp, lbl_hp}), 19);
    row->addLayout(actions, 12);

    connect(chk_headless, &QCheckBox::toggled, this,
            [this](bool checked) { Q_EMIT headless_changed_signal(profile.uid, checked); });
    connect(btn_run, &QPushButton::clicked, this, [this] { Q_EMIT toggle_run_signal(profile.uid); });
    connect(btn_eye, &QPushButton::clicked, this, [this] { Q_EMIT show_window_signal(profile.uid); });
    connect(btn_stats, &QPushButton::clicked, this, [this] { Q_EMIT stats_signal(profile.uid); });

    _apply_card_style();
    update_view(boost::json::object{}, false, false, false, 0);
}

CharacterCard::~CharacterCard() = default;

QString CharacterCard::_s(const QString& k) const { return manager_text(lang, k); }

void CharacterCard::set_selected(bool sel) {
    _selected = sel;
    _apply_card_style();
}

void CharacterCard::_apply_card_style() {
    if (property("selected").toBool() == _selected) return;
    setProperty("selected", _selected);
    update();
}

void CharacterCard::set_text(QLabel* l, const QString& s) {
    if (l->text() == s) return;
    auto* line = dynamic_cast<CardLine*>(l);
    if (!line) {
        l->setText(s);
        return;
    }
    const bool held = line->keeps_width(s);
    row_->held = held;
    line->show_line(s, held);
    row_->held = false;
}

void CharacterCard::set_conn(const QString& text, const char* colour) {
    set_text(lbl_conn, text);
    if (conn_colour_ != QLatin1String(colour)) {
        conn_colour_ = QString::fromLatin1(colour);
        set_name(lbl_conn, conn_name(colour));
    }
}

void CharacterCard::set_run_style(int style) {
    if (style < 0) return;  // queued and restarting keep the last look
    const QString want = style ? QStringLiteral("stop") : QStringLiteral("start");
    if (run_style_ == want) return;
    run_style_ = want;
    set_name(btn_run, style ? "cardRunStop" : "cardRunStart");
}

void CharacterCard::update_view(const boost::json::object& tele, bool is_running, bool is_queued, bool is_restarting,
                                qint64 uptime_sec, bool is_unresponsive, bool is_starting) {
    namespace tv = telemetry_value;
    _is_running = is_running;
    if (chk_headless->text() != _s(QStringLiteral("headless"))) chk_headless->setText(_s(QStringLiteral("headless")));
    if (btn_stats->text() != _s(QStringLiteral("btn_stats"))) btn_stats->setText(_s(QStringLiteral("btn_stats")));

    const QString fallback_name = profile.char_name.isEmpty() ? profile.name : profile.char_name;
    set_text(lbl_name, text_value(tele, "name", cut_shown(fallback_name)));
    set_text(lbl_acc, cut_shown(profile.name + QStringLiteral(" · ") + profile.vavuvo_user));

    // Portrait: a new key is tried with ".png", then bare; a key that gives
    // no picture keeps the current one and is tried again next time.
    const QString key = tv::truth(tele, "portrait_icon") ? tv::text(tele, "portrait_icon").value_or(QString()).trimmed()
                                                         : QString();
    if (!key.isEmpty() && key != _loaded_portrait) {
        for (const QString& path : {QStringLiteral("data/portraits/") + key + QStringLiteral(".png"),
                                    QStringLiteral("data/portraits/") + key}) {
            const QPixmap pm = load_portrait(path);
            if (!pm.isNull()) {
                lbl_portrait->setPixmap(pm);
                _loaded_portrait = key;
                break;
            }
        }
    }

    const CardLook look = card_look(card_state(tele, is_running, is_queued, is_restarting, is_unresponsive, is_starting));
    set_conn(_s(QString::fromLatin1(look.conn_key)), look.conn_colour);
    QString bot_value;
    if (look.running) {
        // A hunting bot writes the same activity record after record: its
        // line in the card's language is made once per text.
        const QString activity = tv::text(tele, "activity").value_or(QString());
        if (activity != activity_text_ || lang != activity_lang_ || !activity_made_) {
            activity_text_ = activity;
            activity_lang_ = lang;
            activity_shown_ = activity_value(tele, lang, {});
            activity_made_ = true;
        }
        bot_value = activity_shown_;
        if (bot_value.isEmpty())
            bot_value = _s(tv::truth(tele, "bot_running") ? QStringLiteral("running") : QStringLiteral("stopped"));
    } else {
        bot_value = _s(QStringLiteral("stopped"));
    }
    // In a line written right to left a Latin activity keeps its own order
    // ("⚔ Farm (Lang)", once "(Lang) Farm ⚔") inside "حالة البوت: {v}".
    const QString bot_shown = is_right_to_left(lang) ? held_left_to_right(bot_value) : bot_value;
    set_text(lbl_bot_st, cut_shown(fill_placeholders(_s(QStringLiteral("bot_state")), {{"v", bot_shown}})));
    const QString run_text = _s(look.run_reads_stop ? QStringLiteral("btn_stop") : QStringLiteral("btn_start"));
    if (btn_run->text() != run_text) btn_run->setText(run_text);
    set_run_style(look.run_style);
    if (btn_eye->isHidden() == look.eye_visible) btn_eye->setVisible(look.eye_visible);

    const QString dash = QStringLiteral("—");
    const QString zero = QStringLiteral("0");
    set_text(lbl_zone, text_value(tele, "zone", dash));
    set_text(lbl_lvl, fill_placeholders(_s(QStringLiteral("level")), {{"v", plain_value(tele, "level", dash)}}));
    // The window gives a record written before the world the count last
    // known of its character; none known is unknown, never a 0.
    set_text(lbl_deaths, fill_placeholders(_s(QStringLiteral("deaths")), {{"v", plain_value(tele, "deaths", dash)}}));
    set_text(lbl_gold, fill_placeholders(_s(QStringLiteral("gold")), {{"v", grouped_value(tele, "gold", dash)}}));
    // A record written before the world leaves the figures out: unknown
    // (the experience keeps its 0: the percent sign is in the line's words).
    set_text(lbl_silk, fill_placeholders(_s(QStringLiteral("silk")), {{"v", grouped_value(tele, "silk", dash)}}));
    set_text(lbl_sp, fill_placeholders(_s(QStringLiteral("sp")), {{"v", grouped_value(tele, "sp", dash)}}));
    update_uptime(is_running, uptime_sec);
    // A kill count nobody knows (no record of this character yet) reads
    // as unknown, as the deaths do.
    set_text(lbl_exp, fill_placeholders(_s(QStringLiteral("exp_kills")),
                                        {{"e", plain_value(tele, "exp_pct", zero)}, {"k", plain_value(tele, "kills", dash)}}));
    set_text(lbl_hp, fill_placeholders(_s(QStringLiteral("hp_line")),
                                       {{"h", grouped_value(tele, "hp", dash)}, {"m", grouped_value(tele, "max_hp", dash)}}));
}

void CharacterCard::update_uptime(bool is_running, qint64 uptime_sec) {
    // Asked every second of every card: the line is made again only when
    // its second or language changed.
    const qint64 shown = is_running && uptime_sec >= 0 ? uptime_sec : -1;
    if (shown == uptime_shown_ && lang == uptime_lang_) return;
    uptime_shown_ = shown;
    uptime_lang_ = lang;
    const QString v = shown >= 0 ? uptime_text(shown) : QStringLiteral("—");
    set_text(lbl_uptime, fill_placeholders(_s(QStringLiteral("uptime")), {{"v", v}}));
}

void CharacterCard::paintEvent(QPaintEvent*) {
    const bool hover = !_selected && underMouse();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(_selected ? 0x3B82F6 : hover ? 0x334155 : 0x24293B));
    p.setBrush(QColor(_selected ? 0x1D2233 : hover ? 0x1A1E2B : 0x161923));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void CharacterCard::enterEvent(QEnterEvent* e) {
    update();
    QFrame::enterEvent(e);
}

void CharacterCard::leaveEvent(QEvent* e) {
    update();
    QFrame::leaveEvent(e);
}

void CharacterCard::mousePressEvent(QMouseEvent* event) {
    Q_EMIT selected_signal(profile.uid);
    QFrame::mousePressEvent(event);
}

void CharacterCard::mouseDoubleClickEvent(QMouseEvent* event) {
    Q_EMIT edit_signal(profile.uid);
    QFrame::mouseDoubleClickEvent(event);
}

std::unique_ptr<QMenu> CharacterCard::make_context_menu() {
    auto menu = std::make_unique<QMenu>(this);
    menu->setStyleSheet(QStringLiteral(
        "QMenu { background:#181B26; color:#F1F5F9; border:1px solid #2E354B; font-family:'Segoe UI', sans-serif; }"
        "QMenu::item:selected { background:#2563EB; }"));
    const QString uid = profile.uid;
    // The first entry says what the run button says (a queued launch or a
    // pending restart reads stop on both).
    menu->addAction(btn_run->text(), this, [this, uid] { Q_EMIT toggle_run_signal(uid); });
    if (_is_running)
        menu->addAction(_s(QStringLiteral("ctx_show_win")), this, [this, uid] { Q_EMIT show_window_signal(uid); });
    menu->addAction(_s(QStringLiteral("ctx_edit")), this, [this, uid] { Q_EMIT edit_signal(uid); });
    menu->addSeparator();
    menu->addAction(_s(QStringLiteral("ctx_remove")), this, [this, uid] { Q_EMIT remove_signal(uid); });
    return menu;
}

void CharacterCard::_open_context_menu(const QPoint& pos) {
    Q_EMIT selected_signal(profile.uid);
    auto menu = make_context_menu();
    // A rebuild from a chosen entry deletes this card only later, so the
    // menu (its child) is still here when exec returns.
    menu->exec(mapToGlobal(pos));
}

}  // namespace manager
}  // namespace orvex
