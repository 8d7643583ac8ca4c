#pragma once

#include "ui_kit/utils/indexed_list/indexed_list_view_render_data.h"

#include <QHash>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace ui_kit {

// Builds the widget of one index. `reuse`, when given, is a widget this list
// built earlier (maybe for another index): return it updated to keep it, or a
// new widget to replace it.
using IndexedItemBuilder = std::function<QWidget *(QWidget *context, int index, QWidget *reuse)>;

// Creates, caches and reuses the item widgets and remembers their heights.
class IndexedListViewElement final
{
public:
    static constexpr double defaultItemHeight = 50;
    static constexpr int reuseThreshold = 20;

    // Item widgets are children of `host`, the list's viewport.
    IndexedListViewElement(QWidget *host, IndexedItemBuilder itemBuilder, int itemCount);
    ~IndexedListViewElement();

    bool needsFullRelayout = true;
    std::deque<IndexedListViewRenderData> laidOutItems;
    std::deque<IndexedListViewRenderData> reuseCache;
    QHash<QString, double> itemHeights;
    double totalItemHeight = 0;

    int itemCount() const { return _itemCount; }
    QWidget *host() const { return _host; }

    static QString getKeyByItemIndex(int index);
    // The key widgets and heights are kept under: the index, or what the
    // owner's key function says, so rows keep their widget and measured
    // height when rows are inserted before them.
    QString keyOf(int index) const { return _itemKey ? _itemKey(index) : getKeyByItemIndex(index); }
    void setItemKey(std::function<QString(int)> itemKey) { _itemKey = std::move(itemKey); }
    double getItemHeight(const QString &key) const;
    void setItemHeight(const QString &key, double height);
    int estimatedChildCount() const { return _itemCount; }
    void calcTotalItemHeight();
    void removeAllChildrenToCachedElements();
    void removeOutOfScopeElements(double scrollOffset, double viewportExtent);
    QWidget *fetchItemFromCacheOrPermanent(int index);
    IndexedListViewRenderData createOrReuseElement(int index);
    QWidget *createChild2(int index);
    std::optional<IndexedListViewRenderData> constructPrevElement(double cacheStart);
    std::optional<IndexedListViewRenderData> constructNextElement(double cacheStart, double cacheEnd);
    double updateElementPosition2(IndexedListViewRenderData &item, double newHeight, double offset);
    double updateElementPosition(bool shiftFollowing, IndexedListViewRenderData &item, double newHeight);
    QWidget *updateChild(QWidget *child, int slot);
    // Laid-out items whose widget still exists, then every cached item.
    void visitChildren(const std::function<void(IndexedListViewRenderData &)> &visitor);

    // The owner rebuilt the list with a new builder or count.
    void update(IndexedItemBuilder itemBuilder, int itemCount);

private:
    void reserveHeights();
    bool owns(const QWidget *widget) const;

    QWidget *_host;
    IndexedItemBuilder _itemBuilder;
    std::function<QString(int)> _itemKey;
    int _itemCount;
};

} // namespace ui_kit
