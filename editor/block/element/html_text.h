#pragma once

#include <QString>

namespace editor {

// Text content: &, no-break space, < and > become entities; quotes and line
// breaks stay as they are (the clipboard readers expect exactly this).
QString escapeHtmlText(const QString &text);

// Attribute values also escape both quote marks: links, file paths and
// language names come from synced notes, pastes and AI tools.
QString escapeHtmlAttribute(const QString &value);

// ARGB integer as "#RRGGBB" (alpha dropped), upper case.
QString colorToWebHex(qint64 argb);

} // namespace editor
