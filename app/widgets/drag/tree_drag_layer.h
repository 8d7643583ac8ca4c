#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <any>
#include <functional>

class QWidget;

namespace tavrio {

class TreeDropTarget;

// Drag and drop of tree rows on plain mouse events, so it runs the same offscreen:
// a press and a move past the start distance lift the row's node, a tile follows
// the pointer on the window, the drop target under the pointer (a row inside
// `area`) is told of enter, move and leave, and the release drops there.
class TreeDragLayer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeDragLayer)

public:
    static constexpr int kFeedbackOffset = 16;
    // The tile under the pointer, made on the window when the drag starts.
    using FeedbackBuilder = std::function<QWidget *(QWidget *window)>;
    // Told every pointer position of a drag, before the targets hear of it.
    using PointerSink = std::function<void(const QPoint &globalPos)>;

    TreeDragLayer(QWidget *area, PointerSink pointerSink, QObject *parent = nullptr);
    ~TreeDragLayer() override;

    void setArea(QWidget *area) { _area = area; }

    // The row's mouse handlers forward here; `move` answers whether a drag runs,
    // `release` whether it ended one (then the release is no click).
    void press(std::any payload, FeedbackBuilder feedback, const QPoint &globalPos);
    bool move(const QPoint &globalPos);
    bool release(const QPoint &globalPos);
    void cancel();

    // A row is pressed, whether or not it has been lifted yet.
    bool active() const { return _pressed; }
    bool dragging() const { return _dragging; }
    QWidget *feedback() const { return _feedback; }
    QWidget *currentTarget() const { return _targetWidget; }

signals:
    // The press ended (released or cancelled); on a release, before the drop is applied.
    void gestureEnded();

private:
    void begin();
    void retarget(const QPoint &globalPos);
    void end();

    QPointer<QWidget> _area;
    PointerSink _pointerSink;
    std::any _payload;
    FeedbackBuilder _feedbackBuilder;
    QPoint _pressPos;
    bool _pressed = false;
    bool _dragging = false;
    QPointer<QWidget> _feedback;
    QPointer<QWidget> _targetWidget;
    TreeDropTarget *_target = nullptr;
    bool _accepted = false;
};

} // namespace tavrio
