#pragma once

#include <QObject>
#include <QPointer>

namespace ui_kit {

class IndexedListView;

// The list's scroll position; callers read and set the offset through it.
class IndexedListViewController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndexedListViewController)

public:
    explicit IndexedListViewController(QObject *parent = nullptr);
    ~IndexedListViewController() override;

    double offset() const { return _offset; }
    void jumpTo(double offset);
    // Places the top of item `index` at the top of the viewport, using the
    // remembered or estimated heights of the items above it.
    void jumpToIndex(int index);

Q_SIGNALS:
    void offsetChanged(double offset);

private:
    friend class IndexedListView;
    void setOffsetFromList(double offset);

    double _offset = 0;
    QPointer<IndexedListView> _list;
};

} // namespace ui_kit
