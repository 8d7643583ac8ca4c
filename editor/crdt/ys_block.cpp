#include "editor/crdt/ys_block.h"

#include "editor/block/block_factory.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_tree.h"

#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

namespace editor {

namespace {
QString typeOf(const crdt::YMap &map)
{
    const auto type = map.get(QStringLiteral("type"));
    return type.isString() ? type.toString() : QString();
}
} // namespace

QString YsBlock::blockType() const
{
    const QString type = typeOf(*map);
    return type.isEmpty() ? QStringLiteral("text") : type;
}

bool YsBlock::isText() const
{
    const QString type = blockType();
    return type == QLatin1String("text") || type == QLatin1String("quote") || type == QLatin1String("title");
}

bool YsBlock::isTextYMap(const crdt::YMap &map)
{
    const QString type = typeOf(map);
    return type == QLatin1String("text") || type == QLatin1String("quote") || type == QLatin1String("title");
}

void YsBlock::buildBlock()
{
    buildNumber = tree.takeBuildNumber();
    auto element = createPryxElementFromYMap(*map);
    if (!element || typeOf(*map) == QLatin1String("split")) {
        // A kind no block shows becomes an empty paragraph, and its map gets
        // the text that paragraph edits.
        map->set(QStringLiteral("text"), std::make_shared<crdt::YText>());
        element = PryxTextElement::make(TextElementInit{});
    }
    block = createZoltBlock(tree.host(), element);
}

void YsBlock::updateBlock()
{
    buildNumber = tree.takeBuildNumber();
    if (block && block->element())
        applyYMapToElement(*map, *block->element());
    if (block)
        block->needLayout = true;
}

} // namespace editor
