#pragma once

// The card of the selected skill beside the tree: descriptions, weapons,
// costs, effects, the next level's requirement, and the controls to learn
// or raise it, hand it to the other sub-pages and switch its automatic
// raising. A control whose operation is not given stays hidden.

#include <QFrame>
#include <functional>
#include <optional>

#include "ui/tabs/skills/skill_tree_rules.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace orvex {

class SkillDetailPanel : public QFrame {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const QString& skill_id, const QString& gid, const QString& name, qint64 sp)> on_upgrade;
        std::function<void(const QString& gid, const QString& name, int level, const QString& icon)> on_add_rotation;
        std::function<void(const QString& gid, const QString& name, const QString& icon)> on_add_buff;
        std::function<void(const QString& gid, bool on)> on_auto_raise_toggle;
        std::function<void(const QString& name)> on_set_imbue;
        std::function<void(const QString& name)> on_set_lure;
        std::function<void(const QString& name)> on_set_ress;
    };

    explicit SkillDetailPanel(Callbacks callbacks, QWidget* parent = nullptr);

    // Shows a skill; `server_cap` is also the tree restriction of the
    // upgrade rule the slots use.
    void set_skill(const skills::Cell& cell_data, int cur_sk_lv, int cur_m_lv, qint64 cur_sp, int char_lv,
                   int server_cap = 80, bool is_auto = false);

    // State of the skill on show.
    const skills::Cell* cur_cell = nullptr;
    int cur_sk_lv = 0;
    int cur_m_lv = 0;
    qint64 cur_sp = 0;
    int char_lv = 1;
    int server_cap = 80;
    QString next_skill_id;
    int req_mastery = 0;
    qint64 req_sp = 0;
    bool can_upgrade = false;
    QString extra_action_type;  // "imbue", "lure", "ress" or empty

    QLabel* lbl_icon;
    QLabel* lbl_name;
    QLabel* lbl_series_badge;
    QLabel* lbl_status;
    QLabel* lbl_weapon;
    QLabel* lbl_mp;
    QLabel* lbl_cd;
    QLabel* lbl_target;
    QLabel* lbl_cast;
    QLabel* lbl_range;
    QLabel* lbl_effects;
    QLabel* lbl_desc;
    QFrame* req_box;
    QLabel* lbl_req_title;
    QLabel* lbl_req_mastery;
    QLabel* lbl_req_sp;
    QPushButton* btn_upgrade_single;
    QPushButton* btn_add_rotation;
    QPushButton* btn_add_buff;
    QPushButton* btn_extra_action;
    QCheckBox* chk_auto_raise_skill;

    // As wide as its widest line that cannot wrap (the action buttons, the
    // longest word of the details, which scroll down only), 340 at the least.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _init_ui();
    bool selected() const { return cur_cell != nullptr; }
    void _on_click_upgrade_single();
    void _on_click_add_rotation();
    void _on_click_add_buff();
    void _on_click_extra_action();
    void _on_toggle_skill_auto(bool is_checked);

    Callbacks cb_;
    QScrollArea* details_scroll_ = nullptr;
    QWidget* details_ = nullptr;  // the scroll area's content
};

}  // namespace orvex
