#pragma once

#include <QString>

namespace agent::web_text {

// HTML reduced to readable text: script, style, nav and head dropped, tags
// blanked, six entities decoded in one pass, blanks and blank lines collapsed.
QString _extractHtmlText(const QString &html);
// JSON re-indented by two blanks with its keys in text order; unchanged when it does not parse.
QString _formatJson(const QString &text);
// Tags removed, the same six entities decoded, trimmed.
QString _stripHtmlTags(const QString &text);

} // namespace agent::web_text
