/*
 * Holds the state of sending one note to an online employee and does the loading and the sending.
 * Starting the view loads the employees; selectEmployee() moves to the confirm step, and
 * sendNoteToEmployee() gets a session and an agent proxy and sends the message built from title,
 * content and extra note. State changes reach the view through updateView(), and a successful send
 * through onSent. The coroutines check a QPointer to the controller after their awaits, as it may
 * be destroyed meanwhile.
 */
#include "app/view/desktop/note/send_to_employee_controller.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/widgets/app/toast.h"

namespace tavrio {

namespace {

// One source for the whole process; while it is empty, client() uses the current space's client.
SendToEmployeeController::ClientSource &clientSource()
{
    static SendToEmployeeController::ClientSource source;
    return source;
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

SendToEmployeeController::SendToEmployeeController(const cloud_client::ZoltNote &note, QWidget *toastContext,
                                                   QObject *parent)
    : ui_kit::MvcContextController(parent)
    , _toastContext(toastContext)
{
    const QString noteTitle = note.title.value_or(QString());
    title = noteTitle.isEmpty() ? kUntitled : noteTitle;
    // The preview is used only when there is no text at all: a text that is present but empty
    // stays empty.
    content = note.textContent ? *note.textContent : note.previewContent.value_or(QString());
}

SendToEmployeeController::~SendToEmployeeController() = default;

SendToEmployeeController *SendToEmployeeController::fromNote(const cloud_client::ZoltNote &note)
{
    return new SendToEmployeeController(note);
}

void SendToEmployeeController::setClientSourceForTesting(ClientSource source)
{
    clientSource() = std::move(source);
}

// Asked anew for each load and send, and it may give null, which both callers handle.
AIDeviceClient *SendToEmployeeController::client() const
{
    return clientSource() ? clientSource()() : AIDeviceClient::forCurrentSpace();
}

void SendToEmployeeController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    loadOnlineEmployees();
}

// Collects into a local list and publishes it in one go, so the view never sees a partial one. A
// failure is logged and leaves an empty list. An employee whose online state is unknown counts as
// offline.
QCoro::Task<void> SendToEmployeeController::loadOnlineEmployees()
{
    QPointer<SendToEmployeeController> self(this);
    isLoadingEmployees = true;
    updateView();
    QList<agent::AiEmployeeEntity> online;
    try {
        // Before the device layer is up there is nobody to send to.
        QPointer<AIDeviceClient> device = client();
        if (device) {
            const auto all = co_await device->getEmployees(true);
            if (!self)
                co_return;
            for (const auto &employee : all)
                if (device && device->isEmployeeOnline(employee.uuid).value_or(false))
                    online.append(employee);
        }
    } catch (const std::exception &e) {
        AILogger::error(kLoadFailedLog, errorText(e));
        online.clear();
    }
    if (!self)
        co_return;
    employees = online;
    isLoadingEmployees = false;
    updateView();
}

// Ignores case and keeps the loaded order: "rob" finds "Robot" by name or by description.
QList<agent::AiEmployeeEntity> SendToEmployeeController::filteredEmployees() const
{
    if (searchKeyword.isEmpty())
        return employees;
    const QString keyword = searchKeyword.toLower();
    QList<agent::AiEmployeeEntity> shown;
    for (const auto &employee : employees) {
        if (employee.name.toLower().contains(keyword)
            || (employee.description && employee.description->toLower().contains(keyword)))
            shown.append(employee);
    }
    return shown;
}

// Searches all loaded employees, not the filtered ones, so a keyword that hides the chosen one
// does not undo the choice.
std::optional<agent::AiEmployeeEntity> SendToEmployeeController::selectedEmployee() const
{
    if (!selectedEmployeeId)
        return std::nullopt;
    for (const auto &employee : employees)
        if (employee.uuid == *selectedEmployeeId)
            return employee;
    return std::nullopt;
}

// A text of exactly kPreviewLength is shown whole; a longer one is cut there and gets three dots
// on top.
QString SendToEmployeeController::notePreviewContent() const
{
    if (content.size() <= kPreviewLength)
        return content;
    return content.left(kPreviewLength) + QStringLiteral("...");
}

void SendToEmployeeController::setSearchKeyword(const QString &keyword)
{
    searchKeyword = keyword;
    updateView();
}

void SendToEmployeeController::clearSearch()
{
    setSearchKeyword(QString());
}

void SendToEmployeeController::selectEmployee(const QString &employeeId)
{
    selectedEmployeeId = employeeId;
    currentStep = 1;
    updateView();
}

// The chosen id stays; the next selectEmployee() overwrites it.
void SendToEmployeeController::backToStep1()
{
    currentStep = 0;
    updateView();
}

// Header, blank line, content, then a blank line, "---" and the extra note. Empty content or an
// empty extra note drops out with its own lines, so a bare note is just the header and a blank
// line.
QString SendToEmployeeController::buildMessageContent() const
{
    QString text = QStringLiteral("【") + typeLabel + QStringLiteral("分享】") + title + u'\n';
    text += u'\n';
    if (!content.isEmpty())
        text += content + u'\n';
    if (!extraNote.isEmpty()) {
        text += u'\n';
        text += QStringLiteral("---\n");
        text += QStringLiteral("附加说明：") + extraNote + u'\n';
    }
    return text;
}

agent::MessageInput SendToEmployeeController::buildMessageInput(const QString &sessionId) const
{
    agent::MessageInput input;
    input.content = buildMessageContent();
    input.type = QStringLiteral("text");
    input.metadata = base::Json{{"sessionId", sessionId.toStdString()}};
    return input;
}

void SendToEmployeeController::showToast(const QString &text)
{
    // The toast context may have been destroyed by now; the view's context takes its place then.
    Toast::show(_toastContext ? _toastContext.data() : context(), text);
}

void SendToEmployeeController::finishSending()
{
    isSending = false;
    updateView();
}

QCoro::Task<void> SendToEmployeeController::sendNoteToEmployee()
{
    if (!selectedEmployeeId || isSending)
        co_return;
    // Taken by value before the awaits, so a later change of selection or list does not alter who
    // gets the note.
    const auto employee = selectedEmployee();
    if (!employee)
        co_return;
    // The only guard against a second send: set before the first await.
    isSending = true;
    updateView();
    QPointer<SendToEmployeeController> self(this);
    QPointer<AIDeviceClient> device = client();
    if (!device || device->connectionState() != AIDeviceClient::ConnectionState::connected) {
        showToast(kNotConnected);
        finishSending();
        co_return;
    }
    std::optional<QString> failure;
    bool disposed = false;
    try {
        const auto session = co_await device->getOrCreateSession(employee->uuid);
        if (!self || !device)
            co_return;
        agent::CachedAgentProxy *proxy =
            co_await device->getOrCreateAgentProxy(employee->uuid, employee->currentDeviceId, *employee);
        if (!self)
            co_return;
        // Only noted here; the message and the reset of isSending follow after the try block.
        if (!proxy || proxy->isDisposed()) {
            disposed = true;
        } else {
            co_await proxy->sendMessage(buildMessageInput(session.employeeId));
            if (!self)
                co_return;
        }
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    if (disposed) {
        showToast(kProxyDisposed);
        finishSending();
        co_return;
    }
    if (failure) {
        AILogger::error(kSendFailedLog, *failure);
        showToast(kFailedPrefix + *failure);
        finishSending();
        co_return;
    }
    showToast(kSentPrefix + employee->name);
    isSending = false;
    // Comes last, since the callback may close the dialog; no member is touched after it.
    if (onSent)
        onSent();
}

} // namespace tavrio
