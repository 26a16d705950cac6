// The revive page: what the engine does when the character dies, the
// resurrection scrolls in the bag and used, and the live death status.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/tabs/protection/protection_record.h"
#include "ui/tabs/protection/protection_tab.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"
#include "core/i18n/units.h"

namespace orvex {

namespace {

// The 22px indent comes close to the 15px indicator plus 8px spacing of _chk_style, so a hint
// stands under the caption of the check box above it.
const char* const HINT_STYLE = "color: #94A3B8; font-size: 10.5px; margin-left: 22px;";
// Starts with a semicolon because it is appended to a bare "color: ..." declaration, both here and
// in set_revive_status.
const char* const LIVE_STATUS_TAIL = "; font-size: 11.5px; font-weight: bold; margin-left: 4px;";

}  // namespace

// Runs at the page's first show, possibly long after settings were read, so every input starts
// from fields_ and not from a constant. No edit signal is connected here: bind_page does that
// afterwards through the names given below, which keeps the filling itself from counting as a
// person's edit.
void ProtectionTab::_create_revive_page(QWidget* page) {
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(10);
    auto hint = [](const char* text, bool wrap, QWidget* parent) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        l->setWordWrap(wrap);
        l->setStyleSheet(QString::fromLatin1(HINT_STYLE));
        return l;
    };
    // The box is made without a parent and belongs to the page only once lay->addWidget takes it.
    // Box and grid come back together because each block places its rows in the grid and then adds
    // the box.
    auto card = [](const char* title, const char* accent, int vspacing) {
        auto* box = new QGroupBox(QString::fromUtf8(title));
        box->setStyleSheet(_colored_card_qss(QString::fromLatin1(accent)));
        auto* g = new QGridLayout(box);
        g->setContentsMargins(12, 16, 12, 12);
        g->setHorizontalSpacing(14);
        g->setVerticalSpacing(vspacing);
        return std::pair{box, g};
    };

    {
        auto [box, g] = card("✨ Parti Diriltme & Diriliş Parşömeni (VavUVO)", "#38BDF8", 6);
        // The object name is also the key by which make_check finds the record slot, so the string
        // has to match the widget name held in RECORD_KEYS.
        g->addWidget(make_check(ui.chk_accept_revive, "chk_accept_revive",
                           "🙏 Gelen parti diriltmesini (Resurrection) otomatik kabul et", box),
                     0, 0, 1, 2);
        g->addWidget(hint("Partide yaşayan üye varsa ölünce önce en az 30 sn (veya bekleme süresi kadar) res beklenir; "
                          "gelmezse sonraki adıma geçilir.",
                          true, box),
                     1, 0, 1, 2);
        g->addWidget(make_check(ui.chk_revive_use_scroll, "chk_revive_use_scroll",
                           "📜 Ölünce Diriliş Parşömeni (Resurrection Scroll) kullan", box),
                     2, 0);
        // The zero is only a starting text. A text put under this name before the page was built
        // is kept in shown_ and replaces it when bind_page runs.
        ui.lbl_res_scroll_bag = name(new QLabel(QStringLiteral("📜 Çantada: 0 adet"), box), "lbl_res_scroll_bag");
        ui.lbl_res_scroll_bag->setTextFormat(Qt::PlainText);
        ui.lbl_res_scroll_bag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui.lbl_res_scroll_bag->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px; font-weight: bold;"));
        g->addWidget(ui.lbl_res_scroll_bag, 2, 1);
        // The check box, number and counter share one widget that spans both grid columns, so
        // their widths do not push the columns of the rows above.
        auto* limit = new QWidget(box);
        auto* ll = new QHBoxLayout(limit);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(8);
        ll->addWidget(make_check(ui.chk_revive_limit_scroll, "chk_revive_limit_scroll",
                            "🔒 Bu oturumda parşömenle dirilmeyi sınırla:", limit));
        const protection::RecordKey& limit_key = protection::RECORD_KEYS[protection::slot("spn_revive_scroll_limit")];
        // The template argument is spelled out because deduction would give NumberBox, and name()
        // is instantiated only for the plain Qt types.
        ui.spn_revive_scroll_limit = name<QSpinBox>(new NumberBox(limit), "spn_revive_scroll_limit");
        // The bounds go in before the value, since a spin box cuts a value to the range in force
        // at that moment. They come from the record key, so widget and record agree on them.
        ui.spn_revive_scroll_limit->setRange(limit_key.lo, limit_key.hi);
        take_value(ui.spn_revive_scroll_limit, fields_.whole(protection::slot("spn_revive_scroll_limit")));
        set_source_text(ui.spn_revive_scroll_limit, SourceText(QStringLiteral(" kez")), TextRole::Suffix);
        ui.spn_revive_scroll_limit->setFixedHeight(26);  // as wide as its figure and unit
        ui.spn_revive_scroll_limit->setStyleSheet(_spin_style());
        ll->addWidget(ui.spn_revive_scroll_limit);
        ui.lbl_res_scroll_used = name(new QLabel(QStringLiteral("Kullanılan: 0"), limit), "lbl_res_scroll_used");
        ui.lbl_res_scroll_used->setTextFormat(Qt::PlainText);
        ui.lbl_res_scroll_used->setStyleSheet(QStringLiteral("color: #FBBF24; font-size: 11px; font-weight: bold;"));
        ll->addWidget(ui.lbl_res_scroll_used);
        ll->addStretch(1);
        g->addWidget(limit, 3, 0, 1, 2);
        g->addWidget(hint("Sınır dolduğunda, parşömen bittiğinde veya PvP/etkinlik engeli olduğunda otomatik olarak "
                          "şehirde dirilmeye geçer.",
                          true, box),
                     4, 0, 1, 2);
        lay->addWidget(box);
    }
    {
        auto [box, g] = card("🏰 Şehirde Yeniden Doğma & Bekleme Süresi", "#F59E0B", 8);
        g->addWidget(make_check(ui.chk_ret_death, "chk_ret_death",
                           "💀 Yerinde dirilme yolu kalmazsa otomatik şehirde yeniden doğ (respawn.request)", box),
                     0, 0, 1, 2);
        // The extra rule follows the shared check box style, so its green wins over the default
        // caption colour while the indicator rules stay in force.
        g->addWidget(make_check(ui.chk_revive_return_spot, "chk_revive_return_spot",
                           "🎯 Şehirde dirilirse şehir döngüsü sonrası kasma (farm) alanına geri dön", box,
                           "QCheckBox { color: #4ADE80; font-weight: bold; }"),
                     1, 0, 1, 2);
        auto* wait = new QWidget(box);
        auto* wl = new QHBoxLayout(wait);
        wl->setContentsMargins(0, 0, 0, 0);
        wl->setSpacing(6);
        wl->addWidget(make_check(ui.chk_revive_wait, "chk_revive_wait", "⏳ Ölünce bekle:", wait));
        const protection::RecordKey& wait_key = protection::RECORD_KEYS[protection::slot("spn_revive_wait_sec")];
        ui.spn_revive_wait_sec = name<QSpinBox>(new NumberBox(wait), "spn_revive_wait_sec");
        ui.spn_revive_wait_sec->setRange(wait_key.lo, wait_key.hi);
        // The step only sets how far the arrows move the number; a typed value such as 45 is not
        // rounded to tens.
        ui.spn_revive_wait_sec->setSingleStep(10);
        take_value(ui.spn_revive_wait_sec, fields_.whole(protection::slot("spn_revive_wait_sec")));
        set_source_text(ui.spn_revive_wait_sec, units::suffix(units::Unit::Seconds), TextRole::Suffix);
        ui.spn_revive_wait_sec->setFixedHeight(26);  // as wide as its figure and unit
        ui.spn_revive_wait_sec->setStyleSheet(_spin_style());
        wl->addWidget(ui.spn_revive_wait_sec);
        const QString preset_style = QStringLiteral(
            "QPushButton { background-color: #0F172A; color: #CBD5E1; border: 1px solid #1E293B; border-radius: 4px;"
            " padding: 3px 10px; font-size: 11px; font-weight: bold; }"
            " QPushButton:hover { background-color: #1E293B; border-color: #38BDF8; color: #FFFFFF; }");
        // Captions are in minutes and values in seconds, the unit of the field: "5 dk" puts in
        // 300.
        const std::pair<const char*, int> presets[3] = {{"1 dk", 60}, {"5 dk", 300}, {"10 dk", 600}};
        for (int i = 0; i < 3; ++i) {
            auto* b = new QPushButton(QString::fromUtf8(presets[i].first), wait);
            b->setFixedHeight(26);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(preset_style);
            const int secs = presets[i].second;
            // Only the spin box is written. Its change signal, connected in bind_page, stores the
            // field and reports the edit, so pressing the preset that is already shown changes
            // nothing. The seconds are captured by value because the presets array is gone when
            // the click comes.
            connect(b, &QPushButton::clicked, this, [this, secs] { take_value(ui.spn_revive_wait_sec, secs); });
            ui.btn_wait_presets[i] = b;
            wl->addWidget(b);
        }
        wl->addStretch(1);
        g->addWidget(wait, 2, 0, 1, 2);
        g->addWidget(hint("Diriliş parşömeni kullanmadan veya şehirde canlanmadan önce beklenecek süre.", false, box), 3, 0,
                     1, 2);
        lay->addWidget(box);
    }
    ui.lbl_revive_live_status = name(new QLabel(QStringLiteral("Durum: Hazır"), page), "lbl_revive_live_status");
    ui.lbl_revive_live_status->setTextFormat(Qt::PlainText);
    // The same grey that set_revive_status uses for an empty colour, so the label looks alike
    // before and after a status without a colour.
    ui.lbl_revive_live_status->setStyleSheet(QStringLiteral("color: #94A3B8") + QLatin1String(LIVE_STATUS_TAIL));
    lay->addWidget(ui.lbl_revive_live_status);
    lay->addStretch(1);
}

// May be called before the revive page exists: put_label remembers text and style, and bind_page
// draws them later. A colour of "#F87171" gives "color: #F87171" followed by the fixed tail, and
// an empty one falls back to grey.
void ProtectionTab::set_revive_status(const SourceText& text, const QString& colour) {
    const QString c = colour.isEmpty() ? QStringLiteral("#94A3B8") : colour;
    // The engine's status comes composed; it is kept as its own source.
    put_label(QStringLiteral("lbl_revive_live_status"), SourceText(QStringLiteral("Durum: {1}"), {text}),
              QStringLiteral("color: ") + c + QLatin1String(LIVE_STATUS_TAIL));
}

// Shows the count as given and does not compare it with the limit. A repeated count costs nothing,
// since put_label writes only a text that differs.
void ProtectionTab::update_revive_scroll_used(int count) {
    put_label(QStringLiteral("lbl_res_scroll_used"),
              SourceText(QStringLiteral("Kullanılan: {1}"), {plain(QString::number(count))}));
}

}  // namespace orvex
