/*
 * Supplies what blocks share whatever their kind: the emptiness test, the lookup of neighbours,
 * caret positions at given offsets, and alignment inside the block's own box. The list, the theme
 * and the caret are reached through the host, so the block keeps no copies of them. A neighbour
 * lookup turns `top` into an index through the manager and then reads the manager's list, so it
 * depends on `top` being current.
 */
#include "editor/block/zolt_block.h"

#include "editor/block/block_factory.h"
#include "editor/block/block_manager.h"
#include "editor/state/cursor_state.h"
#include "editor/theme/edit_theme.h"

#include <typeinfo>

namespace editor {

ZoltBlock::ZoltBlock(BlockHost &host) : host(host) {}

ZoltBlock::~ZoltBlock() = default;

bool ZoltBlock::isEmpty() const
{
    const PryxElementPtr e = element();
    // Zero length alone is not enough: a nonzero level, the quote type or an indent makes a
    // textless block count as filled. A missing indent counts as 0.
    return length() < 1 && e->level == 0 && e->type != QLatin1String("quote") && e->indent.value_or(0) == 0;
}

const std::vector<ZoltBlockPtr> &ZoltBlock::blocks() const
{
    return host.blockManager().blocks;
}

const EditTheme &ZoltBlock::theme() const
{
    return host.editTheme();
}

double ZoltBlock::divideWidth() const
{
    return host.blockManager().divideWidth;
}

int ZoltBlock::blockIndex() const
{
    return host.blockManager().indexOfBlock(top);
}

ZoltBlockPtr ZoltBlock::previousBlock() const
{
    const int i = blockIndex() - 1;
    const auto &all = blocks();
    // For the block at index 0, i is -1 and the result is null.
    return i >= 0 && i < int(all.size()) ? all[size_t(i)] : nullptr;
}

ZoltBlockPtr ZoltBlock::nextBlock() const
{
    const int i = blockIndex() + 1;
    const auto &all = blocks();
    return i >= 0 && i < int(all.size()) ? all[size_t(i)] : nullptr;
}

bool ZoltBlock::isFocusBlock() const
{
    const auto &position = host.cursorState().cursorPosition();
    // The position may be absent or hold no block, so both are tested before the blocks are
    // compared by value.
    return position && position->block && *position->block == *this;
}

namespace {
// Finds the shared pointer that already owns this block, by address, since a raw `this` can't be
// put in a caret position. Null when the manager's list doesn't hold the block.
ZoltBlockPtr selfOf(ZoltBlock *block)
{
    for (const auto &candidate : block->blocks())
        if (candidate.get() == block)
            return candidate;
    return nullptr;
}
} // namespace

CursorPosition ZoltBlock::startCursorPosition()
{
    const TextPosition position{0, TextAffinity::downstream};
    return CursorPosition{selfOf(this), position, getCursorRect(position), std::nullopt, std::nullopt, std::nullopt};
}

CursorPosition ZoltBlock::endCursorPosition()
{
    const TextPosition position{length(), TextAffinity::downstream};
    return CursorPosition{selfOf(this), position, getCursorRect(position), std::nullopt, std::nullopt, std::nullopt};
}

CursorPosition ZoltBlock::getCursorPosition(const TextPosition &position)
{
    // Unlike the start and end positions, this one also carries the block's index.
    return CursorPosition{selfOf(this), position, getCursorRect(position), blockIndex(), std::nullopt, std::nullopt};
}

ZoltBlockPtr ZoltBlock::copyBlock() const
{
    return createZoltBlock(host, element());
}

Qt::Alignment ZoltBlock::calcAlignment(const std::optional<QString> &alignment) const
{
    if (alignment == QLatin1String("center"))
        return Qt::AlignTop | Qt::AlignHCenter;
    if (alignment == QLatin1String("right"))
        return Qt::AlignTop | Qt::AlignRight;
    // A missing alignment or an unknown name falls back to left.
    return Qt::AlignTop | Qt::AlignLeft;
}

Qt::Alignment ZoltBlock::calcAlignment() const
{
    return calcAlignment(element()->alignment);
}

Qt::Alignment ZoltBlock::calcTextAlign() const
{
    const auto &alignment = element()->alignment;
    if (alignment == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (alignment == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QPointF ZoltBlock::calcAlignmentOffset(const QSizeF &size, Qt::Alignment alignment) const
{
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment v = alignment & Qt::AlignVertical_Mask;
    const bool knownH = h == Qt::AlignLeft || h == Qt::AlignHCenter || h == Qt::AlignRight;
    const bool knownV = v == Qt::AlignTop || v == Qt::AlignVCenter || v == Qt::AlignBottom;
    // A missing or unlisted flag on either axis gives no offset at all, on both axes.
    if (!knownH || !knownV)
        return {0, 0};
    // In a block 200 wide, content 80 wide starts at 60 when centred and at 120 when
    // right-aligned; content wider than the block gets a negative x.
    const double x = h == Qt::AlignLeft ? 0 : h == Qt::AlignHCenter ? (width() - size.width()) / 2 : width() - size.width();
    const double y = v == Qt::AlignTop ? 0 : v == Qt::AlignVCenter ? (height() - size.height()) / 2 : height() - size.height();
    return {x, y};
}

bool ZoltBlock::operator==(const ZoltBlock &other) const
{
    // Equality means the same dynamic type at exactly the same `top`, not the same object, so its
    // result can change when the manager moves a block.
    return typeid(*this) == typeid(other) && top == other.top;
}

} // namespace editor
