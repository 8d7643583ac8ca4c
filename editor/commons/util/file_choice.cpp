/*
 * Keeps one process-wide pair of dialog callbacks, both callable from the start because the
 * defaults choose nothing.
 */
#include "editor/commons/util/file_choice.h"

#include "base/app_context.h"

#include <utility>

namespace editor {

namespace {

// Unset, the editor opens no dialog of its own: nothing is chosen.
FileChoice none()
{
    FileChoice choice;
    choice.openFiles = [](QWidget *, QString, QString, QStringList) -> QCoro::Task<QStringList> { co_return {}; };
    choice.saveFile = [](QWidget *, QString, QString, QString,
                         QStringList) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    return choice;
}

FileChoice &installed()
{
    static FileChoice choice = none();
    return choice;
}

} // namespace

void FileChoice::install(FileChoice choice)
{
    // A static initialiser runs once, so the reset is registered at the first install and not
    // again at later ones.
    [[maybe_unused]] static const bool registered = base::registerViewReset(&FileChoice::resetForTesting);
    FileChoice &target = installed();
    // An empty callback leaves the installed one in place, so a caller may replace just one of the
    // two.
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
    installed() = none();
}

} // namespace editor
