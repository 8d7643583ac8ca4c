#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QMimeData;

namespace editor {

// A view that can be dragged out of the editor through the platform's drag
// and drop, as a copy of an item without content named "item.png".
class DragItem final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragItem)

public:
    explicit DragItem(QWidget *child, QWidget *parent = nullptr);
    ~DragItem() override;

    static inline const QString localData = QStringLiteral("image-item");
    static inline const QString suggestedName = QStringLiteral("item.png");
    // The drag's data: the local data and name, no data formats.
    static QMimeData *makeDragData();
    // Runs a drag; by default the platform's, copy only. Tests replace it.
    std::function<void(QMimeData *data, Qt::DropActions allowed)> runDrag;
    bool dragging() const { return _dragging; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> _child;
    QPoint _pressAt;
    bool _pressed = false;
    bool _dragging = false;
};

DragItem *buildDragItem(QWidget *child, QWidget *parent = nullptr);

} // namespace editor
