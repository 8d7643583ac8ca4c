#include "editor/utils/detached_task.h"

#include <QDebug>

#include <exception>

namespace editor {

namespace {

QCoro::Task<void> logFailure(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qWarning() << "editor task failed:" << error.what();
    }
}

} // namespace

void startDetached(QCoro::Task<void> task)
{
    // QCoro keeps a running task alive after its handle goes.
    logFailure(std::move(task));
}

} // namespace editor
