#pragma once

#include <vector>

namespace agent {

// First index at or after `from` whose value is at most a threshold, in about
// a hundred steps whatever the length.
class FirstAtMostIndex final
{
public:
    explicit FirstAtMostIndex(std::vector<int> values);

    int find(int from, int threshold) const; // -1 when there is none

private:
    std::vector<int> _values;
    std::vector<int> _min64;
    std::vector<int> _min4096;
};

} // namespace agent
