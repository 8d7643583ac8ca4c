#pragma once

#include <QObject>

namespace agent {

// Cancellation signal of one message run; the event reaches listeners on a
// later turn of the event loop, and only once.
class CancellationToken final : public QObject
{
    Q_OBJECT
public:
    explicit CancellationToken(QObject *parent = nullptr);
    bool isCancelled() const { return _isCancelled; }
    void cancel();

signals:
    void onCancel();

private:
    bool _isCancelled = false;
};

} // namespace agent
