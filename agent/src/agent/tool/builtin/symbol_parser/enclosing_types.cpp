#include "agent/src/agent/tool/builtin/symbol_parser/enclosing_types.h"

#include <algorithm>

namespace agent {

EnclosingTypes::EnclosingTypes(const QList<TypeRange> &ranges, int lineCount)
    : _ranges(ranges), _owner(size_t(std::max(0, lineCount)), -1)
{
    // next[i]: the first line at or after i that no earlier range has claimed.
    std::vector<int> next(size_t(std::max(0, lineCount)) + 1);
    for (size_t i = 0; i < next.size(); ++i)
        next[i] = int(i);
    const auto find = [&next](int i) {
        int root = i;
        while (next[size_t(root)] != root)
            root = next[size_t(root)];
        while (next[size_t(i)] != root) {
            const int up = next[size_t(i)];
            next[size_t(i)] = root;
            i = up;
        }
        return root;
    };
    for (int r = 0; r < _ranges.size(); ++r) {
        const TypeRange &range = _ranges[r];
        const int last = std::min(lineCount - 1, range.end ? *range.end : lineCount - 1);
        for (int i = find(std::max(0, range.start + 1)); i <= last; i = find(i)) {
            _owner[size_t(i)] = r;
            next[size_t(i)] = i + 1;
        }
    }
}

const TypeRange *EnclosingTypes::at(int index) const
{
    if (index < 0 || size_t(index) >= _owner.size() || _owner[size_t(index)] < 0)
        return nullptr;
    return &_ranges[_owner[size_t(index)]];
}

std::optional<QString> EnclosingTypes::nameAt(int index) const
{
    const TypeRange *range = at(index);
    return range ? std::optional<QString>(range->name) : std::nullopt;
}

} // namespace agent
