/*
 * Holds what the user enters for a new employee and passes it to the list controller, which does
 * the loading and the creation. loadResources fills the list's devices and models and preselects a
 * model, the select methods record choices, and submit checks the name and hands all of it over.
 * It knows no widgets: changes, messages and the wish to close go out as signals. Both coroutines
 * may outlive this object, so they guard or avoid its members after a wait.
 */
#include "app/view/desktop/ai/employee/employee_list/create_employee_controller.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "base/console.h"
#include "base/error.h"

#include <QPointer>

namespace tavrio {

CreateEmployeeController::CreateEmployeeController(EmployeeListController *listController, QObject *parent)
    : QObject(parent), _list(listController)
{
}

QCoro::Task<void> CreateEmployeeController::loadResources()
{
    QPointer<CreateEmployeeController> self(this);
    // Guards the list during the wait below, just as `self` guards this object.
    QPointer<EmployeeListController> list = _list;
    _loading = true;
    Q_EMIT viewUpdated();
    try {
        if (list)
            co_await list->loadCreateEmployeeResources();
        if (!self)
            co_return;
        // The model marked as selected wins, else the first one: with three models and the second
        // marked, the second is taken. An empty list leaves no choice. If the load throws, this
        // step is skipped and the earlier choice stays.
        selectedAiConfig.reset();
        if (list && !list->aiConfigs.isEmpty()) {
            selectedAiConfig = list->aiConfigs.first();
            for (const AIConfigInfo &c : list->aiConfigs)
                if (c.isSelected) {
                    selectedAiConfig = c;
                    break;
                }
        }
    } catch (const std::exception &e) {
        // A failed load is only printed. The code below still ends the loading state, so the form
        // appears with whatever the list holds.
        base::printLine(base::errorMessage(e));
    }
    if (!self)
        co_return;
    _loading = false;
    Q_EMIT viewUpdated();
}

QCoro::Task<bool> CreateEmployeeController::submit()
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        Q_EMIT toastRequested(kEnterName);
        co_return false;
    }
    // A blank description is passed on as no value, not as an empty string.
    const QString text = description.trimmed();
    const std::optional<QString> desc = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    // All that the creation needs is copied into locals here; no member may be used once
    // closeRequested is out.
    const std::optional<QString> device = selectedDeviceId;
    const std::optional<AIConfigInfo> config = selectedAiConfig;
    QPointer<EmployeeListController> list = _list;
    // The dialog closes before the creation, which reports by toasts; this
    // controller may be gone by the time it ends.
    Q_EMIT closeRequested();
    if (list)
        co_await list->createEmployee(device, desc, config, trimmed);
    // True says that the form was accepted, not that the employee was created.
    co_return true;
}

// No value stands for automatic assignment. The id is not checked against the online devices.
void CreateEmployeeController::selectDevice(std::optional<QString> deviceId)
{
    selectedDeviceId = std::move(deviceId);
    Q_EMIT viewUpdated();
}

void CreateEmployeeController::selectAiConfig(std::optional<AIConfigInfo> config)
{
    selectedAiConfig = std::move(config);
    Q_EMIT viewUpdated();
}

// Looks for known words in the config's name, not in its model field. The groups are tried in
// order and the first hit wins, so a name with both "gpt" and "google" gets the primary colour.
QColor CreateEmployeeController::getModelColor(const DesktopLayoutTokens &t, const AIConfigInfo &config)
{
    const QString n = config.name.toLower();
    // The name is lowercased beforehand, so the words must be written in lower case to match.
    auto has = [&n](std::initializer_list<const char16_t *> words) {
        for (const char16_t *w : words)
            if (n.contains(QString::fromUtf16(w)))
                return true;
        return false;
    };
    if (has({u"gpt", u"openai"}))
        return t.primaryColor();
    if (has({u"claude", u"anthropic"}))
        return t.amberColor();
    if (has({u"gemini", u"google"}))
        return t.blueColor();
    if (has({u"deepseek"}))
        return t.violetColor();
    if (has({u"qwen", u"通义"}))
        return t.primaryStrongColor();
    return t.mutedColor();
}

// Joins the parts that are present: type "laptop" and system "Linux" without an ip give "laptop ·
// Linux". The id appears only when all three are missing or empty.
QString CreateEmployeeController::getDeviceSubtitle(const agent::LanDeviceInfo &device)
{
    QStringList parts;
    for (const std::optional<QString> &part : {device.type, device.os, device.ip})
        if (part && !part->isEmpty())
            parts << *part;
    return parts.isEmpty() ? device.id : parts.join(QStringLiteral(" · "));
}

// The host flag beats the system. After that the system text is searched in order, so "Windows 11"
// gives laptop_windows, and an unknown or missing system gives devices.
QString CreateEmployeeController::getDeviceIcon(const agent::LanDeviceInfo &device)
{
    if (device.isHost)
        return QStringLiteral("desktop_windows");
    const QString os = device.os.value_or(QString()).toLower();
    if (os.contains(u"windows"))
        return QStringLiteral("laptop_windows");
    if (os.contains(u"mac") || os.contains(u"darwin"))
        return QStringLiteral("laptop_mac");
    if (os.contains(u"linux"))
        return QStringLiteral("monitor");
    if (os.contains(u"android"))
        return QStringLiteral("phone_android");
    if (os.contains(u"ios") || os.contains(u"iphone"))
        return QStringLiteral("phone_iphone");
    return QStringLiteral("devices");
}

} // namespace tavrio
