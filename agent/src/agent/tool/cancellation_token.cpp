#include "agent/src/agent/tool/cancellation_token.h"

#include <QMetaObject>

namespace agent {

CancellationToken::CancellationToken(QObject *parent) : QObject(parent) {}

void CancellationToken::cancel()
{
    if (_isCancelled)
        return;
    _isCancelled = true;
    QMetaObject::invokeMethod(this, &CancellationToken::onCancel, Qt::QueuedConnection);
}

} // namespace agent
