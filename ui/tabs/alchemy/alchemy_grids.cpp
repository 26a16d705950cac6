// The alchemy tab's item grids, selections, tile clicks and forge preview.

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QProgressBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <algorithm>
#include <array>

#include "core/game_data/game_data_manager.h"
#include "core/game_data/item_tooltip_text.h"
#include "core/i18n/joined_text.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/tabs/alchemy/alchemy_slot_button.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/kept_lines_view.h"
#include "ui/widgets/number_box.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;
using alchemy::ItemData;

namespace {

const ItemData& game_items() { return ItemData::game(); }

// The bytes live in a local because the string view handed to the game data points into them. A
// lookup that throws ends as a null pixmap, which set_picture_or_text answers with its text mark,
// so one item without a picture cannot stop a whole rebuild.
QPixmap icon_of(const QString& iid, int size) {
    try {
        const QByteArray u = iid.toUtf8();
        return GAME_DATA().get_item_icon(std::string_view(u.constData(), std::size_t(u.size())), size);
    } catch (...) {
        return {};
    }
}

// The game's own card for the item (rich text, the data's words as given,
// our labels in the reader's language); empty when the data has none.
SourceText game_tooltip(const bj::object& it) {
    // A card that cannot be built must not break the tile: the exception turns into an empty text,
    // and set_tile_tip reads empty as "use the short tip".
    try {
        return item_tooltip_text(GAME_DATA(), bj::value(it));
    } catch (...) {
        return {};
    }
}

// The tile's tip: the game's card, else our short one; either kept, so the
// tile takes part in the language pass.
void set_tile_tip(QWidget* tile, const bj::object& it, const SourceText& fallback) {
    const SourceText card = game_tooltip(it);
    tile->setProperty(NO_I18N_PROP, false);
    set_source_text(tile, card.is_empty() ? fallback : card, TextRole::ToolTip);
}

// Two kept lines under one another (a row holds no line break).
SourceText two_lines(const SourceText& first, const SourceText& second) {
    return joined({first, second}, QStringLiteral("\n"));
}

// "Name +5 (8DG)": the item's name with its figures, as given.
QString name_with_figures(const QString& name, int plus, int degree) {
    // Figures of 0 or below are left out, so a plain piece of degree 8 reads "Name (8DG)" and one
    // with neither figure is just its name.
    QString s = name;
    if (plus > 0) s += QStringLiteral(" +") + QString::number(plus);
    if (degree > 0) s += QStringLiteral(" (") + QString::number(degree) + QStringLiteral("DG)");
    return s;
}

// A plus or quantity that does not read as a whole number: 0 / 1.
int plus_of(const bj::object& it) {
    const bj::value* v = json::get(it, "plus");
    if (json::is_empty(v)) return 0;
    // The clamp comes before the narrowing to int, so a huge number in the data cannot wrap: 5000
    // gives 1000, and "12a" gives 0.
    return int(std::clamp<qint64>(alchemy::whole(v).value_or(0), -1000, 1000));
}

int qty_of(const bj::object& it) {
    // The presence of "qty" decides which key is read. An empty "qty" therefore gives 1 without a
    // look at "count".
    const bj::value* v = it.contains("qty") ? json::get(it, "qty") : json::get(it, "count");
    if (json::is_empty(v)) return 1;
    const qint64 n = alchemy::whole(v).value_or(1);
    // A tile stands for at least one item, so 0 shows as 1, while a negative number passes through
    // within the clamp. finder_qty is the stricter reading used when a material is to be picked.
    return n == 0 ? 1 : int(std::clamp<qint64>(n, -1000000, 1000000));
}

// The seal outranks being worn: a worn gold piece gets the gold border, and the blue one is left
// for worn pieces without a known seal word. The comparison is exact, so the caller passes the
// word in lower case.
QString equip_border(const QString& seal, bool worn) {
    if (seal == QLatin1String("gold")) return QStringLiteral("#FACC15");
    if (seal == QLatin1String("silver")) return QStringLiteral("#38BDF8");
    if (seal == QLatin1String("bronze")) return QStringLiteral("#F59E0B");
    return worn ? QStringLiteral("#2563EB") : QStringLiteral("#334155");
}

// First sort key of the material grid. Powders share rank 0 with the elixirs, because
// classify_item files them under "elixir".
int order_rank(const QString& cat) {
    if (cat == QLatin1String("elixir")) return 0;
    if (cat == QLatin1String("adv_elixir")) return 1;
    if (cat == QLatin1String("stone")) return 2;
    return 9;
}

// Our word for a known type; another is the data's own and shows as given.
SourceText::Arg type_label(const QString& t) {
    if (t == QLatin1String("weapon")) return SourceText(QStringLiteral("Silah"));
    if (t == QLatin1String("armor")) return SourceText(QStringLiteral("Zırh"));
    if (t == QLatin1String("shield")) return SourceText(QStringLiteral("Kalkan"));
    if (t == QLatin1String("accessory")) return SourceText(QStringLiteral("Takı"));
    return plain(t);
}

// Our word for an equipment slot's key (the page's own slot names); a key
// we do not know is the data's own and shows as given.
SourceText::Arg slot_label(const QString& key) {
    // The table is built once and matched with exact case, so "avatarDevil" finds its word while
    // "avatardevil" would be shown as given.
    static const std::array<std::pair<const char*, const char*>, 13> WORDS = {{
        {"weapon", "Silah (Weapon)"},      {"shield", "Kalkan (Shield)"},   {"head", "Kask (Head)"},
        {"chest", "Gövde (Chest)"},        {"legs", "Pantolon (Legs)"},     {"hands", "Eldiven (Gloves)"},
        {"feet", "Ayakkabı (Boots)"},      {"shoulders", "Omuzluk (Shoulder)"}, {"earring", "Küpe (Earring)"},
        {"neck", "Kolye (Necklace)"},      {"ring1", "Yüzük 1 (Ring L)"},   {"ring2", "Yüzük 2 (Ring R)"},
        {"avatarDevil", "Devil's Spirit"},
    }};
    for (const auto& [k, word] : WORDS)
        if (key == QLatin1String(k)) return SourceText(QString::fromUtf8(word));
    return plain(text::plain_line(key));
}

// Item data is shown as it stands (no translation); a fixed text again
// follows the language.
void show_data(QLabel* l, const QString& text) {
    // The same label can switch between item data and a fixed text, so both marks are set on each
    // call. Writing an invalid QVariant removes the dynamic property, and with it the text kept
    // there by an earlier call.
    l->setProperty(NO_I18N_PROP, true);
    l->setProperty(I18N_TEXT_PROP, QVariant());
    l->setText(text);
}

void show_source(QLabel* l, const SourceText& source) {
    // Lifts the mark that show_data may have left on this label; without that the fixed text would
    // stay shut out of the language pass.
    l->setProperty(NO_I18N_PROP, false);
    set_source_text(l, source);
}

// Through the text path either way, so the language pass finds what it
// last wrote: no text beside a picture, else the mark as given.
void set_picture_or_text(QLabel* l, const QPixmap& pix, const QString& text) {
    // A QLabel holds either text or a picture, and setting one drops the other. The text is
    // therefore cleared before the pixmap goes in; the other way round would wipe the picture just
    // set.
    if (!pix.isNull()) {
        set_source_text(l, SourceText());
        l->setPixmap(pix);
    } else {
        l->setPixmap(QPixmap());
        set_source_text(l, as_given(text));
    }
}

}  // namespace

// The views hold pointers into the inventory, not copies. Take them anew for each piece of work
// and do not keep them past a change of the inventory.
alchemy::Views AlchemyTab::_get_bag_and_equip() const { return alchemy::views_of(inventory()); }

// Looks the selection up afresh in the current inventory, so the result is as short-lived as the
// views. It is empty when nothing is selected, when the key is gone, when a bag key is not a
// number, or when the slot now holds a different piece.
std::optional<AlchemyTab::TargetItem> AlchemyTab::_get_selected_target_item() const {
    if (!_selected_target) return std::nullopt;
    const alchemy::Views v = _get_bag_and_equip();
    const auto& [src, key] = *_selected_target;
    const bj::object* it = nullptr;
    if (src == QLatin1String("equip")) {
        it = v.equip_at(key);
    } else {
        bool ok = false;
        // A bag key is the slot number as decimal text, while a worn key is a slot name such as
        // "head". One pair of strings can thus carry both kinds of selection.
        const int slot = key.toInt(&ok);
        if (ok) it = v.bag_at(slot);
        // Only while the slot holds the piece chosen: after a pack another
        // item there is no target.
        if (it && _target_piece && _target_piece->slot == slot && !_target_piece->holds(v)) it = nullptr;
    }
    if (!it) return std::nullopt;
    TargetItem t;
    t.source = src;
    t.key = key;
    t.it = it;
    t.iid = alchemy::item_id_of(*it);
    // Taking the address is sound because item_def returns a reference to a stored record or to
    // one shared empty record, not to a temporary. The pointer is therefore set even for an
    // unknown id.
    t.def = &alchemy::item_def(game_items(), t.iid);
    return t;
}

// Brings the target, stone and advanced elixir selections in line with where their pieces stand
// now. It may be called repeatedly on the same views, and grid_model does so after each step that
// picks a slot, so that the new slot gets its piece recorded.
void AlchemyTab::follow_chosen(const alchemy::Views& v) {
    const double t = now();
    // A selection made by slot (a click, the first entry standing in) is
    // the piece there; a piece chosen before is found where it stands now.
    const auto follow = [&](std::optional<alchemy::BagPiece>& piece, std::optional<int> slot) -> std::optional<int> {
        // With no slot selected there is nothing to follow, and a piece left over from before must
        // not come back to life.
        if (!slot) {
            piece.reset();
            return std::nullopt;
        }
        // A piece recorded for another slot means the selection was changed by slot since, so the
        // item now in that slot becomes the piece. An empty slot leaves no piece, but the slot
        // itself is returned unchanged.
        if (!piece || piece->slot != *slot) {
            const bj::object* at = v.bag_at(*slot);
            if (at) piece = alchemy::BagPiece::of(*slot, *at);
            else piece.reset();
            return slot;
        }
        // If the piece was chosen in slot 14 and is reported at 20, the result is 20 and the
        // selection moves with it. The clock and the report count let the follower judge whether a
        // move is still under way.
        if (const std::optional<int> now_at = piece->follow(v, t, bag_reports_)) return now_at;
        // Not in the bag now (used up, moved out, another item in its place);
        // still on its way there, or changed by a step whose report is due.
        return slot;
    };
    // Only a bag target needs a piece to be followed. A worn one is known by its slot key, so the
    // piece is dropped on that side.
    if (_selected_target && _selected_target->first == QLatin1String("bag")) {
        bool ok = false;
        const int slot = _selected_target->second.toInt(&ok);
        if (ok) {
            if (const std::optional<int> at = follow(_target_piece, slot)) _selected_target->second = QString::number(*at);
        }
    } else {
        _target_piece.reset();
    }
    const auto follow_material = [&](std::optional<alchemy::BagPiece>& piece, std::optional<int>& slot, bool& gone) {
        // Unlike the target, which stays on its slot while its piece is missing, a material is
        // given up as soon as its slot no longer holds it, since its slot may be spent from.
        const std::optional<int> at = follow(piece, slot);
        // A material that no slot holds is no choice any more.
        if (at && piece && !piece->holds(v)) {
            // The flag outlives the cleared selection: grid_model reads it to keep another item
            // from standing in, and a click on a new material of that kind clears it.
            slot.reset();
            piece.reset();
            gone = true;
            return;
        }
        slot = at;
    };
    follow_material(_stone_piece, _selected_stone_slot, stone_gone_);
    follow_material(_adv_piece, _selected_adv_slot, adv_gone_);
}

// Empties the layout by taking its first item until none is left. takeAt hands over the layout
// item but not the widget in it, so the two are released separately.
void AlchemyTab::_clear_grid(QLayout* grid) {
    while (grid->count() > 0) {
        QLayoutItem* item = grid->takeAt(0);
        // The widget goes by deleteLater because a rebuild can start inside a tile's own click:
        // _on_slot_clicked refreshes, and the refresh clears this grid. Deleting at once would
        // destroy the button while its signal is still running.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}

// ---- Inventory updates ------------------------------------------------------------------

void AlchemyTab::on_inventory_update(const Rec&) {
    // Counted for each report, although several reports may share one rebuild: follow_chosen hands
    // the count to the pieces, which need to know how many reports have come in.
    ++bag_reports_;
    schedule_rebuild();
}

// Folds a burst of updates into one rebuild. Three reports handled before the event loop gets its
// turn post a single call, and that call reads the inventory as it stands by then.
void AlchemyTab::schedule_rebuild() {
    if (rebuild_posted_) return;
    rebuild_posted_ = true;
    // The tab is the context object of the queued call, so Qt drops the call if the tab is
    // destroyed before it runs.
    QMetaObject::invokeMethod(this, [this] { run_posted_rebuild(); }, Qt::QueuedConnection);
}

void AlchemyTab::run_posted_rebuild() {
    // Cleared before the work, so an update that arrives during the refresh can post another
    // rebuild instead of being swallowed.
    rebuild_posted_ = false;
    refresh_inventory_items();
}

void AlchemyTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Catches up on what refresh_inventory_items put off while the page was hidden. Qt already
    // counts the widget as visible when this event arrives, so the refresh goes through to the
    // tiles.
    if (tiles_stale_) refresh_inventory_items();
}

AlchemyTab::GridModel AlchemyTab::grid_model(const alchemy::Views& v) {
    ++model_passes;
    GridModel m;
    for (const auto& [key, it] : v.equip) {
        const QString iid = alchemy::item_id_of(*it);
        const bj::object& def = alchemy::item_def(game_items(), iid);
        // The slot key goes along so that a worn item counts as equipment even when neither its
        // type nor its id tells so.
        if (alchemy::classify_item(*it, def, key) == QLatin1String("equip")) m.equip.push_back({"equip", key, it, &def, iid});
    }
    for (const auto& [slot, it] : v.bag) {
        const QString iid = alchemy::item_id_of(*it);
        const bj::object& def = alchemy::item_def(game_items(), iid);
        if (alchemy::classify_item(*it, def) == QLatin1String("equip"))
            m.equip.push_back({"bag", QString::number(slot), it, &def, iid});
    }
    // The target, stone and elixir move with their pieces (a pack, a sort).
    follow_chosen(v);
    // The target: during a run, a take-off or a wear-again it never moves to
    // another item (the step stops when it is really gone); idle, a vanished
    // target is replaced by the first entry.
    if (_going_on) {
        // A piece asked back on: followed to its key once it is worn there,
        // while the selection is still on its bag slot (for as long as a
        // take-off may take; the move may show in two updates).
        const bool on_it =
            _selected_target == std::make_pair(QStringLiteral("bag"), QString::number(_going_on->piece.slot));
        // Asked only while the selection still rests on the slot the piece was put on from. If the
        // user has picked something else meanwhile, that choice is left alone.
        const std::optional<QString> worn = on_it ? alchemy::worn_at(v, *_going_on) : std::nullopt;
        if (worn) {
            _selected_target = std::make_pair(QStringLiteral("equip"), *worn);
            _target_piece.reset();
        }
        // The wait ends in three ways: the piece is worn, the selection has moved elsewhere, or
        // the time limit has passed. Without the limit a piece that is never worn would hold the
        // target in place for good.
        if (worn || !on_it || now() - _going_on_at >= alchemy::TAKE_OFF_GIVE_UP_S) _going_on.reset();
    }
    // While this holds, a target that is not in the grid stays selected. Swapping it here would
    // point a running process at a different item.
    const bool keep = !loop_.mode.isEmpty() || loop_.take_off.has_value() || _going_on.has_value();
    // Shown: its entry is in the grid and, for a bag piece, its slot holds it.
    const bool shown = _selected_target && std::any_of(m.equip.begin(), m.equip.end(), [&](const EquipEntry& e) {
                           return e.source == _selected_target->first && e.key == _selected_target->second;
                       }) && (_selected_target->first != QLatin1String("bag") || !_target_piece || _target_piece->holds(v));
    if (!shown && !keep) {
        if (m.equip.empty()) _selected_target.reset();
        else _selected_target = std::make_pair(m.equip.front().source, m.equip.front().key);
        // The old piece must go first, otherwise it could be taken for the new selection's piece
        // when both share a slot. The follow_chosen call after it records the item now selected.
        _target_piece.reset();
        follow_chosen(v);
    }
    // Read only now that the selection is final, since the material filter below rests on it.
    const auto target = _get_selected_target_item();
    m.show_all = chk_show_all_mats->isChecked();
    if (target) {
        m.has_target = true;
        // A bag piece has no slot key, so its type and part are inferred from its own fields and
        // words.
        const QString eq_key = target->source == QLatin1String("equip") ? target->key : QString();
        m.fit.type = alchemy::infer_equip_type(*target->it, *target->def, eq_key);
        m.fit.subslot = alchemy::infer_equip_subslot(target->iid, *target->it, *target->def, eq_key);
        m.fit.degree = alchemy::infer_item_degree(target->iid, *target->it, *target->def);
        m.fit.sealed = alchemy::seal_word_present(*target->it, *target->def);
    }
    std::optional<int> first_stone, first_adv;
    bool stone_seen = false, adv_seen = false;
    for (const auto& [slot, it] : v.bag) {
        const QString iid = alchemy::item_id_of(*it);
        const bj::object& def = alchemy::item_def(game_items(), iid);
        const QString cat = alchemy::classify_item(*it, def);
        // The three kinds shown as materials; gear and everything else in the bag is passed over.
        if (cat != QLatin1String("elixir") && cat != QLatin1String("adv_elixir") && cat != QLatin1String("stone")) continue;
        // Without a target there is nothing to fit, so the filter is skipped just as when the box
        // asks for all materials.
        if (!m.show_all && m.has_target && !alchemy::material_matches_target(cat, iid, *it, def, m.fit)) continue;
        m.mats.push_back({slot, cat, it, &def, iid, alchemy::infer_item_degree(iid, *it, def)});
        if (cat == QLatin1String("stone")) {
            if (!first_stone) first_stone = slot;
            // Noted only for stones that got past the filter. A selected stone that does not suit
            // the target counts as not seen.
            stone_seen = stone_seen || _selected_stone_slot == slot;
        } else if (cat == QLatin1String("adv_elixir")) {
            if (!first_adv) first_adv = slot;
            adv_seen = adv_seen || _selected_adv_slot == slot;
        }
    }
    // A stone or elixir chosen once and gone (used up, moved out) is never
    // replaced by another: the user chooses the next one. Until one was
    // chosen the first stands in, never while a run may spend it.
    const bool spending = !loop_.mode.isEmpty() || loop_.waiting || loop_.take_off.has_value();
    // Not seen covers a stone left out by the filter as well as one missing from the bag. With an
    // 8DG target, a selected 9DG stone gives way to the first listed stone when idle, while during
    // a run the selection is emptied instead.
    if (!stone_seen) _selected_stone_slot = spending || stone_gone_ ? std::nullopt : first_stone;
    if (!adv_seen) _selected_adv_slot = spending || adv_gone_ ? std::nullopt : first_adv;
    follow_chosen(v);
    // Compares kind, then degree, then slot: an elixir of degree 9 in slot 30 (0, 9, 30) comes
    // before a stone of degree 1 in slot 13 (2, 1, 13). It runs last, after the first stone and
    // elixir were taken in bag order.
    std::stable_sort(m.mats.begin(), m.mats.end(), [](const MatEntry& a, const MatEntry& b) {
        return std::make_tuple(order_rank(a.cat), a.degree, a.slot) < std::make_tuple(order_rank(b.cat), b.degree, b.slot);
    });
    return m;
}

// The single path from inventory to screen, used by updates, clicks and the show event. Selections
// are settled on each call; only the drawing waits for a visible page.
void AlchemyTab::refresh_inventory_items() {
    // First: wearing the piece again may change what the client holds.
    if (_re_equip || !kept_for_others.empty()) follow_taken_off(_get_bag_and_equip());
    // Read again rather than shared with the call above, because the views point into the
    // inventory and that step may have altered it.
    const alchemy::Views v = _get_bag_and_equip();
    // Runs before the visibility test on purpose: the selections must follow their pieces on a
    // hidden page too, or they would point at old slots once it is shown.
    const GridModel m = grid_model(v);
    // Where the piece taken off stands now reaches her profile.
    keep_piece_in_profile();
    if (!isVisible()) {
        // Tiles, labels and the preview wait until the page is shown.
        tiles_stale_ = true;
        return;
    }
    tiles_stale_ = false;
    build_tiles(m);
    _update_forge_preview();
}

// Draws both grids from scratch; no tile is reused. The selection marks come from the state
// grid_model has just settled, so the two must run in that order on the same inventory.
void AlchemyTab::build_tiles(const GridModel& m) {
    ++tile_rebuilds;
    _clear_grid(_equip_grid);
    _clear_grid(_mat_grid);
    int i = 0;
    for (const EquipEntry& e : m.equip) {
        const bool worn = e.source == QLatin1String("equip");
        // An item with neither name nor id is labelled by its slot key, so the tip has something
        // to say.
        const QString name = alchemy::item_name_of(*e.it, *e.def, e.iid.isEmpty() ? e.key : e.iid);
        const int plus = plus_of(*e.it);
        const int degree = alchemy::infer_item_degree(e.iid, *e.it, *e.def);
        // The definition's seal goes first and the item's own fills in. It is lower-cased because
        // equip_border compares exact words.
        const bj::value* seal_v = json::get(*e.def, "seal");
        if (json::is_empty(seal_v)) seal_v = json::get(*e.it, "seal");
        const QString seal = json::is_empty(seal_v) ? QString() : qtext_of(seal_v).toLower();
        const SourceText fallback = two_lines(
            SourceText(worn ? QStringLiteral("[🛡️ Giyili: {1}]") : QStringLiteral("[🎒 Çanta #{1}]"), {plain(e.key)}),
            as_given(name_with_figures(name, plus, degree)));
        const bool selected = _selected_target && _selected_target->first == e.source && _selected_target->second == e.key;
        auto* tile = new _AlchemySlotButton(icon_of(e.iid, 40), plus, 1, equip_border(seal, worn), selected, QString(),
                                            _equip_container);
        set_tile_tip(tile, *e.it, fallback);
        if (worn) {
            auto* g = new QLabel(QStringLiteral("G"), tile);
            g->setProperty(NO_I18N_PROP, true);
            // The badge lies on top of the button, so it lets the mouse through; otherwise a click
            // on that corner would not reach the tile.
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            g->setStyleSheet(QStringLiteral("background: #1D4ED8; color:#E0F2FE; font-size:9px; font-weight:900; "
                                            "padding:0px 3px; border-radius:3px; border:none;"));
            // The badge sits in no layout, so it has to be given its size and place by hand.
            g->adjustSize();
            g->move(3, 2);
        }
        // The click handler keeps copies of the strings. The model entry is gone by the time of a
        // click, and its record pointer may be outdated by then.
        const QString src = e.source, key = e.key;
        connect(tile, &QToolButton::clicked, this, [this, src, key] { _on_slot_clicked(src, key); });
        // Five tiles to a row: index 7 lands in row 1, column 2.
        _equip_grid->addWidget(tile, i / 5, i % 5);
        ++i;
        ++tiles_built;
    }
    set_source_text(lbl_equip_count,
                    SourceText(QStringLiteral("{1} Ekipman (Giyili + Çanta)"), {plain(QString::number(m.equip.size()))}));
    i = 0;
    for (const MatEntry& e : m.mats) {
        const QString name = alchemy::item_name_of(*e.it, *e.def, e.iid);
        const int qty = qty_of(*e.it);
        const bj::value* t = json::get(*e.def, "type");
        if (json::is_empty(t)) t = json::get(*e.it, "type");
        const QString type = json::is_empty(t) ? QString() : qtext_of(t).toLower();
        // Violet is the colour left for stones that are not attribute stones. Amber marks advanced
        // elixirs, green the other elixirs and powders, and red the attribute stones, known by
        // type or by id.
        QString border = QStringLiteral("#8B5CF6");
        if (e.cat == QLatin1String("adv_elixir")) border = QStringLiteral("#F59E0B");
        else if (e.cat == QLatin1String("elixir")) border = QStringLiteral("#10B981");
        else if (type == QLatin1String("attrstone") || e.iid.toLower().contains(QLatin1String("attrstone")))
            border = QStringLiteral("#EF4444");
        const SourceText fallback =
            two_lines(SourceText(QStringLiteral("[Çanta #{1}] {2}"),
                                 {plain(QString::number(e.slot)), plain(name_with_figures(name, 0, e.degree))}),
                      SourceText(QStringLiteral("Adet: {1}"), {plain(QString::number(qty))}));
        // A slot compared with an empty optional is unequal, so with no selection no tile is
        // marked.
        const bool selected = e.slot == _selected_stone_slot || e.slot == _selected_adv_slot;
        // Only stones pass their degree to the button; for the other kinds it stays 0, though
        // their tip still names it.
        const int stone_degree = e.cat == QLatin1String("stone") ? e.degree : 0;
        auto* tile =
            new _AlchemySlotButton(icon_of(e.iid, 40), 0, qty, border, selected, QString(), _mat_container, stone_degree);
        set_tile_tip(tile, *e.it, fallback);
        const QString key = QString::number(e.slot);
        connect(tile, &QToolButton::clicked, this, [this, key] { _on_slot_clicked(QStringLiteral("bag"), key); });
        _mat_grid->addWidget(tile, i / 5, i % 5);
        ++i;
        ++tiles_built;
    }
    // The same condition under which grid_model skips its filter, so the label speaks of a filter
    // exactly when one was applied.
    if (m.show_all || !m.has_target)
        set_source_text(lbl_mat_filter_info, SourceText(QStringLiteral("Tüm Simya Malzemeleri ({1})"),
                                                        {plain(QString::number(m.mats.size()))}));
    else
        set_source_text(lbl_mat_filter_info,
                        SourceText(QStringLiteral("Filtre: {1} · {2}DG ({3} uygun malzeme)"),
                                   {type_label(m.fit.type), plain(QString::number(m.fit.degree)),
                                    plain(QString::number(m.mats.size()))}));
}

// ---- Clicks and the preview ------------------------------------------------------------------

void AlchemyTab::_on_slot_clicked(const QString& src, const QString& key) {
    // The tile may be older than the inventory, so the item is looked up again by source and key.
    // If nothing is there any more the click has no effect.
    const alchemy::Views v = _get_bag_and_equip();
    const bj::object* it = nullptr;
    bool ok = src == QLatin1String("equip");
    // A worn key is a name and does not convert, which leaves 0 here. That does no harm, as the
    // number is used only on the bag branches.
    const int slot = key.toInt(&ok);
    if (src == QLatin1String("equip")) it = v.equip_at(key);
    else if (ok) it = v.bag_at(slot);
    if (!it) return;
    const QString iid = alchemy::item_id_of(*it);
    const bj::object& def = alchemy::item_def(game_items(), iid);
    const QString cat = alchemy::classify_item(*it, def, src == QLatin1String("equip") ? key : QString());
    // The piece clicked, known by what it is from here on.
    if (cat == QLatin1String("equip")) {
        _selected_target = std::make_pair(src, key);
        if (src == QLatin1String("bag")) _target_piece = alchemy::BagPiece::of(slot, *it);
        else _target_piece.reset();
    } else if (cat == QLatin1String("stone") && src == QLatin1String("bag")) {
        // Slot and piece are set together so that follow_chosen sees them as one choice and does
        // not adopt the slot anew. Clearing the flag lets stones be selected again after one was
        // used up.
        _selected_stone_slot = slot;
        _stone_piece = alchemy::BagPiece::of(slot, *it);
        stone_gone_ = false;
        tabs->setCurrentIndex(1);
    } else if (cat == QLatin1String("adv_elixir") && src == QLatin1String("bag")) {
        _selected_adv_slot = slot;
        _adv_piece = alchemy::BagPiece::of(slot, *it);
        adv_gone_ = false;
        tabs->setCurrentIndex(1);
    }
    // A click on a plain elixir or powder reaches this point with no selection changed, since the
    // preview finds those by itself from the target's type and degree.
    refresh_inventory_items();
}

// Fills the forge panel from the current selection, in two independent halves: the target with its
// elixir, powder and estimate, then the chosen stone and advanced elixir, which are shown even
// without a target.
void AlchemyTab::_update_forge_preview() {
    preview_built_ = true;
    const alchemy::Views v = _get_bag_and_equip();
    const auto target = _get_selected_target_item();
    const int target_plus = preview_of(spn_target_plus).number;
    // At least 1, because a QProgressBar whose minimum and maximum are both 0 switches to its busy
    // animation.
    prg_enhance->setMaximum(std::max(1, target_plus));
    if (!target) {
        set_picture_or_text(lbl_slot_target, QPixmap(), QStringLiteral("🎯"));
        set_source_text(lbl_slot_target, SourceText(), TextRole::ToolTip);
        lbl_target_title->setStyleSheet(
            QStringLiteral("font-size:14px; font-weight:bold; color:#F8FAFC; border:none; background:transparent;"));
        show_source(lbl_target_title, QStringLiteral("Hedef Ekipman Seçilmedi"));
        show_source(lbl_item_info, QStringLiteral("Soldaki envanterden bir ekipmana tıklayın"));
        show_source(lbl_rate_preview, QStringLiteral("Tahmini Başarı Oranı: —"));
        show_source(lbl_blues_live, QStringLiteral("Blue Statlar (0/9): —"));
        for (QLabel* l : {lbl_slot_elixir, lbl_slot_powder}) {
            l->setPixmap(QPixmap());
            set_source_text(l, as_given(QStringLiteral("—")));
            set_source_text(l, SourceText(), TextRole::ToolTip);
        }
        prg_enhance->setValue(0);
        _show_card_hint(SourceText(QStringLiteral("Soldaki ekipmanlardan birini seçin.")));
    } else {
        const bj::object& it = *target->it;
        const bj::object& def = *target->def;
        const QString name = alchemy::item_name_of(it, def, target->iid);
        const int plus = plus_of(it);
        // Read from the "degree" fields alone, without the further guesses of infer_item_degree.
        // With neither field filled it is 0, and the powder search then accepts a powder of any
        // degree.
        const bj::value* dg_v = json::get(def, "degree");
        if (json::is_empty(dg_v)) dg_v = json::get(it, "degree");
        const int degree = json::is_empty(dg_v) ? 0 : int(alchemy::whole(dg_v).value_or(0));
        const bj::value* ty_v = json::get(def, "type");
        if (json::is_empty(ty_v)) ty_v = json::get(it, "type");
        // An item that names no type is treated as a weapon, the same last resort as in
        // infer_equip_type.
        const QString type_word = json::is_empty(ty_v) ? QStringLiteral("weapon") : qtext_of(ty_v).toLower();
        const alchemy::Counters c = alchemy::item_counters(it, game_items().alchemy);
        const bool worn = target->source == QLatin1String("equip");
        const SourceText location = worn ? SourceText(QStringLiteral("Giyili:{1}"), {slot_label(target->key)})
                                         : SourceText(QStringLiteral("Çanta #{1}"), {plain(target->key)});
        set_picture_or_text(lbl_slot_target, icon_of(target->iid, 54), QStringLiteral("⚔️"));
        lbl_target_title->setStyleSheet(QStringLiteral("font-size:14px; font-weight:bold; color:") +
                                        (alchemy::preview_sealed(it, def, target->iid) ? QStringLiteral("#FACC15")
                                                                                       : QStringLiteral("#F8FAFC")) +
                                        QStringLiteral("; border:none; background:transparent;"));
        show_data(lbl_target_title, name + QStringLiteral("  +") + QString::number(plus));
        show_source(lbl_item_info, alchemy::item_info_line(location, degree, c));
        // QProgressBar ignores a value above its maximum, so a +7 piece with a target of +5 is set
        // to 5 and shows a full bar instead of an old one.
        prg_enhance->setValue(std::min(plus, target_plus));
        show_source(lbl_blues_live, alchemy::blue_stat_line(it, alchemy::CardData::game()));
        set_source_text(lbl_slot_target, game_tooltip(it), TextRole::ToolTip);
        std::vector<SourceText> kept;
        const QString card = alchemy::detail_html(it, def, target->iid, alchemy::CardData::game(), &kept);
        show_kept_rich(txt_item_detail, card, kept);

        // The tip names the slot and the count: "{1}" the slot, "{2}" the count.
        const auto show_material = [&](QLabel* l, std::optional<int> slot, const QString& tip_template,
                                       const QString& none) -> bool {
            // Fills one material box and tells whether the slot really holds an item. An absent
            // slot and an empty one look the same: no picture, the given word and no tip.
            const bj::object* m = slot ? v.bag_at(*slot) : nullptr;
            if (!m) {
                l->setPixmap(QPixmap());
                set_source_text(l, SourceText(none));
                set_source_text(l, SourceText(), TextRole::ToolTip);
                return false;
            }
            set_picture_or_text(l, icon_of(alchemy::item_id_of(*m), 38), QStringLiteral("#") + QString::number(*slot));
            const bj::value* q = json::get(*m, "qty");
            set_source_text(l, SourceText(tip_template, {plain(QString::number(*slot)), plain(q ? qtext_of(q) : QStringLiteral("1"))}),
                            TextRole::ToolTip);
            return true;
        };
        show_material(lbl_slot_elixir, alchemy::find_matching_elixir_slot(v, game_items(), type_word),
                      QStringLiteral("Elixir Slot #{1} (x{2})"), QStringLiteral("Yok"));
        // When powder is switched off the bag is not searched at all, and the box says "off"
        // rather than "none", so the user can tell the two apart.
        const bool powder_on = chk_lucky_powder->isChecked();
        const bool powder_found =
            show_material(lbl_slot_powder, powder_on ? alchemy::find_matching_powder_slot(v, game_items(), degree) : std::nullopt,
                          QStringLiteral("Lucky Powder Slot #{1} (x{2})"), powder_on ? QStringLiteral("Yok") : QStringLiteral("Kapalı"));
        // Powder raises the estimate only when it is on, found and due. At +4 with a minimum of +5
        // the box still shows the powder, but the rate is worked out without it.
        const bool with_powder = powder_on && plus >= preview_of(spn_powder_min_plus).number && powder_found;
        show_source(lbl_rate_preview, alchemy::estimate_text(plus, with_powder, c.lucky > 0));
    }

    // Shows one material the user chose; an empty selection and a slot that holds nothing both
    // bring back the prompt.
    const auto show_choice = [&](std::optional<int> slot, QLabel* tile, QLabel* name_label, const QString& empty_icon,
                                 const QString& prompt) {
        const bj::object* m = slot ? v.bag_at(*slot) : nullptr;
        if (!m) {
            set_picture_or_text(tile, QPixmap(), empty_icon);
            show_source(name_label, prompt);
            return;
        }
        const QString iid = alchemy::item_id_of(*m);
        const QPixmap pix = icon_of(iid, 38);
        if (!pix.isNull()) set_picture_or_text(tile, pix, QString());
        const bj::value* q = json::get(*m, "qty");
        // The line is built around the item's own name, so it goes in as data and stays out of
        // translation, for example "[#14] Name (x3)". A missing quantity is shown as 1.
        show_data(name_label, QStringLiteral("[#") + QString::number(*slot) + QStringLiteral("] ") +
                            alchemy::item_name_of(*m, alchemy::item_def(game_items(), iid), iid) + QStringLiteral(" (x") +
                            (q ? qtext_of(q) : QStringLiteral("1")) + QLatin1Char(')'));
    };
    show_choice(_selected_stone_slot, lbl_slot_stone, lbl_stone_name, QStringLiteral("💎"),
                QStringLiteral("Soldaki envanterden bir taşa tıklayın"));
    show_choice(_selected_adv_slot, lbl_slot_adv, lbl_adv_name, QStringLiteral("✨"),
                QStringLiteral("Soldan Advanced Elixir'e tıklayın"));
}

}  // namespace orvex
