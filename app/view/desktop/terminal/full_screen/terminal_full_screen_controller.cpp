#include "app/view/desktop/terminal/full_screen/terminal_full_screen_controller.h"

#include "app/route/app_router.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/view/desktop/terminal/terminal_names.h"

#include <QDebug>
#include <QPointer>

namespace tavrio {

TerminalFullScreenController::TerminalFullScreenController(QString id, QObject *parent)
    : ui_kit::MvcContextController(parent), terminalId(std::move(id))
{
}

void TerminalFullScreenController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcContextController::onInitState(context, state);
    loadTaskNodeInfo();
}

TerminalController *TerminalFullScreenController::terminalController() const
{
    return &TerminalController::instance(terminalId);
}

QString TerminalFullScreenController::terminalName() const
{
    return terminalDisplayName(terminalId, terminalController()->workPath);
}

QString TerminalFullScreenController::currentCrumb() const
{
    const QString name = taskNode ? taskNode->name.value_or(QString()) : QString();
    return name.isEmpty() ? terminalName() : name;
}

QCoro::Task<void> TerminalFullScreenController::loadTaskNodeInfo()
{
    QPointer<TerminalFullScreenController> self(this);
    const QString space = SpaceUtil::getCurrentSpaceId();
    if (space.isEmpty())
        co_return;
    try {
        const auto nodes = co_await TaskServiceImpl::getInstance(space).queryTaskNodeList(QString(), QString());
        if (!self)
            co_return;
        taskNode = cloud_client::ZoltTaskNode();
        for (const auto &node : nodes) {
            if (node.uuid.toString() == terminalId) {
                taskNode = node;
                break;
            }
        }
        updateView();
    } catch (const std::exception &e) {
        qDebug().noquote() << "加载任务项信息失败: " << e.what();
    }
}

void TerminalFullScreenController::exitFullScreen()
{
    if (_exited)
        return;
    _exited = true;
    Routes::webRouter().pop();
}

void TerminalFullScreenController::copySelection()
{
    terminalController()->copySelection();
}

void TerminalFullScreenController::paste()
{
    terminalController()->paste();
}

} // namespace tavrio
