#pragma once

#include "editor/utils/tex/tex_node.h"

#include <optional>

namespace editor::tex {

struct TexParseResult
{
    std::optional<TexNode> root;
    // Why the source does not parse; empty when it does.
    QString error;
    bool ok() const { return root.has_value(); }
};

// Parses the supported subset: fractions, roots, scripts, Greek letters,
// operators, delimiters, text and matrix environments.
TexParseResult parseTex(const QString &source);

} // namespace editor::tex
