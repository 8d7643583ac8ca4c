/*
 * Turns a request to run a stdio server into a question dialog and its answer into a yes or no.
 * The command and its arguments are joined with spaces for display, and the variable names are
 * added when there are some.
 */
#include "app/view/mobile/ai/employee/detail/mcp/stdio_mcp_confirm.h"

#include "app/view/mobile/ai/employee/mobile_employee_confirm.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QApplication>

namespace tavrio {

QString StdioMcpConfirm::textOf(const agent::StdioMcpApproval::Request &request)
{
    QString text = QStringLiteral("其他设备添加的 MCP 服务「") + request.serverName + QStringLiteral("」将在本机运行: ")
                   + (QStringList{request.command} + request.args).join(u' ');
    if (!request.envNames.isEmpty())
        text += QStringLiteral("（环境变量: ") + request.envNames.join(QStringLiteral(", ")) + QStringLiteral("）");
    return text;
}

void StdioMcpConfirm::install()
{
    agent::StdioMcpApproval::setConfirmer([](agent::StdioMcpApproval::Request request) -> QCoro::Task<bool> {
        QWidget *window = QApplication::activeWindow();
        // Without an active window nobody can be asked, so the answer is no.
        if (!window)
            co_return false;
        const auto result = co_await showDesktopDialog(
            MobileEmployeeConfirm::createHost(window, {kTitle, textOf(request), kConfirm, false}));
        // A dialog that ends without a result also counts as no.
        co_return result && result->toBool();
    });
}

} // namespace tavrio
