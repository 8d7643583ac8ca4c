#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

namespace tavrio {

// The whole file as UTF-8 text, read off the UI thread. Throws base::Error
// for a file that cannot be read or is not valid UTF-8.
QCoro::Task<QString> readUtf8TextFile(QString path);
QString readUtf8TextFileNow(const QString &path);

} // namespace tavrio
