#include "agent/src/agent/tool/builtin/regular_file.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace agent {

QString notRegularFileText(const QString &path)
{
    return QStringLiteral("不是普通文件（命名管道、设备或套接字），不能读写: ") + path;
}

std::optional<QString> openRegularFile(QFile &file, QIODevice::OpenMode mode)
{
    const QString path = file.fileName();
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return notRegularFileText(path);
#ifdef Q_OS_UNIX
    // Opened without blocking and judged by what was opened: a path swapped
    // for a pipe after the look above is refused all the same.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (mode.testFlag(QIODevice::ReadOnly) && mode.testFlag(QIODevice::WriteOnly))
        flags |= O_RDWR | O_CREAT;
    else if (mode.testFlag(QIODevice::WriteOnly))
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    if (mode.testFlag(QIODevice::Append))
        flags |= O_APPEND;
    else if (mode.testFlag(QIODevice::Truncate))
        flags |= O_TRUNC;
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd < 0) {
        const int error = errno;
        // A pipe without a reader refuses a writer this way.
        if (error == ENXIO)
            return notRegularFileText(path);
        return qt_error_string(error);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegularFileText(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return std::nullopt;
#else
    if (!file.open(mode))
        return file.errorString();
    return std::nullopt;
#endif
}

} // namespace agent
