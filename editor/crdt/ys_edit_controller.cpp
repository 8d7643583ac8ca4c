#include "editor/crdt/ys_edit_controller.h"

#include "editor/crdt/ys_text_edit.h"
#include "editor/crdt/ys_tree_ops.h"
#include "editor/utils/copy_utils.h"
#include "editor/utils/text_utils.h"
#include "editor/widget/edit_notifications.h"
#include "editor/widget/pryx_popup_tool.h"

#include "crdt/types/y_map.h"
#include "crdt/utils/y_doc.h"

#include <QDebug>

namespace editor {

YsEditController::YsEditController(CopyService *copyService, std::shared_ptr<crdt::YDoc> doc,
                                   ZoltAssetsFileManager *assets, QMarginsF padding, EditControllerOptions options,
                                   EditorClipboard *clipboard, base::Clock *clock)
    : ZoltEditController(copyService, clipboard, assets, padding, std::move(options)), _doc(std::move(doc)),
      _tree(std::make_unique<YsTree>(*this, *_doc, clock)), _popupTool(std::make_unique<PryxPopupTool>(*this))
{
    setClock(clock);
    _tree->selectState = &selectState();
    _tree->onBlockUpdated = [this] {
        refreshCursorPosition();
        updateWidgetState();
    };
    _tree->onBlocksBuilt = [this] { postFrame([this] { relayoutVision(); }); };
}

YsEditController::~YsEditController() = default;

void YsEditController::readContent()
{
    _tree->init();
    ZoltContentNotification loaded;
    dispatchNotification(viewContext(), loaded);
    postFrame([this] { notifyListeners(); });
}

void YsEditController::record()
{
    _tree->record();
    contentChanged();
}

void YsEditController::contentChanged()
{
    notifyContentChanged();
    notifyListeners();
}

std::optional<std::pair<int, qint64>> YsEditController::caretPlace() const
{
    const auto &caret = cursorState().cursorPosition();
    if (!caret || !caret->blockIndex || !caret->textPosition)
        return std::nullopt;
    return std::make_pair(*caret->blockIndex, caret->textPosition->offset);
}

void YsEditController::undo()
{
    _tree->undo();
    notifyContentChanged();
}

void YsEditController::redo()
{
    _tree->redo();
    notifyContentChanged();
}

void YsEditController::updateCursor(const CursorPosition &position, bool scrollToShowCursor, bool applyUpdate)
{
    ZoltEditController::updateCursor(position, scrollToShowCursor, false);
    if (!applyUpdate || !position.textPosition || !position.block)
        return;
    if (auto ys = _tree->createYsCursor(cursorState().cursorPosition()))
        _tree->cursor = std::move(ys);
}

void YsEditController::onInputText(const TextEditingValue &value)
{
    // Keystrokes join one undo step while they follow each other within the
    // undo manager's capture window; a caret moved elsewhere starts a new one.
    if (!_typedAt || caretPlace() != _typedAt)
        _tree->record();
    const PryxPopupTool::EditScope editing(*_popupTool);
    _tree->transact([&](crdt::Transaction &) {
        deleteComposing();
        if (_tree->hasSelect())
            deleteSelectRange();
        YsTextEdit::onInputText(*_tree, value.text);
    });
    // Pushed again once the blocks have followed the transaction; inside it
    // they still held the old text.
    _tree->applyCursorToEditor();
    contentChanged();
    _typedAt = caretPlace();
    replaceWithTitleCheck();
    replaceWithLiCheck();
    replaceWithQuoteCheck();
    showPopupTool(true);
}

void YsEditController::showPopupTool(bool force)
{
    _popupTool->show(force);
}

void YsEditController::enter()
{
    YsTextEdit::enter(*_tree);
    if (const auto &caret = cursorState().cursorPosition())
        cursorRecord().updateCursorWindowPosition(*caret, scrollOffset());
    record();
}

void YsEditController::addTextBlock()
{
    YsTextEdit::addTextBlockAfter(*_tree);
    _tree->applySelectionToEditor();
    _tree->applyCursorToEditor();
    record();
}

void YsEditController::addTextBlockBefore()
{
    YsTextEdit::addTextBlockBefore(*_tree);
    _tree->applySelectionToEditor();
    _tree->applyCursorToEditor();
    record();
}

void YsEditController::deleteInput(bool toLeft)
{
    const PryxPopupTool::EditScope editing(*_popupTool);
    if (selectState().hasSelectRange())
        deleteSelectRange();
    else
        deleteCursor(toLeft);
    showPopupTool();
}

void YsEditController::deleteCursor(bool toLeft)
{
    YsTextEdit::deleteCursor(*_tree, toLeft);
    record();
}

void YsEditController::deleteSelectRange()
{
    YsTextEdit::deleteSelectRange(*_tree);
    record();
}

void YsEditController::cut()
{
    // The copy takes the selected elements before it first waits.
    startDetached(CopyUtils::copySelect(*this));
    if (selectState().hasSelect())
        deleteInput(false);
    record();
}

void YsEditController::insertContent(std::vector<ZoltBlockPtr> blocks, const QString &text)
{
    if (blocks.empty()) {
        if (text.isEmpty())
            return;
        blocks = parseTextToBlock(text);
    }
    ZoltBlockPtr caretBlock;
    if (const auto &caret = cursorState().cursorPosition();
        caret && caret->blockIndex && *caret->blockIndex >= 0 && *caret->blockIndex < int(blockManager().blocks.size()))
        caretBlock = blockManager().blocks[size_t(*caret->blockIndex)];
    blocks = TextUtils::dealInsertBlocks(caretBlock, blocks);
    YsTreeOps::insertContent(*_tree, std::move(blocks));
    record();
}

void YsEditController::setTextLevel(qint64 level)
{
    YsTreeOps::changeTextLevel(*_tree, level);
    record();
}

void YsEditController::changeTextToQuote()
{
    YsTreeOps::changeTextToQuote(*_tree);
    record();
}

void YsEditController::setItemType(const QString &itemType)
{
    YsTreeOps::setItemType(*_tree, itemType);
    record();
}

qint64 YsEditController::indexOfBlock(const ZoltBlock &block) const
{
    for (size_t i = 0; i < blockManager().blocks.size(); ++i) {
        if (blockManager().blocks[i].get() == &block)
            return qint64(i);
    }
    return -1;
}

void YsEditController::changeBlockChecked(ZoltBlock &block, bool checked)
{
    if (changeTableCellChecked(block, checked))
        return;
    const auto map = _tree->blockMap(indexOfBlock(block));
    if (!map)
        return;
    _tree->transact([&](crdt::Transaction &) { map->set(QStringLiteral("checked"), checked); });
    record();
}

void YsEditController::updateCodeLanguage(ZoltBlock &block, const QString &language)
{
    const auto map = _tree->blockMap(indexOfBlock(block));
    if (!map)
        return;
    _tree->transact([&](crdt::Transaction &) { map->set(QStringLiteral("language"), language); });
    record();
}

} // namespace editor
