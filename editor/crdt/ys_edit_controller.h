#pragma once

#include "editor/crdt/ys_tree.h"
#include "editor/edit_controller.h"

#include "crdt/utils/any.h"

#include <memory>
#include <optional>
#include <utility>

namespace base {
class Clock;
}

namespace crdt {
class YDoc;
}

namespace editor {

class PryxPopupTool;

// The editor controller bound to one CRDT document: every edit is a
// transaction of the block tree followed by record, which closes the undo
// step and tells the page.
class YsEditController final : public ZoltEditController
{
public:
    YsEditController(CopyService *copyService, std::shared_ptr<crdt::YDoc> doc, ZoltAssetsFileManager *assets,
                     QMarginsF padding, EditControllerOptions options = {}, EditorClipboard *clipboard = nullptr,
                     base::Clock *clock = nullptr);
    ~YsEditController() override;

    crdt::YDoc &document() { return *_doc; }
    YsTree &ysTree() { return *_tree; }
    // The slash command menu.
    PryxPopupTool &popupTool() { return *_popupTool; }
    void showPopupTool(bool force = false);

    void readContent() override;
    void record() override;
    void setBlocks(std::vector<ZoltBlockPtr> blocks) { blockManager().setBlocks(std::move(blocks)); }
    bool isEmpty() const { return blockManager().isEmpty(); }
    bool canUndo() const { return _tree->canUndo(); }
    bool canRedo() const { return _tree->canRedo(); }
    void undo();
    void redo();
    void onSelectChanged() override { _tree->onSelectChanged(); }
    std::optional<YsCursor> createYsCursor(const std::optional<CursorPosition> &position)
    {
        return _tree->createYsCursor(position);
    }
    using ZoltEditController::updateCursor;
    void updateCursor(const CursorPosition &position, bool scrollToShowCursor, bool applyUpdate) override;

    void onInputText(const TextEditingValue &value) override;
    void onInputComposing(const TextEditingValue &value) override { onInputComposingBase(value); }
    void deleteComposing() override { deleteComposingBase(); }
    void enter();
    void addTextBlock() override;
    void addTextBlockBefore();
    // Backspace (toLeft) and Delete: the selection when it spans text, else
    // the character next to the caret.
    void deleteInput(bool toLeft);
    void deleteCursor(bool toLeft);
    void deleteSelectRange() override;
    void cut();
    void insertContent(std::vector<ZoltBlockPtr> blocks, const QString &text) override;
    void setTextLevel(qint64 level) override;
    void changeTextToQuote() override;
    void setItemType(const QString &itemType) override;
    void changeBlockChecked(ZoltBlock &block, bool checked) override;
    void updateCodeLanguage(ZoltBlock &block, const QString &language) override;

    // Run attributes over the selection; colours by palette index.
    void setBold(bool value);
    void setItalic(bool value);
    void setUnderline(bool value);
    void setLineThrough(bool value);
    void setTextColor(int paletteIndex);
    void setBackgroundColor(int paletteIndex);
    void clearStyle();
    void setAlignment(const std::optional<QString> &alignment);
    // The indent changes leave the undo step open and do not record.
    void addIndent();
    void removeIndent();
    void toggleCode(const QString &language = QString()) override;
    void addCodeBlock();
    void deleteCode() override;
    void addLine();
    // The link dialogs: a new link at the caret, or the selection made a
    // link; an empty URL or cancel changes nothing.
    void addLink();
    void setLink();
    void setLink(const QString &text, const QString &url);
    // The formula run at the offset gets a new TeX text.
    void updateFormula(ZoltBlock &block, qint64 offset, const QString &formula);
    // The formula dialog for a run in a block, then updateFormula.
    void editFormula(ZoltBlock &block, qint64 offset, const QString &formula) override;
    // The link run [offset, offset + length) gets new words and target.
    void updateLink(ZoltBlock &block, qint64 offset, qint64 length, const QString &text, const QString &url);
    // The shown size of an image; the view already shows it.
    void onUpdateImageSize(ZoltBlock &block, double width, double height) override;

    // Tables; sizes beyond the table limits are cut with a message.
    void addTable(qint64 rows, qint64 columns);
    void deleteTable() override;
    void setTableAlignment(ZoltBlock &table, const QString &alignment) override;
    void adjustTable(ZoltBlock &table, qint64 rows, qint64 columns) override;
    bool insertRow(ZoltBlock &table, qint64 rowIndex);
    void deleteTableCol();
    void deleteTableRow();
    void addTableColOnNext();
    void addTableColOnPrevious();
    void addTableRowOnNext();
    void addTableRowOnPrevious();
    bool currentIsTable() const;
    // Tab in a table: the next cell's content selected, a new row after the
    // last cell.
    void nextTable(ZoltBlock &table);
    void showToast(const QString &text) override;
    // A check item in a table cell: the cell's map takes the state, so it
    // is saved with the document. False when the block is no cell.
    bool changeTableCellChecked(ZoltBlock &cell, bool checked);
    // Where short messages go (a page's toast); unset, they go to the log.
    void setToastSink(std::function<void(const QString &)> sink) { _toast = std::move(sink); }

private:
    void setAttribute(const QString &key, const crdt::Any &value);
    void pushSelectionAndCaret();
    qint64 indexOfBlock(const ZoltBlock &block) const;
    // Tells the page and the listeners, leaving the undo step open.
    void contentChanged();
    // The caret's block index and offset.
    std::optional<std::pair<int, qint64>> caretPlace() const;

    std::shared_ptr<crdt::YDoc> _doc;
    // Where the last keystroke left the caret.
    std::optional<std::pair<int, qint64>> _typedAt;
    std::unique_ptr<YsTree> _tree;
    std::unique_ptr<PryxPopupTool> _popupTool;
    std::function<void(const QString &)> _toast;
};

} // namespace editor
