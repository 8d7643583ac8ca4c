#include "app/widgets/file/file_dialog_service.h"

#include "app/widgets/file/phone_file_picker.h"
#include "app/widgets/file_picker/file_picker_dialog.h"

#include "editor/commons/util/file_choice.h"

#include "base/app_context.h"
#include "base/reset_registry.h"
#include "ui_kit/utils/platform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>

#include <coroutine>
#include <memory>
#include <utility>

namespace tavrio {

namespace {

// Where the next dialog starts: the folder last chosen in this run, else the
// user's documents, else home; never the process's working directory.
QString &lastFileDialogFolder()
{
    static QString folder;
    return folder;
}

QString fileDialogStartFolder()
{
    const QString &last = lastFileDialogFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

// The outcome of one dialog, taken inside its finished signal: the dialog may
// be gone by the time the waiting coroutine runs.
struct FileDialogOutcome
{
    std::coroutine_handle<> waiter;
    QStringList files;
    bool accepted = false;
    bool ended = false;
};

// Resumes on the dialog's end, or on its deletion (a parent closed under it),
// from a queued call on the application so the dialog's own deletion can not
// drop the wake-up.
class FileDialogEnded
{
public:
    explicit FileDialogEnded(QFileDialog *dialog) : _dialog(dialog) {}

    bool await_ready() const noexcept { return _dialog.isNull(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        _outcome->waiter = waiter;
        auto wake = [outcome = _outcome] {
            QMetaObject::invokeMethod(
                qApp,
                [outcome] {
                if (const auto handle = std::exchange(outcome->waiter, {}))
                    handle.resume();
                },
                Qt::QueuedConnection);
        };
        QPointer<QFileDialog> dialog = _dialog;
        QObject::connect(_dialog.data(), &QDialog::finished, qApp, [outcome = _outcome, dialog, wake](int result) {
            if (std::exchange(outcome->ended, true))
                return;
            outcome->accepted = dialog && result == QDialog::Accepted;
            if (outcome->accepted)
                outcome->files = dialog->selectedFiles();
            wake();
        });
        QObject::connect(_dialog.data(), &QObject::destroyed, qApp, [outcome = _outcome, wake] {
            if (!std::exchange(outcome->ended, true))
                wake();
        });
    }
    QStringList await_resume() const { return _outcome->accepted ? _outcome->files : QStringList(); }

private:
    QPointer<QFileDialog> _dialog;
    std::shared_ptr<FileDialogOutcome> _outcome = std::make_shared<FileDialogOutcome>();
};

// A dialog wider or taller than the window it is shown over (a phone's) is
// kept inside it: the places sidebar goes and the files are a plain list, so
// the list, the name field and the buttons all fit the window's width.
void fitIntoWindow(QFileDialog *dialog)
{
    QWidget *parent = dialog->parentWidget();
    if (!parent)
        return;
    const QSize room = parent->window()->size() - QSize(16, 48);
    if (dialog->width() <= room.width() && dialog->height() <= room.height())
        return;
    if (auto *sidebar = dialog->findChild<QWidget *>(QStringLiteral("sidebar")))
        sidebar->hide();
    dialog->setViewMode(QFileDialog::List);
    dialog->resize(dialog->size().boundedTo(room).expandedTo(dialog->minimumSizeHint()));
}

// The name field's completer pops a list up while the person types; on X11 the
// press that closes that list is spent on it, so the first click on 打开 or 保存
// did nothing. The dialog still picks the typed name out of its list.
void dropNameCompleter(QFileDialog *dialog)
{
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setCompleter(nullptr);
}

// Qt's file dialog, shown window-modal and awaited rather than run in a
// nested event loop.
class QtFileDialogBackend final : public FileDialogBackend
{
public:
    QCoro::Task<QStringList> openFiles(QWidget *parent, QString title, FileFilter filter, bool multiple) override
    {
        if (ui_kit::platformIsMobile()) {
            const QStringList files = co_await PhoneFilePicker::pick(
                parent, title, multiple ? PhoneFilePicker::Mode::openMany : PhoneFilePicker::Mode::openOne,
                fileDialogStartFolder(), filter.extensions);
            remember(files);
            co_return files;
        }
        QPointer<QFileDialog> dialog = new QFileDialog(parent, title, fileDialogStartFolder(), filter.nameFilter());
        dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        co_return co_await run(dialog);
    }

    QCoro::Task<std::optional<QString>> saveFile(QWidget *parent, QString title, QString suggestedName,
                                                 FileFilter filter) override
    {
        if (ui_kit::platformIsMobile()) {
            const QStringList files = co_await PhoneFilePicker::pick(parent, title, PhoneFilePicker::Mode::save,
                                                                     fileDialogStartFolder(), {}, suggestedName);
            remember(files);
            if (files.isEmpty())
                co_return std::nullopt;
            co_return files.front();
        }
        QPointer<QFileDialog> dialog = new QFileDialog(parent, title, fileDialogStartFolder(), filter.nameFilter());
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!filter.extensions.isEmpty())
            dialog->setDefaultSuffix(filter.extensions.front());
        dialog->selectFile(suggestedName);
        const QStringList files = co_await run(dialog);
        if (files.isEmpty())
            co_return std::nullopt;
        co_return files.front();
    }

    QCoro::Task<std::optional<QString>> pickFolder(QWidget *parent, QString title) override
    {
        co_return co_await FilePickerService::pickDirectory(parent, title);
    }

private:
    // The chosen files, empty when cancelled. The dialog is deleted here, not
    // on close.
    static QCoro::Task<QStringList> run(QPointer<QFileDialog> dialog)
    {
        dialog->setWindowModality(Qt::WindowModal);
        dropNameCompleter(dialog.data());
        fitIntoWindow(dialog.data());
        dialog->open();
        const QStringList files = co_await FileDialogEnded(dialog.data());
        if (dialog)
            dialog->deleteLater();
        remember(files);
        co_return files;
    }

    static void remember(const QStringList &files)
    {
        if (!files.isEmpty())
            lastFileDialogFolder() = QFileInfo(files.front()).absolutePath();
    }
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

void FileDialogService::installIntoEditor()
{
    editor::FileChoice choice;
    choice.openFiles = [](QWidget *context, QString title, QString filterName,
                          QStringList extensions) -> QCoro::Task<QStringList> {
        co_return co_await openFiles(context, title, FileFilter{filterName, extensions});
    };
    choice.saveFile = [](QWidget *context, QString title, QString suggestedName, QString filterName,
                         QStringList extensions) -> QCoro::Task<std::optional<QString>> {
        co_return co_await saveFile(context, title, suggestedName, FileFilter{filterName, extensions});
    };
    editor::FileChoice::install(std::move(choice));
}

void FileDialogService::setBackendForTesting(std::shared_ptr<FileDialogBackend> instance)
{
    backend() = std::move(instance);
}

void FileDialogService::resetForTesting()
{
    backend() = std::make_shared<QtFileDialogBackend>();
}

} // namespace tavrio
