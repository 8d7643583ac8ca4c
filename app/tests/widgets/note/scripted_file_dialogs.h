#pragma once

#include "app/widgets/file/file_dialog_service.h"

#include <deque>
#include <functional>

namespace tavrio::test {

// Answers the file dialogs from a script and remembers what was asked; an
// unscripted ask is a cancel.
struct ScriptedFileDialogs final : FileDialogBackend
{
    struct Ask
    {
        QString kind;
        QString title;
        QString suggestedName;
        QString filter;
        bool multiple = false;
    };
    std::deque<QStringList> answers;
    std::vector<Ask> asks;
    // Run on every save question, to look at what is on screen while it is asked.
    std::function<void()> onSave;
    // Awaited before a save question is answered: a real dialog runs the event
    // loop while it is open, so what was closed before it is gone by then.
    std::function<QCoro::Task<void>()> whileSaveOpen;

    QStringList next()
    {
        if (answers.empty())
            return {};
        QStringList answer = answers.front();
        answers.pop_front();
        return answer;
    }
    static std::optional<QString> first(const QStringList &list)
    {
        return list.isEmpty() ? std::nullopt : std::optional(list.front());
    }

    QCoro::Task<QStringList> openFiles(QWidget *, QString title, FileFilter filter, bool multiple) override
    {
        asks.push_back({QStringLiteral("open"), title, {}, filter.nameFilter(), multiple});
        co_return next();
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString title, QString suggestedName,
                                                 FileFilter filter) override
    {
        asks.push_back({QStringLiteral("save"), title, suggestedName, filter.nameFilter(), false});
        if (onSave)
            onSave();
        if (whileSaveOpen)
            co_await whileSaveOpen();
        co_return first(next());
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString title) override
    {
        asks.push_back({QStringLiteral("folder"), title, {}, {}, false});
        co_return first(next());
    }
};

} // namespace tavrio::test
