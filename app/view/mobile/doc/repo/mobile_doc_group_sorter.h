#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QTimer;

namespace tavrio {

// Drag-to-reorder over a column of rows in a scroll area: a row pressed and
// moved lifts at once (no long press), follows the finger with a line where
// it would land, scrolls the list near its edges, and on release reports
// (old index, new index) with the new index counting the places before the
// row is taken out.
class MobileDocGroupSorter final : public QWidget
{
    Q_OBJECT

public:
    using Reorder = std::function<void(int oldIndex, int newIndex)>;
    static constexpr int kStartDistance = 6;
    static constexpr int kEdgeZone = 48;
    static constexpr int kVelocity = 50;

    MobileDocGroupSorter(QScrollArea *area, Reorder reorder);

    void setRows(const QList<QWidget *> &rows);
    bool isDragging() const { return _dragging; }
    // Where the lifted row would land, as the new index of the report.
    int dropIndex() const { return _dropIndex; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void begin();
    void follow(const QPoint &globalPos);
    void finish(bool drop);
    int indexAt(int viewportY) const;
    void autoScroll();

    QPointer<QScrollArea> _area;
    Reorder _reorder;
    QList<QPointer<QWidget>> _rows;
    QTimer *_scroll;
    int _pressed = -1;
    QPoint _pressAt;
    QPoint _lastGlobal;
    bool _dragging = false;
    int _dropIndex = -1;
    QPixmap _lifted;
    QPoint _grabOffset;
};

} // namespace tavrio
