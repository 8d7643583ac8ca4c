#pragma once

#include "editor/block/block_factory.h"
#include "editor/block/element/line_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/widget/edit_surface.h"

#include <memory>

namespace editor::test {

inline PryxTextElementPtr paragraph(const QString &text, TextElementInit init = {})
{
    init.text = text;
    return PryxTextElement::make(init);
}

inline PryxTextElementPtr item(const QString &itemType, qint64 indent = 0, const QString &type = QStringLiteral("text"),
                               qint64 level = 0)
{
    TextElementInit init;
    init.text = QStringLiteral("项");
    init.itemType = itemType.isEmpty() ? std::optional<QString>() : itemType;
    init.indent = indent ? std::optional<qint64>(indent) : std::nullopt;
    init.type = type;
    init.level = level;
    return PryxTextElement::make(init);
}

// A surface sized like an editor page, holding the given elements.
inline std::unique_ptr<EditSurface> surfaceWith(const std::vector<PryxElementPtr> &elements, int width = 600,
                                                 int height = 800)
{
    auto surface = std::make_unique<EditSurface>();
    surface->contentPadding = QMarginsF(20, 20, 20, 20);
    surface->resize(width, height);
    surface->setElements(elements);
    surface->layoutBlocks();
    return surface;
}

} // namespace editor::test
