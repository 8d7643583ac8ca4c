#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

// One data upgrade of a space. `up` may run again after a failed run, so it
// must tolerate finding its work already done.
class AppMigration
{
public:
    virtual ~AppMigration();
    virtual int version() const = 0;
    virtual QCoro::Task<void> up(QString spaceId) = 0;
};

} // namespace tavrio
