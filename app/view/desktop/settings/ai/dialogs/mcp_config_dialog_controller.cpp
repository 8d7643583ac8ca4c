#include "app/view/desktop/settings/ai/dialogs/mcp_config_dialog_controller.h"

#include "app/service/mcp/mcp_http_server.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tavrio {

namespace texts = ai_settings_texts;

MCPConfigDialogController *MCPConfigDialogController::create()
{
    return new MCPConfigDialogController(MCPConfig::defaultConfig());
}

MCPConfigDialogController *MCPConfigDialogController::edit(const MCPConfig &config)
{
    return new MCPConfigDialogController(config);
}

MCPConfigDialogController::MCPConfigDialogController(MCPConfig config, QObject *parent)
    : ui_kit::MvcController(parent), _config(std::move(config)), _host(_config.host),
      _port(QString::number(_config.port)), _key(_config.key.value_or(QString()))
{
}

void MCPConfigDialogController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    updateView();
}

void MCPConfigDialogController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MCPConfigDialogController *>(old);
    if (!previous)
        return;
    _config = previous->_config;
    _host = previous->_host;
    _port = previous->_port;
    _key = previous->_key;
    _isSaving = previous->_isSaving;
    _saveMessage = previous->_saveMessage;
    _saveSuccess = previous->_saveSuccess;
    updateView();
}

void MCPConfigDialogController::setHostText(const QString &text)
{
    if (text == _host)
        return;
    _host = text;
    updateView();
}

void MCPConfigDialogController::setPortText(const QString &text)
{
    if (text == _port)
        return;
    _port = text;
    updateView();
}

void MCPConfigDialogController::setKeyText(const QString &text)
{
    if (text == _key)
        return;
    _key = text;
    updateView();
}

MCPConfig MCPConfigDialogController::buildConfig() const
{
    MCPConfig c;
    const QString host = _host.trimmed();
    c.host = host.isEmpty() ? MCPConfig::defaultConfig().host : host;
    bool ok = false;
    const int port = _port.trimmed().toInt(&ok);
    c.port = ok ? port : MCPConfig::defaultConfig().port;
    const QString key = _key.trimmed();
    if (!key.isEmpty())
        c.key = key;
    return c;
}

bool MCPConfigDialogController::isLoopbackHost(const QString &host)
{
    return McpHttpServer::isLoopbackHost(host) || QHostAddress(host).isLoopback();
}

QCoro::Task<std::optional<MCPConfig>> MCPConfigDialogController::saveConfig()
{
    const MCPConfig c = buildConfig();
    _keyRequired = false;
    if (!c.isValid()) {
        _saveMessage = texts::kValidationFailed;
        _saveSuccess = false;
        updateView();
        co_return std::nullopt;
    }
    if (!isLoopbackHost(c.host) && !c.key) {
        _keyRequired = true;
        _saveMessage = texts::kMcpKeyRequired;
        _saveSuccess = false;
        updateView();
        co_return std::nullopt;
    }
    QPointer<MCPConfigDialogController> self(this);
    _isSaving = true;
    _saveMessage.reset();
    _saveSuccess.reset();
    updateView();
    co_await QCoro::sleepFor(std::chrono::milliseconds(500));
    if (!self)
        co_return std::nullopt;
    _saveMessage = texts::kSaved;
    _saveSuccess = true;
    _config = c;
    updateView();
    _isSaving = false;
    updateView();
    co_return c;
}

QString MCPConfigDialogController::randomKey(const std::function<quint32()> &drawByte)
{
    static const QString alphabet = QString::fromLatin1(kKeyAlphabet);
    QString key;
    key.reserve(kKeyLength);
    while (key.size() < kKeyLength) {
        quint32 byte = drawByte();
        while (byte >= 248)
            byte = drawByte();
        key.append(alphabet.at(int(byte % 62)));
    }
    return key;
}

QString MCPConfigDialogController::randomKey()
{
    return randomKey([] { return QRandomGenerator::system()->generate() & 0xFFu; });
}

void MCPConfigDialogController::generateRandomKey()
{
    _key = randomKey();
    updateView();
}

QString MCPConfigDialogController::configJson(const QString &key) const
{
    const MCPConfig c = buildConfig();
    const auto quoted = [](const QString &s) -> QString { return u'"' + s + u'"'; };
    QString text;
    text += QStringLiteral("mcpServers: {\n");
    text += QStringLiteral("  ") + quoted(QStringLiteral("tavrio")) + QStringLiteral(": {\n");
    text += QStringLiteral("    ") + quoted(QStringLiteral("type")) + QStringLiteral(": ")
            + quoted(QStringLiteral("http")) + QStringLiteral(",\n");
    text += QStringLiteral("    ") + quoted(QStringLiteral("url")) + QStringLiteral(": ")
            + quoted(QStringLiteral("http://") + c.host + u':' + QString::number(c.port) + QStringLiteral("/mcp"))
            + QStringLiteral(",\n");
    if (!key.isEmpty()) {
        text += QStringLiteral("    ") + quoted(QStringLiteral("headers")) + QStringLiteral(": {\n");
        text += QStringLiteral("      ") + quoted(QStringLiteral("Authorization")) + QStringLiteral(": ")
                + quoted(QStringLiteral("Bearer ") + key) + u'\n';
        text += QStringLiteral("    }\n");
    }
    text += QStringLiteral("  }\n");
    text += QStringLiteral("}\n");
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QString MCPConfigDialogController::getConfigJson() const
{
    return configJson(_key.trimmed());
}

QString MCPConfigDialogController::shownConfigJson() const
{
    const QString key = _key.trimmed();
    return configJson(_keyVisible || key.isEmpty() ? key : texts::kMcpMaskedKey);
}

void MCPConfigDialogController::copyConfig(QWidget *context)
{
    QGuiApplication::clipboard()->setText(getConfigJson());
    Toast::show(context, texts::kMcpCopied);
}

void MCPConfigDialogController::toggleKeyVisibility()
{
    _keyVisible = !_keyVisible;
    updateView();
}

} // namespace tavrio
