#pragma once

#include "editor/block/block_factory.h"
#include "editor/block/block_manager.h"
#include "editor/block/image/assets_file_manager.h"
#include "editor/block/element/pryx_element.h"
#include "editor/theme/edit_theme.h"

#include <cstdlib>

namespace tavrio::test {

// Laid-out editor blocks without an editor: what the export reads of them
// (elements, list numbering over their neighbours) needs only the manager.
struct NoteBlocks final : editor::BlockHost
{
    editor::BlockManager manager;
    // Where image blocks look their files up; none by default.
    editor::ZoltAssetsFileManager *assets = nullptr;

    editor::BlockManager &blockManager() override { return manager; }
    editor::ZoltAssetsFileManager *assetsFileManager() override { return assets; }
    const editor::EditTheme &editTheme() const override { return editor::EditTheme::light(); }
    editor::CursorState &cursorState() override { std::abort(); }

    const std::vector<editor::ZoltBlockPtr> &fromElements(const std::vector<editor::PryxElementPtr> &elements)
    {
        std::vector<editor::ZoltBlockPtr> blocks;
        for (const auto &element : elements)
            blocks.push_back(editor::createZoltBlock(*this, element));
        manager.setBlocks(std::move(blocks));
        return manager.blocks;
    }
    const std::vector<editor::ZoltBlockPtr> &fromMaps(const base::Json &maps)
    {
        std::vector<editor::PryxElementPtr> elements;
        for (const auto &map : maps)
            elements.push_back(editor::PryxElement::parseJson(map));
        return fromElements(elements);
    }
};

} // namespace tavrio::test
