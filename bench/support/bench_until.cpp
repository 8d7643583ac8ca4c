/*
 * An application-wide event filter ends a nested loop with code 0 once the predicate holds, as
 * finish() does, while the timer ends it with 1.
 */
#include "bench/support/bench_until.h"

#include <QCoreApplication>
#include <QTimer>

namespace bench {

Until::Until(std::function<bool(QObject *, QEvent *)> done) : _done(std::move(done))
{
    qApp->installEventFilter(this);
}

Until::~Until()
{
    qApp->removeEventFilter(this);
}

bool Until::wait(int ms)
{
    QTimer::singleShot(ms, &_loop, [this] { _loop.exit(1); });
    return _loop.exec() == 0;
}

void Until::finish()
{
    _loop.exit(0);
}

bool Until::eventFilter(QObject *watched, QEvent *event)
{
    if (_done && _done(watched, event)) {
        // After the first match the predicate is dropped and not asked again.
        _done = {};
        _loop.exit(0);
    }
    return false;
}

} // namespace bench
