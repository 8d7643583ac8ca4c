#pragma once

#include "base/next_signal.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <exception>
#include <memory>

namespace agent {

class SharedRunSignal final : public QObject
{
    Q_OBJECT
signals:
    void finished();
};

// One run of an operation that several callers wait for together.
struct SharedRun
{
    SharedRunSignal signal;
    bool done = false;
    std::exception_ptr error;

    void finish(std::exception_ptr failure)
    {
        done = true;
        error = std::move(failure);
        emit signal.finished();
    }
};

// Waits for `run` to end and rethrows its failure.
inline QCoro::Task<void> awaitRun(std::shared_ptr<SharedRun> run)
{
    if (!run->done)
        co_await base::nextSignal(&run->signal, &SharedRunSignal::finished);
    if (run->error)
        std::rethrow_exception(run->error);
}

} // namespace agent
