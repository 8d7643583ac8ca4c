#pragma once

#include "ui_kit/utils/indexed_list/indexed_list_view_element.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_render.h"

#include <QAbstractScrollArea>

#include <memory>

namespace ui_kit {

class IndexedListViewController;

// A long vertical list that builds only the items around the viewport.
class IndexedListView final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Extent kept built above and below the viewport.
    static constexpr double cacheExtent = 250;

    static IndexedListView *builder(IndexedListViewController *controller, IndexedItemBuilder itemBuilder,
                                    int itemCount, QWidget *parent = nullptr);
    ~IndexedListView() override;

    // The owner's rows changed: every visible row is rebuilt on the next layout.
    void rebuildItems(IndexedItemBuilder itemBuilder, int itemCount);

    IndexedListViewController *controller() const { return _controller; }
    IndexedListViewElement &element() { return *_element; }
    const IndexedListGeometry &lastGeometry() const { return _geometry; }
    double scrollOffset() const { return _scrollOffset; }

    // Runs the layout passes now (the offset correction included) and places the rows.
    void layoutNow();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    IndexedListView(IndexedListViewController *controller, IndexedItemBuilder itemBuilder, int itemCount,
                    QWidget *parent);
    friend class IndexedListViewController;
    void setScrollOffset(double offset);
    void scheduleLayout();
    IndexedListScrollState scrollState() const;

    IndexedListViewController *_controller;
    std::unique_ptr<IndexedListViewElement> _element;
    std::unique_ptr<IndexedListViewRender> _render;
    IndexedListGeometry _geometry;
    double _scrollOffset = 0;
    bool _layoutPending = false;
    bool _inLayout = false;
};

} // namespace ui_kit
