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

const QList<AIConfigDialogController::ReasoningChoice> &AIConfigDialogController::reasoningChoices()
{
    static const QList<ReasoningChoice> choices{
        {std::nullopt, texts::kReasoningDefault},
        {QStringLiteral("minimal"), QStringLiteral("极低 (minimal)")},
        {QStringLiteral("low"), QStringLiteral("低 (low)")},
        {QStringLiteral("medium"), QStringLiteral("中 (medium)")},
        {QStringLiteral("high"), QStringLiteral("高 (high)")},
        {QStringLiteral("xhigh"), QStringLiteral("极高 (xhigh)")},
    };
    return choices;
}

AIConfigDialogController::AIConfigDialogController() = default;

AIConfigDialogController *AIConfigDialogController::create()
{
    return new AIConfigDialogController();
}

AIConfigDialogController *AIConfigDialogController::edit(const AIConfigInfo &config)
{
    auto *c = new AIConfigDialogController();
    c->_editingConfig = config;
    c->_name = config.name;
    c->_apiKey = config.apiKey.value_or(QString());
    c->_baseUrl = config.baseUrl.value_or(QString());
    c->_model = config.model.value_or(QString());
    c->_maxTokens = config.maxTokens ? QString::number(*config.maxTokens) : QString();
    c->_reasoningEffort = config.reasoningEffort;
    c->_providerType = config.type;
    AIPlatformPreset preset = AIPlatformRegistry::matchPresetOrCustom(config.type, config.baseUrl);
    if (preset.isCustom)
        preset = customPresetFor(config.type);
    c->_selectedPreset = preset;
    c->_useCustomModel = preset.isCustom || !isModelInPreset(c->_model, preset);
    c->_showAdvanced = preset.isCustom;
    return c;
}

AIPlatformPreset AIConfigDialogController::customPresetFor(AIProviderType type)
{
    AIPlatformPreset p;
    p.id = QStringLiteral("custom");
    p.name = texts::kCustomPlatform;
    p.providerType = type;
    p.requiresApiKey = true;
    p.color = 0xFF9E9E9E;
    p.icon = QStringLiteral("settings");
    p.isCustom = true;
    return p;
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
    _name = previous->_name;
    _apiKey = previous->_apiKey;
    _baseUrl = previous->_baseUrl;
    _model = previous->_model;
    _maxTokens = previous->_maxTokens;
    _reasoningEffort = previous->_reasoningEffort;
    _providerType = previous->_providerType;
    _selectedPreset = previous->_selectedPreset;
    _showAdvanced = previous->_showAdvanced;
    _showMorePlatforms = previous->_showMorePlatforms;
    _useCustomModel = previous->_useCustomModel;
    _resultMessage = previous->_resultMessage;
    _resultSuccess = previous->_resultSuccess;
    _isSaving = false;
    updateView();
}

AIProviderType AIConfigDialogController::effectiveProvider() const
{
    return _selectedPreset ? _selectedPreset->providerType : _providerType;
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
    _setText(_name, text);
}
void AIConfigDialogController::setApiKeyText(const QString &text)
{
    _setText(_apiKey, text);
}
void AIConfigDialogController::setBaseUrlText(const QString &text)
{
    _setText(_baseUrl, text);
}
void AIConfigDialogController::setModelText(const QString &text)
{
    _setText(_model, text);
}
void AIConfigDialogController::setMaxTokensText(const QString &text)
{
    _setText(_maxTokens, text);
}

void AIConfigDialogController::selectPlatform(const AIPlatformPreset &preset)
{
    _selectedPreset = preset;
    if (preset.isCustom) {
        _name.clear();
        _baseUrl.clear();
        _model.clear();
        _useCustomModel = true;
        _showAdvanced = true;
    } else {
        _name = preset.autoName();
        _baseUrl = preset.baseUrl.value_or(QString());
        _model = preset.defaultModel;
        _useCustomModel = false;
        _showAdvanced = false;
    }
    _resultMessage.reset();
    _resultSuccess.reset();
    updateView();
}

void AIConfigDialogController::selectProvider(AIProviderType type)
{
    const AIProviderType previous = _providerType;
    _providerType = type;
    if (isCustomPlatform()) {
        if (type == AIProviderType::ollama && _baseUrl.trimmed().isEmpty())
            _baseUrl = texts::kOllamaDefaultAddress;
        else if (previous == AIProviderType::ollama && type != AIProviderType::ollama
                 && _baseUrl == texts::kOllamaDefaultAddress)
            _baseUrl.clear();
        _selectedPreset = customPresetFor(type);
    }
    updateView();
}

void AIConfigDialogController::selectModel(const QString &model)
{
    if (model == texts::kCustomModelValue) {
        _useCustomModel = true;
        _model.clear();
    } else {
        _useCustomModel = false;
        _model = model;
    }
    _updateAutoName();
    updateView();
}

void AIConfigDialogController::_updateAutoName()
{
    if (!_selectedPreset || _selectedPreset->isCustom)
        return;
    const QString m = _model.trimmed();
    if (_name == _selectedPreset->autoName() || _name.isEmpty())
        _name = _selectedPreset->name + QStringLiteral(" · ") + m;
}

void AIConfigDialogController::enableCustomModel()
{
    _useCustomModel = true;
    updateView();
}

void AIConfigDialogController::pickModelFromList()
{
    _useCustomModel = false;
    _model = _selectedPreset ? _selectedPreset->defaultModel : QString();
    updateView();
}

void AIConfigDialogController::selectReasoningEffort(const std::optional<QString> &key)
{
    _reasoningEffort = key;
    updateView();
}

void AIConfigDialogController::toggleMorePlatforms()
{
    _showMorePlatforms = !_showMorePlatforms;
    updateView();
}

void AIConfigDialogController::toggleAdvanced()
{
    _showAdvanced = !_showAdvanced;
    updateView();
}

void AIConfigDialogController::toggleApiKeyVisibility()
{
    _apiKeyVisible = !_apiKeyVisible;
    updateView();
}

bool AIConfigDialogController::isModelInPreset(const QString &model, const AIPlatformPreset &preset)
{
    return !model.isEmpty() && preset.models.contains(model);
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
    const auto orNone = [](const QString &text) {
        const QString t = text.trimmed();
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    };
    AIConfigInfo c;
    c.type = effectiveProvider();
    c.uuid = _editingConfig ? _editingConfig->uuid : QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString name = _name.trimmed();
    if (!name.isEmpty())
        c.name = name;
    else if (nameFallback)
        c.name = *nameFallback;
    else if (_selectedPreset)
        c.name = _selectedPreset->autoName();
    else
        c.name = texts::kUnnamed;
    c.apiKey = orNone(_apiKey);
    c.baseUrl = orNone(_baseUrl);
    const QString model = _model.trimmed();
    c.model = !model.isEmpty() ? model : _selectedPreset ? _selectedPreset->defaultModel : QString();
    c.maxTokens = parseMaxTokens();
    c.reasoningEffort = _reasoningEffort;
    c.isSelected = false;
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
    if (_name.trimmed().isEmpty()) {
        _fail(texts::kNeedName);
        co_return false;
    }
    if (isCustomPlatform()) {
        if (_baseUrl.trimmed().isEmpty()) {
            _fail(texts::kNeedAddress);
            co_return false;
        }
        if (_model.trimmed().isEmpty()) {
            _fail(texts::kNeedModel);
            co_return false;
        }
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
