#pragma once

#include "editor/block/element/pryx_element.h"

namespace editor {

// A horizontal rule.
class LineElement final : public PryxElement
{
public:
    LineElement() : PryxElement(QStringLiteral("line")) {}

    QString getMarkDown(const MarkdownOptions &options = {}) const override;
};

// Ends a list item in the Markdown import; never reaches a stored document.
class PryxSplitElement final : public PryxElement
{
public:
    PryxSplitElement() : PryxElement(QStringLiteral("split")) {}
};

} // namespace editor
