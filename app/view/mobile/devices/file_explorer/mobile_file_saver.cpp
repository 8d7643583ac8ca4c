#include "app/view/mobile/devices/file_explorer/mobile_file_saver.h"

#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace tavrio {

namespace {

void toast(const QPointer<QWidget> &page, const QString &text)
{
    if (page && page->isVisible())
        Toast::show(page, text);
}

// Empty on success, else the reason.
QString copyBlocking(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return target.errorString();
    QByteArray buffer;
    while (!source.atEnd()) {
        buffer = source.read(1 << 20);
        if (buffer.isEmpty() && source.error() != QFileDevice::NoError)
            return source.errorString();
        if (target.write(buffer) != buffer.size())
            return target.errorString();
    }
    if (!target.commit())
        return target.errorString();
    return {};
}

} // namespace

QString MobileFileSaver::temporaryPath(const QString &name)
{
    if (!base::isSafeName(name) || QDir::isAbsolutePath(name))
        throw base::Error(kBadName + name);
    const QString root = QDir::tempPath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        throw base::Error(kNoTemporary);
    // A folder of its own per download: a same-named file of another download
    // (or another instance) must never pass for this one.
    QTemporaryDir folder(QDir(root).filePath(QStringLiteral("tavrio-download-XXXXXX")));
    if (!folder.isValid())
        throw base::Error(kNoTemporary);
    folder.setAutoRemove(false);
    return QDir(folder.path()).filePath(name);
}

QString MobileFileSaver::downloadFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString MobileFileSaver::fallbackTarget(const QString &folder, const QString &name, qint64 nowMs)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const int dot = name.lastIndexOf(u'.');
    const bool hasExtension = dot > 0;
    const QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    return dir.filePath(stem + u'_' + QString::number(nowMs) + extension);
}

QCoro::Task<void> MobileFileSaver::copyFile(QString from, QString to)
{
    const QString failure = co_await QtConcurrent::run([from, to] { return copyBlocking(from, to); });
    if (!failure.isEmpty())
        throw base::Error(failure);
}

QCoro::Task<void> MobileFileSaver::saveToLocal(QWidget *page, QString temporaryPath, QString name)
{
    QPointer<QWidget> where(page);
    if (!QFileInfo::exists(temporaryPath)) {
        toast(where, kSourceMissing);
        co_return;
    }
    std::optional<QString> chosen;
    bool noDialog = false;
    try {
        chosen = co_await FileDialogService::saveFile(page, kSaveTitle, name);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("[FileExplorer] saveFile 失败，尝试备选方案: ") + base::errorMessage(e));
        noDialog = true;
    }
    // No dialog on this platform: the download folder takes the file.
    if (noDialog) {
        co_await saveToDownloadsFallback(where, temporaryPath, name);
        co_return;
    }
    // A cancel is a cancel: nothing is copied anywhere.
    if (!chosen || chosen->isEmpty())
        co_return;
    try {
        co_await copyFile(temporaryPath, *chosen);
        toast(where, kSaved + *chosen);
    } catch (const std::exception &e) {
        toast(where, kSaveFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> MobileFileSaver::saveToDownloadsFallback(QWidget *page, QString temporaryPath, QString name)
{
    QPointer<QWidget> where(page);
    if (!QFileInfo::exists(temporaryPath))
        co_return;
    try {
        const QString folder = downloadFolder();
        if (folder.isEmpty() || !QDir().mkpath(folder))
            throw base::Error(QStringLiteral("无法创建下载目录"));
        const QString target = fallbackTarget(folder, QFileInfo(temporaryPath).fileName(),
                                              base::Clock::current().nowMs());
        co_await copyFile(temporaryPath, target);
        toast(where, kSaved + target);
    } catch (const std::exception &e) {
        toast(where, kSaveFailed + base::errorMessage(e));
    }
}

} // namespace tavrio
