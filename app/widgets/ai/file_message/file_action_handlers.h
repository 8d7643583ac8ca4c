#pragma once

#include "app/widgets/ai/file_message/file_action.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace tavrio {

// What the file card runs for a chosen file action, against its local file.
// Failures end in toasts; toasts tied to the card are skipped once it is gone.
class FileActionHandlers final
{
public:
    // Hands a URL to the desktop; false when nothing could open it.
    using Launch = std::function<bool(const QUrl &url)>;

    static QCoro::Task<void> run(QWidget *card, FileAction action, QString localPath, QString fileName,
                                 QString fileType);

    static QCoro::Task<void> openReader(QWidget *card, QString localPath, QString fileName, QString fileType);
    static QCoro::Task<void> saveToNote(QWidget *card, QString localPath, QString fileName);
    static QCoro::Task<void> saveToLocal(QWidget *card, QString localPath, QString fileName);
    // Executables, scripts and launchers are opened only after a yes.
    static QCoro::Task<void> openFile(QWidget *card, QString localPath);
    static void openDirectory(QWidget *card, const QString &localPath);
    static void copyPath(QWidget *card, const QString &localPath);
    static void shareFile(QWidget *card, const QString &localPath);

    // The title of a note made from a file: the name up to its last ".".
    static QString noteTitleOf(const QString &fileName);

    static void setLaunchForTesting(Launch launch);
};

} // namespace tavrio
