#pragma once

#include <QString>

#include <optional>

namespace tavrio::link_content_kind {

// A note's noteType or a document node's docNodeType.
inline bool isRichText(const std::optional<QString> &type)
{
    return type == QLatin1String("richtext") || type == QLatin1String("rich");
}

inline bool isMindMap(const std::optional<QString> &type)
{
    return type == QLatin1String("mindmap") || type == QLatin1String("mind");
}

} // namespace tavrio::link_content_kind
