#pragma once

#include <QObject>
#include <QString>

namespace tavrio {

// The load last started of one kind, for callers that wait for it: begin
// hands out a ticket, end with that ticket tells the waiters when it is
// still the latest.
class PendingLoad final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int begin();
    // An empty error: the load ended well.
    void end(int ticket, const QString &error);
    bool running() const { return _running; }

Q_SIGNALS:
    void ended(const QString &error);

private:
    int _latest = 0;
    bool _running = false;
};

} // namespace tavrio
