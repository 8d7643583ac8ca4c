#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/nav/task_tag_colors.h"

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
    static constexpr std::array<QRgb, 5> difficultColors = task_tag_colors::kDifficulty;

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
