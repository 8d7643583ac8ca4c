#pragma once

#include <functional>

namespace tavrio {

// What the row builder says of one body row.
struct ZoltTableRow
{
    bool selected = false;
    int index = 0;
};

using ZoltRowBuilder = std::function<ZoltTableRow(int row)>;

} // namespace tavrio
