#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrio {

class FileSystemAdapter;

// What the project selector shows over the window: the loading veil, the
// work path prompt and the folder picker. The app's are dialogs.
class ProjectSelectorPrompts
{
public:
    struct WorkPathRequest
    {
        QString title;
        QString initialPath;
        bool remote = false;
        std::function<QCoro::Task<bool>(QString path)> check;
        // A browsed folder, none when nothing was picked.
        std::function<QCoro::Task<std::optional<QString>>()> browse;
    };

    virtual ~ProjectSelectorPrompts() = default;
    virtual void showLoading() = 0;
    virtual void hideLoading() = 0;
    // The confirmed path (maybe empty), none when cancelled.
    virtual QCoro::Task<std::optional<QString>> askWorkPath(WorkPathRequest request) = 0;
    // No sources: this machine's.
    virtual QCoro::Task<std::optional<QString>> pickFolder(QString title,
                                                           std::vector<std::shared_ptr<FileSystemAdapter>> sources) = 0;
};

} // namespace tavrio
