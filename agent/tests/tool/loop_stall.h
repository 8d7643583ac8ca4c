#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace agent::test {

// The longest the event loop stayed away while this lives: a timer ticks
// every few milliseconds, and the widest gap between two ticks is what a
// window would have frozen for.
class LoopStall final : public QObject
{
public:
    LoopStall()
    {
        _since.start();
        _timer.setInterval(5);
        connect(&_timer, &QTimer::timeout, this, [this] { _longest = std::max(_longest, _since.restart()); });
        _timer.start();
    }

    qint64 longestMs() const { return std::max(_longest, _since.elapsed()); }

private:
    QTimer _timer;
    QElapsedTimer _since;
    qint64 _longest = 0;
};

} // namespace agent::test
