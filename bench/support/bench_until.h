#pragma once

#include <QEventLoop>
#include <QObject>

#include <functional>

class QEvent;

namespace bench {

// Runs the event loop until `done` says so, asked after every event the
// application sees, or until `finish()` is called.
class Until final : public QObject
{
public:
    explicit Until(std::function<bool(QObject *, QEvent *)> done);
    ~Until() override;

    // False when `ms` passed first.
    bool wait(int ms);
    void finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(QObject *, QEvent *)> _done;
    QEventLoop _loop;
};

} // namespace bench
