#pragma once

#include "editor/block/block_manager.h"
#include "editor/state/cursor_state.h"
#include "editor/state/select_state.h"
#include "editor/theme/edit_theme.h"

#include <QWidget>

#include <optional>

namespace editor {

// The one widget that shows a document: the blocks lay out and paint into
// it, with the quote bands behind them, the selection and the caret on top.
class EditSurface : public QWidget, public BlockHost
{
public:
    explicit EditSurface(QWidget *parent = nullptr);

    BlockManager manager;
    CursorState cursor;
    SelectState selection;
    QMarginsF contentPadding{20, 20, 20, 20};
    double scroll = 0;
    std::optional<EditTheme> ownTheme;
    ZoltAssetsFileManager *assets = nullptr;

    void setElements(const std::vector<PryxElementPtr> &elements);
    // Lays out the blocks the viewport needs, as every paint does.
    void layoutBlocks();

    BlockManager &blockManager() override { return manager; }
    const EditTheme &editTheme() const override;
    CursorState &cursorState() override { return cursor; }
    QMarginsF padding() const override { return contentPadding; }
    double scrollOffset() const override { return scroll; }
    QSizeF viewportSize() const override { return QSizeF(size()); }
    double devicePixelRatio() const override { return devicePixelRatioF(); }
    ZoltAssetsFileManager *assetsFileManager() override { return assets; }
    void relayoutBlock(ZoltBlock &block) override;
    void requestRepaint() override { update(); }
    void updateCursor(const CursorPosition &position) override { cursor.setCursorPosition(position); update(); }
    // Without a document model behind it the surface applies the edit to
    // the block itself.
    void updateCodeLanguage(ZoltBlock &block, const QString &language) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF layoutSize() const;
    // Tells each visible block which part of it the selection covers.
    void markSelection();
};

} // namespace editor
