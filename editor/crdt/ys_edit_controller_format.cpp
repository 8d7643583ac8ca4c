#include "editor/crdt/ys_edit_controller.h"

#include "editor/block/table/table_block.h"
#include "editor/crdt/ys_table.h"
#include "editor/crdt/ys_tree_ops.h"
#include "editor/theme/default_colors.h"

#include "crdt/types/y_map.h"

namespace editor {

namespace {

crdt::Any paletteValue(int index)
{
    Q_ASSERT(index >= 0 && index < defaultColorCount);
    if (index < 0 || index >= defaultColorCount)
        return {};
    const auto &entry = defaultColors()[size_t(index)];
    return entry ? crdt::Any(qint64(*entry)) : crdt::Any();
}

} // namespace

void YsEditController::setAttribute(const QString &key, const crdt::Any &value)
{
    YsTreeOps::setSelectTextAttribute(*_tree, key, value);
    record();
}

void YsEditController::setBold(bool value)
{
    setAttribute(QStringLiteral("bold"), value);
}

void YsEditController::setItalic(bool value)
{
    setAttribute(QStringLiteral("italic"), value);
}

void YsEditController::setUnderline(bool value)
{
    setAttribute(QStringLiteral("underline"), value);
}

void YsEditController::setLineThrough(bool value)
{
    setAttribute(QStringLiteral("lineThrough"), value);
}

void YsEditController::setTextColor(int paletteIndex)
{
    setAttribute(QStringLiteral("color"), paletteValue(paletteIndex));
}

void YsEditController::setBackgroundColor(int paletteIndex)
{
    setAttribute(QStringLiteral("background"), paletteValue(paletteIndex));
}

void YsEditController::clearStyle()
{
    YsTreeOps::clearStyle(*_tree);
    record();
}

void YsEditController::setAlignment(const std::optional<QString> &alignment)
{
    YsTreeOps::setAlignment(*_tree, alignment);
    record();
}

void YsEditController::addIndent()
{
    const SelectIndex range = _tree->getSelectBlockIndex();
    if (range.start >= 0 && range.start == range.end && range.start < qint64(blockManager().blocks.size())) {
        if (auto *table = TableBlock::of(blockManager().blocks[size_t(range.start)].get())) {
            nextTable(*table);
            return;
        }
    }
    YsTreeOps::addIndent(*_tree);
}

void YsEditController::removeIndent()
{
    YsTreeOps::removeIndent(*_tree);
}

void YsEditController::pushSelectionAndCaret()
{
    _tree->applySelectionToEditor();
    _tree->applyCursorToEditor();
}

void YsEditController::toggleCode(const QString &language)
{
    YsTreeOps::toggleCode(*_tree, language);
    pushSelectionAndCaret();
    record();
}

void YsEditController::addCodeBlock()
{
    YsTreeOps::addCodeBlock(*_tree);
    pushSelectionAndCaret();
    record();
}

void YsEditController::deleteCode()
{
    YsTreeOps::deleteCode(*_tree);
    record();
}

void YsEditController::addLine()
{
    YsTreeOps::addLine(*_tree);
    pushSelectionAndCaret();
    record();
}

void YsEditController::onUpdateImageSize(ZoltBlock &block, double width, double height)
{
    // An image cell has no block index of its own: its size goes into the
    // cell's map, found through its table.
    std::shared_ptr<crdt::YMap> map;
    if (const auto *cell = TableBaseCell::of(&block)) {
        if (cell->tableBlock) {
            const qint64 index = indexOfBlock(*cell->tableBlock);
            const auto at = cell->tableBlock->cellAt(cell->offset);
            if (index >= 0 && at)
                map = YsTable(*_tree, index).getCellMap(at->row, at->col);
        }
    } else {
        map = _tree->blockMap(indexOfBlock(block));
    }
    if (!map)
        return;
    _tree->transact([&](crdt::Transaction &) {
        map->set(QStringLiteral("showWidth"), width);
        map->set(QStringLiteral("showHeight"), height);
    });
    record();
}

} // namespace editor
