#include "app/view/desktop/note/note_task_dialog.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include "cloud_client/src/protocol/task_records.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

QString NoteTaskDialog::message(const QString &taskName)
{
    return QStringLiteral("任务 \"") + taskName + QStringLiteral("\" 已成功创建。是否打开任务？");
}

void NoteTaskDialog::show(QWidget *context, const cloud_client::ZoltTask &task)
{
    QPointer<QWidget> guard(context);
    const QString uuid = task.uuid.toString();
    const QString text = message(task.name.value_or(QString()));
    content::startDetached([](QPointer<QWidget> guard, QString uuid, QString text) -> QCoro::Task<void> {
        const auto answer = co_await DesktopConfirmDialog::show(guard, QStringLiteral("任务创建成功"), text,
                                                                QStringLiteral("打开任务"));
        if (guard && answer == true)
            NavigationHelper::navigateToTaskDetail(guard, uuid);
    }(guard, uuid, text), QStringLiteral("任务创建对话框"));
}

} // namespace tavrio
