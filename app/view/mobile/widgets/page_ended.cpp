/*
 * Suspends a coroutine until a page reports its end or is destroyed, whichever comes first, then
 * resumes it from the event loop.
 */
#include "app/view/mobile/widgets/page_ended.h"

#include <QCoreApplication>

#include <utility>

namespace tavrio {

PageEnded::PageEnded(QObject *page, Listen listen) : _page(page), _listen(std::move(listen)) {}

void PageEnded::await_suspend(std::coroutine_handle<> waiter)
{
    auto state = _state;
    state->waiter = waiter;
    auto end = [state](QVariant value) {
        // Only the first end counts: a page that reports a value and is destroyed afterwards keeps
        // that value.
        if (std::exchange(state->ended, true))
            return;
        state->value = std::move(value);
        // Queued on the application, which outlives the page.
        QMetaObject::invokeMethod(
            qApp,
            [state] {
            if (const auto handle = std::exchange(state->waiter, {}))
                handle.resume();
            },
            Qt::QueuedConnection);
    };
    _listen(_page.data(), end);
    QObject::connect(_page.data(), &QObject::destroyed, qApp, [end] { end(QVariant()); });
}

QVariant PageEnded::await_resume() const
{
    return _state->value;
}

} // namespace tavrio
