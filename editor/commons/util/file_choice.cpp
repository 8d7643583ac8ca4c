#include "editor/commons/util/file_choice.h"

#include "base/app_context.h"

#include <QFileDialog>

#include <utility>

namespace editor {

namespace {

QString nameFilter(const QString &name, const QStringList &extensions)
{
    if (extensions.isEmpty())
        return QString();
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

FileChoice qtDialogs()
{
    FileChoice choice;
    choice.openFiles = [](QWidget *context, QString title, QString filterName,
                          QStringList extensions) -> QCoro::Task<QStringList> {
        co_return QFileDialog::getOpenFileNames(context, title, QString(), nameFilter(filterName, extensions));
    };
    choice.saveFile = [](QWidget *context, QString title, QString suggestedName, QString filterName,
                         QStringList extensions) -> QCoro::Task<std::optional<QString>> {
        const QString path = QFileDialog::getSaveFileName(context, title, suggestedName,
                                                          nameFilter(filterName, extensions));
        co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    };
    return choice;
}

FileChoice &installed()
{
    static FileChoice choice = qtDialogs();
    return choice;
}

} // namespace

void FileChoice::install(FileChoice choice)
{
    [[maybe_unused]] static const bool registered = base::registerViewReset(&FileChoice::resetForTesting);
    FileChoice &target = installed();
    if (choice.openFiles)
        target.openFiles = std::move(choice.openFiles);
    if (choice.saveFile)
        target.saveFile = std::move(choice.saveFile);
}

const FileChoice &FileChoice::current()
{
    return installed();
}

void FileChoice::resetForTesting()
{
    installed() = qtDialogs();
}

} // namespace editor
