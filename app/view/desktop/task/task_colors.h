#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QColor>

#include <array>

namespace tavrio {

// The five-colour cycle of difficulty levels and the quadrant colour of an
// importance/urgency pair, shared by the list, the cards, the dialogs and the
// status bar's todo popup. Its palette differs from the info pane's on purpose.
class ZoltTaskUtils final
{
public:
    // Green, blue, purple, orange, red.
    static constexpr std::array<QRgb, 5> difficultColors = {0xFF43A047, 0xFF1E88E5, 0xFF9C27B0, 0xFFFB8C00, 0xFFEF5350};

    // Level 1 is the first colour; the cycle wraps both ways (0 is red, 6 green).
    static QColor difficultyColor(qint64 level);
    static QColor importanceUrgencyColor(bool important, bool urgent);
};

// The input-field look of the task dialogs and item panes.
class DesktopTaskColors final
{
public:
    static FieldStyle fieldDecoration(const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current());
};

} // namespace tavrio
