// The drawn map: a 460 x 380 widget rendered into an image, checked at a
// few pixels away from text; the background layer's reuse rules; the
// release of the images after the map was last looked at.

#include <cmath>
#include <numbers>

#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "core/i18n/units.h"
#include "tests/ui/contrast_probe.h"
#include "tests/ui/map/map_fixture.h"
#include "ui/map/map_paint.h"

namespace orvex::test {
namespace {

const QColor ATLAS(200, 0, 0), CHUNK(0, 0, 220), TILE(0, 200, 0), BG(6, 10, 18);

// Tiles around the starting position, the atlas and icons.
struct Scene : MapAssets {
    Scene() {
        for (int gx = 165; gx <= 171; ++gx)
            for (int gz = 94; gz <= 100; ++gz) tile(gx, gz, TILE.red(), TILE.green(), TILE.blue());
        atlas(ATLAS.red(), ATLAS.green(), ATLAS.blue());
        apply();
    }
};

struct ShownMap : MapUnderTest {
    explicit ShownMap(std::function<void(TacticalMapOptions&)> tweak = {}) : MapUnderTest(std::move(tweak)) {
        map->show_labels_npcs = false;
        map->show_party_hud = false;
        map->show();
        QTest::qWaitForWindowExposed(map.get());
    }
    // Renders until the images have arrived.
    QImage settle() {
        render(*map);
        collect_jobs(*map);
        render(*map);
        collect_jobs(*map);
        return render(*map);
    }
    void fill_chunks(const QColor& c) {
        QPixmap chunk(512, 512);
        chunk.fill(c);
        for (int x = 38; x <= 45; ++x)
            for (int z = 20; z <= 27; ++z) map->_macro_cache.put({x, z}, chunk, 64);
    }
};

TEST(TacticalMapImage, TheTerrainLevelFollowsTheZoom) {
    Scene scene;
    ShownMap m;
    m.settle();
    ASSERT_TRUE(m->_overview_pixmap);  // decoded on a worker after the first paint
    m.fill_chunks(CHUNK);
    struct Case {
        double zoom;
        QColor colour;
    } cases[] = {{0.19, ATLAS}, {0.2, CHUNK}, {0.55, TILE}, {1.35, TILE}};
    for (const Case& c : cases) {
        m->zoom = c.zoom;
        const QImage img = m.settle();
        EXPECT_TRUE(near_colour(img.pixelColor(150, 150), c.colour)) << c.zoom << " " << img.pixelColor(150, 150).name().toStdString();
    }
}

TEST(TacticalMapImage, TheHudsStatusLineReadsOnItsBar) {
    Scene scene;
    ShownMap m;
    m.map->resize(1200, 380);  // the status stands clear of the hint
    const QImage img = m.settle();
    QString status;
    for (const QString& t : m->painted_texts())
        if (t.startsWith(QStringLiteral("Zoom:"))) status = t;
    ASSERT_FALSE(status.isEmpty());
    const QFontMetrics fm(map_paint::bold_font("Consolas", 8));
    const int adv = fm.horizontalAdvance(status);
    const QRect glyphs(img.width() - adv - 18, img.height() - 16 - fm.ascent(), adv, fm.height());
    const TextReading t = read_area(img, glyphs);
    ASSERT_TRUE(t.drawn);
    EXPECT_GE(t.ratio, MIN_TEXT_CONTRAST) << t.fg.name().toStdString() << " on " << t.bg.name().toStdString();
}

TEST(TacticalMapImage, ALoadingTileIsCoveredByItsChunkAndNoPaintWaits) {
    Scene scene;
    auto gate = std::make_shared<MapJobGate>();
    gate->hold();
    ShownMap m([&](TacticalMapOptions& o) { o.job_gate = gate; });
    m.fill_chunks(CHUNK);
    const QImage loading = render(*m.map);
    EXPECT_TRUE(m->_frame_missing);
    EXPECT_FALSE(m->_last_bg_key);
    EXPECT_TRUE(near_colour(loading.pixelColor(150, 150), CHUNK));
    gate->release();
    ASSERT_TRUE(wait_until([&] { return m->_executor->thread_pool().activeThreadCount() == 0; }, 10000));
    QTest::qWait(20);
    m->_poll_async_jobs();
    const QImage ready = render(*m.map);
    EXPECT_TRUE(near_colour(ready.pixelColor(150, 150), TILE)) << ready.pixelColor(150, 150).name().toStdString();
}

TEST(TacticalMapImage, ObstacleOutlinesFollowTheToggle) {
    MapAssets none;
    none.apply();
    ShownMap m;
    // A 60 m box 60 m west of the character.
    const double bx = m->player_x - 60.0, bz = m->player_z;
    m.nav->sector_data = [bx, bz](int gx, int gz) {
        SectorDrawData d;
        if (gx == 168 && gz == 97) d.blockers.push_back(BlockerOBB(bx, bz, 0.0, 30.0, 30.0, -100, 100, 0));
        return d;
    };
    auto reddish = [](const QImage& img, int x0, int y0) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QColor c = img.pixelColor(x0 + dx, y0 + dy);
                if (c.red() > c.green() + 50 && c.red() > c.blue() + 40) return true;
            }
        return false;
    };
    const double eff = m->BASE_SCALE * m->zoom;
    const int edge_x = int(std::lround(230 + (bx - 30.0 - m->player_x) * eff));  // the west edge
    QImage img = m.settle();
    EXPECT_FALSE(reddish(img, edge_x, 190));
    m->_handle_hud_click(QStringLiteral("toggle_obs"));
    img = m.settle();
    EXPECT_TRUE(reddish(img, edge_x, 190));
    m->_handle_hud_click(QStringLiteral("toggle_obs"));
    img = m.settle();
    EXPECT_FALSE(reddish(img, edge_x, 190));
}

TEST(TacticalMapImage, TrainingCircleAndPlayerArrow) {
    MapAssets none;
    none.apply();
    ShownMap m;
    const double eff = m->BASE_SCALE * m->zoom;
    m->set_training_area(m->player_x - 100.0 / eff, m->player_z, 50.0);  // centre at pixel (130, 190)
    QImage img = m.settle();
    EXPECT_TRUE(near_colour(img.pixelColor(130, 190), QColor(QStringLiteral("#34D399")), 10));
    const QColor inside = img.pixelColor(130 + 57, 190), outside = img.pixelColor(130 + 63, 190);
    EXPECT_GT(inside.green(), BG.green() + 30);
    EXPECT_TRUE(near_colour(outside, BG, 4));

    const QColor fill(QStringLiteral("#38BDF8"));
    EXPECT_TRUE(near_colour(img.pixelColor(230, 185), fill));
    EXPECT_FALSE(near_colour(img.pixelColor(235, 190), fill));
    m->player_angle = std::numbers::pi / 2;
    img = render(*m.map);
    EXPECT_FALSE(near_colour(img.pixelColor(230, 185), fill));
    EXPECT_TRUE(near_colour(img.pixelColor(235, 190), fill)) << img.pixelColor(235, 190).name().toStdString()
                                                                   << img.pixelColor(235, 189).name().toStdString();
}

TEST(TacticalMapImage, EntitiesRouteAndHop) {
    MapAssets none;
    none.apply();
    ShownMap m;
    const double eff = m->BASE_SCALE * m->zoom;
    auto world = [&](double sx, double sy) { return m->screen_to_world(sx, sy, 230, 190); };
    EntityTable t;
    const QPointF a = world(300, 250), u = world(150, 250);
    t.insert_or_assign(entity_at(1, a.x(), a.y(), "monster"));
    t.insert_or_assign(entity_at(2, u.x(), u.y(), "unique"));  // a unique as the client's model stores it
    t.insert_or_assign(entity_at(3, std::nan(""), std::nan("")));
    m->update_entities(t);
    QImage img = m.settle();
    EXPECT_TRUE(near_colour(img.pixelColor(300, 250), QColor(QStringLiteral("#EF4444")), 12));
    EXPECT_TRUE(near_colour(img.pixelColor(150, 250), QColor(QStringLiteral("#D946EF")), 12));
    const QColor halo = img.pixelColor(150 + 8, 250);  // inside the halo ring, outside the disc
    EXPECT_GT(halo.red(), BG.red() + 20);
    EXPECT_GT(halo.blue(), BG.blue() + 20);
    EXPECT_EQ(TacticalMapWidget::monster_count(t), 3);

    // The route's glow between two waypoints; the hop ring at the teleport point.
    const QPointF p1 = world(100, 100), p2 = world(300, 100), hop = world(380, 300);
    m->update_entities({});
    m->set_waypoints({{p1.x(), p1.y()}, {p2.x(), p2.y()}},
                     TeleportHop{QStringLiteral("x"), QStringLiteral("Hotan"), hop.x(), hop.y()});
    img = render(*m.map);
    const QColor glow = img.pixelColor(200, 102);  // beside the dashed core line, inside the glow
    EXPECT_GT(glow.blue(), BG.blue() + 30);
    bool purple = false;
    for (int dx = -12; dx <= 12 && !purple; ++dx) {
        const QColor c = img.pixelColor(380 + dx, 300);
        purple = c.red() > 120 && c.blue() > 150 && c.green() < 130;
    }
    EXPECT_TRUE(purple);
    (void)eff;
}

TEST(TacticalMapImage, HudRecordsAndBar) {
    MapAssets none;
    none.apply();
    ShownMap m;
    const QImage img = m.settle();
    const int w = m->width(), h = m->height();
    EXPECT_TRUE(near_colour(img.pixelColor(12, h - 20), QColor(11, 17, 30), 8));
    std::vector<QString> ids;
    for (const HudButton& b : m->_hud_buttons) ids.push_back(b.bid);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[ids.size() - 2], QStringLiteral("zoom_in"));
    EXPECT_EQ(m->_hud_buttons[ids.size() - 2].brect, QRectF(w - 38, h - 102, 28, 28));
    EXPECT_EQ(m->_hud_buttons.back().brect, QRectF(w - 38, h - 68, 28, 28));
    EXPECT_EQ(m->_hud_buttons.back().blabel, QStringLiteral("-"));

    // With the party panel: toggles (right to left), rows, then zoom.
    m->resize(900, 600);
    m->show_party_hud = true;
    std::vector<PartyHudRow> rows(2);
    rows[0].disp_name = QStringLiteral("Ben");
    m->set_party_hud_members(rows);
    m.settle();
    ids.clear();
    for (const HudButton& b : m->_hud_buttons) ids.push_back(b.bid);
    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("toggle_party_hud"), QStringLiteral("toggle_lbl"),
                                         QStringLiteral("toggle_obs"), QStringLiteral("party_member_0"),
                                         QStringLiteral("party_member_1"), QStringLiteral("zoom_in"),
                                         QStringLiteral("zoom_out")}));
}

// The HUD's words are rendered when painted: a language switch redraws
// every cached piece in the new language (the party panel's title and rows
// included), and the texts the frame painted are listed for the checks.
TEST(TacticalMapImage, TheHudPaintsItsWordsInTheInterfacesLanguage) {
    MapAssets none;
    none.apply();
    const QString was = get_language();
    set_language_code(QStringLiteral("tr"));
    ShownMap m;
    m->resize(900, 600);
    m->show_party_hud = true;
    m->teleport_hop = TeleportHop{QStringLiteral("p1"), QStringLiteral("Hotan Kapısı"), 100.0, 100.0};
    std::vector<PartyHudRow> rows(2);
    rows[0].disp_name = QStringLiteral("Ayla");
    rows[0].dist_txt = QStringLiteral("Ben");
    rows[0].hp_txt = SourceText(QStringLiteral("HP {1}"), {units::percent(70.0)});
    rows[1].disp_name = QStringLiteral("Cem");
    rows[1].dist_txt = QStringLiteral("Uzak");
    rows[1].hp_txt = QStringLiteral("💀 ÖLÜ");
    m->set_party_hud_members(rows);
    struct Case {
        const char* lang;
        QStringList parts;  // each in some painted text
    };
    const Case cases[] = {
        {"tr", {"Karakter: (", "⚡ Işınlanma: Hotan Kapısı", "🧱 Engeller / Sınırlar", "👥 Parti (2/8)", "Ben",
                "HP %70", "💀 ÖLÜ", "Canavar: 0", "⚡ IŞINLAN: Hotan Kapısı", "Sol Tık:"}},
        {"en", {"Character: (", "⚡ Teleport: Hotan Kapısı", "🧱 Obstacles / Borders", "👥 Party (2/8)", "Me",
                "HP 70%", "💀 DEAD", "Monsters: 0", "⚡ TELEPORT: Hotan Kapısı", "Left Click:"}},
        {"es", {"Personaje: (", "👥 Grupo (2/8)", "Yo", "Monstruos: 0", "💀 MUERTO"}},
        // Right to left each pair is one left-to-right value: x before z,
        // 2 of 8.
        {"ar", {"الشخصية: (\u2066", "\u2066" "2/8\u2069"}},
        {"en", {"Character: (", "👥 Party (2/8)", "Me"}},
    };
    QImage before;
    for (const Case& c : cases) {
        set_language_code(QString::fromLatin1(c.lang));
        const QImage img = m.settle();
        const QStringList painted = m->painted_texts();
        for (const QString& part : c.parts) {
            bool found = false;
            for (const QString& t : painted) found = found || t.contains(part);
            EXPECT_TRUE(found) << c.lang << ": " << part.toStdString() << " in " << painted.join(" ¦ ").toStdString();
        }
        if (QLatin1String(c.lang) != "tr") {
            // Only the place the server named keeps its Turkish letters.
            for (QString t : painted) {
                t.remove(QStringLiteral("Hotan Kapısı"));
                for (const QChar ch : QStringLiteral("ıİğĞşŞ"))
                    EXPECT_FALSE(t.contains(ch)) << c.lang << ": " << t.toStdString();
            }
        }
        // The cached pieces follow: the frame changes with the language.
        if (!before.isNull()) { EXPECT_NE(img, before) << c.lang; }
        before = img;
    }
    set_language_code(was);
}

// Every pixel of `a` lies, channel by channel, within `tol` of the range
// that `b` spans at most a pixel away: an edge moved by up to a pixel, or
// smoothed a little differently, passes; a shape moved further, a missing
// or extra one, or another colour does not. The count of those that fail.
int pixels_off_by_more_than_one(const QImage& a, const QImage& b, int tol, QPoint* first = nullptr) {
    int off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb c = a.pixel(x, y);
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    if (bx < 0 || by < 0 || bx >= b.width() || by >= b.height()) continue;
                    const QRgb n = b.pixel(bx, by);
                    const int ch[3] = {qRed(n), qGreen(n), qBlue(n)};
                    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], ch[i]), hi[i] = std::max(hi[i], ch[i]);
                }
            const int mine[3] = {qRed(c), qGreen(c), qBlue(c)};
            bool inside = true;
            for (int i = 0; i < 3; ++i) inside = inside && mine[i] >= lo[i] - tol && mine[i] <= hi[i] + tol;
            if (!inside && off++ == 0 && first) *first = {x, y};
        }
    return off;
}

// Tiles with a pattern (so a misplaced or badly scaled copy shows), pins
// with an icon, the party panel; the training circle is set by the test.
struct PatternScene : MapAssets {
    PatternScene() {
        for (int gx = 164; gx <= 172; ++gx)
            for (int gz = 93; gz <= 101; ++gz) {
                cv::Mat m = solid(256, 256, 40 + (gx % 3) * 60, 90, 30 + (gz % 3) * 70);
                for (int k = 0; k < 256; k += 64) {
                    m(cv::Rect(k, k, 32, 32)).setTo(cv::Scalar(240, 240, 240));
                    m(cv::Rect(255 - k - 24, k + 8, 24, 24)).setTo(cv::Scalar(10, 10, 10));
                }
                write(QStringLiteral("ui/maps/detail/%1x%2.webp").arg(gx).arg(gz), encoded(m, ".png"));
            }
        icon(QStringLiteral("map_icon_tel01@2x.png"), 250, 120, 20);
        icon(QStringLiteral("npc_smith.png"), 20, 220, 250);
        metadata(R"({"npcs":{"jangan":[{"name":"Demirci","x":9600,"z":1620,"icon":"npc_smith.png"},
                                        {"name":"Terzi","x":9690,"z":1660,"icon":"npc_smith.png"}]}})");
        apply();
    }
};

TEST(TacticalMapImage, CopiesAndSpritesAreWithinAPixelOfThePlainDrawing) {
    PatternScene scene;
    ShownMap fast;
    ShownMap plain([](TacticalMapOptions& o) { o.plain_drawing = true; });
    const char* kinds[] = {"monster", "unique", "npc", "portal", "item", "player", "pet"};
    const char* rarities[] = {"", "giant", "champion"};
    std::vector<PartyHudRow> rows(3);
    rows[0].disp_name = QStringLiteral("Ben");
    rows[0].hp_txt = QStringLiteral("80/100");
    rows[1].disp_name = QStringLiteral("Sen");
    for (ShownMap* m : {&fast, &plain}) {
        (*m)->show_labels_npcs = true;
        (*m)->show_party_hud = true;
        (*m)->set_party_hud_members(rows);
        EntityTable t;
        qint64 id = 1;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 3; ++j) {
                const QPointF p = (*m)->screen_to_world(40 + i * 40, 60 + j * 45 + i % 2 * 7.3, 230, 190);
                t.insert_or_assign(entity_at(id++, p.x(), p.y(), kinds[i], rarities[j]));
            }
        (*m)->update_entities(t);
        std::vector<GroundPoint> route;
        for (int k = 0; k < 6; ++k) {
            const QPointF p = (*m)->screen_to_world(60 + k * 61.7, 300 - (k % 2) * 40.4, 230, 190);
            route.emplace_back(p.x(), p.y());
        }
        (*m)->set_waypoints(route);
        (*m)->set_training_area(9700.3, 1590.6, 50.0);
    }
    // Zooms where the copies are shrunk, a little and well enlarged, and
    // a position off the whole pixel.
    for (const double zoom : {0.8, 1.35, 1.9}) {
        for (ShownMap* m : {&fast, &plain}) {
            (*m)->zoom = zoom;
            (*m)->player_x = 9648.37;
        }
        const QImage a = fast.settle(), b = plain.settle();
        ASSERT_FALSE(fast->_scaled_tiles.empty()) << zoom;
        ASSERT_FALSE(fast->_entity_sprites.empty());
        ASSERT_FALSE(fast->_hud_pieces.empty());
        ASSERT_FALSE(fast->_text_sprites.empty());
        ASSERT_FALSE(fast->_training_sprites.empty());
        ASSERT_TRUE(plain->_scaled_tiles.empty());
        // Qt's smooth scaling and the smooth transform blend a sharp edge
        // of the pattern a little differently: a few stray pixels of the
        // 174,800 (where a translucent pill lies over such an edge) fall
        // just past the neighbour. A shape a pixel further off, a clipped
        // text or another colour gives dozens.
        QPoint at;
        EXPECT_LE(pixels_off_by_more_than_one(a, b, 48, &at), 6) << zoom << " first at " << at.x() << "," << at.y();
        EXPECT_LE(pixels_off_by_more_than_one(b, a, 48, &at), 6) << zoom << " first at " << at.x() << "," << at.y();
    }
}

// ---- The background layer

struct CountingMap : ShownMap {
    int terrain = 0, overlays = 0;
    CountingMap()
        : ShownMap([this](TacticalMapOptions& o) {
              o.paint_probe = [this](const char* step) { ++(std::string(step) == "terrain" ? terrain : overlays); };
          }) {}
};

TEST(TacticalMapBackground, IsReusedUntilItsKeyChanges) {
    MapAssets none;
    none.apply();
    CountingMap m;
    m.settle();
    const qint64 first = m->_bg_cache_pixmap->cacheKey();
    const int t0 = m.terrain;
    render(*m.map);
    render(*m.map);
    EXPECT_EQ(m.terrain, t0);
    EXPECT_EQ(m->_bg_cache_pixmap->cacheKey(), first);
    // Below the key's rounding.
    m->player_x += 0.04;
    m->zoom += 0.0004;
    render(*m.map);
    EXPECT_EQ(m.terrain, t0);
    m->show_labels_npcs = true;
    render(*m.map);
    EXPECT_EQ(m.terrain, t0);
    m->show_labels_npcs = false;
    m->player_x += 0.1;
    render(*m.map);
    EXPECT_EQ(m.terrain, t0 + 1);
    m->show_obstacles = true;
    render(*m.map);
    EXPECT_EQ(m.terrain, t0 + 2);
    EXPECT_EQ(m.overlays, 1);
}

TEST(TacticalMapBackground, SectorRangesAndPixelExtents) {
    MapUnderTest m;
    m->resize(460, 380);
    EXPECT_EQ(m->_get_visible_sector_range(460, 380), (TacticalMapWidget::SectorRange{167, 169, 97, 98}));
    m->player_x = 0.0;
    m->player_z = 0.0;
    m->zoom = 1.0;
    EXPECT_EQ(m->_get_visible_sector_range(512, 512), (TacticalMapWidget::SectorRange{134, 136, 91, 93}));
    EXPECT_EQ(TacticalMapWidget::device_extent(461, 1.25), 576);
    EXPECT_EQ(TacticalMapWidget::device_extent(463, 1.5), 694);
    EXPECT_EQ(TacticalMapWidget::device_extent(0, 1.0), 1);
}

// ---- Memory is held only while the map is looked at

TEST(TacticalMapMemory, ImagesAreLetGoAfterTheReleaseDelay) {
    Scene scene;
    MapAssets* icons = &scene;
    icons->icon(QStringLiteral("gate@2x.png"), 1, 2, 3);
    icons->apply();
    {
        MapUnderTest never_shown;  // the atlas waits for a first paint
        QTest::qWait(30);
        EXPECT_FALSE(never_shown->_overview_pixmap);
        EXPECT_EQ(never_shown->image_bytes(), 0);
    }
    ShownMap m;
    m.settle();
    EXPECT_TRUE(m->_overview_pixmap);
    EXPECT_GT(m->_tile_cache.size(), 0u);
    EXPECT_GT(m->image_bytes(), 0);
    m.nav->clock += 59.9;
    m->_on_anim_tick();
    EXPECT_GT(m->_tile_cache.size(), 0u);
    m.nav->clock += 0.1;
    m->_on_anim_tick();
    EXPECT_TRUE(m->_tile_cache.empty());
    EXPECT_TRUE(m->_scaled_tiles.empty());
    EXPECT_FALSE(m->_bg_cache_pixmap);
    EXPECT_FALSE(m->_overview_pixmap);
    EXPECT_EQ(m->image_bytes(), 0);
    EXPECT_EQ(m->_executor->pending_count(), 0);
    EXPECT_EQ(m->_icon_pixmaps.size(), 1);  // icons stay
    const QImage again = m.settle();
    EXPECT_TRUE(m->_overview_pixmap);
    EXPECT_TRUE(near_colour(again.pixelColor(150, 150), TILE));
}

TEST(TacticalMapEntities, UniquesAreDrawnAndCountedAsUniques) {
    struct Case {
        const char* type;
        const char* rarity;
        int cls;
    } cases[] = {{"unique", "", 1},       {"unique", "titan", 1}, {"monster", "Unique", 1}, {"monster", "champion_giant", 4},
                 {"Monster", "", 4},      {"npc_guard", "", 5},   {"mob npc", "", 4},       {"pet", "", 9},
                 {"", "", 9},             {"monster", "elite", 2}, {"drop", "", 7}};
    for (const Case& c : cases)
        EXPECT_EQ(TacticalMapWidget::entity_style(entity_at(1, 0, 0, c.type, c.rarity)).cls, c.cls)
            << c.type << "/" << c.rarity;
    EntityTable t;
    t.insert_or_assign(entity_at(1, 0, 0, "unique"));
    t.insert_or_assign(entity_at(2, 0, 0, "MONSTER"));
    t.insert_or_assign(entity_at(3, 0, 0, "npc"));
    t.insert_or_assign(entity_at(4, std::nan(""), 0, "monster"));  // no drawable point, still counted
    EXPECT_EQ(TacticalMapWidget::monster_count(t), 3);
}

}  // namespace
}  // namespace orvex::test
