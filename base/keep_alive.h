#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>

namespace base {

// A hold on a shared object for a coroutine that may outlive every other
// owner (a reset, a removal). The last hold lets go on a later turn of the
// event loop: the coroutine may run inside a call made by something the
// object owns, which must not be freed under its own feet.
template<typename T>
std::shared_ptr<T> keepAliveLater(std::shared_ptr<T> object)
{
    if (!object)
        return nullptr;
    T *raw = object.get();
    return std::shared_ptr<T>(raw, [object = std::move(object)](T *) mutable {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [last = std::move(object)] {}, Qt::QueuedConnection);
    });
}

} // namespace base
