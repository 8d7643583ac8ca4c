#pragma once

#include <QColor>

namespace tavrio::pdf_colors {

// A printed page keeps its own colours, whatever the app's theme.
inline QColor secondaryText() { return QColor(0x66, 0x66, 0x66); }
inline QColor line() { return QColor(0xE0, 0xE0, 0xE0); }
inline QColor panel() { return QColor(0xF5, 0xF5, 0xF5); }
inline QColor checkTicked() { return QColor(0x66, 0x66, 0xFF); }
inline QColor checkBorder() { return QColor(0x99, 0x99, 0x99); }
inline QColor paper() { return QColor(0xFF, 0xFF, 0xFF); }
inline QColor ink() { return QColor(0, 0, 0); }

} // namespace tavrio::pdf_colors
