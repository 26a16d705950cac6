// The active buffs: the model kept from every buff list of the client
// (active_buffs.h), the tree drawn from it with a countdown, and the
// cancel menu. While the shown entries stay the same, a refresh updates
// the rows' texts in place; a row's icon is set once, when it is made.

#include <QAction>
#include <QMenu>
#include <QToolTip>
#include <QTreeWidget>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "ui/tabs/character/buff_names.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

const char* const MENU_QSS =
    "QMenu { background-color: #0B1222; color: #F8FAFC; border: 1px solid #334155; border-radius: 6px; padding: 4px; }\n"
    "QMenu::item { padding: 6px 14px; border-radius: 4px; }\n"
    "QMenu::item:selected { background-color: #7F1D1D; color: #FEE2E2; }";

// Buff names are the server's or the reference data's, shown as they are;
// only the placeholder of a buff without any name is the program's own.
SourceText shown_name(const QString& name) {
    static const QString unknown = QStringLiteral("Bilinmeyen Buff");
    return name == unknown ? SourceText(unknown) : as_given(name);
}

SourceText row_tip(const QString& name) {
    return SourceText(QStringLiteral("{1}\n{2}"),
                      {shown_name(name), SourceText(QStringLiteral("Sağ tıklayarak bu buff'ı anında iptal edebilirsiniz (buff.cancel)."))});
}

void show_row(QTreeWidgetItem* it, const charpage::BuffRow& r) {
    set_source_text(it, 0, shown_name(r.name));
    set_source_text(it, 1, as_given(r.level));
    set_source_text(it, 2, r.remaining);
}

}  // namespace

const charpage::BuffReference& CharacterTab::buff_ref() const {
    return buff_ref_ ? *buff_ref_ : charpage::game_buff_reference();
}

void CharacterTab::update_active_buffs(const bj::array& buffs) {
    const double now = ws_ ? ws_->now() : 0.0;
    const double arrived = ws_ && ws_->active_buffs_at > 0.0 ? ws_->active_buffs_at : now;
    charpage::PlayerIds ids;
    if (const CharacterStats* st = last_stats()) {
        ids.known = true;
        ids.entity_id = st->entity_id;
        ids.char_id = st->char_id;
    }
    buffs_changed_ = true;
    _server_buffs = charpage::store_buff_list(buffs, ids, now, arrived, [this](const QString& gid) {
        // Server data: one line per session, the element gets no timing.
        if (ws_)
            ws_->report_fault(QStringLiteral("char.buff_time"),
                              SourceText(QStringLiteral("Buff süresi okunamadı, süresiz sayıldı: {1}"), {plain(text::plain_line(gid))}));
    });
    _refresh_active_buffs_table();
}

void CharacterTab::_refresh_active_buffs_table() {
    if (!tree_active_buffs) return;
    const double now = ws_ ? ws_->now() : 0.0;
    buffs_drawn_at_ = now;
    buffs_changed_ = false;
    const CharacterStats* st = last_stats();
    // The reference data does not change: each id and name is resolved once.
    const std::vector<charpage::BuffRow> rows = charpage::buff_rows(
        _server_buffs, now, st ? &st->skills : nullptr, [this](const QString& gid, const QString& raw) {
            const QString key = gid + QChar(0x1f) + raw;
            auto it = buff_names_.constFind(key);
            if (it == buff_names_.constEnd()) {
                charpage::BuffName n = charpage::resolve_buff_name_and_icon(buff_ref(), gid, raw);
                it = buff_names_.insert(key, {n.name, n.icon});
            }
            return *it;
        });
    bool same = int(rows.size()) == tree_active_buffs->topLevelItemCount();
    for (std::size_t i = 0; same && i < rows.size(); ++i)
        same = tree_active_buffs->topLevelItem(int(i))->data(0, Qt::UserRole).toString() == rows[i].gid;
    if (same) {
        for (std::size_t i = 0; i < rows.size(); ++i) show_row(tree_active_buffs->topLevelItem(int(i)), rows[i]);
        return;
    }
    tree_active_buffs->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const charpage::BuffRow& r : rows) {
        auto* it = new QTreeWidgetItem;
        show_row(it, r);
        ++buff_items_created_;
        it->setData(0, Qt::UserRole, r.gid);
        set_source_text(it, 0, row_tip(r.name), TextRole::ToolTip);
        it->setTextAlignment(1, Qt::AlignCenter);
        it->setTextAlignment(2, Qt::AlignCenter);
        it->setForeground(0, QColor(QStringLiteral("#F8FAFC")));
        it->setForeground(1, QColor(QStringLiteral("#CBD5E1")));
        it->setForeground(2, QColor(QStringLiteral("#38BDF8")));
        if (!r.icon.isEmpty()) {
            const QPixmap pm = GAME_DATA().get_skill_icon(r.icon.toStdString(), 22);
            if (!pm.isNull()) it->setIcon(0, QIcon(pm));
        }
        items << it;
    }
    tree_active_buffs->addTopLevelItems(items);
}

void CharacterTab::_on_buff_context_menu(const QPoint& pos) {
    QTreeWidgetItem* row = tree_active_buffs->itemAt(pos);
    if (!row) return;
    // Read before the menu runs: a refresh meanwhile may rebuild the tree.
    const QString gid = row->data(0, Qt::UserRole).toString().trimmed();
    QString name = row->text(0);
    if (name.isEmpty()) name = gid;
    if (gid.isEmpty()) return;
    const QPoint global = tree_active_buffs->viewport()->mapToGlobal(pos);
    QMenu menu(this);
    menu.setStyleSheet(QString::fromLatin1(MENU_QSS));
    QAction* cancel = menu.addAction(QString());
    set_outside_line(cancel, SourceText(QStringLiteral("❌ Buff'ı Kapat — {1}"), {plain(name)}));
    QAction* chosen = menu_runner_ ? menu_runner_(menu, cancel) : menu.exec(global);
    if (chosen != cancel || !ws_) return;
    if (!ws_->cancel_buff(bj::value(bj::string(gid.toStdString())), name)) {
        // Nothing went out: the row stays, and the reason shows once.
        QToolTip::showText(global, orvex::render(SourceText(QStringLiteral("Oyuna bağlı değil"))), tree_active_buffs);
        ++cancel_refusals_;
        return;
    }
    bj::array kept;
    for (bj::value& v : _server_buffs) {
        const bj::object* e = v.if_object();
        if (e && charpage::buff_group_id(*e) == gid) continue;
        kept.emplace_back(std::move(v));
    }
    _server_buffs = std::move(kept);
    _refresh_active_buffs_table();
}

}  // namespace orvex
