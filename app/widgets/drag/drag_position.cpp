#include "app/widgets/drag/drag_position.h"

namespace tavrio {

DragHalves dragHalvesAt(double y, double h)
{
    const double middle = h / 2;
    if (0 < y && y < middle)
        return {true, false};
    if (middle < y && y < h)
        return {false, true};
    return {};
}

} // namespace tavrio
