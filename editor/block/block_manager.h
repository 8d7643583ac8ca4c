#pragma once

#include "editor/block/zolt_block.h"

namespace editor {

// The document's blocks in order, stacked with a 10 px gap; lays out the
// blocks a viewport needs and finds the block at a y.
class BlockManager final
{
public:
    std::vector<ZoltBlockPtr> blocks;
    std::vector<ZoltBlockPtr> visibleBlocks;
    double divideWidth = 10;

    void setBlocks(std::vector<ZoltBlockPtr> list);
    double height() const;
    bool isEmpty() const;
    qint64 textLength() const;
    bool lastIsText() const;
    int indexOfBlock(double y) const;
    int indexOfBlockByBlock(const ZoltBlock &block) const;
    ZoltBlockPtr getBlockByOffset(double y) const;
    const std::vector<ZoltBlockPtr> &layout(const QSizeF &size, const QMarginsF &padding, double scrollOffset);
    void layoutBlockRange(int first, int last, const QSizeF &size);
    void layoutNextBlockWithHeight(const QSizeF &size, int index, double limit);
    void layoutPreviousBlockWithHeight(const QSizeF &size, int index, double limit);

    // Blocks laid out and more than this many viewport heights away from the
    // viewport give their layout back at the next viewport layout.
    static constexpr double keptLayoutViewports = 2;

private:
    void restack(size_t from, double y);
    void noteLaidOut(const ZoltBlockPtr &block);
    void releaseFarLayouts(double top, double bottom);

    // Blocks whose layout a layout call here built; those far from the
    // viewport are released, the rest stay listed.
    std::vector<std::weak_ptr<ZoltBlock>> _laidOut;
};

} // namespace editor
