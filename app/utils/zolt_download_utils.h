#pragma once

#include "cloud_client/src/protocol/user_file_records.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

class ZoltDownloadUtils final
{
public:
    // Streams the entity's URL into the file at `path` when the answer is 200;
    // an empty path or URL does nothing, redirects and error statuses fail.
    static QCoro::Task<void> downloadFile(cloud_client::ZoltFile file, QString path);
    // The browser download of generated files: nothing to do on desktop and mobile.
    static QCoro::Task<void> saveWebFile(QByteArray bytes, QString fileName);
};

} // namespace tavrio
