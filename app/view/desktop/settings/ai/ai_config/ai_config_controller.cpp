#include "app/view/desktop/settings/ai/ai_config/ai_config_controller.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_connection_tester.h"
#include "app/service/ai/ai_logger.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/dialogs/ai_config_dialog.h"
#include "app/view/desktop/settings/ai/widgets/secret_text.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QPointer>

#include <stdexcept>

namespace tavrio {

namespace texts = ai_settings_texts;

AIConfigController::AIConfigController(QObject *owner) : SettingsPaneController(owner) {}

void AIConfigController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    _aiConfigService = &AIConfigService::instance(SpaceUtil::getCurrentSpaceId());
    _loadAIConfigs();
}

void AIConfigController::onReplace(QWidget *context, ui_kit::MvcController *old)
{
    SettingsPaneController::onReplace(context, old);
    auto *previous = qobject_cast<AIConfigController *>(old);
    if (!previous)
        return;
    _configs = previous->_configs;
    _isLoadingConfigs = previous->_isLoadingConfigs;
    if (!_aiConfigService)
        _aiConfigService = previous->_aiConfigService;
}

AIConfigService &AIConfigController::aiConfigService() const
{
    if (!_aiConfigService)
        throw std::logic_error("AIConfigController: the service is read before onInit");
    return *_aiConfigService;
}

void AIConfigController::_toast(const QString &message)
{
    Toast::show(context(), message);
}

QCoro::Task<void> AIConfigController::_loadAIConfigs()
{
    if (_isLoadingConfigs)
        co_return;
    QPointer<AIConfigController> self(this);
    _isLoadingConfigs = true;
    try {
        QList<AIConfigInfo> loaded = co_await aiConfigService().getAllConfigs();
        if (self)
            _configs = std::move(loaded);
    } catch (const std::exception &e) {
        AILogger::error(texts::kLoadFailed, base::errorMessage(e));
    }
    if (!self)
        co_return;
    _isLoadingConfigs = false;
    updateView();
}

QCoro::Task<void> AIConfigController::refreshConfigs()
{
    co_await _loadAIConfigs();
}

QCoro::Task<void> AIConfigController::showCreateDialog(QWidget *context)
{
    QPointer<AIConfigController> self(this);
    const std::optional<bool> saved = co_await AIConfigDialog::showCreate(context);
    if (!self || saved != true)
        co_return;
    co_await _loadAIConfigs();
    if (self)
        updateView();
}

QCoro::Task<void> AIConfigController::showEditDialog(QWidget *context, AIConfigInfo config)
{
    QPointer<AIConfigController> self(this);
    const std::optional<bool> saved = co_await AIConfigDialog::showEdit(context, config);
    if (!self || saved != true)
        co_return;
    co_await _loadAIConfigs();
    if (self)
        updateView();
}

QCoro::Task<void> AIConfigController::selectAIConfig(AIConfigInfo config)
{
    QPointer<AIConfigController> self(this);
    try {
        co_await aiConfigService().selectConfig(config.uuid);
        if (!self)
            co_return;
        co_await _loadAIConfigs();
        if (!self)
            co_return;
        _toast(texts::kSwitchedTo + config.name);
        updateView();
    } catch (const std::exception &e) {
        if (self)
            _toast(texts::kSwitchFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> AIConfigController::testAIConfig(AIConfigInfo config)
{
    if (_testingConfigIds.contains(config.uuid))
        co_return;
    QPointer<AIConfigController> self(this);
    _testingConfigIds.insert(config.uuid);
    updateView();
    AIConnectionTestResult result;
    try {
        // As stored: the tester names a missing key or address itself.
        result = co_await AIConnectionTester::testFromConfigInfo(config, false);
    } catch (...) {
        if (self) {
            _testingConfigIds.remove(config.uuid);
            updateView();
        }
        throw;
    }
    if (!self)
        co_return;
    _toast((result.success ? texts::kTestPassed : texts::kTestFailed) + u' '
           + withoutSecret(result.message, config.apiKey));
    _testingConfigIds.remove(config.uuid);
    updateView();
}

QCoro::Task<void> AIConfigController::deleteAIConfig(AIConfigInfo config)
{
    QPointer<AIConfigController> self(this);
    try {
        const QList<AIConfigInfo> before = _configs;
        co_await aiConfigService().deleteConfig(config.uuid);
        if (!self)
            co_return;
        bool wasSelected = false;
        for (const auto &c : before)
            if (c.uuid == config.uuid)
                wasSelected = c.isSelected;
        if (wasSelected && before.size() > 1) {
            for (const auto &c : before) {
                if (c.uuid != config.uuid) {
                    co_await aiConfigService().selectConfig(c.uuid);
                    break;
                }
            }
        }
        if (!self)
            co_return;
        co_await _loadAIConfigs();
        if (!self)
            co_return;
        _toast(texts::kDeleted);
        updateView();
    } catch (const std::exception &e) {
        if (self)
            _toast(texts::kDeleteFailed + base::errorMessage(e));
    }
}

} // namespace tavrio
