#pragma once

#include <QString>

namespace tavrio {

// One row on its way to the backup storage: its synchronised kind and the row
// itself as JSON text.
struct BackupDataRow
{
    QString type;
    QString content;
};

} // namespace tavrio
