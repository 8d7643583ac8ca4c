/*
 * Picks a column count and card shape from the available width, then computes card rectangles row
 * by row; height repeats the arithmetic of place, rounding included, so that the two agree.
 */
#include "app/view/desktop/search/link_set_list/zolt_link_set_grid_layout.h"

#include <QtMath>

namespace tavrio {

ZoltLinkSetGridLayout ZoltLinkSetGridLayout::forWidth(int width)
{
    if (width > 1200)
        return {4, 2.95};
    if (width > 800)
        return {3, 2.65};
    if (width > 600)
        return {2, 2.6};
    return {1, 3.7};
}

QVector<QRect> ZoltLinkSetGridLayout::place(int width, int count) const
{
    QVector<QRect> boxes;
    boxes.reserve(count);
    // At width 1000 with 3 columns: (1000 - 48) / 3 = 317.33 wide and 120 high, so the second card
    // starts at x 341.
    const double cardWidth = std::max(0.0, double(width - kSpacing * (columns + 1)) / columns);
    const int cardHeight = qRound(cardWidth / aspect);
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        const int x = qRound(kSpacing + column * (cardWidth + kSpacing));
        const int y = kSpacing + row * (cardHeight + kSpacing);
        boxes.push_back(QRect(x, y, qRound(cardWidth), cardHeight));
    }
    return boxes;
}

int ZoltLinkSetGridLayout::height(int width, int count) const
{
    if (count == 0)
        return 0;
    const double cardWidth = std::max(0.0, double(width - kSpacing * (columns + 1)) / columns);
    // Rounds up: 4 cards in 3 columns need 2 rows.
    const int rows = (count + columns - 1) / columns;
    return kSpacing + rows * (qRound(cardWidth / aspect) + kSpacing);
}

} // namespace tavrio
