#include "editor/state/select_state.h"

#include "editor/block/zolt_block.h"

#include <cstdlib>

namespace editor {

void SelectState::changed()
{
    if (_owner)
        _owner();
    for (const auto &listener : _listeners)
        listener();
}

void SelectState::setStart(std::optional<CursorPosition> position)
{
    _start = std::move(position);
    changed();
}

void SelectState::setEnd(std::optional<CursorPosition> position)
{
    _end = std::move(position);
    changed();
}

void SelectState::clearSelect()
{
    setStart(std::nullopt);
    setEnd(std::nullopt);
}

std::optional<bool> SelectState::startFirst() const
{
    if (!_start || !_end || !_start->block || !_end->block || !_start->textPosition || !_end->textPosition)
        return std::nullopt;
    const double a = _start->block->top;
    const double b = _end->block->top;
    if (a != b)
        return a < b;
    return _start->textPosition->offset < _end->textPosition->offset;
}

bool SelectState::swapToRealSelect()
{
    const auto first = realStart();
    const auto last = realEnd();
    if (!first || !last || (_start && *first == *_start))
        return false;
    setStart(first);
    setEnd(last);
    return true;
}

std::optional<CursorPosition> SelectState::realStart() const
{
    const auto first = startFirst();
    if (!first)
        return std::nullopt;
    return *first ? _start : _end;
}

std::optional<CursorPosition> SelectState::realEnd() const
{
    const auto first = startFirst();
    if (!first)
        return std::nullopt;
    return *first ? _end : _start;
}

bool SelectState::hasSelect() const
{
    return _start && _end && !(*_start == *_end);
}

bool SelectState::hasSelectRange() const
{
    const auto a = realStart();
    const auto b = realEnd();
    if (!a || !b)
        return false;
    if (a->block->top != b->block->top)
        return true;
    return a->textPosition->offset != b->textPosition->offset;
}

qint64 SelectState::selectLength() const
{
    if (!hasSelect())
        return 0;
    const qint64 a = _start->textPosition ? _start->textPosition->offset : 0;
    const qint64 b = _end->textPosition ? _end->textPosition->offset : 0;
    return std::llabs(a - b);
}

} // namespace editor
