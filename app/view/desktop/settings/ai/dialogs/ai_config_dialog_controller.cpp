#include "app/view/desktop/settings/ai/dialogs/ai_config_dialog_controller.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_connection_tester.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/widgets/secret_text.h"
#include "base/error.h"

#include <QPointer>
#include <QUuid>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tavrio {

namespace texts = ai_settings_texts;

AIConfigDialogController::AIConfigDialogController() = default;

AIConfigDialogController *AIConfigDialogController::create()
{
    return new AIConfigDialogController();
}

AIConfigDialogController *AIConfigDialogController::edit(const AIConfigInfo &config)
{
    auto *c = new AIConfigDialogController();
    c->_editingConfig = config;
    c->_form = AIConfigForm::forEdit(config);
    c->_maxTokens = config.maxTokens ? QString::number(*config.maxTokens) : QString();
    c->_providerType = config.type;
    return c;
}

void AIConfigDialogController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    if (!_configService)
        _configService = &AIConfigService::instance(SpaceUtil::getCurrentSpaceId());
}

void AIConfigDialogController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<AIConfigDialogController *>(old);
    if (!previous)
        return;
    if (!_configService)
        _configService = previous->_configService;
    _form = previous->_form;
    _maxTokens = previous->_maxTokens;
    _providerType = previous->_providerType;
    _showMorePlatforms = previous->_showMorePlatforms;
    _resultMessage = previous->_resultMessage;
    _resultSuccess = previous->_resultSuccess;
    _isSaving = false;
    updateView();
}

AIProviderType AIConfigDialogController::effectiveProvider() const
{
    return _form.selectedPreset ? _form.selectedPreset->providerType : _providerType;
}

void AIConfigDialogController::_setText(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    updateView();
}

void AIConfigDialogController::setNameText(const QString &text)
{
    _setText(_form.name, text);
}
void AIConfigDialogController::setApiKeyText(const QString &text)
{
    _setText(_form.apiKey, text);
}
void AIConfigDialogController::setBaseUrlText(const QString &text)
{
    _setText(_form.baseUrl, text);
}
void AIConfigDialogController::setModelText(const QString &text)
{
    _setText(_form.model, text);
}
void AIConfigDialogController::setMaxTokensText(const QString &text)
{
    _setText(_maxTokens, text);
}

void AIConfigDialogController::selectPlatform(const AIPlatformPreset &preset)
{
    _form.selectPlatform(preset);
    _resultMessage.reset();
    _resultSuccess.reset();
    updateView();
}

void AIConfigDialogController::selectProvider(AIProviderType type)
{
    const AIProviderType previous = _providerType;
    _providerType = type;
    if (isCustomPlatform()) {
        if (type == AIProviderType::ollama && _form.baseUrl.trimmed().isEmpty())
            _form.baseUrl = texts::kOllamaDefaultAddress;
        else if (previous == AIProviderType::ollama && type != AIProviderType::ollama
                 && _form.baseUrl == texts::kOllamaDefaultAddress)
            _form.baseUrl.clear();
        _form.selectedPreset = customPresetFor(type);
    }
    updateView();
}

void AIConfigDialogController::selectModel(const QString &model)
{
    _form.selectModel(model);
    updateView();
}

void AIConfigDialogController::enableCustomModel()
{
    _form.useCustomModel = true;
    updateView();
}

void AIConfigDialogController::pickModelFromList()
{
    _form.pickModelFromList();
    updateView();
}

void AIConfigDialogController::selectReasoningEffort(const std::optional<QString> &key)
{
    _form.reasoningEffort = key;
    updateView();
}

void AIConfigDialogController::toggleMorePlatforms()
{
    _showMorePlatforms = !_showMorePlatforms;
    updateView();
}

void AIConfigDialogController::toggleAdvanced()
{
    _form.showAdvanced = !_form.showAdvanced;
    updateView();
}

void AIConfigDialogController::toggleApiKeyVisibility()
{
    _apiKeyVisible = !_apiKeyVisible;
    updateView();
}

std::optional<int> AIConfigDialogController::parseMaxTokens() const
{
    const QString text = _maxTokens.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

AIConfigInfo AIConfigDialogController::buildConfigFromForm(const std::optional<QString> &nameFallback) const
{
    AIConfigInfo c = _form.build(
        _editingConfig ? _editingConfig->uuid : QUuid::createUuid().toString(QUuid::WithoutBraces), nameFallback);
    c.type = effectiveProvider();
    c.maxTokens = parseMaxTokens();
    return c;
}

QCoro::Task<void> AIConfigDialogController::testConnection()
{
    QPointer<AIConfigDialogController> self(this);
    const AIConfigInfo config = buildConfigFromForm(texts::kTestName);
    _isTesting = true;
    _resultMessage.reset();
    _resultSuccess.reset();
    updateView();
    AIConnectionTestResult result;
    try {
        result = co_await AIConnectionTester::testFromConfigInfo(config, true);
    } catch (...) {
        if (self) {
            _isTesting = false;
            updateView();
        }
        throw;
    }
    if (!self)
        co_return;
    _resultMessage = withoutSecret(result.message, config.apiKey);
    _resultSuccess = result.success;
    _isTesting = false;
    updateView();
}

void AIConfigDialogController::_fail(const QString &message)
{
    _resultMessage = message;
    _resultSuccess = false;
    updateView();
}

QCoro::Task<bool> AIConfigDialogController::saveConfig()
{
    // A save already stored waits for its close; a second press adds nothing.
    if (_isSaving || _closing)
        co_return false;
    if (const auto failure = _form.saveCheck()) {
        _fail(*failure);
        co_return false;
    }
    const AIConfigInfo config = buildConfigFromForm();
    if (!AIConfigService::validateConfig(config)) {
        _fail(texts::kValidationFailed);
        co_return false;
    }
    QPointer<AIConfigDialogController> self(this);
    _isSaving = true;
    updateView();
    QString failure;
    try {
        if (!_configService)
            throw base::Error(texts::kNoDatabase);
        co_await _configService->saveConfig(config);
    } catch (const std::exception &e) {
        failure = withoutSecret(base::errorMessage(e), config.apiKey);
    }
    if (!self)
        co_return false;
    if (!failure.isEmpty()) {
        _isSaving = false;
        _fail(texts::kSaveFailed + failure);
        co_return false;
    }
    _resultMessage = texts::kSaved;
    _resultSuccess = true;
    _closing = true;
    updateView();
    co_await QCoro::sleepFor(std::chrono::milliseconds(500));
    if (self)
        Q_EMIT self->closeRequested(true);
    co_return true;
}

} // namespace tavrio
