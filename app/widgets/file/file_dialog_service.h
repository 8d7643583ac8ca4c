#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

namespace tavrio {

// The kinds of file a dialog offers: "PDF 文件" with {"pdf"}; no extensions
// means every file.
struct FileFilter
{
    QString name;
    QStringList extensions;

    QString nameFilter() const;
};

// What the dialogs are shown by: the desktop's own, or a scripted one in tests.
class FileDialogBackend
{
public:
    virtual ~FileDialogBackend() = default;
    // The chosen files; empty when cancelled.
    virtual QCoro::Task<QStringList> openFiles(QWidget *parent, QString title, FileFilter filter, bool multiple) = 0;
    // The chosen path; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(QWidget *parent, QString title, QString suggestedName,
                                                         FileFilter filter) = 0;
    virtual QCoro::Task<std::optional<QString>> pickFolder(QWidget *parent, QString title) = 0;
};

// The one entry the pages ask for files and folders through. A cancel gives
// nothing and is not an error.
class FileDialogService final
{
public:
    static QCoro::Task<std::optional<QString>> openFile(QWidget *parent, QString title, FileFilter filter = {});
    static QCoro::Task<QStringList> openFiles(QWidget *parent, QString title, FileFilter filter = {});
    // A chosen name without the filter's extension gets it, so "报告" saves as "报告.pdf".
    static QCoro::Task<std::optional<QString>> saveFile(QWidget *parent, QString title, QString suggestedName,
                                                        FileFilter filter = {});
    static QCoro::Task<std::optional<QString>> pickFolder(QWidget *parent, QString title);
    // The editor's file dialogs (adding and saving pictures) become these.
    static void installIntoEditor();

    static void setBackendForTesting(std::shared_ptr<FileDialogBackend> backend);
    static void resetForTesting();
};

} // namespace tavrio
