#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// Whether a note or a document node may take the Markdown an agent writes
// (the AI's tools, an outside agent through the MCP server). Its stored form
// is the editor's element list only for rich text: written into a mind map,
// or into a type the pages do not open, it would destroy what is there.
struct MarkdownWriteTarget
{
    enum class Kind { richText, mindMap, other };

    // As the pages read a stored type: absent, or holding "rich" or "text"
    // in any case, is rich text; else holding "mind" a mind map.
    static Kind kindOf(const std::optional<QString> &type);

    // Why Markdown is not written into a note or a document of this type;
    // nothing for rich text.
    static std::optional<QString> noteRefusal(const std::optional<QString> &noteType);
    static std::optional<QString> documentRefusal(const std::optional<QString> &docNodeType);
};

} // namespace tavrio
