/*
 * Shows a tray button with the number of an employee's file operations and opens the sheet that
 * lists them. Loading goes through the device client's agent proxy and is asked for at
 * construction, on a change of employee and after the result of a file tool. The sheet receives
 * the list and two actions that lead back to loadData() and handleClear(). Guarded pointers cover
 * the case that the button is destroyed while a coroutine waits.
 */
#include "app/widgets/ai/work_popups/file_operations_bottom_sheet_button.h"

#include "app/service/ai/ai_device_client.h"
#include "app/widgets/ai/work_popups/file_operations_bottom_sheet.h"
#include "app/widgets/ai/work_popups/tool_tray_button.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QHBoxLayout>

namespace tavrio {

namespace {

// The sheet's actions; the button may be gone by the time one runs.
QCoro::Task<QList<FileOperationItem>> refreshThrough(QPointer<FileOperationsBottomSheetButton> self)
{
    // The pointer is a by-value parameter and so lives in the coroutine's own frame, independent
    // of the lambda that passed it in. Without a button the answer is an empty list.
    if (!self)
        co_return {};
    co_return co_await self->loadData();
}

QCoro::Task<QList<FileOperationItem>> clearThrough(QPointer<FileOperationsBottomSheetButton> self)
{
    if (!self)
        co_return {};
    co_return co_await self->handleClear();
}

} // namespace

FileOperationsBottomSheetButton::FileOperationsBottomSheetButton(QString employeeId, QWidget *parent)
    : QWidget(parent), _employeeId(std::move(employeeId)),
      _tray(new ToolTrayButton(QStringLiteral("drive_file_move"), QStringLiteral("文件"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_tray);
    setFocusProxy(_tray);
    connect(_tray, &QAbstractButton::clicked, this, &FileOperationsBottomSheetButton::showBottomSheet);
    loadData();
    subscribeEvents();
}

FileOperationsBottomSheetButton::~FileOperationsBottomSheetButton()
{
    // An open sheet does not stay behind its button: its actions lead back here and would only
    // answer with empty lists.
    disconnect(_eventSubscription);
    if (_host)
        _host->dismiss();
}

void FileOperationsBottomSheetButton::setEmployeeId(const QString &employeeId)
{
    if (employeeId == _employeeId)
        return;
    _employeeId = employeeId;
    // The old connection goes first; otherwise each change of employee would add another and one
    // event would run the handler several times.
    disconnect(_eventSubscription);
    subscribeEvents();
    loadData();
}

void FileOperationsBottomSheetButton::subscribeEvents()
{
    if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace())
        _eventSubscription = connect(client, &AIDeviceClient::agentEvent, this,
                                     &FileOperationsBottomSheetButton::handleAgentEvent);
}

void FileOperationsBottomSheetButton::handleAgentEvent(const agent::AgentEvent &event)
{
    // An event without an employee id is compared as an empty one. Only results count, not the
    // other event types.
    if (event.employeeId.value_or(QString()) != _employeeId || event.type != agent::AgentEventType::toolCallResult)
        return;
    if (file_operations::isFileOperationTool(base::stringMember(event.data, "toolName").value_or(QString())))
        loadData();
}

QCoro::Task<QList<FileOperationItem>> FileOperationsBottomSheetButton::loadData()
{
    // While a load runs, a further caller gets the list as it stands instead of starting a second
    // one.
    if (_isLoading)
        co_return QList<FileOperationItem>(_operations);
    _isLoading = true;
    QPointer<FileOperationsBottomSheetButton> self(this);
    QList<FileOperationItem> result;
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        // This throw and the one below end in the catch, which answers with the list already held;
        // the caller sees no error.
        if (!client)
            throw std::runtime_error("no device client");
        agent::CachedAgentProxy *proxy = co_await client->getOrCreateAgentProxy(_employeeId, std::nullopt,
                                                                                std::nullopt);
        // The button may have been destroyed during any wait, so this test follows each one before
        // a member is used.
        if (!self)
            co_return {};
        if (!proxy)
            throw std::runtime_error("no agent proxy");
        const QList<base::Json> maps = co_await proxy->getFileOperations();
        if (!self)
            co_return {};
        result = FileOperationItem::fromMaps(maps);
        _operations = result;
        _tray->setCount(int(_operations.size()));
    } catch (...) {
        if (!self)
            co_return {};
        result = _operations;
    }
    // Both outcomes pass here. If the flag stayed set, every later load would return early.
    _isLoading = false;
    co_return result;
}

QCoro::Task<QList<FileOperationItem>> FileOperationsBottomSheetButton::handleClear()
{
    QPointer<FileOperationsBottomSheetButton> self(this);
    // The count drops to 0 before the agent has answered; the reload at the end then brings list
    // and count in line with what the agent reports.
    _operations.clear();
    _tray->setCount(0);
    try {
        if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace()) {
            agent::CachedAgentProxy *proxy = co_await client->getOrCreateAgentProxy(_employeeId, std::nullopt,
                                                                                    std::nullopt);
            if (self && proxy)
                co_await proxy->clearFileOperations();
        }
    } catch (...) {
        // The reload shows what the agent still holds.
    }
    if (!self)
        co_return {};
    co_return co_await self->loadData();
}

void FileOperationsBottomSheetButton::showBottomSheet()
{
    QPointer<FileOperationsBottomSheetButton> self(this);
    // The sheet gets its own copy of the list. The lambdas capture the guarded pointer rather than
    // this, as the sheet can run them after the button is gone.
    auto *sheet = new FileOperationsBottomSheet(
        _operations, [self] { return refreshThrough(self); }, [self] { return clearThrough(self); });
    auto *host = new BottomSheetHost(window(), sheet, FileOperationsBottomSheet::kHeightShare);
    // Kept so that the destructor can dismiss the sheet.
    _host = host;
    showDesktopDialog(host);
}

} // namespace tavrio
