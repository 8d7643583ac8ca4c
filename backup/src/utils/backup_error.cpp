#include "backup/src/utils/backup_error.h"

namespace backup {

FileSystemError fileSystemError(const QString &message, const QString &path)
{
    return FileSystemError(QString(message + QStringLiteral(", path = '") + path + u'\''), path);
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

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
