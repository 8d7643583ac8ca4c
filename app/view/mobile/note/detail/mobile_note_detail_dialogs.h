#pragma once

#include "base/date_time.h"

#include <QString>

#include <optional>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// The note editor's two dialogs: the note's details and the offer to open a
// task just made from its content.
class MobileNoteDetailDialogs final
{
public:
    struct Details
    {
        std::optional<QString> title;
        QString uuid;
        std::optional<base::DateTime> createTime;
        std::optional<base::DateTime> updateTime;
        // None for a mind map, which shows no count.
        std::optional<qint64> wordCount;
    };

    // "yyyy-MM-dd HH:mm:ss.zzz" in the local zone, whatever precision the time has.
    static QString timeText(const base::DateTime &time);
    static QString taskMessage(const QString &taskName);

    static DesktopDialogHost *createDetailsHost(QWidget *context, const Details &values);
    static void showDetails(QWidget *context, const Details &values);
    static DesktopDialogHost *createTaskCreatedHost(QWidget *context, const QString &taskName);
    // "打开任务" pushes the task's mobile detail page.
    static void showTaskCreated(QWidget *context, const QString &taskName, const QString &taskId);
};

} // namespace tavrio
