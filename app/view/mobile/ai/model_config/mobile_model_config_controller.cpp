#include "app/view/mobile/ai/model_config/mobile_model_config_controller.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_connection_tester.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/sync/device_manager_service.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/ai/widgets/secret_text.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_texts.h"
#include "app/widgets/app/toast.h"

#include "agent/src/device/device_client.h"

#include "base/error.h"

#include <QPointer>
#include <QUuid>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tavrio {

namespace texts = mobile_model_config_texts;

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

base::Json errorExtra(const QString &error)
{
    return base::Json{{"error", base::toStd(error)}};
}

std::optional<QString> optionalText(const base::Json &map, const char *key)
{
    return base::stringMember(map, key);
}

} // namespace

MobileModelConfigController::MobileModelConfigController(std::optional<QString> currentConfigUuid, QObject *parent)
    : ui_kit::MvcContextController(parent), _currentConfigUuid(std::move(currentConfigUuid))
{
}

void MobileModelConfigController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    if (!_configService)
        _configService = &AIConfigService::instance(SpaceUtil::getCurrentSpaceId());
    loadConfigs(true);
}

void MobileModelConfigController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileModelConfigController *>(old);
    if (!previous)
        return;
    _configService = previous->_configService;
    configs = previous->configs;
    isLoadingConfigs = previous->isLoadingConfigs;
    isSyncingLan = previous->isSyncingLan;
    isEditing = previous->isEditing;
    editingConfig = previous->editingConfig;
    testingConfigUuids = previous->testingConfigUuids;
    form = previous->form;
    showMorePlatforms = previous->showMorePlatforms;
    showApiKey = previous->showApiKey;
    isTestingConnection = previous->isTestingConnection;
    testMessage = previous->testMessage;
    testSuccess = previous->testSuccess;
    isSaving = previous->isSaving;
    updateView();
}

void MobileModelConfigController::_toast(const QString &message)
{
    Toast::show(context(), message);
}

QCoro::Task<void> MobileModelConfigController::loadConfigs(bool syncLanConfigs)
{
    QPointer<MobileModelConfigController> self(this);
    isLoadingConfigs = true;
    updateView();
    if (syncLanConfigs) {
        co_await syncLanModelConfigs();
        if (!self)
            co_return;
    }
    try {
        if (!_configService)
            throw base::Error(texts::kNoDatabase);
        QList<AIConfigInfo> loaded = co_await _configService->getAllConfigs();
        if (!self)
            co_return;
        configs = std::move(loaded);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::error(texts::kLoadFailed, base::errorMessage(e));
        configs.clear();
    }
    isLoadingConfigs = false;
    updateView();
}

std::optional<AIConfigInfo> MobileModelConfigController::buildRemoteConfig(const base::Json &map)
{
    const QString uuid = optionalText(map, "uuid").value_or(QString());
    if (uuid.isEmpty())
        return std::nullopt;
    AIConfigInfo c;
    c.uuid = uuid;
    c.name = optionalText(map, "name").value_or(texts::kRemoteName);
    c.type = aiProviderTypeFromAgentName(optionalText(map, "type").value_or(QString()));
    c.apiKey = optionalText(map, "apiKey");
    c.baseUrl = optionalText(map, "baseUrl");
    c.model = optionalText(map, "model");
    if (const auto it = map.find("maxTokens"); it != map.end()) {
        if (it->is_number_integer())
            c.maxTokens = it->get<int>();
        else if (it->is_number())
            c.maxTokens = int(it->get<double>());
    }
    c.reasoningEffort = optionalText(map, "reasoningEffort");
    c.isSelected = false;
    return c;
}

bool MobileModelConfigController::sameValues(const AIConfigInfo &a, const AIConfigInfo &b)
{
    return a.name == b.name && a.type == b.type && a.apiKey == b.apiKey && a.baseUrl == b.baseUrl && a.model == b.model
           && a.maxTokens == b.maxTokens;
}

QCoro::Task<void> MobileModelConfigController::syncLanModelConfigs()
{
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    if (isSyncingLan || spaceId.isEmpty())
        co_return;
    QPointer<MobileModelConfigController> self(this);
    isSyncingLan = true;
    int count = 0;
    try {
        // Looked up again after each wait, never held across one.
        const auto devices = [&]() -> auto &
        {
            return DeviceManagerService::instance();
        };
        co_await devices().setCurrentSpace(spaceId);
        if (!self)
            co_return;
        agent::DeviceClient *client = devices().deviceClient();
        if (client && client->isConnected() && _configService) {
            bool asked = true;
            try {
                co_await devices().requestDeviceInfoBroadcast();
            } catch (const std::exception &) {
                asked = false;
            }
            if (!self)
                co_return;
            if (asked) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(kBroadcastWaitMs));
                if (!self)
                    co_return;
            }
            // The host lists only devices that proved the pairing secret in
            // this topic, so every answer below comes from a paired peer.
            const QList<agent::LanDeviceInfo> online = co_await devices().getOnlineDevices();
            if (!self)
                co_return;
            const QString own = client->deviceId;
            for (const agent::LanDeviceInfo &device : online) {
                if (device.id.isEmpty() || device.id == own)
                    continue;
                try {
                    const auto maps = co_await client->getModelConfigsFromDevice(device.id, true);
                    if (!self)
                        co_return;
                    QList<AIConfigInfo> local = co_await _configService->getAllConfigs();
                    if (!self)
                        co_return;
                    for (const auto &[uuid, map] : maps) {
                        std::optional<AIConfigInfo> remote = buildRemoteConfig(map);
                        if (!remote)
                            continue;
                        const auto stored = std::find_if(local.begin(), local.end(),
                                                         [&](const AIConfigInfo &c) { return c.uuid == remote->uuid; });
                        if (stored != local.end()) {
                            if (sameValues(*stored, *remote))
                                continue;
                            // A peer never overwrites a configuration of this space:
                            // its values join as a configuration of their own, once.
                            const bool known = std::any_of(local.begin(), local.end(), [&](const AIConfigInfo &c) {
                                return sameValues(c, *remote);
                            });
                            if (known)
                                continue;
                            remote->uuid = newUuid();
                        }
                        co_await _configService->saveConfig(*remote);
                        if (!self)
                            co_return;
                        local.append(*remote);
                        ++count;
                    }
                } catch (const std::exception &e) {
                    if (!self)
                        co_return;
                    AILogger::warning(texts::kDeviceSyncFailed + device.id, errorExtra(base::errorMessage(e)));
                }
            }
        }
        if (count > 0)
            _toast(texts::syncedCount(count));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::warning(texts::kLanSyncFailed, errorExtra(base::errorMessage(e)));
    }
    isSyncingLan = false;
}

void MobileModelConfigController::_resetFormState()
{
    testMessage.reset();
    testSuccess.reset();
    isTestingConnection = false;
    isSaving = false;
}

void MobileModelConfigController::enterCreateMode()
{
    isEditing = true;
    editingConfig.reset();
    form = AIConfigForm();
    showMorePlatforms = false;
    _resetFormState();
    updateView();
}

void MobileModelConfigController::enterEditMode(const AIConfigInfo &config)
{
    isEditing = true;
    editingConfig = config;
    form = AIConfigForm::forEdit(config);
    showMorePlatforms = false;
    _resetFormState();
    updateView();
}

void MobileModelConfigController::cancelEdit()
{
    isEditing = false;
    editingConfig.reset();
    form.selectedPreset.reset();
    form.reasoningEffort.reset();
    form.showAdvanced = false;
    form.useCustomModel = false;
    _resetFormState();
    updateView();
}

void MobileModelConfigController::selectPlatform(const AIPlatformPreset &preset)
{
    form.selectPlatform(preset);
    testMessage.reset();
    testSuccess.reset();
    updateView();
}

void MobileModelConfigController::selectModel(const QString &model)
{
    form.selectModel(model);
    updateView();
}

void MobileModelConfigController::enableCustomModel()
{
    form.useCustomModel = true;
    updateView();
}

void MobileModelConfigController::pickModelFromList()
{
    form.pickModelFromList();
    updateView();
}

void MobileModelConfigController::selectReasoningEffort(const std::optional<QString> &value)
{
    form.reasoningEffort = value;
    updateView();
}

void MobileModelConfigController::toggleAdvanced()
{
    form.showAdvanced = !form.showAdvanced;
    updateView();
}

void MobileModelConfigController::toggleMorePlatforms()
{
    showMorePlatforms = !showMorePlatforms;
    updateView();
}

void MobileModelConfigController::toggleApiKeyVisibility()
{
    showApiKey = !showApiKey;
    updateView();
}

void MobileModelConfigController::setApiKeyText(const QString &text)
{
    if (form.apiKey == text)
        return;
    form.apiKey = text;
    updateView();
}

AIConfigInfo MobileModelConfigController::buildConfigFromForm() const
{
    return form.build(editingConfig ? editingConfig->uuid : newUuid());
}

QCoro::Task<void> MobileModelConfigController::testConfig(AIConfigInfo config)
{
    if (testingConfigUuids.contains(config.uuid))
        co_return;
    QPointer<MobileModelConfigController> self(this);
    testingConfigUuids.insert(config.uuid);
    updateView();
    AIConnectionTestResult result;
    try {
        result = co_await AIConnectionTester::testFromConfigInfo(config, false);
    } catch (const std::exception &e) {
        result = {false, texts::kTestError + base::errorMessage(e)};
    }
    if (!self)
        co_return;
    const QString message = withoutSecret(result.message, config.apiKey);
    _toast((result.success ? QStringLiteral("✓ ") : QStringLiteral("✗ ")) + message);
    testingConfigUuids.remove(config.uuid);
    updateView();
}

QCoro::Task<void> MobileModelConfigController::testConnection()
{
    if (isTestingConnection)
        co_return;
    QPointer<MobileModelConfigController> self(this);
    const AIConfigInfo config = buildConfigFromForm();
    isTestingConnection = true;
    testMessage.reset();
    testSuccess.reset();
    updateView();
    AIConnectionTestResult result;
    try {
        result = co_await AIConnectionTester::testFromConfigInfo(config, true);
    } catch (const std::exception &e) {
        result = {false, texts::kTestError + base::errorMessage(e)};
    }
    if (!self)
        co_return;
    testMessage = withoutSecret(result.message, config.apiKey);
    testSuccess = result.success;
    isTestingConnection = false;
    updateView();
}

QCoro::Task<void> MobileModelConfigController::saveConfig()
{
    if (isSaving)
        co_return;
    if (const auto failure = form.saveCheck()) {
        testMessage = *failure;
        testSuccess = false;
        updateView();
        co_return;
    }
    const AIConfigInfo config = buildConfigFromForm();
    if (!AIConfigService::validateConfig(config)) {
        testMessage = texts::kValidationFailed;
        testSuccess = false;
        updateView();
        co_return;
    }
    QPointer<MobileModelConfigController> self(this);
    isSaving = true;
    updateView();
    try {
        if (!_configService)
            throw base::Error(texts::kNoDatabase);
        co_await _configService->saveConfig(config);
        if (!self)
            co_return;
        co_await loadConfigs(false);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        testMessage = texts::kSaveFailed + withoutSecret(base::errorMessage(e), config.apiKey);
        testSuccess = false;
        isSaving = false;
        updateView();
        co_return;
    }
    if (!self)
        co_return;
    cancelEdit();
    _toast(texts::kSaved);
}

QCoro::Task<void> MobileModelConfigController::deleteConfig(AIConfigInfo config)
{
    QPointer<MobileModelConfigController> self(this);
    try {
        if (!_configService)
            throw base::Error(texts::kNoDatabase);
        co_await _configService->deleteConfig(config.uuid);
        if (!self)
            co_return;
        co_await loadConfigs(false);
        if (!self)
            co_return;
        _toast(texts::kDeleted);
    } catch (const std::exception &e) {
        if (self)
            _toast(texts::kDeleteFailed + base::errorMessage(e));
    }
}

void MobileModelConfigController::choose(const AIConfigInfo &config)
{
    Q_EMIT configChosen(config);
    Q_EMIT closeRequested();
}

} // namespace tavrio
