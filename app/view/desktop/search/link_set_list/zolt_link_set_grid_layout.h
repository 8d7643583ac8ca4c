#pragma once

#include <QRect>
#include <QVector>

namespace tavrio {

// Card columns of the link set list for the width available to it.
struct ZoltLinkSetGridLayout
{
    static constexpr int kSpacing = 12;

    int columns = 1;
    // Card width over card height.
    double aspect = 3.7;

    static ZoltLinkSetGridLayout forWidth(int width);
    // The cards' boxes, 12 apart and 12 from the edges.
    QVector<QRect> place(int width, int count) const;
    // The height the boxes of `place` take, the edges included.
    int height(int width, int count) const;
};

} // namespace tavrio
