/*
 * Keeps a scroll offset and routes jumps: a bound list applies them itself, while without one the
 * offset is stored here, floored at zero, and announced when it changes.
 */
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include "ui_kit/utils/indexed_list/indexed_list_view.h"

namespace ui_kit {

IndexedListViewController::IndexedListViewController(QObject *parent) : QObject(parent) {}

IndexedListViewController::~IndexedListViewController() = default;

void IndexedListViewController::jumpTo(double offset)
{
    if (_list)
        _list->setScrollOffset(offset);
    else
        setOffsetFromList(std::max(0.0, offset));
}

void IndexedListViewController::jumpToIndex(int index)
{
    if (!_list)
        return;
    auto &e = _list->element();
    // With rows of 50, 80 and 50, index 2 gives 130. An index past the end stops at the summed
    // height of the whole list, a negative one at 0.
    double top = 0;
    for (int i = 0; i < std::min(index, e.itemCount()); ++i)
        top += e.getItemHeight(e.keyOf(i));
    jumpTo(top);
}

void IndexedListViewController::setOffsetFromList(double offset)
{
    if (offset == _offset)
        return;
    _offset = offset;
    Q_EMIT offsetChanged(offset);
}

} // namespace ui_kit
