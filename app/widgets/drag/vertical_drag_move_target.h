#pragma once

#include "app/widgets/drag/drag_position.h"

#include <QWidget>

#include <functional>

class QMimeData;

namespace tavrio {

// A row that accepts any drop and knows which half a drag is over; the row
// redraws with that knowledge (an insertion line above or below itself).
class VerticalDragMoveTarget : public QWidget
{
    Q_OBJECT

public:
    using OnAccept = std::function<void(const QMimeData *data, bool isTop, bool isBottom)>;
    explicit VerticalDragMoveTarget(OnAccept onAccept, QWidget *parent = nullptr);

    bool isTop() const { return _halves.isTop; }
    bool isBottom() const { return _halves.isBottom; }
    void setMarkerColor(QColor colour) { _marker = colour; }

    // What the drag events do, at y in the row's own coordinates.
    void dragAt(double y);
    void dragLeft();
    void dropAt(const QMimeData *data, double y);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    OnAccept _onAccept;
    DragHalves _halves;
    QColor _marker = Qt::red;
};

} // namespace tavrio
