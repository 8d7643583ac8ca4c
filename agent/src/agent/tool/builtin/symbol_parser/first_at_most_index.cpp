/*
 * Keeps the minimum of each run of 64 and each run of 4096 values next to the values themselves,
 * so that find() can jump over runs that hold nothing at or below the threshold.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/first_at_most_index.h"

#include <algorithm>
#include <climits>

namespace agent {
namespace {

constexpr int kSmall = 64;
constexpr int kLarge = kSmall * kSmall;

} // namespace

FirstAtMostIndex::FirstAtMostIndex(std::vector<int> values) : _values(std::move(values))
{
    const size_t n = _values.size();
    // The run counts round up, so 70 values give two small runs, the second covering only 64 to
    // 69.
    _min64.assign((n + kSmall - 1) / kSmall, INT_MAX);
    _min4096.assign((n + kLarge - 1) / kLarge, INT_MAX);
    for (size_t i = 0; i < n; ++i) {
        _min64[i / kSmall] = std::min(_min64[i / kSmall], _values[i]);
        _min4096[i / kLarge] = std::min(_min4096[i / kLarge], _values[i]);
    }
}

int FirstAtMostIndex::find(int from, int threshold) const
{
    const int n = int(_values.size());
    int i = std::max(0, from);
    while (i < n) {
        // A run can be jumped only from its first index: a search from 100 steps one by one to 128
        // before the small minimums help.
        if (i % kLarge == 0 && _min4096[size_t(i / kLarge)] > threshold) {
            i += kLarge;
            continue;
        }
        if (i % kSmall == 0 && _min64[size_t(i / kSmall)] > threshold) {
            i += kSmall;
            continue;
        }
        if (_values[size_t(i)] <= threshold)
            return i;
        ++i;
    }
    return -1;
}

} // namespace agent
