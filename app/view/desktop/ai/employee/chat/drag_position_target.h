#pragma once

#include "app/widgets/drag/drag_position_provider.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointF>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrio {

// A drag and where its pointer is, in the target's coordinates.
template <class T>
struct DragTargetDetails
{
    T data;
    QPointF offset;
};

// A drop target whose callbacks get the drag's data and pointer offset. It
// always says yes to a drag it can decode. The offset of the enclosing
// drag-position provider would be added here; the provider holds none.
template <class T>
class DragPositionTarget : public QWidget
{
public:
    using Decode = std::function<std::optional<T>(const QMimeData *)>;
    using Callback = std::function<void(const DragTargetDetails<T> &)>;

    struct Fields
    {
        Decode decode;
        std::function<QWidget *(const std::optional<T> &candidate)> builder;
        Callback onWillAccept, onAccept, onMove;
        std::function<void(const T &)> onLeave;
    };

    explicit DragPositionTarget(Fields fields, QWidget *parent = nullptr) : QWidget(parent), _fields(std::move(fields))
    {
        setAcceptDrops(true);
        _layout = new QVBoxLayout(this);
        _layout->setContentsMargins(0, 0, 0, 0);
        rebuild();
    }

    const std::optional<T> &candidate() const { return _candidate; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        const std::optional<T> data = decoded(event->mimeData());
        if (!data)
            return;
        _candidate = data;
        if (_fields.onWillAccept)
            _fields.onWillAccept(corrected({*data, event->position()}));
        event->acceptProposedAction();
        rebuild();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (!_candidate)
            return;
        if (_fields.onMove)
            _fields.onMove(corrected({*_candidate, event->position()}));
        event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent *) override
    {
        if (_candidate && _fields.onLeave)
            _fields.onLeave(*_candidate);
        _candidate.reset();
        rebuild();
    }
    void dropEvent(QDropEvent *event) override
    {
        const std::optional<T> data = _candidate ? _candidate : decoded(event->mimeData());
        if (!data)
            return;
        if (_fields.onAccept)
            _fields.onAccept(corrected({*data, event->position()}));
        event->acceptProposedAction();
        _candidate.reset();
        rebuild();
    }

private:
    std::optional<T> decoded(const QMimeData *mime) const
    {
        return _fields.decode ? _fields.decode(mime) : std::nullopt;
    }
    DragTargetDetails<T> corrected(DragTargetDetails<T> details) const
    {
        // The provider above carries no offset of its own: details pass unchanged.
        (void)DragPositionProvider::of(this);
        return details;
    }
    void rebuild()
    {
        if (!_fields.builder)
            return;
        if (_content)
            _content->deleteLater();
        _content = _fields.builder(_candidate);
        if (_content)
            _layout->addWidget(_content);
    }

    Fields _fields;
    QVBoxLayout *_layout = nullptr;
    QWidget *_content = nullptr;
    std::optional<T> _candidate;
};

} // namespace tavrio
