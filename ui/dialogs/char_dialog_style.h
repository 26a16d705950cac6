#pragma once

// What both character dialogs share: the style sheet they apply to
// themselves (its rules are keyed by object names the layout code sets:
// frames `card` and `subPanel`, labels `title` and `caption`, buttons
// `primaryBtn` and `accentBtn`, their disabled looks included), the busy
// close text, and how a choice box is read.

#include <QComboBox>
#include <QString>

namespace orvex {

inline constexpr const char* DIALOG_BASE_QSS =
    "QDialog { background-color: #0B1120; color: #F8FAFC; }\n"
    "QFrame#card { background-color: #111827; border: 1px solid #1E293B; border-radius: 10px; }\n"
    "QFrame#subPanel { background-color: #0D1424; border: 1px solid #1E293B; border-radius: 8px; }\n"
    "QLabel { background: transparent; border: none; color: #CBD5E1; font-size: 11px; }\n"
    "QLabel#title { color: #F1F5F9; font-size: 14px; font-weight: 700; }\n"
    "QLabel#caption { color: #8491A7; font-size: 10px; font-weight: 700; letter-spacing: 0.4px; }\n"
    "QComboBox, QLineEdit { background-color: #070B14; color: #F8FAFC; border: 1px solid #24324A; "
    "border-radius: 6px; padding: 5px 10px; font-size: 11px; font-weight: 600; }\n"
    "QComboBox:hover, QLineEdit:focus { border-color: #38BDF8; }\n"
    "QComboBox QAbstractItemView { background-color: #0F172A; color: #F8FAFC; "
    "selection-background-color: #1D4ED8; border: 1px solid #334155; outline: none; }\n"
    "QPushButton { background-color: #162033; color: #E2E8F0; border: 1px solid #293852; border-radius: 6px; "
    "padding: 6px 14px; font-size: 11px; font-weight: 700; }\n"
    "QPushButton:hover { background-color: #1E3A8A; border-color: #38BDF8; color: #FFFFFF; }\n"
    "QPushButton:disabled { background-color: #0D1424; color: #7C8BA1; border-color: #1E293B; }\n"
    "QPushButton#primaryBtn { background-color: #15803D; color: #FFFFFF; border: 1px solid #22C55E; }\n"
    "QPushButton#primaryBtn:hover { background-color: #15803D; border-color: #4ADE80; }\n"
    "QPushButton#primaryBtn:disabled { background-color: #0D1424; color: #7C8BA1; border-color: #1E293B; }\n"
    "QPushButton#accentBtn { background-color: #0369A1; color: #FFFFFF; border: 1px solid #38BDF8; }\n"
    "QPushButton#accentBtn:hover { background-color: #0369A1; }\n"
    "QPushButton#accentBtn:disabled { background-color: #0D1424; color: #7C8BA1; border-color: #1E293B; }\n";

// The text a character dialog shows while a close waits for the answer of
// the request in flight.
inline constexpr const char* DIALOG_BUSY_CLOSE_TEXT = "⏳ İşlem sürüyor, lütfen bekleyin...";

// A choice box's current item data as text; `dflt` when the box has no
// current item or its data is empty.
inline QString combo_data_text(const QComboBox* box, const char* dflt) {
    const QString t = box->currentData().toString();
    return t.isEmpty() ? QString::fromLatin1(dflt) : t;
}

}  // namespace orvex
