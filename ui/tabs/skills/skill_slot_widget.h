#pragma once

// One skill slot of the tree: the icon in a frame coloured by the skill's
// state, the level box, a rich tool tip on the next level, and the mouse:
// any press selects, a right press opens the menu, a left double click
// learns or raises. The look comes from the tree container's one style
// sheet through the slot's state properties (`skillslot`, `slothover`),
// so re-selecting restyles a slot in place.

#include <QFrame>
#include <QPoint>
#include <functional>

#include "ui/tabs/skills/skill_tree_rules.h"

class QLabel;
class QMenu;
class QAction;

namespace orvex {

class SkillSlotWidget : public QFrame {
    Q_OBJECT
public:
    using UpgradeFn = std::function<void(const QString& skill_id, const QString& gid, const QString& name, qint64 sp)>;
    using RotationFn = std::function<void(const QString& gid, const QString& name, int level, const QString& icon)>;
    using BuffFn = std::function<void(const QString& gid, const QString& name, const QString& icon)>;
    using SelectFn = std::function<void(const skills::Cell& cell)>;
    // Runs a menu modally and gives the chosen entry (none: closed).
    using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& global)>;

    struct Callbacks {
        UpgradeFn on_upgrade;
        RotationFn on_add_rotation;  // empty: the entry is not offered
        BuffFn on_add_buff;          // empty: the entry is not offered
        SelectFn on_select;
        const MenuRunner* menu_runner = nullptr;  // null: QMenu::exec
    };

    SkillSlotWidget(const skills::Cell& cell, int cur_skill_lv, int mastery_lv, int char_lv, qint64 cur_sp,
                    int tree_restriction, Callbacks callbacks, bool is_selected = false, QWidget* parent = nullptr);

    // The selection drawn in place (no new slot).
    void set_selected(bool on);
    // The slot shows another cell or other numbers: the tree's next rendering
    // reuses its slots instead of building new ones.
    void rebind(const skills::Cell& cell, int cur_skill_lv, int mastery_lv, int char_lv, qint64 cur_sp,
                int tree_restriction, bool is_selected);

    const skills::Cell& cell_data() const { return *cell_; }
    const QString& gid() const { return cell_->g; }
    bool can_upgrade() const { return next_.can_upgrade; }
    bool is_learned() const { return cur_skill_lv_ > 0; }
    bool is_max() const { return is_max_; }
    bool is_selected() const { return is_selected_; }
    const QString& next_skill_id() const { return next_.skill_id; }
    qint64 req_sp() const { return next_.req_sp; }
    QLabel* lbl_icon = nullptr;
    QLabel* lbl_lv = nullptr;

    // The tree container's style sheet for every slot.
    static const QString& shared_style_sheet();
    // The context menu's entries as the slot builds them (for tests).
    std::vector<SourceText> menu_texts() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void _init_ui();
    void bind();
    void _setup_tooltip();
    void apply_look();
    void place_level_box();
    void open_menu(const QPoint& global);

    const skills::Cell* cell_;
    int cur_skill_lv_;
    int mastery_lv_;
    int char_lv_;
    qint64 cur_sp_;
    int tree_restriction_;
    Callbacks cb_;
    bool is_selected_;
    bool is_max_ = false;
    skills::NextLevel next_;
};

}  // namespace orvex
