#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrio {

// Where the explorer puts a downloaded file on this device: first a temporary
// copy, then where the user picks in the save dialog, or, only when no dialog
// can be shown, the download folder. Names come from another device, so only
// a single safe path component ever becomes part of a local path.
class MobileFileSaver final
{
public:
    static inline const QString kSaveTitle = QStringLiteral("保存文件");
    static inline const QString kSourceMissing = QStringLiteral("源文件不存在");
    static inline const QString kSaved = QStringLiteral("文件已保存到: ");
    static inline const QString kSaveFailed = QStringLiteral("保存失败: ");
    static inline const QString kBadName = QStringLiteral("文件名无效: ");
    static inline const QString kNoTemporary = QStringLiteral("没有可用的临时目录");

    // A new folder in the temporary folder joined with `name`; throws for a name
    // that is not one plain component ("..", separators, absolute names) or
    // without a temporary folder.
    static QString temporaryPath(const QString &name);

    // The save dialog, then the copy; toasts over `page` while it is shown.
    // A cancelled dialog saves nothing.
    static QCoro::Task<void> saveToLocal(QWidget *page, QString temporaryPath, QString name);
    static QCoro::Task<void> saveToDownloadsFallback(QWidget *page, QString temporaryPath, QString name);

    // The download folder's target for `name`: the name itself, or, when taken,
    // the stem, "_", `nowMs` and the extension.
    static QString fallbackTarget(const QString &folder, const QString &name, qint64 nowMs);
    static QString downloadFolder();

    // Copies off the UI thread; the target appears only complete.
    static QCoro::Task<void> copyFile(QString from, QString to);
};

} // namespace tavrio
