/*
 * Computes the tab's labels, matches and device lists from the arguments alone and keeps no state
 * between calls. Both subtitle functions build on joinPresent, which skips missing parts, and each
 * adds its own fallback for when nothing is left. The two match functions return the first hit, so
 * list order decides between duplicates.
 */
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_rules.h"

#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_texts.h"

#include "base/json_util.h"

#include <QStringList>

namespace tavrio::employee_config_rules {

namespace texts = employee_config_texts;

namespace {

// A JSON string is taken without its quotes, which dump would keep; other values use their JSON
// text. Both 0.7 and "0.7" therefore read as 0.7.
QString plainText(const base::Json &value)
{
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    return base::fromStd(value.dump());
}

// Takes pointers so the optionals are not copied into the list. The parts "desktop", absent and
// "Linux" give "desktop · Linux", with no doubled separator.
QString joinPresent(std::initializer_list<const std::optional<QString> *> parts)
{
    QStringList present;
    for (const auto *part : parts)
        if (*part && !(*part)->isEmpty())
            present << **part;
    return present.join(QStringLiteral(" · "));
}

} // namespace

QString temperatureLabel(const std::optional<QString> &modelConfig)
{
    if (!modelConfig || modelConfig->isEmpty())
        return texts::defaultTemperature;
    const std::optional<base::Json> decoded = base::tryParseJson(*modelConfig);
    // Text that does not parse, or parses to something other than an object, reads as the default.
    if (!decoded || !decoded->is_object())
        return texts::defaultTemperature;
    // An "options" object is the only place looked at once it exists.
    const base::Json &holder = decoded->contains("options") && (*decoded)["options"].is_object() ? (*decoded)["options"]
                                                                                                 : *decoded;
    // For example, {"options": {}, "temperature": 0.7} gives the default, while {"options": null,
    // "temperature": 0.7} gives 0.7.
    const auto it = holder.find("temperature");
    if (it == holder.end() || it->is_null())
        return texts::defaultTemperature;
    return plainText(*it);
}

std::optional<AIConfigInfo> matchEmployeeConfig(const QList<AIConfigInfo> &configs, const QString &provider,
                                                const QString &model)
{
    // A configuration without a model never matches.
    for (const AIConfigInfo &config : configs)
        if (aiProviderTypeName(config.type).compare(provider, Qt::CaseInsensitive) == 0 && config.model
            && *config.model == model)
            return config;
    return std::nullopt;
}

std::optional<AIConfigInfo> matchChosenConfig(const QList<AIConfigInfo> &configs, const AIProviderConfig &chosen)
{
    for (const AIConfigInfo &config : configs)
        if (config.type == chosen.type && config.model && *config.model == chosen.model)
            return config;
    return std::nullopt;
}

QString deviceCardSubtitle(const QList<agent::LanDeviceInfo> &devices, const QString &deviceId)
{
    for (const agent::LanDeviceInfo &device : devices) {
        if (device.id != deviceId)
            continue;
        const QString joined = joinPresent({&device.type, &device.os, &device.ip});
        // Empty when a listed device has neither details nor a name; the view then shows its own
        // text.
        return joined.isEmpty() ? device.name.value_or(QString()) : joined;
    }
    // An id of exactly 8 characters is shown whole, while "0123456789ab" becomes "01234567...".
    return deviceId.size() <= 8 ? deviceId : deviceId.left(8) + QStringLiteral("...");
}

QString bindDialogSubtitle(const agent::LanDeviceInfo &device)
{
    const QString joined = joinPresent({&device.os, &device.osVersion, &device.ip});
    return joined.isEmpty() ? texts::onlineSubtitle : joined;
}

QList<agent::LanDeviceInfo> offeredDevices(const QList<agent::LanDeviceInfo> &devices,
                                           const std::optional<QString> &currentBinding)
{
    // An empty binding counts as none, so nothing is left out. The test below relies on this flag
    // before it dereferences the optional.
    const bool bound = currentBinding && !currentBinding->isEmpty();
    QList<agent::LanDeviceInfo> offered;
    for (const agent::LanDeviceInfo &device : devices)
        if (!bound || device.id != *currentBinding)
            offered << device;
    return offered;
}

QString noDeviceLine(const QList<agent::LanDeviceInfo> &devices, const std::optional<QString> &currentBinding)
{
    if (devices.isEmpty())
        return texts::noLanDevices;
    // Devices were found here, so the wording depends only on whether a binding exists.
    return currentBinding && !currentBinding->isEmpty() ? texts::allBound : texts::noneAvailable;
}

} // namespace tavrio::employee_config_rules
