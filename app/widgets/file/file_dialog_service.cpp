#include "app/widgets/file/file_dialog_service.h"

#include "app/widgets/file_picker/file_picker_dialog.h"

#include "base/app_context.h"
#include "base/reset_registry.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace tavrio {

namespace {

// Qt's file dialog, shown window-modal and awaited rather than run in a
// nested event loop.
class QtFileDialogBackend final : public FileDialogBackend
{
public:
    QCoro::Task<QStringList> openFiles(QWidget *parent, QString title, FileFilter filter, bool multiple) override
    {
        QPointer<QFileDialog> dialog = new QFileDialog(parent, title, QString(), filter.nameFilter());
        dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        const bool accepted = co_await run(dialog);
        co_return accepted ? take(dialog) : QStringList();
    }

    QCoro::Task<std::optional<QString>> saveFile(QWidget *parent, QString title, QString suggestedName,
                                                  FileFilter filter) override
    {
        QPointer<QFileDialog> dialog = new QFileDialog(parent, title, QString(), filter.nameFilter());
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!filter.extensions.isEmpty())
            dialog->setDefaultSuffix(filter.extensions.front());
        dialog->selectFile(suggestedName);
        const bool accepted = co_await run(dialog);
        const QStringList files = accepted ? take(dialog) : QStringList();
        if (files.isEmpty())
            co_return std::nullopt;
        co_return files.front();
    }

    QCoro::Task<std::optional<QString>> pickFolder(QWidget *parent, QString title) override
    {
        co_return co_await FilePickerService::pickDirectory(parent, title);
    }

private:
    static QCoro::Task<bool> run(QPointer<QFileDialog> dialog)
    {
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        const int result = co_await qCoro(dialog.data(), &QDialog::finished);
        co_return dialog && result == QDialog::Accepted;
    }

    // Read while the dialog is still alive: it is resumed from inside its finished signal.
    static QStringList take(const QPointer<QFileDialog> &dialog) { return dialog ? dialog->selectedFiles() : QStringList(); }
};

std::shared_ptr<FileDialogBackend> &backend()
{
    static std::shared_ptr<FileDialogBackend> instance = std::make_shared<QtFileDialogBackend>();
    [[maybe_unused]] static const bool registered = base::registerViewReset(&FileDialogService::resetForTesting);
    return instance;
}

} // namespace

QString FileFilter::nameFilter() const
{
    if (extensions.isEmpty())
        return QString();
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QString(QStringLiteral("*.") + extension);
    const QString prefix = name.isEmpty() ? QString() : QString(name + u' ');
    return prefix + u'(' + patterns.join(u' ') + u')';
}

QCoro::Task<std::optional<QString>> FileDialogService::openFile(QWidget *parent, QString title, FileFilter filter)
{
    const QStringList files = co_await backend()->openFiles(parent, title, filter, false);
    if (files.isEmpty())
        co_return std::nullopt;
    co_return files.front();
}

QCoro::Task<QStringList> FileDialogService::openFiles(QWidget *parent, QString title, FileFilter filter)
{
    co_return co_await backend()->openFiles(parent, title, filter, true);
}

QCoro::Task<std::optional<QString>> FileDialogService::saveFile(QWidget *parent, QString title, QString suggestedName,
                                                                 FileFilter filter)
{
    auto path = co_await backend()->saveFile(parent, title, suggestedName, filter);
    if (!path || path->isEmpty())
        co_return std::nullopt;
    if (!filter.extensions.isEmpty() && !filter.extensions.contains(QFileInfo(*path).suffix(), Qt::CaseInsensitive))
        *path += u'.' + filter.extensions.front();
    co_return path;
}

QCoro::Task<std::optional<QString>> FileDialogService::pickFolder(QWidget *parent, QString title)
{
    auto path = co_await backend()->pickFolder(parent, title);
    if (!path || path->isEmpty())
        co_return std::nullopt;
    co_return path;
}

void FileDialogService::setBackendForTesting(std::shared_ptr<FileDialogBackend> instance)
{
    backend() = std::move(instance);
}

void FileDialogService::resetForTesting() { backend() = std::make_shared<QtFileDialogBackend>(); }

} // namespace tavrio
