#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace tavrio {

class DocTreeDropTarget;
class DuvuZirTreeController;

// Drag and drop of tree rows on plain mouse events, so it runs the same offscreen:
// a press and a move past the start distance lift the node, a ghost follows the
// pointer on the window, the drop target under the pointer (a row inside `area`)
// is told of enter, move and leave, and the release drops there.
class DocTreeDragLayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocTreeDragLayer)

public:
    static constexpr int kFeedbackOffset = 16;

    DocTreeDragLayer(DuvuZirTreeController *controller, QWidget *area, QObject *parent = nullptr);
    ~DocTreeDragLayer() override;

    void setArea(QWidget *area) { _area = area; }

    // The row's mouse handlers forward here; `move` answers whether a drag runs,
    // `release` whether it ended one (then the release is no click).
    void press(const DuvuZirTreeNodePtr &node, bool selected, const QPoint &globalPos);
    bool move(const QPoint &globalPos);
    bool release(const QPoint &globalPos);
    void cancel();

    bool dragging() const { return _dragging; }
    QWidget *feedback() const { return _feedback; }
    QWidget *currentTarget() const { return _targetWidget; }

private:
    void begin();
    void retarget(const QPoint &globalPos);
    void end();

    DuvuZirTreeController *_controller;
    QPointer<QWidget> _area;
    DuvuZirTreeNodePtr _node;
    bool _selected = false;
    QPoint _pressPos;
    bool _pressed = false;
    bool _dragging = false;
    QPointer<QWidget> _feedback;
    QPointer<QWidget> _targetWidget;
    DocTreeDropTarget *_target = nullptr;
    bool _accepted = false;
};

} // namespace tavrio
