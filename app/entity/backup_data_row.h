#pragma once

#include "base/json_util.h"

#include <QString>

#include <vector>

namespace tavrio {

// One row on its way to the backup storage: its synchronised kind and the row
// itself as JSON text.
struct BackupDataRow
{
    QString type;
    QString content;

    // The rows the content holds: one for an object, each object of a list,
    // none otherwise (content that is no JSON is reported on the console).
    std::vector<base::Json> getList() const;
};

} // namespace tavrio
