/*
 * Builds the engine's error texts and turns a pending exit of the app into SyncStoppedError.
 */
#include "backup/src/utils/backup_error.h"

#include "base/pending_work.h"

namespace backup {

SyncStoppedError::SyncStoppedError() : base::Error(QStringLiteral("同步已停止：应用正在退出，下次启动时继续")) {}

void stopIfExiting()
{
    if (base::PendingWork::isDraining())
        throw SyncStoppedError();
}

FileSystemError fileSystemError(const QString &message, const QString &path)
{
    return FileSystemError(QString(message + QStringLiteral(", path = '") + path + u'\''), path);
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Rethrows the held exception to learn its type: a std::exception gives its own text, anything
// else a fixed one, and a null pointer an empty text.
QString errorText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    return {};
}

} // namespace backup
