/*
 * Awaits a confirmation dialog naming the topic, then runs the callback that does the actual
 * deletion.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_topic_confirm.h"

#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

// The topic and callback are taken by value, so they live in the coroutine frame while the dialog
// is open.
QCoro::Task<void> confirmDeleteTopic(QWidget *context, TodoTopicData topic, std::function<void()> onConfirm)
{
    QPointer<QWidget> guard(context);
    const std::optional<bool> yes = co_await DesktopConfirmDialog::show(
        context, QStringLiteral("删除待办主题"),
        QStringLiteral("确定要删除「") + topic.title + QStringLiteral("」吗？\n该主题下的所有任务项也将被删除。"),
        QStringLiteral("删除"), QStringLiteral("取消"), true, QStringLiteral("delete_outline"));
    // An empty optional isn't equal to true, so no answer ends here just as false does.
    if (!guard || yes != true || !onConfirm)
        co_return;
    onConfirm();
}

} // namespace tavrio
