#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

class Sha256Util final
{
public:
    // 64 lower-case hex digits. A missing file fails with base::Error "文件不存在".
    // The reading runs off the UI thread.
    static QCoro::Task<QString> sha256File(QString path);
    static QString sha256Bytes(const QByteArray &bytes);
};

} // namespace tavrio
