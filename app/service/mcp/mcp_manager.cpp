/*
 * Keeps one in-app MCP server running according to the stored settings and reports how it stands.
 * startServer picks the settings and hands them to restart, which stops the old pair of server and
 * listener, checks the settings and builds a new pair. Stopping and restarting hold _lock across
 * their suspensions, so two callers cannot interleave. Each outcome passes through setStatus,
 * which stores it and signals it.
 */
#include "app/service/mcp/mcp_manager.h"
#include "base/app_context.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/text_bound.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/mcp/mcp_http_server.h"
#include "app/service/mcp/mcp_server.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/reset_registry.h"

#include <QHostAddress>

#include <cstdio>

namespace tavrio {

namespace {

std::unique_ptr<MCPManager> &slot()
{
    static std::unique_ptr<MCPManager> manager;
    return manager;
}

bool isLoopbackBind(const QString &host)
{
    if (McpHttpServer::isLoopbackHost(host))
        return true;
    return QHostAddress(host).isLoopback();
}

} // namespace

// Constructor and destructor are defined here because the unique_ptr members need the complete
// server types, which the header only forward-declares.
MCPManager::MCPManager() = default;
MCPManager::~MCPManager() = default;

MCPManager &MCPManager::instance()
{
    base::AppContext::checkLookup("MCPManager");
    auto &manager = slot();
    if (!manager) {
        manager.reset(new MCPManager());
        // A static, so the reset is registered once even when the manager is built again after a
        // reset.
        [[maybe_unused]] static const bool registered = base::registerReset(&MCPManager::resetForTesting);
    }
    return *manager;
}

void MCPManager::resetForTesting()
{
    slot().reset();
}

QCoro::Task<void> MCPManager::startServer()
{
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    // Nothing stored means the defaults; stored text that cannot be read
    // means the user must fix it in the settings window.
    const auto stored = ConfigServiceImpl::instance().readConfig<QString>(QString::fromLatin1(MCPConfig::kStoreKey));
    std::optional<MCPConfig> config;
    if (!stored || stored->isEmpty())
        config = MCPConfig::defaultConfig();
    else
        config = co_await AIConfigService::instance(spaceId).getMcpConfig();
    // Without a config nothing is touched: a server that already runs keeps running and the status
    // stays.
    if (!config)
        co_return;
    co_await restart(*config);
}

// The old server is stopped before the new settings are checked, so refused settings leave no
// server running and the status at failed.
QCoro::Task<void> MCPManager::restart(MCPConfig config)
{
    auto guard = co_await _lock.scopedLock();
    co_await stopServerInternal();
    try {
        startChecked(config);
    } catch (const std::exception &e) {
        setStatus(McpServerStatus::State::failed, QString::fromStdString(e.what()));
        // Passed on after the status is set, so the caller learns of the failure as well.
        throw;
    }
    setStatus(McpServerStatus::State::running);
}

void MCPManager::startChecked(const MCPConfig &config)
{
    if (!config.isValid())
        throw std::runtime_error(QString(QStringLiteral("MCP配置无效: ") + config.summary()).toStdString());
    // Without a key a non-loopback listener hands every note, task and
    // document to anyone on the network.
    if (!isLoopbackBind(config.host) && (!config.key || config.key->isEmpty()))
        throw std::runtime_error(
            QString(QStringLiteral("MCP服务监听非本机地址时必须设置访问密钥: ") + config.summary()).toStdString());
    startHttpServer(config);
}

// The error defaults to empty, so reaching running or stopped also clears an earlier failure
// reason.
void MCPManager::setStatus(McpServerStatus::State state, const QString &error)
{
    _status = McpServerStatus{state, error};
    Q_EMIT statusChanged(_status);
}

void MCPManager::startHttpServer(const MCPConfig &config)
{
    // The order matters: registerTool throws once the server is connected, and requests are
    // answered 503 until it is, so tools come first, then markConnected, then the listener.
    _server = std::make_unique<McpServer>(QString::fromLatin1(kServerName), QString::fromLatin1(kServerVersion));
    try {
        registerNoteTools(*_server);
        registerDocumentTools(*_server);
        registerTaskTools(*_server);
        registerScreenshotTools(*_server);
        _server->markConnected();
        auto http = std::make_unique<McpHttpServer>(config, _server.get(), TextBound::bytes());
        http->start();
        // Stored only after start() succeeded; a throw leaves it null, and port() reports 0.
        _httpServer = std::move(http);
    } catch (...) {
        // Nothing listens, so nothing is kept that would claim to run.
        _server.reset();
        throw;
    }
    base::printLine(QStringLiteral("MCP Server listening on http://%1:%2/mcp").arg(config.host).arg(config.port));
    base::printLine(QStringLiteral("Registered tools: Note, Document, Task, Screenshot"));
}

QCoro::Task<void> MCPManager::stopServer()
{
    auto guard = co_await _lock.scopedLock();
    co_await stopServerInternal();
    setStatus(McpServerStatus::State::stopped);
}

// Takes no lock itself; callers must hold _lock. The listener is destroyed before the server
// object it passes messages to.
QCoro::Task<void> MCPManager::stopServerInternal()
{
    if (_server)
        _server->close();
    if (_httpServer)
        _httpServer->close();
    _httpServer.reset();
    _server.reset();
    co_return;
}

bool MCPManager::isRunning() const
{
    return _server && _httpServer && _httpServer->isListening();
}

quint16 MCPManager::port() const
{
    return _httpServer ? _httpServer->port() : 0;
}

void startMcpServerInBackground()
{
    // Nobody awaits this task, so an exception has to be caught inside it or it would go
    // unnoticed.
    []() -> QCoro::Task<void> {
        try {
            co_await MCPManager::instance().startServer();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "[MCP] %s\n", e.what());
        }
    }();
}

} // namespace tavrio
