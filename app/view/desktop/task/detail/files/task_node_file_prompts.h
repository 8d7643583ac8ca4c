#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

// What the files pane asks its user, put by the view that shows it. The
// dialogs await `submit` and stay open when it throws.
class TaskNodeFilePrompts
{
public:
    using Submit = std::function<QCoro::Task<void>()>;
    using SubmitName = std::function<QCoro::Task<void>(QString name)>;

    virtual ~TaskNodeFilePrompts() = default;

    // Several files; empty when cancelled.
    virtual QCoro::Task<QStringList> pickFiles() = 0;
    // The chosen target; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickSavePath(QString suggestedName) = 0;
    virtual void askRename(QString currentName, SubmitName submit) = 0;
    virtual void askDelete(QString message, Submit submit) = 0;
    virtual void toast(QString message) = 0;
};

} // namespace tavrio
