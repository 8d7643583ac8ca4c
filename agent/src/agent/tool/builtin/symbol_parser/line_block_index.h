#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace agent {

// What one line does to a running count, given the scanner state it is entered in.
struct LineStep
{
    std::uint8_t exit = 0; // scanner state at the end of the line
    int delta = 0;         // net change of the count over the line
    bool open = false;     // an opening token was counted on the line
};

// Answers "from line s, entered in state 0 with count 0, on which line does the
// count first fall to 0 or below after an opening token was seen?" without
// rescanning the same lines for every start: line steps and 64-line and
// 4096-line summaries are computed once, on demand, and skipped over.
class LineBlockIndex final
{
public:
    using StepFunction = std::function<LineStep(int line, std::uint8_t state)>;

    LineBlockIndex(int lineCount, int stateCount, StepFunction step);

    // The 0-based index of that line, or -1 when the lines run out first.
    int firstClose(int start);

private:
    struct Summary
    {
        std::uint8_t exit = 0;
        int sum = 0;
        int minPrefix = 0;
        bool anyOpen = false;
        bool known = false;
    };

    const LineStep &step(int line, std::uint8_t state);
    const Summary &block(int level, int index, std::uint8_t state);

    int _lineCount;
    int _stateCount;
    StepFunction _step;
    std::vector<LineStep> _steps;
    std::vector<bool> _stepKnown;
    std::vector<Summary> _blocks[2];
    std::vector<int> _answers; // memo per start; -2 = not asked yet
};

} // namespace agent
