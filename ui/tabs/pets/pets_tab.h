#pragma once

// The pets page ("🐾 Pets"): keeps the grab pet and the attack pet in play
// from the bag's scrolls, flutes and revival items. Two groups of boxes and
// buttons, a status line, and a 3.5 s timer that runs one upkeep step
// (pet_upkeep.cpp, the rule in pet_upkeep_rule.h) for the page's whole life.
// Owns the "pets" settings section (four boxes). Requests go out only while
// they can reach the server; the 6 s gap is on the automation clock
// `ws.now()`. Interface thread only.

#include <QString>
#include <QWidget>
#include <functional>

#include "core/i18n/source_text.h"
#include "core/settings/section_page.h"
#include "ui/tabs/pets/pet_bag_search.h"
#include "ui/tabs/pets/pet_upkeep_rule.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace orvex {

class VavUvoWsClient;

// The client's services, in place of the client's own (tests record them);
// each may be empty.
struct PetsHooks {
    std::function<double()> now;            // the automation clock
    std::function<bool()> gate;             // requests reach the server
    std::function<void(int)> use_item;      // one bag slot
    pets::DefinitionLookup definition;      // exact-id item definitions
    std::function<void(const QString&)> log;
};

class PetsTab : public QWidget, public settings::SectionPage {
    Q_OBJECT
public:
    using Hooks = PetsHooks;
    static constexpr int TICK_MS = 3500;

    explicit PetsTab(VavUvoWsClient* client, Hooks hooks = {}, QWidget* parent = nullptr);

    // Null makes the page behave as without a connection.
    void set_ws_client(VavUvoWsClient* client) { ws = client; }
    VavUvoWsClient* ws = nullptr;

    // The bag search over the client's bag; none without a client.
    std::optional<int> _find_bag_slot_by_type(const QStringList& target_types,
                                              const QStringList& name_keywords = {}) const;
    void _action_summon_grab_pet();
    void _action_summon_attack_pet();
    void _action_revive_attack_pet();
    void _tick_pets();

    double _last_action_ts() const { return rule_.last_action_ts(); }
    const pets::UpkeepRule& upkeep_rule() const { return rule_; }

    // The status line's texts ("Durum: <span ...>" ...); a request's ends
    // with its slot.
    // The status line: "Durum: " and the coloured words (a slot number
    // after them), kept so that a language switch renders it again.
    static SourceText ready_text();
    static SourceText status_text(const char* colour, const SourceText& words);
    static SourceText slot_text(const char* colour, const QString& words, int slot);

    QCheckBox* chk_grab_active = nullptr;
    QCheckBox* chk_grab_potion = nullptr;
    QCheckBox* chk_atk_pet = nullptr;
    QCheckBox* chk_atk_revive = nullptr;
    QPushButton* btn_spawn_grab = nullptr;
    QPushButton* btn_spawn_atk = nullptr;
    QPushButton* btn_revive_atk = nullptr;
    QLabel* lbl_note = nullptr;
    QLabel* lbl_pet_status = nullptr;
    QTimer* _timer = nullptr;

protected:
    // ---- The "pets" record ---------------------------------------------------
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    void _init_ui();
    double now() const;
    bool gate() const;
    void use_item(int slot);
    void log(const QString& line) const;
    void show_status(const SourceText& text);
    // One button's steps: search, request, text.
    void button_action(pets::PetItemClass c, pets::UpkeepKind k, const char* colour, const QString& done,
                       const QString& missing);

    Hooks hooks_;
    pets::UpkeepRule rule_;
};

}  // namespace orvex
