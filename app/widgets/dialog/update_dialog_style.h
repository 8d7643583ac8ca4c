#pragma once

#include "app/theme/token_style.h"

#include <QColor>
#include <QFont>

class QWidget;

namespace tavrio {

class DesktopLayoutTokens;

// The update dialog's look; every colour names a design token.
struct UpdateDialogStyle
{
    QColor surface;
    QColor onSurface;
    QColor muted;
    QColor primary;
    QColor onPrimary;
    QColor surfaceVariant;
    QColor outline;
    QColor error;
    int radius = 16;
    int maxWidth = 400;
    int maxHeight = 600;
    int iconCircle = 56;
    int gap = 16;
    QString iconFamily = QStringLiteral("Material Icons");
    Rederive<UpdateDialogStyle> rederive{};

    // The text colours a label of the dialog takes.
    enum class Text { onSurface, muted, error };
    QColor text(Text role) const;

    static UpdateDialogStyle fromTokens(const DesktopLayoutTokens &tokens);
};

// Colours a label's text with a role of the style and marks it, so that
// retintTexts gives it a new theme's colour.
void tintText(QWidget *label, const UpdateDialogStyle &style, UpdateDialogStyle::Text role);
void retintTexts(QWidget *root, const UpdateDialogStyle &style);

// Alpha replaced, not multiplied: the scheme's "colour at opacity".
QColor withOpacity(QColor colour, double opacity);

} // namespace tavrio
