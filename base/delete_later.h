#pragma once

#include <QObject>

#include <memory>

namespace base {

// Lets an object go from the event loop rather than on the spot. A network
// reply that a coroutine awaits resumes it inside the reply's own finished
// signal (an abort emits it, then goes on using the reply); a reply held by
// the coroutine's frame must outlive that.
struct DeleteLater
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template<typename T>
using LaterPtr = std::unique_ptr<T, DeleteLater>;

} // namespace base
