#pragma once

#include <QPointer>
#include <QVariant>

#include <coroutine>
#include <functional>
#include <memory>

namespace tavrio {

// What the `open` of a page pushed over the window awaits: the value the page
// ended with, or none once the page goes without telling (its window closed
// under it). A wait on the page's own signal alone never ends when the page
// tells its end as it goes: the wake-up queued on it goes with it.
class PageEnded final
{
public:
    // `listen` connects the page's own end to the callback it is given.
    using Listen = std::function<void(QObject *page, std::function<void(QVariant value)> end)>;

    PageEnded(QObject *page, Listen listen);

    bool await_ready() const noexcept { return _page.isNull(); }
    void await_suspend(std::coroutine_handle<> waiter);
    // Invalid when the page went without telling.
    QVariant await_resume() const;

private:
    struct State
    {
        std::coroutine_handle<> waiter;
        QVariant value;
        bool ended = false;
    };
    QPointer<QObject> _page;
    Listen _listen;
    std::shared_ptr<State> _state = std::make_shared<State>();
};

} // namespace tavrio
