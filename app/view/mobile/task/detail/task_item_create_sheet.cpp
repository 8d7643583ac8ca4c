#include "app/view/mobile/task/detail/task_item_create_sheet.h"

#include "app/widgets/dialog/mobile_dialog.h"

namespace tavrio {

TaskItemCreateSheet::TaskItemCreateSheet(TaskTreeNodePtr parent, QWidget *context)
    : QWidget(context), _parent(std::move(parent))
{
}

QCoro::Task<std::optional<TaskItemDraft>> TaskItemCreateSheet::show(QWidget *context, TaskTreeNodePtr parent)
{
    Q_UNUSED(parent);
    const auto title = co_await MobileDialog::showTextInput(context, QStringLiteral("请输入任务项标题"),
                                                            QStringLiteral("新增任务项"),
                                                            [](const QString &text) -> std::optional<QString> {
                                                                if (text.trimmed().isEmpty())
                                                                    return QStringLiteral("请输入任务项标题");
                                                                return std::nullopt;
                                                            });
    if (!title)
        co_return std::nullopt;
    co_return TaskItemDraft{title->trimmed(), QString()};
}

} // namespace tavrio
