#pragma once

// The theme engine: the dark and light application style sheets, and the
// switch between the two looks for a whole widget tree and for widgets
// created later. The colour functions for code that computes colours
// (is_light_theme, adapt_hex, adapt_qcolor) come with this header.
//
// A widget that must react to a change of look declares
//     public Q_SLOTS: void on_theme_changed(bool is_light);
// (a slot or a Q_INVOKABLE); apply_app_theme calls it, true for light, after
// the look is current, and ignores anything it throws.
//
// Interface thread only.

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>

#include "core/theme/theme_colors.h"
#include "core/theme/theme_rewrite.h"

class QApplication;
class QLabel;
class QWidget;
class QObject;

namespace orvex {

// The dark sheet (start-up hands KELDANE_THEME to QApplication::setStyleSheet)
// and the light sheet. The aliases are the same texts.
extern const char KELD_DARK_THEME[];
extern const char KELD_LIGHT_THEME[];
extern const char* const KELDANE_THEME;
extern const char* const DARK_THEME;
extern const char* const SLATE_THEME;
extern const char* const LIGHT_THEME;
extern const char* const KELD_SILVER_THEME;

// The application sheet of a look: its text (KELD_DARK_THEME or
// KELD_LIGHT_THEME) and, after it, the group boxes' room for their title
// from the title font's metrics (group_title_height), so no title loses
// its top line or its stacked marks. Needs the application object.
QString application_sheet(bool light);
// Makes a look the application's: its palette (every role a view or
// delegate paints from) and its sheet. Start-up calls it for the dark look
// before the first window; apply_app_theme calls it on every switch.
void set_application_look(QApplication* app, bool light);
// The height of a group box's title with its padding and border: the title
// font's line height, or the tallest text of the five languages when that
// is taller.
int group_title_height();
// The height that holds a line of any of the five languages in `font`: its
// line height, or the tallest text's (capitals with stacked marks, Arabic
// letters) where a face's ascent leaves their marks above it.
int full_line_height(const QFont& font);
// Keeps `label` (one line: a caption) at least as tall as its font's full
// line height and its margins, now and after each change of its font or
// sheet, so no capital loses its marks above the box.
void hold_full_line_height(QLabel* label);

// Widget properties the engine keeps: the dark forms of a widget's own
// sheet and of a label's rich text, and what the engine last set there (so
// a change made by the owner since is noticed and recorded anew).
inline constexpr char ORIG_QSS_PROPERTY[] = "_orvex_orig_qss";
inline constexpr char ORIG_HTML_PROPERTY[] = "_orvex_orig_html";
inline constexpr char APPLIED_QSS_PROPERTY[] = "_orvex_applied_qss";
inline constexpr char APPLIED_HTML_PROPERTY[] = "_orvex_applied_html";
inline constexpr char THEME_QUEUED_PROPERTY[] = "_orvex_theme_queued";
inline constexpr char SHEET_QUEUED_PROPERTY[] = "_orvex_sheet_queued";
// Application property holding the installed late-widget filter.
inline constexpr char THEME_FILTER_PROPERTY[] = "_orvex_theme_filter";
// Item data roles of converted table and tree cells: the owner's foreground
// brush and the colour the engine gave the cell.
inline constexpr int ORIG_FOREGROUND_ROLE = Qt::UserRole + 0x7E01;
inline constexpr int APPLIED_FOREGROUND_ROLE = Qt::UserRole + 0x7E02;

// A text edit whose page builds its rich text with the look's colours
// (build_again_on_language_pass) carries this property; each switch of
// look sends it an event of look_pass_event() once the new look is in
// force, and the page builds the text again in its colours.
inline constexpr char BUILT_AGAIN_PROPERTY[] = "_orvex_built_again";
QEvent::Type look_pass_event();

// Makes `theme` current ("light" in any letter case, anything else dark),
// installs the late-widget filter once, sets the application palette and
// sheet (when `app` is given) and converts or restores the tree of
// `root_widget` (when given), calling on_theme_changed where offered.
void apply_app_theme(QApplication* app, QWidget* root_widget, const QString& theme = QStringLiteral("dark"));

// Sets a page's own sheet, written for the dark look, in the look in force:
// recorded as the theme engine records a widget's own sheet (its dark form
// and what was applied), so the next switch of look converts from the dark
// form instead of converting the light one again. Nothing is set when the
// sheet shown would not change.
void set_themed_sheet(QWidget* w, const QString& dark);

// After a page wrote `label`'s text: its light conversion when the light
// look is on (the dark form recorded), nothing in the dark look.
void refresh_label_look(QLabel* label);

// Has the cells a table or tree widget gets after a switch converted too:
// while the light look is on, each burst of new rows or colours is
// converted on the next turn. Once per view; nothing for other widgets.
void watch_cells(QWidget* w);

// Whether the widget shows a place-holder text (a line edit, a text edit
// or a combo box).
bool shows_placeholder(const QWidget* w);
// Gives a widget that shows a place-holder the look's place-holder colour
// (nothing when it has it). A sheet that colours a field's text makes its
// place-holder that colour at half strength, which no light field reads at
// 4.5:1, each time it polishes the field: the filter puts the look's
// colour back after each such change of the field's palette.
void set_placeholder_colour(QWidget* w, bool light);

// Installs, once per application, the filter that keeps fields at the
// place-holder colour of the look and restyles widgets polished while the
// light look is on.
void _ensure_polish_filter(QApplication* app);

// The deferred light restyle of a widget the filter saw; nothing when the
// look is dark by now or the widget is gone.
void _safe_restyle(const QPointer<QWidget>& widget);

// After an owner set a widget's sheet while the light look is on: its
// light form on the next turn (once for a burst), taken as the owner's new
// dark form. Nothing in the dark look or for the engine's own writes.
void _restyle_sheet_later(QWidget* w);

// True for the tactical map widgets, which the engine never touches (the
// widgets inside them are handled like any other).
bool _is_theme_excluded(const QObject* obj);

// Maps the font families the sheets name ("Segoe UI", "Consolas") to
// families installed here; "Consolas" (the log console) goes to
// console_font_family(). Start-up calls it once, before the first window;
// later calls do nothing. Needs the application object (font database).
void install_font_substitutions();

// The first of `candidates` (any letter case) that is installed, that the
// font database calls fixed pitch and that writes Latin text, in the
// database's spelling; empty when none is.
QString first_fixed_pitch_family(const QStringList& candidates);

// The monospace family for the log console: the first fixed-pitch family of
// a list of common ones, else the system's fixed font when it is fixed
// pitch, else any installed fixed-pitch family; empty only on a system
// without one.
QString console_font_family();

}  // namespace orvex
