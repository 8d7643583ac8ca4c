#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/file_picker/file_icon_helper.h"

namespace tavrio {

// The folder picker's look; every colour names a design token.
struct FilePickerStyle
{
    QColor surface;
    QColor surfaceLow;
    QColor surfaceHighest;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor outlineVariant;
    QColor outline;
    QColor primary;
    QColor primaryContainer;
    QColor error;
    FileIconScheme icons;
    QFont font;
    QString iconFamily = QStringLiteral("Material Icons");
    Rederive<FilePickerStyle> rederive{};

    static FilePickerStyle fromTokens(const DesktopLayoutTokens &tokens);
};

// Grid columns by the width given to the grid: 6 from 720, 4 from 520, 3 from 360, else 2.
int fileGridColumns(double width);

} // namespace tavrio
