#pragma once

#include <vector>

namespace tavrio {

// One button of the pagination bar.
struct PageButton
{
    enum class Kind { previous, page, leftEllipsis, rightEllipsis, next };
    Kind kind = Kind::page;
    int target = 1;      // the page it chooses
    bool marked = false; // the current page
    bool disabled = false;
    bool operator==(const PageButton &) const = default;
};

// The bar's buttons for `current` of `total` pages: first, a window of up to
// five pages, ellipses where pages are skipped, and the last page.
std::vector<PageButton> paginationButtons(int current, int total);

} // namespace tavrio
