#include "editor/block/element/line_element.h"

namespace editor {

QString LineElement::getMarkDown(const MarkdownOptions &) const
{
    return QStringLiteral("---");
}

} // namespace editor
