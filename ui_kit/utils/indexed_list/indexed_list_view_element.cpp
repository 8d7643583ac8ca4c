/*
 * Holds a scrolling list's rows in two deques: a run of laid-out rows with consecutive indexes,
 * and a cache of rows that left it. The construct functions extend the run at either end, taking a
 * widget from the cache or having the builder make one. A new row starts with its remembered or
 * default height; the update functions then store the measured height and keep the total in step.
 * Once the builder or count is replaced, a flag asks the next layout pass to rebuild the run.
 */
#include "ui_kit/utils/indexed_list/indexed_list_view_element.h"

#include <algorithm>

namespace ui_kit {

IndexedListViewElement::IndexedListViewElement(QWidget *host, IndexedItemBuilder itemBuilder, int itemCount)
    : _host(host), _itemBuilder(std::move(itemBuilder)), _itemCount(std::max(0, itemCount))
{
    reserveHeights();
}

void IndexedListViewElement::reserveHeights()
{
    // Growing the map in the middle of a scroll rehashes every entry in one frame.
    if (itemHeights.capacity() < _itemCount)
        itemHeights.reserve(_itemCount);
}

IndexedListViewElement::~IndexedListViewElement() = default;

QString IndexedListViewElement::getKeyByItemIndex(int index)
{
    return QString::number(index);
}

double IndexedListViewElement::getItemHeight(const QString &key) const
{
    return itemHeights.value(key, defaultItemHeight);
}

void IndexedListViewElement::setItemHeight(const QString &key, double height)
{
    itemHeights.insert(key, height);
}

// Fails for a pointer that was cleared when its widget was destroyed and for a widget that now
// sits under another parent, so neither is handed out for reuse.
bool IndexedListViewElement::owns(const QWidget *widget) const
{
    return widget && widget->parentWidget() == _host;
}

void IndexedListViewElement::calcTotalItemHeight()
{
    // Keys from an owner's function need not be numbers, so the heights are summed index by index.
    if (_itemKey) {
        double total = 0;
        for (int index = 0; index < _itemCount; ++index)
            total += getItemHeight(keyOf(index));
        totalItemHeight = total;
        return;
    }
    // Default keys are the indexes themselves, so walking the stored heights is enough. With 100
    // items and stored heights of 80, 60 and 70, the total is 210 + 97 * 50 = 5060. Entries at or
    // past the count, left from a longer list, are passed over.
    double sum = 0;
    int counted = 0;
    for (auto it = itemHeights.cbegin(); it != itemHeights.cend(); ++it) {
        bool ok = false;
        const int index = it.key().toInt(&ok);
        if (ok && index < _itemCount) {
            sum += it.value();
            ++counted;
        }
    }
    totalItemHeight = sum + double(_itemCount - counted) * defaultItemHeight;
}

void IndexedListViewElement::removeAllChildrenToCachedElements()
{
    for (auto &item : laidOutItems)
        reuseCache.push_back(std::move(item));
    laidOutItems.clear();
}

void IndexedListViewElement::removeOutOfScopeElements(double scrollOffset, double viewportExtent)
{
    // One viewport of rows is kept on either side of the visible part. With an offset of 1000 and
    // an extent of 600, rows that end above 400 or start below 2200 move to the cache.
    const double low = std::max(0.0, scrollOffset - viewportExtent);
    const double high = scrollOffset + 2 * viewportExtent;
    while (!laidOutItems.empty() && laidOutItems.front().offset + laidOutItems.front().height < low) {
        reuseCache.push_back(std::move(laidOutItems.front()));
        laidOutItems.pop_front();
    }
    while (!laidOutItems.empty() && laidOutItems.back().offset > high) {
        reuseCache.push_back(std::move(laidOutItems.back()));
        laidOutItems.pop_back();
    }
}

// Prefers the widget last built under this row's key. Failing that, it takes the longest-cached
// widget, but only while more than reuseThreshold entries remain, so recently hidden rows can
// still get their own widget back. Null makes the caller build a new one.
QWidget *IndexedListViewElement::fetchItemFromCacheOrPermanent(int index)
{
    const QString key = keyOf(index);
    std::vector<size_t> stale;
    std::optional<size_t> found;
    for (size_t i = 0; i < reuseCache.size(); ++i) {
        const auto &entry = reuseCache[i];
        const bool isStale = !owns(entry.element);
        if (isStale)
            stale.push_back(i);
        // A stale entry under the same key also ends the scan: it is dropped, and the row is
        // treated as not cached.
        if (entry.key == key) {
            if (!isStale)
                found = i;
            break;
        }
    }
    std::optional<IndexedListViewRenderData> taken;
    if (found)
        taken = reuseCache[*found];
    // Drop stale entries and the found one, back to front so indexes hold.
    std::vector<size_t> drop = stale;
    if (found)
        drop.push_back(*found);
    std::sort(drop.begin(), drop.end());
    for (auto it = drop.rbegin(); it != drop.rend(); ++it)
        reuseCache.erase(reuseCache.begin() + std::ptrdiff_t(*it));
    if (!taken && int(reuseCache.size()) > reuseThreshold) {
        taken = reuseCache.front();
        reuseCache.pop_front();
    }
    if (taken && owns(taken->element))
        return taken->element;
    return nullptr;
}

IndexedListViewRenderData IndexedListViewElement::createOrReuseElement(int index)
{
    QWidget *element = fetchItemFromCacheOrPermanent(index);
    element = element ? updateChild(element, index) : createChild2(index);
    IndexedListViewRenderData data;
    data.element = element;
    data.index = index;
    data.key = keyOf(index);
    // The caller sets the position, since it depends on which end of the run the row joins.
    data.offset = 0;
    data.height = getItemHeight(data.key);
    return data;
}

QWidget *IndexedListViewElement::createChild2(int index)
{
    QWidget *widget = _itemBuilder(_host, index, nullptr);
    if (widget && widget->parentWidget() != _host)
        widget->setParent(_host);
    return widget;
}

QWidget *IndexedListViewElement::updateChild(QWidget *child, int slot)
{
    QWidget *result = _itemBuilder(_host, slot, child);
    // The builder chose a replacement, so the old widget goes. Deferring the deletion to the event
    // loop keeps it alive for any of its handlers still on the stack.
    if (result != child && child)
        child->deleteLater();
    if (result && result->parentWidget() != _host)
        result->setParent(_host);
    return result;
}

std::optional<IndexedListViewRenderData> IndexedListViewElement::constructPrevElement(double cacheStart)
{
    const double start = std::max(0.0, cacheStart);
    if (laidOutItems.empty())
        return std::nullopt;
    const auto &first = laidOutItems.front();
    if (!(start < first.offset) || first.index <= 0)
        return std::nullopt;
    const double firstOffset = first.offset;
    IndexedListViewRenderData item = createOrReuseElement(first.index - 1);
    // The height is still an estimate. With the first row at 200 and an estimate of 50, this one
    // starts at 150; once it measures 80, the rows after it have to move down by 30.
    item.offset = firstOffset - item.height;
    laidOutItems.push_front(item);
    return item;
}

std::optional<IndexedListViewRenderData> IndexedListViewElement::constructNextElement(double cacheStart,
                                                                                      double cacheEnd)
{
    if (!laidOutItems.empty()) {
        const auto &last = laidOutItems.back();
        const double bottom = last.offset + last.height;
        if (bottom > cacheEnd || last.index >= _itemCount - 1)
            return std::nullopt;
        IndexedListViewRenderData item = createOrReuseElement(last.index + 1);
        item.offset = bottom;
        laidOutItems.push_back(item);
        return item;
    }
    // An empty run is seeded with the row that covers the target. With rows of 50 and a target of
    // 120, index 2 is placed at 100; a target of exactly 100 picks index 1, because both edges
    // count. A target beyond the last row yields nothing.
    const double target = std::max(0.0, cacheStart);
    double top = 0;
    for (int index = 0; index < _itemCount; ++index) {
        const double height = getItemHeight(keyOf(index));
        if (top <= target && target <= top + height) {
            IndexedListViewRenderData item = createOrReuseElement(index);
            item.offset = top;
            laidOutItems.push_back(item);
            return item;
        }
        top += height;
    }
    return std::nullopt;
}

double IndexedListViewElement::updateElementPosition2(IndexedListViewRenderData &item, double newHeight, double offset)
{
    // Must be computed before the old height is overwritten: a row going from 50 to 80 adds 30 to
    // the total.
    const double delta = newHeight - item.height;
    totalItemHeight += delta;
    item.offset = offset;
    item.height = newHeight;
    setItemHeight(item.key, newHeight);
    return delta;
}

double IndexedListViewElement::updateElementPosition(bool shiftFollowing, IndexedListViewRenderData &item,
                                                     double newHeight)
{
    const double delta = updateElementPosition2(item, newHeight, item.offset);
    // The loop starts at the second row, so `item` has to be the front of the run.
    if (shiftFollowing) {
        for (size_t i = 1; i < laidOutItems.size(); ++i)
            laidOutItems[i].offset += delta;
    }
    return delta;
}

void IndexedListViewElement::visitChildren(const std::function<void(IndexedListViewRenderData &)> &visitor)
{
    for (auto &item : laidOutItems) {
        if (item.element)
            visitor(item);
    }
    // Cached entries are passed on even when their widget is gone, so the visitor has to allow for
    // a null element.
    for (auto &item : reuseCache)
        visitor(item);
}

void IndexedListViewElement::update(IndexedItemBuilder itemBuilder, int itemCount)
{
    _itemBuilder = std::move(itemBuilder);
    _itemCount = std::max(0, itemCount);
    // Heights already measured are kept, so unchanged keys still contribute their real height to
    // the next total.
    reserveHeights();
    needsFullRelayout = true;
}

} // namespace ui_kit
