/*
 * Finds, from a given line, the first line at which something has opened and the running depth is
 * back to zero or less. What a line does depends on the state left by the line before, so steps
 * are cached per line and state and folded on demand into summaries of 64 and 4096 lines.
 * firstClose jumps over blocks whose summary rules out an answer and walks the rest line by line.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/line_block_index.h"

#include <algorithm>
#include <climits>

namespace agent {
namespace {

constexpr int kSmall = 64;
constexpr int kLarge = kSmall * kSmall;

} // namespace

LineBlockIndex::LineBlockIndex(int lineCount, int stateCount, StepFunction step)
    : _lineCount(std::max(0, lineCount)), _stateCount(std::max(1, stateCount)), _step(std::move(step))
{
    _steps.resize(size_t(_lineCount) * size_t(_stateCount));
    _stepKnown.assign(_steps.size(), false);
    _blocks[0].resize(size_t((_lineCount + kSmall - 1) / kSmall) * size_t(_stateCount));
    _blocks[1].resize(size_t((_lineCount + kLarge - 1) / kLarge) * size_t(_stateCount));
    // -2 marks a start that has not been looked up yet, as -1 already means that no closing line
    // exists.
    _answers.assign(size_t(_lineCount), -2);
}

// Calls the step function once at most for each pair of line and state. The state must be below
// _stateCount, or the slot would belong to another line.
const LineStep &LineBlockIndex::step(int line, std::uint8_t state)
{
    const size_t slot = size_t(line) * size_t(_stateCount) + state;
    if (!_stepKnown[slot]) {
        _steps[slot] = _step(line, state);
        _stepKnown[slot] = true;
    }
    return _steps[slot];
}

// Summarises a block as entered in the given state. The tables keep their size after construction,
// so the returned reference stays valid.
const LineBlockIndex::Summary &LineBlockIndex::block(int level, int index, std::uint8_t state)
{
    Summary &summary = _blocks[level][size_t(index) * size_t(_stateCount) + state];
    if (summary.known)
        return summary;
    Summary total;
    total.exit = state;
    total.minPrefix = INT_MAX;
    const int span = level == 0 ? kSmall : kLarge;
    const int first = index * span;
    const int last = std::min(_lineCount, first + span);
    if (level == 0) {
        for (int line = first; line < last; ++line) {
            const LineStep &s = step(line, total.exit);
            total.sum += s.delta;
            total.minPrefix = std::min(total.minPrefix, total.sum);
            total.anyOpen = total.anyOpen || s.open;
            total.exit = s.exit;
        }
    } else {
        for (int small = first / kSmall; small * kSmall < last; ++small) {
            const Summary &s = block(0, small, total.exit);
            // A small block's minimum counts from its own start, so the sum so far is added before
            // that sum moves on: 3 so far and a minimum of -2 give 1.
            total.minPrefix = std::min(total.minPrefix, total.sum + s.minPrefix);
            total.sum += s.sum;
            total.anyOpen = total.anyOpen || s.anyOpen;
            total.exit = s.exit;
        }
    }
    total.known = true;
    summary = total;
    return summary;
}

int LineBlockIndex::firstClose(int start)
{
    if (start < 0 || start >= _lineCount)
        return -1;
    if (_answers[size_t(start)] != -2)
        return _answers[size_t(start)];
    int line = start;
    std::uint8_t state = 0;
    int depth = 0;
    bool open = false;
    int answer = -1;
    // Before anything has opened, a block without an opening cannot hold the answer. Afterwards
    // the depth must stay above zero throughout: at depth 2 a minimum of -1 is skipped, but -2
    // reaches zero and the block is walked.
    const auto skippable = [&](const Summary &s) {
        return (!open && !s.anyOpen) || (open && depth + s.minPrefix > 0);
    };
    while (line < _lineCount) {
        if (line % kLarge == 0) {
            const Summary &s = block(1, line / kLarge, state);
            if (skippable(s)) {
                // A skipped block still passes on its depth and exit state, which the lines after
                // it depend on.
                depth += s.sum;
                state = s.exit;
                line += kLarge;
                continue;
            }
        }
        if (line % kSmall == 0) {
            const Summary &s = block(0, line / kSmall, state);
            if (skippable(s)) {
                depth += s.sum;
                state = s.exit;
                line += kSmall;
                continue;
            }
        }
        const LineStep &s = step(line, state);
        depth += s.delta;
        open = open || s.open;
        state = s.exit;
        // Tested only after the whole line, so a line that closes and reopens counts by its net
        // change.
        if (open && depth <= 0) {
            answer = line;
            break;
        }
        ++line;
    }
    _answers[size_t(start)] = answer;
    return answer;
}

} // namespace agent
