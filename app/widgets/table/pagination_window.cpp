#include "app/widgets/table/pagination_window.h"

#include <algorithm>

namespace tavrio {

std::vector<PageButton> paginationButtons(int current, int total)
{
    using K = PageButton::Kind;
    std::vector<PageButton> out;
    const int start = std::max(current - 2, 2);
    const int end = std::min(start + 4, total - 1);
    out.push_back({K::previous, current - 1, false, current < 2});
    out.push_back({K::page, 1, current == 1, false});
    if (start >= 3)
        out.push_back({K::leftEllipsis, std::max(current - 5, 2), false, false});
    for (int p = start; p <= end; ++p)
        out.push_back({K::page, p, p == current, false});
    if (end > 1 && end < total - 1)
        out.push_back({K::rightEllipsis, std::min(total - 1, current + 5), false, false});
    if (total > 1)
        out.push_back({K::page, total, total == current, false});
    out.push_back({K::next, current + 1, false, !(current < total)});
    return out;
}

} // namespace tavrio
