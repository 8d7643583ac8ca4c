#include "agent/src/persistence/record_id.h"

#include "base/clock.h"

#include <QRandomGenerator>

namespace agent {

QString makeRecordId(const QString &prefix)
{
    return prefix % u'_' % QString::number(base::Clock::current().nowMs()) % u'_'
        % QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
}

} // namespace agent
