#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

namespace tavrio {

// SHA-256 of a file read in chunks on a worker thread; the caller's event loop
// keeps serving while it runs. Throws base::Error when the file cannot be read.
QCoro::Task<QString> sha256OfFile(QString path);

// The same digest computed on the calling thread (the worker's body).
QString sha256OfFileNow(const QString &path);

} // namespace tavrio
