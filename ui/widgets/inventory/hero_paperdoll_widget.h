#pragma once

// The character card between the two equipment columns of the inventory
// page: the character's picture, scaled to cover the card, under dark
// vignettes, in a frame coloured by the aura tier of the worn gear, with
// the name and level on top and the race below. It takes no input and
// reads no client state: update_character gives it everything. A call
// without a tier (the window's stats update) keeps the stored one. The
// picture is read once per key. Interface thread only.

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/game_data/game_data_manager.h"
#include "ui/page_contracts.h"

namespace orvex {

class HeroPaperdollWidget : public QWidget, public CharacterCard {
    Q_OBJECT
public:
    // Where the picture of a key comes from and which key a look gets; the
    // program's asset pack and reference data unless a test gives its own.
    using PixmapLoader = std::function<QPixmap(const QString& rel_path)>;
    using PortraitKey = std::function<std::string(const PortraitQuery&)>;

    explicit HeroPaperdollWidget(QWidget* parent = nullptr, PixmapLoader loader = {}, PortraitKey key = {});

    // CharacterCard (the window's stats update): the tier stays.
    void update_character(const QString& name, int level, const QString& race, const QString& gender,
                          const QString& portrait_icon, const QString& style, int ref_obj_id) override;
    // The equipment summary's call; an empty tier keeps the stored one.
    void update_character(const QString& name, int level, const QString& race, const QString& gender,
                          const QString& portrait_icon, const QString& style, int ref_obj_id,
                          const QString& aura_tier);

    const QString& char_name() const { return _char_name; }
    int char_level() const { return _char_level; }
    const QString& char_race() const { return _char_race; }
    const QString& char_gender() const { return _char_gender; }
    const QString& hero_file() const { return _hero_file; }
    bool has_image() const { return !_full_hero_pix.isNull(); }
    const QString& aura_tier() const { return _aura_tier; }

protected:
    void paintEvent(QPaintEvent* ev) override;

private:
    PixmapLoader loader_;
    PortraitKey key_;
    QString _char_name;
    int _char_level = 0;
    QString _char_race;
    QString _char_gender = QStringLiteral("Erkek");
    QString _hero_file;
    QPixmap _full_hero_pix;
    QString _aura_tier = QStringLiteral("normal");
};

}  // namespace orvex
