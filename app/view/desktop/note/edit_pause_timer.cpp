#include "app/view/desktop/note/edit_pause_timer.h"

#include <QTimer>

namespace tavrio {

EditPauseTimer::EditPauseTimer(int idleMs, int maxWaitMs, QObject *parent)
    : QObject(parent), _idle(new QTimer(this)), _maxWait(new QTimer(this))
{
    _idle->setSingleShot(true);
    _idle->setInterval(idleMs);
    _maxWait->setSingleShot(true);
    _maxWait->setInterval(maxWaitMs);
    const auto fire = [this] {
        stop();
        Q_EMIT due();
    };
    connect(_idle, &QTimer::timeout, this, fire);
    connect(_maxWait, &QTimer::timeout, this, fire);
}

void EditPauseTimer::touch()
{
    _idle->start();
    if (!_maxWait->isActive())
        _maxWait->start();
}

void EditPauseTimer::stop()
{
    _idle->stop();
    _maxWait->stop();
}

} // namespace tavrio
