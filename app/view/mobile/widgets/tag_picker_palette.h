#pragma once

#include <QColor>
#include <QFont>

namespace tavrio {

enum class TagPickerStyle { Note, Repository, Task };

// What differs between the note, repository and task copies of the tag sheet.
struct TagPickerPalette
{
    QColor surface;
    QColor outline;
    QColor accent;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor field;
    // A floating card with side and bottom margins instead of a full-width panel.
    bool floating = false;
    double maxShare = 0.76;
    // 0: no cap in pixels.
    int maxHeight = 0;
    int unselectedWeight = QFont::Medium;

    static TagPickerPalette of(TagPickerStyle style);
};

} // namespace tavrio
