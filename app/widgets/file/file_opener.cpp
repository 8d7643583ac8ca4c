#include "app/widgets/file/file_opener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace tavrio {

namespace {

bool open(const QString &path)
{
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WIN
    // The path is one argument, never part of a command line.
    return QProcess::startDetached(QStringLiteral("explorer"), {QDir::toNativeSeparators(path)});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

FileOpener::ShowItems &showItemsOverride()
{
    static FileOpener::ShowItems override;
    return override;
}

QString &lastErrorText()
{
    static QString text;
    return text;
}

std::optional<QString> showItemsOverDBus(const QStringList &uris)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("没有会话总线");
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorMessage();
    return std::nullopt;
}

} // namespace

bool FileOpener::showInFolder(const QString &path)
{
    lastErrorText().clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        lastErrorText() = QStringLiteral("文件不存在");
        return false;
    }
#ifdef Q_OS_WIN
    // "/select," and the path make one argument, never a command line.
    if (QProcess::startDetached(QStringLiteral("explorer"),
                                {QStringLiteral("/select,") + QDir::toNativeSeparators(info.absoluteFilePath())}))
        return true;
#else
    const QStringList uris = {QUrl::fromLocalFile(info.absoluteFilePath()).toString()};
    const auto error = showItemsOverride() ? showItemsOverride()(uris) : showItemsOverDBus(uris);
    if (!error)
        return true;
#endif
    if (open(info.absolutePath()))
        return true;
    lastErrorText() = QStringLiteral("无法打开文件夹: ") + info.absolutePath();
    return false;
}

QString FileOpener::lastError()
{
    return lastErrorText();
}

void FileOpener::setShowItemsForTesting(ShowItems showItems)
{
    showItemsOverride() = std::move(showItems);
}

bool FileOpener::openFolder(const QString &path)
{
    return open(path);
}

bool FileOpener::openFile(const QString &path)
{
    return open(path);
}

} // namespace tavrio
