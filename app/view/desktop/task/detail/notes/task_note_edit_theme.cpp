/*
 * Derives the note editor's theme from the app's layout tokens by copying the built-in light or
 * dark theme with a few fields changed.
 */
#include "app/view/desktop/task/detail/notes/task_note_edit_theme.h"

#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

namespace {

QColor alpha(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}

} // namespace

editor::EditTheme taskNoteEditTheme(const DesktopLayoutTokens &tokens, const QColor &selection)
{
    const bool dark = tokens.isDark();
    const editor::EditTheme &base = dark ? editor::EditTheme::dark() : editor::EditTheme::light();
    // The soft surface colour tints code and quotes; when it is invalid the plain surface colour
    // stands in.
    const QColor variant = tokens.surfaceSoftColor().isValid() ? tokens.surfaceSoftColor() : tokens.surfaceColor();
    editor::EditTheme::Changes changes;
    changes.codeBackground = alpha(variant, 0.8);
    changes.caretColor = tokens.primaryColor();
    // An invalid selection colour falls back to the primary one.
    changes.selectionColor = selection.isValid() ? selection : tokens.primaryColor();
    changes.fontSize = tokens.fontPx(14);
    changes.treeItemHoverColor = alpha(tokens.primaryColor(), 0.2);
    changes.quoteBgColor = alpha(variant, dark ? 0.8 : 0.6);
    return base.copyWith(changes);
}

} // namespace tavrio
