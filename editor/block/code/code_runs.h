#pragma once

#include "editor/block/code/code_highlighter.h"
#include "editor/block/code/code_lang.h"
#include "editor/block/code/code_theme.h"
#include "editor/utils/rich_text_layout.h"

#include <optional>

namespace editor {

// Styled runs of highlighted code: each piece in its theme style, on the
// root style's colour where the theme says nothing.
std::vector<RichRun> buildCodeRuns(const QString &code, const HighlightResult &result,
                                   const std::optional<LanguageMode> &mode, const CodeTheme &theme);

// The monospace fallback list of code text.
QStringList codeFontFamilies();

} // namespace editor
