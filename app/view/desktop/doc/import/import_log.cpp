#include "app/view/desktop/doc/import/import_log.h"

#include "base/clock.h"

#include <QDateTime>

namespace doc_import {

QString logLine(const QString &message)
{
    const QString time = base::Clock::current().nowLocal().time().toString(QStringLiteral("HH:mm:ss"));
    return QLatin1Char('[') + time + QStringLiteral("] ") + message;
}

} // namespace doc_import
