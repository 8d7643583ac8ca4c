/*
 * Picks the block class for an element by trying one dynamic cast after another; the first kind
 * that matches wins.
 */
#include "editor/block/block_factory.h"

#include "crdt/utils/small_pool.h"
#include "editor/block/code/code_block.h"
#include "editor/block/image/image_block.h"
#include "editor/block/line/line_block.h"
#include "editor/block/table/table_block.h"
#include "editor/block/text/text_block.h"

namespace editor {

ZoltBlockPtr createZoltBlock(BlockHost &host, const PryxElementPtr &element)
{
    if (auto text = std::dynamic_pointer_cast<PryxTextElement>(element)) {
        // Any nonzero level makes a title, which is given a height of 50 before it has been laid
        // out.
        if (text->level != 0) {
            auto block = crdt::makePooledShared<TitleBlock>(host, text);
            block->blockHeight = 50;
            return block;
        }
        return crdt::makePooledShared<TextBlock>(host, text);
    }
    if (auto line = std::dynamic_pointer_cast<LineElement>(element))
        return std::make_shared<LineBlock>(host, line);
    if (auto image = std::dynamic_pointer_cast<PryxImageElement>(element))
        return std::make_shared<ImageBlock>(host, image);
    if (auto code = std::dynamic_pointer_cast<PryxCodeElement>(element))
        return std::make_shared<CodeBlock>(host, code);
    if (auto table = std::dynamic_pointer_cast<PryxTableElement>(element))
        return std::make_shared<TableBlock>(host, table);
    // A null element ends up here too, since casting it yields null each time. The block gets a
    // fresh text element and not the one passed in.
    return crdt::makePooledShared<TextBlock>(host, PryxTextElement::make());
}

} // namespace editor
