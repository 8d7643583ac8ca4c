/*
 * Keeps a vertical stack of blocks in which each top is the previous top plus that block's height
 * plus the gap. Lookups by y rely on those tops, so each layout call here restacks whatever its
 * new heights have moved. Layout is done in pieces, and blocks outside them keep the height they
 * last reported. Blocks laid out here are listed weakly, and the next viewport layout releases the
 * ones that are far away.
 */
#include "editor/block/block_manager.h"

#include "editor/block/text/text_block.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <unordered_set>

namespace editor {

// Heights of 20 and 30 stacked from y = 0 with a gap of 10 give tops 0 and 30, and a following
// block would start at 70.
void BlockManager::restack(size_t from, double y)
{
    for (size_t i = from; i < blocks.size(); ++i) {
        blocks[i]->top = y;
        y += blocks[i]->height() + divideWidth;
    }
}

void BlockManager::setBlocks(std::vector<ZoltBlockPtr> list)
{
    blocks = std::move(list);
    restack(0, 0);
}

double BlockManager::height() const
{
    // The stack's bottom: every layout here keeps the tops in step, and
    // summing every height made each frame walk the whole document (17 ms
    // a frame at 265,000 paragraphs).
    if (blocks.empty())
        return 0;
    const ZoltBlock &last = *blocks.back();
    return std::max(0.0, last.top + last.height());
}

bool BlockManager::isEmpty() const
{
    if (blocks.empty())
        return true;
    return blocks.size() == 1 && blocks.front()->isEmpty();
}

qint64 BlockManager::textLength() const
{
    qint64 sum = 0;
    for (const auto &block : blocks)
        sum += block->length();
    return sum;
}

bool BlockManager::lastIsText() const
{
    return !blocks.empty() && blocks.back()->asText() != nullptr;
}

// Binary search over the tops, valid only while they ascend. A y above the stack gives 0, one
// below it the last index, and an empty stack also gives 0, so callers must check for emptiness
// themselves.
int BlockManager::indexOfBlock(double y) const
{
    if (blocks.empty() || y <= blocks.front()->top)
        return 0;
    const int last = int(blocks.size()) - 1;
    // The stack's bottom from the last block: summing every height here made
    // each lookup walk the whole document.
    if (y >= blocks.back()->top || y >= blocks.back()->top + blocks.back()->height())
        return last;
    int lo = 0;
    int hi = last;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const ZoltBlock &block = *blocks[size_t(mid)];
        // The slack of 5 on both sides covers a gap of 10: with a block ending at 20 and the next
        // starting at 30, y = 24 still hits the first and y = 27 the second.
        if (y < block.top - 5)
            hi = mid - 1;
        else if (y > block.top + block.height() + 5)
            lo = mid + 1;
        else
            return mid;
    }
    return lo;
}

int BlockManager::indexOfBlockByBlock(const ZoltBlock &block) const
{
    return indexOfBlock(block.top + block.height() / 2);
}

// Null until a viewport layout has filled visibleBlocks, though the search then covers all blocks
// and not just the visible ones.
ZoltBlockPtr BlockManager::getBlockByOffset(double y) const
{
    if (visibleBlocks.empty() || blocks.empty())
        return nullptr;
    return blocks[size_t(indexOfBlock(y))];
}

const std::vector<ZoltBlockPtr> &BlockManager::layout(const QSizeF &size, const QMarginsF &padding, double scrollOffset)
{
    try {
        const int first = indexOfBlock(scrollOffset - padding.top());
        if (blocks.empty())
            return visibleBlocks;
        double y = blocks[size_t(first)]->top;
        const double bottom = size.height() + scrollOffset + padding.bottom();
        size_t end = size_t(first);
        // At least one block is laid out, even when the first already passes the bottom.
        while (end < blocks.size()) {
            ZoltBlock &block = *blocks[end];
            block.top = y;
            block.layout(size);
            y += block.height() + divideWidth;
            ++end;
            if (y > bottom)
                break;
        }
        // Blocks below are moved only if the new heights shifted them, so an ordinary frame does
        // not walk the rest of the document.
        if (end < blocks.size() && blocks[end]->top != y)
            restack(end, y);
        visibleBlocks.assign(blocks.begin() + first, blocks.begin() + long(end));
        const double keep = keptLayoutViewports * size.height();
        releaseFarLayouts(scrollOffset - padding.top() - keep, bottom + keep);
        for (const auto &block : visibleBlocks)
            noteLaidOut(block);
    } catch (const std::exception &error) {
        qWarning() << "block layout failed:" << error.what();
    }
    return visibleBlocks;
}

// Both ends are inclusive. Blocks after last are not laid out but still move, because the heights
// above them may have changed.
void BlockManager::layoutBlockRange(int first, int last, const QSizeF &size)
{
    if (first < 0 || first >= int(blocks.size()))
        return;
    double y = blocks[size_t(first)]->top;
    for (size_t i = size_t(first); i < blocks.size(); ++i) {
        ZoltBlock &block = *blocks[i];
        block.top = y;
        if (int(i) <= last) {
            block.layout(size);
            noteLaidOut(blocks[i]);
        }
        y += block.height() + divideWidth;
    }
}

// The index must be valid. The block at index does not count towards the limit, and the block that
// exceeds it is still laid out.
void BlockManager::layoutNextBlockWithHeight(const QSizeF &size, int index, double limit)
{
    blocks[size_t(index)]->layout(size);
    noteLaidOut(blocks[size_t(index)]);
    double sum = 0;
    int i = index + 1;
    for (; i < int(blocks.size()); ++i) {
        blocks[size_t(i)]->layout(size);
        noteLaidOut(blocks[size_t(i)]);
        sum += blocks[size_t(i)]->height();
        if (sum > limit)
            break;
    }
    // From the first block laid out: the ones after it may have new heights.
    restack(size_t(index), blocks[size_t(index)]->top);
}

void BlockManager::layoutPreviousBlockWithHeight(const QSizeF &size, int index, double limit)
{
    blocks[size_t(index)]->layout(size);
    noteLaidOut(blocks[size_t(index)]);
    double sum = 0;
    int i = index - 1;
    for (; i >= 0; --i) {
        blocks[size_t(i)]->layout(size);
        noteLaidOut(blocks[size_t(i)]);
        sum += blocks[size_t(i)]->height();
        if (sum > limit)
            break;
    }
    // Without a break the loop ends at -1. Restacking starts at the topmost block laid out, whose
    // top stays put while those below it move.
    i = std::max(i, 0);
    restack(size_t(i), blocks[size_t(i)]->top);
}

void BlockManager::noteLaidOut(const ZoltBlockPtr &block)
{
    _laidOut.push_back(block);
}

void BlockManager::releaseFarLayouts(double top, double bottom)
{
    // Each block once, the listed order kept.
    std::vector<std::weak_ptr<ZoltBlock>> near;
    std::unordered_set<const ZoltBlock *> seen;
    for (const auto &entry : _laidOut) {
        // Blocks that were destroyed since they were listed fail to lock and drop out here.
        const ZoltBlockPtr block = entry.lock();
        if (!block || !seen.insert(block.get()).second)
            continue;
        // The caret's block, a selection and a hover keep their geometry:
        // the caret and the input method ask for it wherever it is.
        const bool inUse = block->selected || block->selectStart || block->selectEnd || block->hoverPosition
                           || block->isFocusBlock();
        if (!inUse && (block->top + block->height() < top || block->top > bottom))
            block->releaseLayout();
        else
            near.push_back(block);
    }
    _laidOut = std::move(near);
}

} // namespace editor
