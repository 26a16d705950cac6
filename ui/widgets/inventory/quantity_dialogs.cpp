/*
 * Asks how many pieces of an item to sell, split off or move to or from storage. Each constructor
 * first bounds the held amount to what a spin box can take, then builds the rows and fills the
 * preview once. Typing and the quick buttons both reach the preview through the box's
 * preview_changed signal, which rewrites it or puts a refusing line in its place. Confirming a
 * typed amount finishes the typing, turns back a refused text, and stores the result in a member
 * before accept(), so the caller reads that member after an accepted dialog.
 */
#include "ui/widgets/inventory/quantity_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <optional>

#include "core/game_data/game_data_manager.h"
#include "core/game_data/item_name_text.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/widgets/enter_key.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/refusal_line.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Saturates instead of wrapping: 5,000,000,000 becomes 2,147,483,647, where a bare cast would give
// an unrelated number.
int clamp_int(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// The text is handed over as a SourceText and not as a finished string, so the label keeps to the
// same translation path as the window title and the buttons. The parent owns the label.
QLabel* new_label(const SourceText& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    set_source_text(l, text);
    return l;
}

QPushButton* new_button(const SourceText& text, QWidget* parent) {
    auto* b = new QPushButton(parent);
    set_source_text(b, text);
    return b;
}

// An item name or code inside `markup` ("...{1}..."): shown escaped, with
// a gift or event suffix in the reader's language.
SourceText named(const char* markup, const QString& name) {
    // The markup is read as UTF-8 because a caller may put an emoji in it, as the split dialog's
    // title does; Latin-1 would garble it.
    return SourceText(QString::fromUtf8(markup), {item_name_text(name)});
}

// A quick amount beside a quantity spin box: a click sets the box (whose
// own signal refreshes the preview); Enter never presses it.
QPushButton* quick_button(const SourceText& text, QSpinBox* spn, int value, QDialog* dlg) {
    // The box is the connection's context object, so the click handler goes away with the box and
    // cannot use a dead pointer. The amount is copied when the button is made, so a button keeps
    // its number for the life of the dialog.
    auto* btn = new_button(text, dlg);
    never_on_enter(btn);
    QObject::connect(btn, &QPushButton::clicked, spn, [spn, value] { take_value(spn, value); });
    return btn;
}

// True when the amount typed into `spn` was not taken: the line that
// refuses it then shows on `line` (refusal_line.h), and nothing is
// confirmed.
bool typed_refused(QSpinBox* spn, QLabel* line) {
    // The confirm handlers call this after finish_typing and before they read the box's value. A
    // false result leaves the refusing line as it was.
    const std::optional<QString> typed = refused_typing(spn);
    if (!typed) return false;
    show_refusal(line, refused_typing_line(spn, *typed));
    return true;
}

// The amount `spn`'s preview shows as it is typed, or nothing while the
// text cannot be taken: the line refusing it then stands on `line`, in the
// preview's place.
std::optional<int> previewed(QSpinBox* spn, QLabel* line) {
    // The result is either a refusal or a number. The refusal is tested first, so the number is
    // handed on only when the text can be taken.
    const Held<int> p = preview_of(spn);
    if (p.refusal) {
        show_refusal(line, *p.refusal);
        return std::nullopt;
    }
    // A refusal left from an earlier keystroke must go as soon as the text is good again, or it
    // would stand under a valid preview.
    line->hide();
    return p.number;
}

// The dialog's refusing line under its preview, which the preview keeps
// current as the amount is typed.
QLabel* refusal_row(QVBoxLayout* lay, QDialog* dlg) {
    // The line is placed in the layout once and afterwards only shown or hidden, so callers add it
    // right after their preview label to have it appear in that spot.
    QLabel* line = new_refusal_line(dlg, QStringLiteral("lbl_refused"), nullptr);
    lay->addWidget(line);
    return line;
}

// The three quick buttons under a quantity spin box.
QHBoxLayout* quick_row(QSpinBox* spn, QDialog* dlg, const QString& half_text, int half, const QString& last_name,
                       const SourceText& last_text, int last) {
    // The row is returned without a parent; it gets one when the caller adds it to the dialog's
    // layout. The buttons themselves already belong to the dialog.
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // A null name marks the last button, whose object name and text differ between the dialogs:
    // "btn_max" for a split, "btn_all" for a transfer. The half is passed twice, as text and as
    // number, because the callers format it differently.
    const struct {
        const char* name;
        SourceText text;
        int value;
    } buttons[] = {{"btn_one", SourceText(QStringLiteral("1 Adet")), 1},
                   {"btn_half", SourceText(QStringLiteral("Yarısı ({1})"), {plain(half_text)}), half},
                   {nullptr, last_text, last}};
    for (const auto& b : buttons) {
        auto* btn = quick_button(b.text, spn, b.value, dlg);
        btn->setObjectName(b.name ? QLatin1String(b.name) : last_name);
        row->addWidget(btn);
    }
    return row;
}

// "İptal" (rejects) and the styled confirm button, right-aligned; Enter
// presses the confirm.
QPushButton* confirm_row(QVBoxLayout* lay, QDialog* dlg, const SourceText& confirm_text, const char* sheet) {
    // Only the cancel button is wired here. The confirm button is returned unconnected, and the
    // caller must attach its own handler, since each dialog checks and stores its amount itself.
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new_button(SourceText(QStringLiteral("İptal")), dlg);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    auto* ok = new_button(confirm_text, dlg);
    ok->setObjectName(QStringLiteral("btn_confirm"));
    press_on_enter(ok);
    // The sheet is set on the button itself, so it wins over the general QPushButton rule of the
    // dialog's sheet.
    ok->setStyleSheet(QLatin1String(sheet));
    row->addWidget(cancel);
    row->addWidget(ok);
    lay->addLayout(row);
    return ok;
}

// The box keeps its fixed size and frame with or without a picture, so an item with no id or no
// icon does not shift the text beside it. The icon is asked for smaller than the box, for example
// 36 in 44, which leaves 4 pixels on each side for the border and some air.
QLabel* icon_box(const QString& item_id, int box, int icon, const char* sheet, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lbl_icon"));
    l->setFixedSize(box, box);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QLatin1String(sheet));
    // The bytes are held in a named variable because the string_view below only points into them;
    // a view of a temporary would dangle.
    const QByteArray id = item_id.toUtf8();
    if (!id.isEmpty()) {
        const QPixmap pix = GAME_DATA().get_item_icon(std::string_view(id.constData(), std::size_t(id.size())), icon);
        if (!pix.isNull()) l->setPixmap(pix);
    }
    return l;
}

// Shared by the split and transfer dialogs. The sale dialog has its own sheet, because it colours
// its buttons one by one through their object names.
constexpr const char* QTY_SHEET =
    "QDialog { background-color: #0D1422; color: #F8FAFC; }"
    "QLabel { color: #CBD5E1; font-size: 12px; }"
    "QSpinBox { background-color: #070B15; color: #F8FAFC; border: 1px solid #334155; border-radius: 5px; "
    "padding: 4px 8px; font-size: 13px; font-weight: bold; }"
    "QPushButton { background-color: #1E293B; color: #F8FAFC; border: 1px solid #334155; border-radius: 6px; "
    "padding: 6px 12px; font-weight: bold; }"
    "QPushButton:hover { background-color: #334155; }";
constexpr const char* CONFIRM_SHEET =
    "QPushButton { background-color: #0369A1; color: #FFFFFF; border: 1px solid #38BDF8; border-radius: 6px; "
    "padding: 6px 18px; font-weight: bold; }QPushButton:hover { background-color: #0369A1; }";

}  // namespace

// Reads an amount that may come as a number or as text. Null, booleans, arrays, objects and text
// that does not convert give `if_bad`. A number that does convert is returned as it is, even zero
// or a negative one, so the callers raise it to their own minimum afterwards.
std::int64_t dialog_quantity(const bj::value& v, std::int64_t if_bad) {
    if (v.is_string() || v.is_number()) {
        if (const auto n = json::try_int(&v)) return *n;
    }
    return if_bad;
}

// ---- sale --------------------------------------------------------------------------

SellConfirmDialog::SellConfirmDialog(const QString& item_name, const QString& item_id, std::int64_t max_qty,
                                     std::int64_t unit_price, const QString& npc_hint, QWidget* parent)
    : NumberDialog(parent),
      _max_qty(std::clamp<std::int64_t>(max_qty, 1, INT_MAX)),
      _unit_price(std::max<std::int64_t>(0, unit_price)),
      _npc_hint(npc_hint) {
    // The amount shown as held is kept apart from _max_qty, which is also cut to INT_MAX for the
    // spin box. With 3,000,000,000 pieces the detail line shows that number, while the box and the
    // sell-all button stop at 2,147,483,647. Zero or less counts as one piece in both, and a
    // negative unit price has become 0.
    const std::int64_t held = std::max<std::int64_t>(1, max_qty);
    set_source_text(this, SourceText(QStringLiteral("💰 Eşya Satış Onayı")));
    setMinimumWidth(380);
    // The rules with a # find their widgets by object name, so the names set below with
    // setObjectName must stay equal to these; a renamed button would lose its colours without any
    // error.
    setStyleSheet(QStringLiteral(
        "QDialog { background-color: #0B101E; color: #F8FAFC; }"
        "QLabel { color: #CBD5E1; font-size: 11px; }"
        "QSpinBox { background-color: #070B15; color: #F8FAFC; border: 1px solid #243556; border-radius: 4px; "
        "padding: 5px 8px; font-size: 12px; font-weight: bold; }"
        "QSpinBox:focus { border-color: #38BDF8; }"
        "QPushButton#btn_all { background-color: #111C33; color: #38BDF8; border: 1px solid #243556; border-radius: 4px; "
        "padding: 4px 10px; font-size: 11px; font-weight: bold; }"
        "QPushButton#btn_all:hover { background-color: #1E3A8A; color: #FFFFFF; }"
        "QLabel#lbl_hint { background-color: #081226; color: #93C5FD; border: 1px solid #1E3A5F; border-radius: 4px; "
        "padding: 5px 8px; font-size: 11px; }"
        "QPushButton#btn_cancel { background-color: #1E293B; color: #CBD5E1; border: 1px solid #334155; border-radius: 4px; "
        "padding: 4px 14px; font-size: 11px; font-weight: bold; }"
        "QPushButton#btn_cancel:hover { background-color: #334155; color: #FFFFFF; }"
        "QPushButton#btn_sell_sel { background-color: #92400E; color: #FEF3C7; border: 1px solid #F59E0B; border-radius: 4px; "
        "padding: 4px 14px; font-size: 11px; font-weight: bold; }"
        "QPushButton#btn_sell_sel:hover { background-color: #78350F; color: #FFFFFF; }"
        "QPushButton#btn_sell_all { background-color: #14532D; color: #DCFCE7; border: 1px solid #22C55E; border-radius: 4px; "
        "padding: 4px 14px; font-size: 11px; font-weight: bold; }"
        "QPushButton#btn_sell_all:hover { background-color: #166534; color: #FFFFFF; }"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 16, 16, 16);
    lay->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(icon_box(item_id, 44, 36,
                               "background-color: #070B15; border: 1px solid #243556; border-radius: 5px;", this));
    auto* info = new QVBoxLayout;
    info->setSpacing(3);
    auto* name = new_label(named("<b style='color:#F8FAFC; font-size:13px;'>{1}</b>", item_name), this);
    name->setObjectName(QStringLiteral("lbl_name"));
    info->addWidget(name);
    // A price of 0 means that no price is known here, so the line says the server sets it instead
    // of showing 0 Gold.
    const SourceText price = _unit_price > 0 ? SourceText(QStringLiteral("Birim Satış: <b style='color:#FBBF24;'>{1} Gold</b>"),
                                                          {plain(text::grouped(_unit_price))})
                                             : SourceText(QStringLiteral("Birim Satış: <b style='color:#94A3B8;'>Sunucu Fiyatı</b>"));
    // The price line goes in as an argument that is itself a SourceText, so its own wording stays
    // translatable inside the longer line. A single piece needs no count and shows the price
    // alone.
    const SourceText detail =
        _max_qty > 1 ? SourceText(QStringLiteral("Mevcut Adet: <b style='color:#38BDF8;'>{1}</b>  |  {2}"),
                                  {plain(text::grouped(held)), price})
                     : price;
    auto* lbl_detail = new_label(detail, this);
    lbl_detail->setObjectName(QStringLiteral("lbl_detail"));
    info->addWidget(lbl_detail);
    header->addLayout(info, 1);
    lay->addLayout(header);

    // Only a stack gets a quantity box. For a single piece spn_qty stays null, and the code
    // further down and the handlers take that to mean an amount of 1.
    if (_max_qty > 1) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new_label(SourceText(QStringLiteral("Satılacak Miktar:")), this));
        auto* box = new NumberBox(this);
        spn_qty = box;
        spn_qty->setObjectName(QStringLiteral("spn_qty"));
        // The cast loses nothing, because _max_qty was clamped to 1..INT_MAX in the initialiser
        // list.
        spn_qty->setRange(1, static_cast<int>(_max_qty));
        // The starting amount is set before the signal is connected, because the handler writes to
        // lbl_total and lbl_refused, which are made further down.
        take_value(spn_qty, 1);
        connect(box, &NumberBox::preview_changed, this, [this] { _update_total_label(); });
        row->addWidget(spn_qty);
        auto* all = quick_button(SourceText(QStringLiteral("Tümü ({1})"), {plain(text::grouped(_max_qty))}), spn_qty,
                                 static_cast<int>(_max_qty), this);
        all->setObjectName(QStringLiteral("btn_all"));
        all->setFixedHeight(28);
        row->addWidget(all);
        row->addStretch();
        lay->addLayout(row);
    } else {
        auto* q = new_label(SourceText(QStringLiteral("Bu eşyayı satmak istediğinize emin misiniz?")), this);
        q->setObjectName(QStringLiteral("lbl_question"));
        q->setStyleSheet(QStringLiteral("color: #E2E8F0; font-size: 12px;"));
        lay->addWidget(q);
    }

    lbl_total = new QLabel(this);
    lbl_total->setObjectName(QStringLiteral("lbl_total"));
    lbl_total->setWordWrap(true);  // large amounts in a long language
    lbl_total->setStyleSheet(QStringLiteral(
        "background-color: #0F172A; border: 1px solid #1E293B; border-radius: 5px; padding: 7px 10px; font-size: 12px;"));
    lay->addWidget(lbl_total);
    // Without a box nothing can be typed, so there is nothing to refuse and no line is made. The
    // preview code reaches for lbl_refused only when spn_qty exists.
    if (spn_qty) lbl_refused = refusal_row(lay, this);

    if (!_npc_hint.isEmpty()) {
        auto* hint = new_label(_npc_hint, this);
        hint->setObjectName(QStringLiteral("lbl_hint"));
        hint->setWordWrap(true);
        lay->addWidget(hint);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    auto* cancel = new_button(SourceText(QStringLiteral("İptal")), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    cancel->setFixedHeight(30);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    // A single piece is simply sold; with a stack the label says that the selected amount goes, to
    // set it apart from the sell-all button beside it.
    btn_sell_sel =
        new_button(SourceText(_max_qty == 1 ? QStringLiteral("💰 Sat") : QStringLiteral("💰 Seçili Miktarı Sat")), this);
    btn_sell_sel->setObjectName(QStringLiteral("btn_sell_sel"));
    btn_sell_sel->setFixedHeight(30);
    connect(btn_sell_sel, &QPushButton::clicked, this, [this] { _on_sell_selected(); });
    buttons->addWidget(btn_sell_sel);
    // For a single piece this button would do the same as the one before it, so it is left out.
    if (_max_qty > 1) {
        btn_sell_all =
            new_button(SourceText(QStringLiteral("💰 Tümünü Sat (x{1})"), {plain(text::grouped(_max_qty))}), this);
        btn_sell_all->setObjectName(QStringLiteral("btn_sell_all"));
        btn_sell_all->setFixedHeight(30);
        connect(btn_sell_all, &QPushButton::clicked, this, [this] { _on_sell_all(); });
        buttons->addWidget(btn_sell_all);
        never_on_enter(btn_sell_all);
    }
    lay->addLayout(buttons);
    // Enter sells the amount typed; a single piece is a question, which
    // Enter answers with "İptal".
    press_on_enter(_max_qty > 1 ? btn_sell_sel : cancel);
    // The first fill is done by hand, once both labels exist, since the box's starting value was
    // set before its signal was connected.
    _update_total_label();
}

// Runs on each preview_changed of the box and once at the end of the constructor. It only reads
// the typed text; sell_qty is not touched until a sell button is pressed.
void SellConfirmDialog::_update_total_label() {
    // The amount as typed; while the box shows a text it cannot take, the
    // refusing line stands in the preview's place.
    const std::optional<int> typed = spn_qty ? previewed(spn_qty, lbl_refused) : std::optional<int>(1);
    // The preview and the refusing line take turns: previewed has already shown or hidden its
    // line, and this hides the total exactly when no amount came back.
    lbl_total->setHidden(!typed);
    if (!typed) return;
    // Widened to 64 bits before the multiplication below: 2,000,000 pieces at 5,000 Gold make
    // 10,000,000,000, which an int cannot hold.
    const std::int64_t q = *typed;
    // With a known price the line gives the estimated gain, so 3 pieces at 1,500 show 4,500 Gold.
    // With price 0 it gives the amount alone, as a gain of 0 would mislead.
    if (_unit_price > 0) {
        set_source_text(lbl_total,
                        SourceText(QStringLiteral("💰 Seçili Miktar (<b>x{1}</b>) Tahmini Kazanç: <b style='color:#4ADE80;'>+{2} Gold</b>"),
                                   {plain(text::grouped(q)), plain(text::grouped(q * _unit_price))}));
    } else {
        set_source_text(lbl_total, SourceText(QStringLiteral("💰 Satılacak Miktar: <b style='color:#4ADE80;'>x{1}</b>"),
                                              {plain(text::grouped(q))}));
    }
}

// Finishing the typing comes first, so that the check and the value both see the final text. A
// refused text leaves the dialog open with the reason on its line, and sell_qty keeps its earlier
// value.
void SellConfirmDialog::_on_sell_selected() {
    if (spn_qty) finish_typing(spn_qty);
    if (spn_qty && typed_refused(spn_qty, lbl_refused)) return;
    // Stored before accept(), because accepting ends the dialog and the caller then looks at the
    // result.
    sell_qty = spn_qty ? spn_qty->value() : 1;
    accept();
}

// Sells the whole of _max_qty whatever the box holds, even a text it would refuse, so neither
// finish_typing nor the refusal check is needed here.
void SellConfirmDialog::_on_sell_all() {
    sell_qty = _max_qty;
    accept();
}

// ---- split ---------------------------------------------------------------------------

SplitConfirmDialog::SplitConfirmDialog(const QString& item_name, const QString& item_id, const bj::value& qty,
                                       QWidget* parent)
    : NumberDialog(parent) {
    set_source_text(this, SourceText(QStringLiteral("Eşya Böl (Split Stack)")));
    setModal(true);
    setMinimumWidth(360);
    // At least 2, because a split must leave one piece behind and take one away. An unreadable
    // amount, or one below 2, is treated as 2, which keeps the range 1..max_qty - 1 from being
    // empty.
    max_qty = clamp_int(std::max<std::int64_t>(2, dialog_quantity(qty, 2)));
    // The dialog proposes half, rounded down: a stack of 7 starts at 3.
    split_qty = std::max(1, max_qty / 2);
    setStyleSheet(QLatin1String(QTY_SHEET));

    auto* lay = new QVBoxLayout(this);
    lay->setSpacing(10);
    lay->setContentsMargins(16, 16, 16, 16);
    auto* title = new_label(named("✂️ <b style='color:#38BDF8; font-size:13px;'>{1}</b>", item_name), this);
    title->setObjectName(QStringLiteral("lbl_title"));
    lay->addWidget(title);
    // The item code is shown through `plain`, like the count, so it goes in as an argument and not
    // as part of the markup.
    auto* stack = new_label(SourceText(QStringLiteral("Mevcut Yığın: <b style='color:#F8FAFC;'>{1} adet</b> (Kod: {2})"),
                                       {plain(QString::number(max_qty)), plain(item_id)}),
                            this);
    stack->setObjectName(QStringLiteral("lbl_stack"));
    stack->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
    lay->addWidget(stack);

    auto* row = new QHBoxLayout;
    row->addWidget(new_label(SourceText(QStringLiteral("Ayrılacak Adet:")), this));
    auto* box = new NumberBox(this);
    spn_qty = box;
    spn_qty->setObjectName(QStringLiteral("spn_qty"));
    // The top is one less than the stack, so the original slot is never emptied: a stack of 7
    // allows 1 to 6, a stack of 2 only 1.
    spn_qty->setRange(1, max_qty - 1);
    take_value(spn_qty, split_qty);
    connect(box, &NumberBox::preview_changed, this, [this] { _update_preview(); });
    row->addWidget(spn_qty, 1);
    lay->addLayout(row);

    // For a stack of 7 the buttons set 1, 3 and 6. The last one is the highest amount that can be
    // split off, not the whole stack.
    lay->addLayout(quick_row(spn_qty, this, QString::number(max_qty / 2), std::max(1, max_qty / 2),
                             QStringLiteral("btn_max"),
                             SourceText(QStringLiteral("Maks ({1})"), {plain(QString::number(max_qty - 1))}), max_qty - 1));

    lbl_preview = new QLabel(this);
    lbl_preview->setObjectName(QStringLiteral("lbl_preview"));
    lbl_preview->setWordWrap(true);
    lbl_preview->setStyleSheet(QStringLiteral("color: #4ADE80; font-size: 11.5px; padding: 4px 0;"));
    lay->addWidget(lbl_preview);
    lbl_refused = refusal_row(lay, this);
    // Both labels must exist before this call, and it gives the proposed half its preview before
    // anything is typed.
    _update_preview();

    QPushButton* ok = confirm_row(lay, this, SourceText(QStringLiteral("✂️ Böl")), CONFIRM_SHEET);
    connect(ok, &QPushButton::clicked, this, [this] { _on_confirm(); });
}

// Shows both sides of the split, which add up to the stack: with 7 pieces and 3 typed, 4 stay and
// 3 go to the new slot. While the text is refused the whole line is hidden, so no old split stays
// in view.
void SplitConfirmDialog::_update_preview() {
    const std::optional<int> typed = previewed(spn_qty, lbl_refused);
    lbl_preview->setHidden(!typed);
    if (!typed) return;
    const int q = *typed;
    set_source_text(lbl_preview, SourceText(QStringLiteral("Orijinal Slotta Kalacak: <b style='color:#FBBF24;'>{1}</b>  |  "
                                                           "Yeni Slota Ayrılacak: <b style='color:#38BDF8;'>{2}</b>"),
                                            {plain(QString::number(max_qty - q)), plain(QString::number(q))}));
}

// Until this succeeds split_qty holds the half proposed by the constructor, so a caller must look
// at the dialog's result before using it. A refused text returns early and keeps the dialog open.
void SplitConfirmDialog::_on_confirm() {
    finish_typing(spn_qty);
    if (typed_refused(spn_qty, lbl_refused)) return;
    split_qty = spn_qty->value();
    accept();
}

// ---- storage transfer --------------------------------------------------------------------

StorageQtyDialog::StorageQtyDialog(const QString& item_name, const QString& item_id, const bj::value& qty,
                                   const QString& target_label, const QString& mode, QWidget* parent)
    : NumberDialog(parent), _is_withdraw(mode == QLatin1String("withdraw")), _target_label(target_label) {
    // The place ("Depo", "Guild Depo") is a word of the program, rendered
    // in the language like the rest.
    const SourceText place(target_label);
    // The direction comes from `mode`: exactly "withdraw" takes out of storage, and any other
    // text, an empty one too, means sending to it. The two titles are separate templates because
    // the place name takes a different Turkish ending in each.
    set_source_text(this, SourceText(_is_withdraw ? QStringLiteral("{1}'dan Çek — Adet Seçimi")
                                                  : QStringLiteral("{1}'ya Gönder — Adet Seçimi"),
                                     {place}));
    setModal(true);
    setMinimumWidth(360);
    // The floor of 2 also stands in for an unreadable amount, so this dialog expects to be opened
    // for stacks; a count of 1 would be shown as 2.
    max_qty = clamp_int(std::max<std::int64_t>(2, dialog_quantity(qty, 2)));
    // A transfer starts with the whole stack, unlike a split, which starts at half.
    chosen_qty = max_qty;
    setStyleSheet(QLatin1String(QTY_SHEET));

    auto* lay = new QVBoxLayout(this);
    lay->setSpacing(10);
    lay->setContentsMargins(16, 16, 16, 16);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(icon_box(item_id, 36, 30,
                               "background-color: #111827; border: 1px solid #334155; border-radius: 6px;", this));
    auto* info = new QVBoxLayout;
    info->setSpacing(2);
    auto* name = new_label(named("<b style='color:#38BDF8; font-size:13px;'>{1}</b>", item_name), this);
    name->setObjectName(QStringLiteral("lbl_name"));
    info->addWidget(name);
    // Both templates share one argument list, the place as {1} and the amount as {2}. The numbers
    // pick the argument, so the deposit text can name the amount first without a list of its own.
    auto* amount = new_label(
        SourceText(_is_withdraw ? QStringLiteral("{1} Miktarı: <b style='color:#F8FAFC;'>{2} adet</b>  →  Çanta")
                                : QStringLiteral("Çantadaki Miktar: <b style='color:#F8FAFC;'>{2} adet</b>  →  {1}"),
                   {place, plain(text::grouped(max_qty))}),
        this);
    amount->setObjectName(QStringLiteral("lbl_amount"));
    amount->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
    info->addWidget(amount);
    header->addLayout(info, 1);
    lay->addLayout(header);

    auto* row = new QHBoxLayout;
    row->addWidget(
        new_label(SourceText(_is_withdraw ? QStringLiteral("Çekilecek Adet:") : QStringLiteral("Gönderilecek Adet:")), this));
    auto* box = new NumberBox(this);
    spn_qty = box;
    spn_qty->setObjectName(QStringLiteral("spn_qty"));
    // The whole stack may be moved here, so the range ends at max_qty and not one below it.
    spn_qty->setRange(1, max_qty);
    take_value(spn_qty, max_qty);
    connect(box, &NumberBox::preview_changed, this, [this] { _update_preview(); });
    row->addWidget(spn_qty, 1);
    lay->addLayout(row);

    // Rounded down, so a stack of 5 offers 2. The button's text is made from the same number, so
    // the label and the amount it sets agree.
    const int half = std::max(1, max_qty / 2);
    lay->addLayout(quick_row(spn_qty, this, text::grouped(half), half, QStringLiteral("btn_all"),
                             SourceText(QStringLiteral("Tümü ({1})"), {plain(text::grouped(max_qty))}), max_qty));

    lbl_preview = new QLabel(this);
    lbl_preview->setObjectName(QStringLiteral("lbl_preview"));
    lbl_preview->setWordWrap(true);
    lbl_preview->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 11px; padding: 4px 0;"));
    lay->addWidget(lbl_preview);
    lbl_refused = refusal_row(lay, this);
    _update_preview();

    // Added after the preview and the refusing line so that the buttons close the dialog at the
    // bottom. confirm_row has wired the cancel button already; the confirm handler is attached
    // just below.
    btn_confirm = confirm_row(
        lay, this, SourceText(_is_withdraw ? QStringLiteral("📥 Çantaya Çek") : QStringLiteral("📦 Gönder")), CONFIRM_SHEET);
    connect(btn_confirm, &QPushButton::clicked, this, [this] { _on_confirm(); });
}

// Follows the typed amount without changing chosen_qty: with 10 pieces and 4 typed it shows 4
// moved and 6 left at the source, which is the storage when withdrawing and the bag when sending.
void StorageQtyDialog::_update_preview() {
    const std::optional<int> typed = previewed(spn_qty, lbl_refused);
    lbl_preview->setHidden(!typed);
    if (!typed) return;
    const int q = *typed;
    const SourceText place(_target_label);
    const PlainArg moved = plain(text::grouped(q));
    const PlainArg rem = plain(text::grouped(max_qty - q));
    // The argument order differs between the two branches: withdrawing names the moved amount
    // first, sending names the place first. A change to either template must keep its numbers in
    // step with its own list.
    set_source_text(lbl_preview,
                    _is_withdraw ? SourceText(QStringLiteral("Çantaya Çekilecek: <b style='color:#4ADE80;'>{1}</b>  |  "
                                                             "{2}'da Kalacak: <b style='color:#FBBF24;'>{3}</b>"),
                                              {moved, place, rem})
                                 : SourceText(QStringLiteral("{1}'ya Gönderilecek: <b style='color:#4ADE80;'>{2}</b>  |  "
                                                             "Çantada Kalacak: <b style='color:#FBBF24;'>{3}</b>"),
                                              {place, moved, rem}));
}

// Same order as in the other dialogs: finish the typing, stop on a refused text, then store and
// accept. After a cancel chosen_qty still holds the full stack, so only an accepted result may be
// acted on.
void StorageQtyDialog::_on_confirm() {
    finish_typing(spn_qty);
    if (typed_refused(spn_qty, lbl_refused)) return;
    chosen_qty = spn_qty->value();
    accept();
}

}  // namespace orvex
