#pragma once

#include <QObject>

namespace agent {

// Remembers which of several racing events came first; later ones are ignored.
class FirstEvent final : public QObject
{
    Q_OBJECT
public:
    bool isSettled() const { return _winner >= 0; }
    int winner() const { return _winner; }
    void settle(int which);

signals:
    void settled();

private:
    int _winner = -1;
};

} // namespace agent
