/*
 * Runs the host end of the LAN: one TCP listener, plain or TLS, serves both HTTP file transfers
 * and WebSocket clients. An accepted socket passes admitLink, then its HTTP connection either
 * calls route or gives the socket to the WebSocket server. A WebSocket client is sent a nonce and
 * must answer with a matching proof in clientInfo; only then are its other messages checked, held
 * or relayed. _clients and _channels are parallel vectors and must grow and shrink together, while
 * _auth is keyed by connection id. Erasing a client shifts the indices behind it, so work that
 * spans an erase carries ids and looks the index up again.
 */
#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "base/app_context.h"

#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/impl/file_transfer_token_manager.h"
#include "agent/src/entity/binary_chunk_frame.h"
#include "agent/src/entity/lan_device_info.h"
#include "agent/src/lan/impl/lan_http_connection.h"
#include "agent/src/lan/lan_local_address.h"
#include "agent/src/lan/lan_security.h"
#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/utils/logger.h"

#include "base/app_paths.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/reset_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTimer>

#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("LanHostService"));
    return logger;
}

std::unique_ptr<LanHostServiceImpl> &holder();

// The connection id rides on the socket itself, so a signal handler that holds only the socket can
// still find its record and auth entry.
const char *kCidProperty = "lanConnectionId";

QString cidOf(QObject *socket)
{
    return socket->property(kCidProperty).toString();
}

QByteArray jsonBody(const base::Json &j)
{
    return base::jsonToString(j).toUtf8();
}

// A device's coming, going and details are the host's own news of its links
// or what that device says of itself; the host's notices travel only from the
// host. Relayed as they came, one peer could take any other off the LAN.
bool speaksOnlyForItself(const LanMessage &message, const QString &sender)
{
    // A message without a type counts as text and passes. For the four device types the id inside
    // the content must equal the sender's proved id, and content that cannot be parsed is refused
    // rather than relayed.
    switch (message.type.value_or(LanMessageType::text)) {
    case LanMessageType::system: return false;
    case LanMessageType::deviceOnline:
    case LanMessageType::deviceOffline:
    case LanMessageType::deviceInfoChanged:
    case LanMessageType::deviceInfoResponse:
        try {
            return LanDeviceInfo::fromMap(base::parseJson(message.content.value_or(QStringLiteral("{}")))).id == sender;
        } catch (const std::exception &) {
            return false;
        }
    default: return true;
    }
}

void warnDropped(const LanMessage &message)
{
    log().warn(QStringLiteral("dropped ") + lanMessageTypeName(message.type.value_or(LanMessageType::text))
               + QStringLiteral(" of ") + message.fromId.value_or(QString())
               + QStringLiteral(": the employee it tells of runs on another device"));
}

} // namespace

// Builds the header from a plain ASCII name and, when that differs from the real name, adds the
// full name as percent-encoded UTF-8. For "résumé.txt" the plain name is "rsum.txt" and the second
// part reads UTF-8''r%C3%A9sum%C3%A9.txt; for "a.txt" both are equal and the second part is left
// out.
QByteArray contentDispositionFor(const QString &fileName)
{
    QString clean;
    for (QChar c : fileName) {
        // A quote or backslash would disturb the quoted value, and a line break would end the
        // header line, so these characters are left out of the plain name. Characters above 0x7e
        // go too, which keeps the toLatin1 below free of loss.
        if (c == u'\r' || c == u'\n' || c == u'"' || c == u'\\' || c.unicode() < 0x20 || c.unicode() > 0x7e)
            continue;
        clean += c;
    }
    // A name written wholly outside ASCII leaves nothing here, yet the quoted form still needs a
    // name.
    if (clean.isEmpty())
        clean = QStringLiteral("file");
    QByteArray value = "attachment; filename=\"" + clean.toLatin1() + '"';
    if (clean != fileName)
        value += "; filename*=UTF-8''" + QUrl::toPercentEncoding(fileName);
    return value;
}

namespace {

std::unique_ptr<LanHostServiceImpl> &holder()
{
    static std::unique_ptr<LanHostServiceImpl> host;
    return host;
}

} // namespace

LanHostServiceImpl &LanHostServiceImpl::instance()
{
    base::AppContext::checkLookup("LanHostServiceImpl");
    auto &h = holder();
    if (!h) {
        h.reset(new LanHostServiceImpl());
        // The holder can be emptied by resetForTesting and filled again by the next call. The
        // static flag makes the reset hook register once, however often the host is built anew.
        [[maybe_unused]] static const bool registered = base::registerReset(&LanHostServiceImpl::resetForTesting);
    }
    return *h;
}

void LanHostServiceImpl::resetForTesting()
{
    holder().reset();
}

// _held gets its decisions from this host through three callbacks: believes says whether a sender
// may speak of an employee, releaseHeld sends a message on its way, and warnDropped writes a log
// line. The first two capture this, so _held must not outlive the host.
LanHostServiceImpl::LanHostServiceImpl()
    : _held([this](const QString &employee, const QString &sender) { return believes(employee, sender); },
            [this](const QString &employee, const LanMessage &m, const QString &cid) { releaseHeld(cid, m, employee); },
            [](const QString &, const LanMessage &message, const QString &) { warnDropped(message); })
{
}

void LanHostServiceImpl::releaseHeld(const QString &cid, const LanMessage &message, const QString &employeeId)
{
    // Let out only while the link it came on is still the sender's.
    const int i = indexOf(cid);
    // If the link has closed, indexOf gives -1 and the message is dropped silently. The connection
    // id, not the device id, is looked up, so a message held from an old link does not go out in
    // the name of a newer one.
    if (i >= 0 && _clients[std::size_t(i)].deviceId == message.fromId)
        relay(cid, message, employeeId);
}

LanHostServiceImpl::~LanHostServiceImpl()
{
    for (auto &channel : _channels) {
        if (channel) {
            // Disconnected before the abort, because abort can report the disconnect at once and
            // onClosed would then run on a host that is being destroyed.
            channel->disconnect(this);
            channel->abort();
            channel->deleteLater();
        }
    }
}

void LanHostServiceImpl::status(const QString &text)
{
    // A status line is only emitted inside this process; nothing is sent to the clients here.
    LanMessage m = LanMessage::make(LanMessageType::system);
    m.id = newUuid();
    m.content = text;
    emit messageReceived(m);
}

QCoro::Task<void> LanHostServiceImpl::start(LanHostSettings settings, std::optional<QString> storageFolder)
{
    // A second start while the host runs returns at once and leaves the new settings and folder
    // unused. To change them, stop must come first.
    if (_isRunning)
        co_return;
    _isRunning = true;
    _settings = std::move(settings);
    // Made once per host object and kept over stop and start. The address below is likewise looked
    // up again only while none has been found.
    if (_hostId.isEmpty())
        _hostId = newUuid();
    if (!_hostIp)
        _hostIp = lanLocalIpv4(log());
    try {
        _fileCache.ensureInitialized(storageFolder);
        // Put off to the event loop, so deleting old files does not hold up the start. Tying the
        // timer to this cancels it if the host is destroyed first.
        QTimer::singleShot(0, this, [this] { _fileCache.cleanup(); });

        if (_settings.allowPlaintext) {
            _server = std::make_unique<QTcpServer>();
            // A plaintext host shows no certificate, so the fingerprint of an earlier TLS run must
            // not linger.
            _fingerprint.clear();
        } else {
            const QString dir = _settings.identityDir.isEmpty() ? base::dataRoot() + QStringLiteral("/lan")
                                                                : _settings.identityDir;
            const lan_security::HostIdentity identity = lan_security::loadOrCreateHostIdentity(dir);
            auto ssl = std::make_unique<QSslServer>();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(identity.certificate);
            config.setPrivateKey(identity.key);
            // The host asks clients for no certificate. A client proves itself later, with the
            // pairing secret in handleClientInfo.
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->setSslConfiguration(config);
            _fingerprint = identity.fingerprint;
            _server = std::move(ssl);
        }
        // This signal comes once a socket is in the pending queue. With QSslServer that is after
        // the TLS handshake, so nextPendingConnection yields a socket that is ready for encrypted
        // traffic.
        connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LanHostServiceImpl::onNewTcpConnection);
        if (!_server->listen(QHostAddress(_settings.address), _settings.port))
            throw base::Error(QStringLiteral("无法监听端口 ") + QString::number(_settings.port) + QStringLiteral(": ")
                              + _server->errorString());
        // Non-secure even when the host uses TLS: this server never listens itself. It takes over
        // sockets that _server has accepted, and their encryption is already handled by the socket
        // underneath.
        _webSockets = std::make_unique<QWebSocketServer>(QStringLiteral("Tavrio"), QWebSocketServer::NonSecureMode);
        connect(_webSockets.get(), &QWebSocketServer::newConnection, this, [this] {
            while (_webSockets && _webSockets->hasPendingConnections())
                onNewWebSocket(_webSockets->nextPendingConnection());
        });
    } catch (...) {
        // Undoes the half start. With _isRunning left true, the next start would return at once
        // without a listener, and stop would work on servers that were never set up.
        _server.reset();
        _webSockets.reset();
        _isRunning = false;
        throw;
    }
    // Read back from the listener, because a configured port of 0 lets the system choose one.
    _hostPort = _server->serverPort();
    if (_heartbeat)
        _heartbeat->deleteLater();
    _heartbeat = new QTimer(this);
    _heartbeat->setInterval(_settings.heartbeatIntervalMs);
    connect(_heartbeat, &QTimer::timeout, this, [this] {
        if (!_isRunning) {
            _heartbeat->stop();
            return;
        }
        checkHeartbeat();
    });
    _heartbeat->start();
    status(QStringLiteral("服务端已启动，IP: ") + _hostIp.value_or(QString()) + u':' + QString::number(_hostPort));
}

// Takes the host down in an order that keeps clients quiet: the lists are emptied first and the
// sockets closed after, so an onClosed that follows finds no record and announces nobody as
// offline. The heartbeat stops before that, so no timeout check runs against the emptied lists.
QCoro::Task<void> LanHostServiceImpl::stop()
{
    if (!_isRunning)
        co_return;
    _isRunning = false;
    if (_heartbeat) {
        _heartbeat->stop();
        _heartbeat->deleteLater();
        _heartbeat = nullptr;
    }
    auto channels = std::move(_channels);
    // A moved-from vector has no promised content, so it is emptied outright.
    _channels.clear();
    _clients.clear();
    for (auto &channel : channels) {
        if (channel)
            channel->close();
    }
    _server->close();
    _server.reset();
    _webSockets.reset();
    status(QStringLiteral("服务端已停止"));
}

void LanHostServiceImpl::onNewTcpConnection()
{
    // One signal may stand for several waiting sockets, so the queue is drained. _server is tested
    // on each round because it is null once the host has stopped.
    while (_server && _server->hasPendingConnections()) {
        QTcpSocket *socket = _server->nextPendingConnection();
        // The server is the socket's parent and would delete it when stop destroys the server.
        // From here on the socket has a life of its own, and a refused one has to be deleted by
        // hand just below.
        socket->setParent(nullptr);
        if (!admitLink(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *http = new LanHttpConnection(
            socket, _settings.maxUploadBytes,
            [this](LanHttpConnection &http, const HttpRequestHead &head) { route(http, head); },
            [this](QTcpSocket *raw) {
            // The upgrade may arrive after stop has destroyed the WebSocket server; then nobody
            // takes the socket and it is deleted here.
            if (_webSockets)
                _webSockets->handleConnection(raw);
            else
                raw->deleteLater();
            });
        // A link that says nothing is closed; its socket's end deletes the connection.
        QTimer::singleShot(_settings.registrationTimeoutMs, http, [http, socket = QPointer<QTcpSocket>(socket)] {
            // The timeout covers only the wait for the request head. Once that has arrived the
            // timer does nothing, so a long transfer may take more time than this.
            if (!http->headReceived() && socket)
                socket->abort();
        });
    }
}

bool LanHostServiceImpl::admitLink(QTcpSocket *socket)
{
    // Ended links are swept out only here, when a new one asks to come in. It has to happen before
    // the counting, or closed sockets would use up the limits.
    std::erase_if(_links, [](const auto &link) {
        return !link.first || link.first->state() == QAbstractSocket::UnconnectedState;
    });
    const QString address = socket->peerAddress().toString();
    if (pairingLocked(address)) {
        log().warn(QStringLiteral("link refused, too many wrong pairing proofs: ") + address);
        return false;
    }
    const auto fromAddress = std::count_if(_links.begin(), _links.end(),
                                           [&](const auto &link) { return link.second == address; });
    // The new link is not in the list yet, hence >=: with a limit of 4 per address, a fifth link
    // counts 4 and is refused. HTTP transfers and WebSocket clients count alike, since both start
    // as a TCP link admitted here.
    if (int(_links.size()) >= _settings.maxLinks || int(fromAddress) >= _settings.maxLinksPerAddress) {
        log().warn(QStringLiteral("link refused, too many open links: ") + address);
        return false;
    }
    _links.emplace_back(socket, address);
    return true;
}

int LanHostServiceImpl::indexOf(const QString &cid) const
{
    // Gives -1 for an unknown id. The index is good only until the next erase, so a caller that
    // crosses one asks again, as handleClientInfo does after replaceDuplicates.
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        if (_clients[i].id == cid)
            return int(i);
    }
    return -1;
}

bool LanHostServiceImpl::send(QWebSocket *socket, const QString &text)
{
    // A QPointer from _channels arrives as null once its socket is deleted, which counts as a
    // failed send. True means the socket took the text, not that the peer has received it.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return false;
    return socket->sendTextMessage(text) >= 0;
}

void LanHostServiceImpl::onNewWebSocket(QWebSocket *socket)
{
    // Set before the socket reads a frame: past this a message is refused as it arrives, not held.
    socket->setMaxAllowedIncomingFrameSize(quint64(_settings.maxMessageBytes));
    socket->setMaxAllowedIncomingMessageSize(quint64(_settings.maxMessageBytes));
    const QString cid = newUuid();
    socket->setProperty(kCidProperty, cid);
    LanClient record;
    record.id = cid;
    record.connectedAtMicros = base::Clock::current().nowMicros();
    // Record and channel are appended together, because the same index must name the same client
    // in both vectors.
    _clients.push_back(record);
    _channels.emplace_back(socket);
    Auth auth;
    // Fresh for each connection: 32 random bytes as 64 hex characters. A proof worked out for one
    // link therefore does not fit the next one, even for the same device.
    auth.nonce = QString::fromLatin1(lan_security::randomBytes(32).toHex());
    _auth[cid] = auth;
    // Captures the id rather than an index or a pointer, as both may be stale by then. A client
    // that registered or left in the meantime is passed over.
    QTimer::singleShot(_settings.registrationTimeoutMs, this, [this, cid] {
        const int i = indexOf(cid);
        if (i >= 0 && !_clients[std::size_t(i)].isRegistered())
            markOffline(i, QStringLiteral("未在规定时间内注册"));
    });

    LanMessage hello = LanMessage::make(LanMessageType::clientInfo);
    hello.id = newUuid();
    hello.fromId = _hostId;
    hello.fromName = QStringLiteral("Host");
    hello.content = QStringLiteral("request_info");
    // The challenge: the client answers with HMAC(nonce, device id) in its clientInfo.
    hello.fileHash = auth.nonce;
    // A failed greeting is only logged. The client then never learns the nonce, cannot register,
    // and is removed by the timer above if its disconnect does not come first.
    if (!send(socket, hello.toJsonText()))
        log().warn(QStringLiteral("send to channel failed: socket not connected"));

    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString &text) { onText(cidOf(socket), text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, socket](const QByteArray &frame) { onBinary(cidOf(socket), frame); });
    // A failing socket is closed, so its disconnect does the cleanup and tells
    // the other clients it went offline; dropping the record here lost that.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
            [socket](QAbstractSocket::SocketError) { socket->abort(); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { onClosed(socket); });
}

// Runs on a socket's disconnect, whichever side ended it. If refuse, markOffline,
// replaceDuplicates or checkHeartbeat has already removed the record, only the socket and a status
// line are left to deal with, so a device is not reported offline twice.
void LanHostServiceImpl::onClosed(QWebSocket *socket)
{
    const QString cid = cidOf(socket);
    if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
        log().warn(QStringLiteral("局域网消息超过上限 ") + base::describeBytes(_settings.maxMessageBytes)
                   + QStringLiteral("，已断开连接: ") + socket->peerAddress().toString());
    _auth.erase(cid);
    const int i = indexOf(cid);
    LanClient record;
    record.id = cid;
    if (i >= 0) {
        // Copied before the erase, since the name and device id are needed below. The entry must
        // be gone by then: otherwise the closing link would count itself as still online and would
        // be sent its own offline notice.
        record = _clients[std::size_t(i)];
        _clients.erase(_clients.begin() + i);
        _channels.erase(_channels.begin() + i);
    }
    socket->deleteLater();
    status(QStringLiteral("客户端 ") + record.name.value_or(cid) + QStringLiteral(" 已断开"));
    // An old link closing late says nothing while the device is back on a new one.
    const bool stillOnline = record.isRegistered()
                             && std::any_of(_clients.begin(), _clients.end(),
                                            [&](const LanClient &c) { return c.deviceId == record.deviceId; });
    if (record.isRegistered() && !stillOnline) {
        _runners.deviceGone(*record.deviceId);
        broadcastOffline(LanDeviceInfo::fromLanClient(record).copyWith(QStringLiteral("offline")).toMap());
    }
}

void LanHostServiceImpl::onText(const QString &cid, const QString &text)
{
    try {
        auto authIt = _auth.find(cid);
        // The auth entry goes when a link is refused, replaced or marked offline. Messages that
        // still arrive before the socket has closed are ignored here.
        if (authIt == _auth.end())
            return;
        LanMessage message = LanMessage::fromJsonText(text);
        const bool passed = authIt->second.passed;
        // Any readable message on a proved link counts as a sign of life for checkHeartbeat, so a
        // busy client is not dropped for want of pings.
        if (passed)
            authIt->second.lastHeardMicros = base::Clock::current().nowMicros();
        // Until the proof has been accepted, clientInfo is the one type that gets further; the
        // rest is dropped without an answer.
        if (!passed && message.type != LanMessageType::clientInfo) {
            log().debug(QStringLiteral("message before registration dropped"));
            return;
        }
        if (!message.fromId)
            message.fromId = cid;
        const int i = indexOf(cid);
        if (message.type == LanMessageType::ping) {
            // A ping ends here: it refreshes the time in the sender's record and is neither
            // relayed nor emitted.
            if (i >= 0)
                _clients[std::size_t(i)] = _clients[std::size_t(i)].copyWith({}, {},
                                                                             base::Clock::current().nowMicros());
            return;
        }
        if (message.type == LanMessageType::clientInfo) {
            // A clientInfo with this content is not a registration and must not reach the proof
            // check, where it could be counted as a wrong proof. It is emitted locally on a proved
            // link and dropped on others.
            if (message.content == QStringLiteral("heartbeat")) {
                if (passed)
                    emit messageReceived(message);
                return;
            }
            handleClientInfo(cid, std::move(message));
            return;
        }
        // Thrown only to reach the catch below, which logs it. Without this test the -1 would be
        // used as an index.
        if (i < 0)
            throw base::Error(QStringLiteral("connection record is gone"));
        // deviceId has a value here: handleClientInfo lets an unproved link pass only with a
        // device id, and stores that id in the record.
        const LanClient &sender = _clients[std::size_t(i)];
        // Peers act on fromId: it is always the id this connection proved.
        message.fromId = *sender.deviceId;
        if (!speaksOnlyForItself(message, *sender.deviceId)) {
            // type can be dereferenced, because a message without one counts as text and would
            // have passed the test above.
            log().warn(QStringLiteral("dropped ") + lanMessageTypeName(*message.type) + QStringLiteral(" of ")
                       + *sender.deviceId + QStringLiteral(": a device speaks only for itself"));
            return;
        }
        // No value lets the message go straight to relay, while an empty id drops it with a
        // warning. Any other id has to pass the checks below first.
        const std::optional<QString> employeeId = employeeToldOf(message);
        if (employeeId) {
            const QString &from = *sender.deviceId;
            if (employeeId->isEmpty()) {
                warnDropped(message);
                return;
            }
            // Its own reading passes: the devices that receive it take only that.
            if (!isReadReportOfItsSender(message)
                && (_held.holdsFrom(*employeeId, from) || !believes(*employeeId, from))) {
                // A believed sender also ends up here while earlier messages of its own about this
                // employee are held, so a later message does not overtake them. hold can turn a
                // message down, and then it is dropped with a warning.
                if (!_held.hold(*employeeId, message, cid))
                    warnDropped(message);
                return;
            }
        }
        relay(cid, message, employeeId);
    } catch (const std::exception &e) {
        // A message that cannot be read or handled costs only itself; the link stays open and the
        // next one is tried afresh.
        log().warn(QStringLiteral("parse client message failed: ") + base::errorMessage(e));
    }
}

bool LanHostServiceImpl::believes(const QString &employeeId, const QString &sender) const
{
    // What _runners knows comes first and can back a sender that the placements do not list.
    // Otherwise, an employee placed on devices A and B is believed from A or B and not from C.
    if (_runners.runs(employeeId, sender))
        return true;
    // An employee none of them knows yet is left to the receivers, who check it too.
    const QStringList placements = AppContext::placementsOf(employeeId);
    return placements.isEmpty() || placements.contains(sender);
}

void LanHostServiceImpl::noteTurnAsked(const LanMessage &message)
{
    const QString &method = agent_rpc_method::sendMessage;
    // A cheap text search spares most requests the parse. It can hit by chance, for instance when
    // the method's name stands in a chat text, so the parsed method is compared again below.
    if (message.type != LanMessageType::rpcRequest || !message.content.value_or(QString()).contains(method))
        return;
    try {
        const RpcRequest request = RpcRequest::fromJson(rpc_protocol::payloadOf(message));
        const auto employeeId = base::stringMember(request.params, "employeeId");
        // The receiver named on the message itself wins over the one in the request.
        if (request.method == method && employeeId)
            _runners.asked(*employeeId, message.toDeviceId.value_or(request.toDeviceId));
    } catch (const std::exception &) {
        // Not a call this host can read: it is relayed as it came.
    }
}

// The last step both for a message let through by onText and for one that releaseHeld sends on
// later. The sender is looked up by connection id again, because in the second case the lists may
// have changed since the message came.
void LanHostServiceImpl::relay(const QString &cid, const LanMessage &message, const std::optional<QString> &employeeId)
{
    const int i = indexOf(cid);
    if (i < 0)
        return;
    const LanClient &sender = _clients[std::size_t(i)];
    // A request addressed to the host is answered here. It is neither passed to other clients nor
    // emitted as a message.
    if (message.type == LanMessageType::rpcRequest && message.toDeviceId == _hostId) {
        handleHostRpc(cid, message);
        return;
    }
    if (employeeId)
        _runners.heard(*employeeId, sender.deviceId.value_or(QString()), message);
    // Noted before the request goes out, so _runners knows whom it was sent to by the time that
    // device answers.
    noteTurnAsked(message);
    const QString encoded = message.toJsonText();
    // Copied, because forward can drop clients, which shifts the vector and leaves the sender
    // reference pointing at the wrong record.
    const std::optional<QString> topic = sender.topic;
    // Routed types go to one named device, or to several when none is named. The rest go to the
    // other proved clients whose topic equals the sender's, and there no topic matches only no
    // topic.
    if (message.type && isRoutedLanMessageType(*message.type)) {
        forward(cid, message, topic, encoded);
    } else {
        for (std::size_t k = 0; k < _clients.size(); ++k) {
            // Each record has an _auth entry as long as the two are removed together, so
            // operator[] adds none while it looks.
            if (_clients[k].id == cid || !_auth[_clients[k].id].passed || _clients[k].topic != topic)
                continue;
            if (!send(_channels[k], encoded))
                log().warn(QStringLiteral("broadcast to client failed: socket not connected"));
        }
    }
    emit messageReceived(message);
}

QString LanHostServiceImpl::addressOf(const QString &cid) const
{
    const int i = indexOf(cid);
    const QWebSocket *socket = i >= 0 ? _channels[std::size_t(i)].data() : nullptr;
    return socket ? socket->peerAddress().toString() : QString();
}

bool LanHostServiceImpl::pairingLocked(const QString &address) const
{
    const auto locked = _pairingFailures.find(address);
    // The lock belongs to an address, so devices that share one are locked together. It ends at
    // lockedUntilMs itself: the strict comparison here and the <= in notePairingFailure meet at
    // that moment.
    return locked != _pairingFailures.end() && locked->second.lockedUntilMs > base::Clock::current().nowMs();
}

void LanHostServiceImpl::notePairingFailure(const QString &cid)
{
    // The address is read through the live channel, so this has to run before refuse removes it.
    // Without an address there is nothing to count against.
    const QString address = addressOf(cid);
    if (address.isEmpty())
        return;
    const qint64 now = base::Clock::current().nowMs();
    PairingFailures &f = _pairingFailures[address];
    // A lockout that ran out starts the count afresh.
    if (f.lockedUntilMs && f.lockedUntilMs <= now)
        f = {};
    // With a limit of 5 and a lockout of 60,000 ms, the fifth wrong proof at time t sets
    // lockedUntilMs to t + 60,000 and puts the count back to 0. A limit of 0 or less acts as 1.
    if (++f.count >= std::max(1, _settings.maxPairingFailures)) {
        f.lockedUntilMs = now + _settings.pairingLockoutMs;
        f.count = 0;
        log().warn(QStringLiteral("pairing locked for ") + QString::number(_settings.pairingLockoutMs)
                   + QStringLiteral(" ms: ") + address);
    }
}

void LanHostServiceImpl::refuse(const QString &cid, const QString &reason)
{
    log().warn(QStringLiteral("registration refused: ") + reason);
    const int i = indexOf(cid);
    if (i < 0)
        return;
    // Kept apart from the vector, because the entry is erased before the socket is closed. The
    // notice must go out while the link is still up, and the records must be gone before the close
    // so that onClosed has no record to work from.
    QPointer<QWebSocket> socket = _channels[std::size_t(i)];
    LanMessage notice = LanMessage::make(LanMessageType::system);
    notice.id = newUuid();
    notice.content = QStringLiteral("auth:failed");
    send(socket, notice.toJsonText());
    _auth.erase(cid);
    _clients.erase(_clients.begin() + i);
    _channels.erase(_channels.begin() + i);
    if (socket)
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
}

// Registers a link or updates a registered one. The device id travels in fileName and the proof in
// fileHash. An unproved link must bring both; a proved one may write again without an id, but if
// it names one, the proof is checked again against the same nonce.
void LanHostServiceImpl::handleClientInfo(const QString &cid, LanMessage message)
{
    int i = indexOf(cid);
    if (i < 0)
        return;
    // refuse erases this entry and leaves the reference dangling, so each refusal below returns at
    // once.
    Auth &auth = _auth[cid];
    const QString newDeviceId = message.fileName.value_or(QString());
    // The host's own id would let a peer speak as the host.
    if (newDeviceId == _hostId) {
        refuse(cid, QStringLiteral("device id is the host id"));
        return;
    }
    if (newDeviceId.isEmpty()) {
        // Only a link that has already proved itself may leave the id out; it then keeps its
        // standing and goes on to the update.
        if (!auth.passed) {
            refuse(cid, QStringLiteral("no device id"));
            return;
        }
    } else if (!auth.passed && pairingLocked(addressOf(cid))) {
        // Links opened before the lockout would otherwise go on guessing, one
        // proof each, past the limit.
        refuse(cid, QStringLiteral("too many wrong pairing proofs from ") + addressOf(cid));
        return;
    } else if (!lan_security::proofMatches(_settings.pairingSecret, auth.nonce, newDeviceId,
                                           message.fileHash.value_or(QString()))) {
        notePairingFailure(cid);
        refuse(cid, QStringLiteral("pairing proof does not match for ") + newDeviceId);
        return;
    } else {
        // A right proof wipes the count of its address, so occasional mistakes spread over time do
        // not add up to a lockout.
        _pairingFailures.erase(addressOf(cid));
    }
    auth.passed = true;
    // Read before the record changes. Only the step from no device id to one is announced, so a
    // client that sends its details again does not cause a second deviceOnline.
    const std::optional<QString> previous = _clients[std::size_t(i)].deviceId;
    if (!newDeviceId.isEmpty())
        replaceDuplicates(newDeviceId, cid);
    // replaceDuplicates may have erased entries in front of this one: with the stale link at index
    // 0 and this link at 2, it now sits at 1.
    i = indexOf(cid);
    if (i >= 0) {
        std::optional<QString> ip;
        // The address is a detail. Content that is no JSON object costs only the ip, not the
        // registration.
        try {
            base::Json content = base::parseJson(message.content.value_or(QString()));
            if (!content.is_object())
                throw base::Error(QStringLiteral("content is not an object"));
            ip = base::stringMember(content, "ip");
        } catch (const std::exception &e) {
            log().debug(QStringLiteral("parse client ip from content failed: ") + QString::fromUtf8(e.what()));
        }
        LanClient updated = _clients[std::size_t(i)].copyWith(
            newDeviceId.isEmpty() ? std::nullopt : std::optional<QString>(newDeviceId), ip, {}, message.fromName,
            message.topic);
        _clients[std::size_t(i)] = updated;
        if ((!previous || previous->isEmpty()) && !newDeviceId.isEmpty())
            announce(updated);
    }
    // What others see of this registration carries the proved id, never the proof.
    message.fileHash.reset();
    emit messageReceived(message);
}

void LanHostServiceImpl::replaceDuplicates(const QString &deviceId, const QString &cid)
{
    // Gathered first, because the second loop erases from the very lists this one walks. More than
    // one old link is allowed for, and the link that is registering is left out by its connection
    // id.
    std::vector<std::pair<QString, QPointer<QWebSocket>>> stale;
    for (std::size_t k = 0; k < _clients.size(); ++k) {
        if (_clients[k].deviceId == deviceId && _clients[k].id != cid)
            stale.emplace_back(_clients[k].id, _channels[k]);
    }
    for (const auto &entry : stale) {
        const QString staleId = entry.first;
        QPointer<QWebSocket> socket = entry.second;
        LanMessage kick = LanMessage::make(LanMessageType::system);
        kick.id = newUuid();
        kick.content = QStringLiteral("kicked:duplicate_login");
        if (!send(socket, kick.toJsonText()))
            log().warn(QStringLiteral("send to channel failed: socket not connected"));
        // Looked up afresh for each entry, since every erase moves the ones behind it.
        const int k = indexOf(staleId);
        if (k >= 0) {
            _clients.erase(_clients.begin() + k);
            _channels.erase(_channels.begin() + k);
        }
        _auth.erase(staleId);
        // The close waits 100 ms after the notice. Record and auth entry are gone already, so
        // whatever the old link still sends is ignored, and its onClosed does not report the
        // device offline while it is back on the new link.
        QTimer::singleShot(100, this, [socket] {
            if (socket)
                socket->close();
        });
    }
}

void LanHostServiceImpl::announce(const LanClient &client)
{
    LanMessage m = LanMessage::make(LanMessageType::deviceOnline);
    m.id = newUuid();
    m.fromId = _hostId;
    m.fromName = QStringLiteral("Host");
    m.content = base::jsonToString(LanDeviceInfo::fromLanClient(client).toMap());
    // Sets the reach of the notice: a client with a topic is announced inside that topic, one
    // without it to all proved clients. The new client is in the list and proved by now, so it
    // receives the notice too.
    m.topic = client.topic;
    broadcast(std::move(m));
}

void LanHostServiceImpl::broadcast(LanMessage message)
{
    const QString encoded = message.toJsonText();
    // An empty topic is treated like none and lifts the filter.
    const bool all = !message.topic || message.topic->isEmpty();
    // Failures are gathered and handled after the loop, because markOffline erases from the
    // vectors walked here and starts a broadcast of its own.
    std::vector<QString> failed;
    for (std::size_t k = 0; k < _clients.size(); ++k) {
        if (!_auth[_clients[k].id].passed)
            continue;
        if (!all && _clients[k].topic != message.topic)
            continue;
        if (!send(_channels[k], encoded))
            failed.push_back(_clients[k].id);
    }
    // Ids, not indices: if the clients at 1 and 3 failed, dropping the first moves the other to 2.
    // An id that has vanished in the meantime gives -1, which markOffline ignores.
    for (const QString &id : failed)
        markOffline(indexOf(id), QStringLiteral("广播消息失败"));
    emit messageReceived(message);
}

void LanHostServiceImpl::broadcastOffline(const base::Json &deviceMap)
{
    LanMessage m = LanMessage::make(LanMessageType::deviceOffline);
    m.id = newUuid();
    m.fromId = _hostId;
    m.fromName = QStringLiteral("Host");
    m.content = base::jsonToString(deviceMap);
    const QString encoded = m.toJsonText();
    for (std::size_t k = 0; k < _clients.size(); ++k) {
        // A failed send is only logged. markOffline calls this method, so dropping clients from
        // here would start a nested broadcast and change the lists under the loop. The dead link
        // is left to its own disconnect or to the heartbeat.
        if (_auth[_clients[k].id].passed && !send(_channels[k], encoded))
            log().warn(QStringLiteral("broadcast device offline failed: socket not connected"));
    }
    emit messageReceived(m);
}

bool LanHostServiceImpl::mayReach(const QString &cid, std::size_t k)
{
    // A paired device speaks only to the devices of its own topic, and only to
    // devices that proved the secret themselves.
    const int i = indexOf(cid);
    if (i < 0)
        return false;
    // k must be a current index into _clients. The sender is found by its connection id, so a link
    // that has just been dropped can reach nobody.
    const LanClient &sender = _clients[std::size_t(i)];
    const LanClient &receiver = _clients[k];
    const auto passed = _auth.find(receiver.id);
    if (passed == _auth.end() || !passed->second.passed || sender.topic != receiver.topic) {
        log().warn(QStringLiteral("forward refused: ") + sender.deviceId.value_or(QString()) + QStringLiteral(" -> ")
                   + receiver.deviceId.value_or(QString()) + QStringLiteral(" (another topic or not paired)"));
        return false;
    }
    return true;
}

// Sends to one device when a target is found, otherwise to the other proved clients, narrowed to
// the topic if there is one. The text is passed in ready made, so each receiver gets the same
// bytes.
void LanHostServiceImpl::forward(const QString &cid, const LanMessage &message, const std::optional<QString> &topic,
                                 const QString &text)
{
    std::optional<QString> target = message.toDeviceId;
    // Some messages name their receiver only inside the content, under payload. That is read only
    // when the message itself names none; content that cannot be parsed leaves the target unset
    // and the message goes the way of one without a receiver.
    if ((!target || target->isEmpty()) && message.content && !message.content->isEmpty()) {
        try {
            base::Json content = base::parseJson(*message.content);
            if (content.is_object() && content.contains("payload") && content["payload"].is_object())
                target = base::stringMember(content["payload"], "toDeviceId");
        } catch (const std::exception &e) {
            log().debug(QStringLiteral("parse toDeviceId from content failed: ") + QString::fromUtf8(e.what()));
        }
    }
    if (target && !target->isEmpty()) {
        for (std::size_t k = 0; k < _clients.size(); ++k) {
            if (_clients[k].deviceId != target)
                continue;
            if (!mayReach(cid, k))
                return;
            // A message a device addresses to itself is swallowed. After markOffline the index k
            // names another client or none, so the loop must not go on.
            if (_clients[k].id != cid && !send(_channels[k], text))
                markOffline(int(k), QStringLiteral("消息转发失败"));
            return;
        }
        // The named device is not connected. The message ends here and is not widened to the other
        // clients, for whom it was not meant.
        return;
    }
    std::vector<QString> failed;
    for (std::size_t k = 0; k < _clients.size(); ++k) {
        if (_clients[k].id == cid || !_auth[_clients[k].id].passed)
            continue;
        if (topic && _clients[k].topic != topic)
            continue;
        if (!send(_channels[k], text))
            failed.push_back(_clients[k].id);
    }
    for (const QString &id : failed)
        markOffline(indexOf(id), QStringLiteral("消息转发失败"));
}

void LanHostServiceImpl::handleHostRpc(const QString &cid, const LanMessage &message)
{
    const int i = indexOf(cid);
    if (i < 0)
        return;
    try {
        RpcRequest request = RpcRequest::fromJson(rpc_protocol::payloadOf(message));
        // The sender written inside the request must be the id this link proved, which onText has
        // put into fromId. A mismatch or another method is dropped without a reply.
        if (request.fromDeviceId != message.fromId || request.method != ticketMethod)
            return;
        const QString kind = base::stringMember(request.params, "kind").value_or(QString());
        LanMessage reply;
        if (kind == QStringLiteral("upload") || kind == QStringLiteral("download")) {
            const QString fileId = base::stringMember(request.params, "fileId").value_or(QString());
            // A download ticket is bound to the file id asked for, and routeDownload compares the
            // two. An upload ticket names no file, as the id is only made when the upload starts.
            FileTransferToken token =
                kind == QStringLiteral("upload")
                    ? FileTransferTokenManager::generateCacheToken(FileTransferTokenManager::cacheUpload)
                    : FileTransferTokenManager::generateCacheToken(FileTransferTokenManager::cacheDownload, fileId);
            reply = rpc_protocol::envelope(
                LanMessageType::rpcResponse, _hostId, request.fromDeviceId,
                RpcResponse::successOf(request.requestId, {{"token", base::toStd(token.token)}}).toJson());
        } else {
            // An unknown kind gets an error carrying its request id, so the caller can match it to
            // the call instead of waiting.
            base::Json payload = {
                {"requestId", base::toStd(request.requestId)},
                {"error", RpcError{rpc_protocol::internalError, QStringLiteral("未知的票据类型")}.toJson()}};
            reply = rpc_protocol::envelope(LanMessageType::rpcError, _hostId, request.fromDeviceId, payload);
        }
        send(_channels[std::size_t(i)], reply.toJsonText());
    } catch (const std::exception &e) {
        log().warn(QStringLiteral("handle ticket request failed: ") + base::errorMessage(e));
    }
}

void LanHostServiceImpl::onBinary(const QString &cid, const QByteArray &frame)
{
    auto authIt = _auth.find(cid);
    if (authIt == _auth.end() || !authIt->second.passed)
        return;
    // Binary frames count as a sign of life too, so a long transfer keeps its link from timing out
    // even when no text is sent.
    authIt->second.lastHeardMicros = base::Clock::current().nowMicros();
    try {
        // Only the target is read out of the frame; the frame itself is passed on unchanged.
        auto target = decodeFrameTarget(frame);
        if (!target)
            return;
        QStringList ids;
        for (const auto &c : _clients)
            ids << c.deviceId.value_or(QStringLiteral("null"));
        base::printLine(QStringLiteral("[HOST-BIN-FWD] from=") + cid + QStringLiteral(", to=") + *target
                        + QStringLiteral(", totalBytes=") + QString::number(frame.size())
                        + QStringLiteral(", clients=[") + ids.join(QStringLiteral(", ")) + u']');
        if (target->isEmpty())
            return;
        for (std::size_t k = 0; k < _clients.size(); ++k) {
            if (_clients[k].deviceId != *target)
                continue;
            // A frame sent to oneself and one that mayReach refuses both end here, without an
            // answer to the sender.
            if (_clients[k].id == cid || !mayReach(cid, k))
                return;
            QWebSocket *socket = _channels[k];
            if (!socket || socket->state() != QAbstractSocket::ConnectedState || socket->sendBinaryMessage(frame) < 0) {
                log().warn(QStringLiteral("binary forward to device ") + *target
                           + QStringLiteral(" failed: not connected"));
                // Shifts the entries behind k, which the return below makes harmless: a frame has
                // one receiver and the loop ends with it.
                markOffline(int(k), QStringLiteral("二进制消息转发失败"));
            }
            return;
        }
    } catch (const std::exception &e) {
        log().warn(QStringLiteral("handle binary forward failed: ") + QString::fromUtf8(e.what()));
    }
}

void LanHostServiceImpl::markOffline(int index, const QString &reason)
{
    // Callers pass the result of indexOf unchecked, so -1 for a client that has already gone has
    // to be accepted.
    if (index < 0 || std::size_t(index) >= _clients.size() || std::size_t(index) >= _channels.size())
        return;
    // Copied, because the entry is erased below while its name, address and times are still needed
    // for the notice.
    const LanClient record = _clients[std::size_t(index)];
    QPointer<QWebSocket> socket = _channels[std::size_t(index)];
    // The record goes first: a close can report the disconnect at once, and
    // that cleanup must not find the record still here.
    _clients.erase(_clients.begin() + index);
    _channels.erase(_channels.begin() + index);
    _auth.erase(record.id);
    if (socket)
        socket->close();
    status(QStringLiteral("客户端 ") + record.name.value_or(QStringLiteral("unknown")) + u' ' + reason
           + QStringLiteral("，已断开"));
    // A client that never registered was never announced, so its end is told only in the status
    // line. For a registered one the notice goes out after the erase and so reaches just those who
    // remain.
    if (record.isRegistered()) {
        _runners.deviceGone(*record.deviceId);
        LanDeviceInfo info;
        info.id = *record.deviceId;
        info.name = record.name.value_or(QString());
        info.ip = record.ip.value_or(QString());
        info.connectedAtMicros = record.connectedAtMicros;
        info.status = QStringLiteral("offline");
        broadcastOffline(info.toMap());
    }
}

void LanHostServiceImpl::checkHeartbeat()
{
    const qint64 now = base::Clock::current().nowMicros();
    // The setting is in milliseconds and the clock in microseconds: 30,000 ms becomes 30,000,000.
    // The multiplication is done in 64 bits, since a timeout of an hour would already overflow 32.
    const qint64 limit = qint64(_settings.heartbeatTimeoutMs) * 1000;
    std::vector<QString> silent;
    for (const auto &c : _clients) {
        // Links without a device id are left to the registration timer set in onNewWebSocket.
        if (!c.isRegistered())
            continue;
        // The latest sign of life counts: the last ping, or the connect time before the first one,
        // and any later traffic. With a limit of 30 s, a ping at 10 s and a frame at 55 s, the
        // check at 80 s sees 25 s of silence and keeps the link; by the ping alone it would see 70
        // s.
        qint64 last = c.lastPingMicros.value_or(c.connectedAtMicros);
        if (const auto auth = _auth.find(c.id); auth != _auth.end() && auth->second.lastHeardMicros)
            last = std::max(last, *auth->second.lastHeardMicros);
        if (now - last > limit)
            silent.push_back(c.id);
    }
    // Ids are gathered first and looked up one by one, because each round erases an entry and may
    // close a socket whose disconnect runs at once.
    for (const QString &id : silent) {
        const int i = indexOf(id);
        if (i < 0)
            continue;
        const LanClient record = _clients[std::size_t(i)];
        QPointer<QWebSocket> socket = _channels[std::size_t(i)];
        // Erased before the close, so that onClosed finds no record and the offline notice is sent
        // once, from here.
        _clients.erase(_clients.begin() + i);
        _channels.erase(_channels.begin() + i);
        _auth.erase(id);
        if (socket)
            socket->close();
        status(QStringLiteral("客户端 ") + record.name.value_or(QStringLiteral("unknown"))
               + QStringLiteral(" 心跳超时，已断开"));
        LanDeviceInfo info;
        info.id = *record.deviceId;
        info.name = record.name.value_or(QString());
        info.ip = record.ip.value_or(QString());
        info.connectedAtMicros = record.connectedAtMicros;
        info.status = QStringLiteral("offline");
        broadcastOffline(info.toMap());
    }
}

// ---- HTTP routes ----

void LanHostServiceImpl::route(LanHttpConnection &http, const HttpRequestHead &head)
{
    // Paths are compared without a leading slash. A known path with the wrong method ends in the
    // same 404 as an unknown one.
    const bool get = head.method == "GET";
    const bool post = head.method == "POST";
    if (post && head.path == QStringLiteral("upload"))
        routeUpload(http, head);
    else if (get && head.path == QStringLiteral("download"))
        routeDownload(http, head);
    else if (get && head.path == QStringLiteral("api/devices/online"))
        routeOnline(http, head);
    else if (get && head.path == QStringLiteral("file-download"))
        routeFileDownload(http, head);
    else if (post && head.path == QStringLiteral("file-upload"))
        routeFileUpload(http, head);
    else
        http.respond(404, "Not found");
}

void LanHostServiceImpl::routeUpload(LanHttpConnection &http, const HttpRequestHead &head)
{
    const QString ticket = head.query.queryItemValue(QStringLiteral("ticket"), QUrl::FullyDecoded);
    // Checked before any file is opened, so a request without a valid ticket leaves nothing on
    // disk. Such tickets are handed out by handleHostRpc over a proved link, which is how an HTTP
    // upload is tied to a paired device.
    if (ticket.isEmpty()
        || !FileTransferTokenManager::validateAndConsume(ticket, FileTransferTokenManager::cacheUpload)) {
        http.respond(403, "Invalid or expired token");
        return;
    }
    // Taken from a filename parameter in the content type, then from the percent-encoded
    // x-file-name header, then set to a fixed word. It is kept as metadata only: the cache names
    // the file on disk by its own id, so odd characters here do not touch the path.
    QString name;
    static const QRegularExpression filenameRe(QStringLiteral("filename=\"([^\"]+)\""));
    auto match = filenameRe.match(QString::fromUtf8(head.header("content-type")));
    if (match.hasMatch())
        name = match.captured(1);
    if (name.isEmpty() && head.headers.contains("x-file-name"))
        name = QUrl::fromPercentEncoding(head.header("x-file-name"));
    if (name.isEmpty())
        name = QStringLiteral("unknown");
    auto fail = [&http](const QString &error) {
        http.respond(500, jsonBody({{"status", "error"}, {"message", base::toStd(error)}}),
                     {{"content-type", "application/json"}});
    };
    // Shared by the three callbacks below. When the last of them is released without finish or
    // abort, the writer's destructor removes the partial file.
    std::shared_ptr<LanCacheWriter> writer;
    try {
        writer = _fileCache.beginStore(name);
    } catch (const std::exception &e) {
        fail(base::errorMessage(e));
        return;
    }
    // A plain pointer is enough, because the callbacks that use it are stored in the connection
    // itself.
    LanHttpConnection *conn = &http;
    http.bodySink = [writer, fail](const QByteArray &block) {
        if (writer->write(block))
            return true;
        // Read before abort, since closing and removing the file can replace the error text.
        const QString error = writer->errorString();
        writer->abort();
        fail(error);
        return false;
    };
    http.onBodyAborted = [writer] { writer->abort(); };
    // Only here does the upload become a cache entry: finish records it, and the reply carries the
    // new id that a later download asks for. If finish throws, the client gets a 500 and no entry
    // exists.
    http.onBodyEnd = [writer, conn, fail] {
        try {
            FileMetadata meta = writer->finish();
            conn->respond(200, jsonBody({{"status", "ok"}, {"fileId", base::toStd(meta.fileId)}}),
                          {{"content-type", "application/json"}});
        } catch (const std::exception &e) {
            fail(base::errorMessage(e));
        }
    };
}

void LanHostServiceImpl::routeDownload(LanHttpConnection &http, const HttpRequestHead &head)
{
    const QString fileId = head.query.queryItemValue(QStringLiteral("fileId"), QUrl::FullyDecoded);
    if (fileId.isEmpty()) {
        http.respond(400, "Missing fileId");
        return;
    }
    const QString ticket = head.query.queryItemValue(QStringLiteral("ticket"), QUrl::FullyDecoded);
    auto token = ticket.isEmpty()
                     ? std::nullopt
                     : FileTransferTokenManager::validateAndConsume(ticket, FileTransferTokenManager::cacheDownload);
    // For a cache ticket, path holds the file id it was made for. A valid ticket for one file is
    // thus refused for another.
    if (!token || token->path != fileId) {
        http.respond(403, "Invalid or expired token");
        return;
    }
    auto meta = _fileCache.getMetadata(fileId);
    // The record can outlive its file, for example when a temp folder is emptied from outside.
    // getFileStream then gives null, and the client gets the same 404 as for an unknown id.
    auto file = meta ? _fileCache.getFileStream(fileId) : nullptr;
    if (!file) {
        http.respond(404, "File not found");
        return;
    }
    // Read first, because the file is moved into the call below and may be gone before the other
    // arguments are evaluated.
    const qint64 size = file->size();
    http.respondFile(200, std::move(file), 0, size,
                     {{"content-type", "application/octet-stream"},
                      {"content-disposition", contentDispositionFor(meta->fileName)},
                      {"content-length", QByteArray::number(size)}});
}

// Lets a plain HTTP request lean on a WebSocket link: the headers must name a device that is
// connected and proved, and the proof must fit the nonce of that link. When the link ends its
// nonce goes too, and the same headers no longer pass.
bool LanHostServiceImpl::fromAuthenticatedLink(const HttpRequestHead &head) const
{
    const QString deviceId = QString::fromUtf8(head.header("x-device-id"));
    const QString proof = QString::fromLatin1(head.header("x-device-proof"));
    if (deviceId.isEmpty() || proof.isEmpty())
        return false;
    for (const auto &c : _clients) {
        if (c.deviceId != deviceId)
            continue;
        const auto it = _auth.find(c.id);
        if (it != _auth.end() && it->second.passed
            && lan_security::proofMatches(_settings.pairingSecret, it->second.nonce, deviceId, proof))
            return true;
    }
    return false;
}

void LanHostServiceImpl::routeOnline(LanHttpConnection &http, const HttpRequestHead &head)
{
    if (!fromAuthenticatedLink(head)) {
        http.respond(403, "Forbidden");
        return;
    }
    try {
        const QString topic = head.query.queryItemValue(QStringLiteral("topic"), QUrl::FullyDecoded);
        base::Json devices = base::Json::array();
        for (const auto &c : _clients) {
            // An empty topic in the query lists all registered clients; otherwise the topic must
            // be equal.
            if (!c.isRegistered() || (!topic.isEmpty() && c.topic != topic))
                continue;
            devices.push_back(LanDeviceInfo::fromLanClient(c).toMap());
        }
        http.respond(200, jsonBody({{"devices", devices}}), {{"Content-Type", "application/json"}});
    } catch (const std::exception &e) {
        http.respond(500, jsonBody({{"error", e.what()}}), {{"Content-Type", "application/json"}});
    }
}

void LanHostServiceImpl::routeFileDownload(LanHttpConnection &http, const HttpRequestHead &head)
{
    const QString ticket = head.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    if (ticket.isEmpty()) {
        http.respond(400, "Missing token");
        return;
    }
    auto token = FileTransferTokenManager::validateAndConsume(ticket, FileTransferTokenManager::download);
    if (!token) {
        http.respond(403, "Invalid or expired token");
        return;
    }
    // The path comes from the token, fixed when the token was made; the request itself cannot
    // choose a file.
    auto file = std::make_unique<QFile>(token->path);
    // A folder exists as well but cannot be sent, so a plain file is asked for. A folder, a
    // vanished file and an unreadable one all give 404.
    if (!QFileInfo(token->path).isFile() || !file->open(QIODevice::ReadOnly)) {
        http.respond(404, "File not found");
        return;
    }
    const qint64 size = file->size();
    // The last segment under either separator: the peer needs no folder names of this machine.
    const qsizetype slash = std::max(token->path.lastIndexOf(u'\\'), token->path.lastIndexOf(u'/'));
    // For "C:\docs\a.txt" the last separator is at 7 and mid(8) gives "a.txt". A path without a
    // separator is used whole.
    const QString downloadName = slash < 0 ? token->path : token->path.mid(slash + 1);
    const QByteArray disposition = contentDispositionFor(downloadName);
    // The start is required and the end optional. A form such as "bytes=-500" does not match, so
    // the header is ignored and the whole file goes out with 200.
    static const QRegularExpression rangeRe(QStringLiteral("bytes=(\\d+)-(\\d*)"));
    const QString range = QString::fromLatin1(head.header("range"));
    auto match = rangeRe.match(range);
    if (head.headers.contains("range") && match.hasMatch()) {
        bool okStart = false, okEnd = true;
        const qint64 start = match.captured(1).toLongLong(&okStart);
        // An open end means the last byte: for a file of 1000 bytes, "bytes=200-" gives end 999, a
        // length of 800 and the range "200-999/1000".
        const qint64 end = match.captured(2).isEmpty() ? size - 1 : match.captured(2).toLongLong(&okEnd);
        // Both ends count from 0 and are inclusive, so "bytes=1000-" on 1000 bytes is refused with
        // 416. So is any range on an empty file, and a number too large for 64 bits, which clears
        // its ok flag.
        if (okStart && okEnd && start < size && end < size && end >= start) {
            http.respondFile(206, std::move(file), start, end - start + 1,
                             {{"content-type", "application/octet-stream"},
                              {"content-disposition", disposition},
                              {"content-range", "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end)
                                                    + '/' + QByteArray::number(size)},
                              {"content-length", QByteArray::number(end - start + 1)},
                              {"accept-ranges", "bytes"}});
        } else {
            http.respond(416, {}, {{"content-range", "bytes */" + QByteArray::number(size)}});
        }
        return;
    }
    http.respondFile(200, std::move(file), 0, size,
                     {{"content-type", "application/octet-stream"},
                      {"content-disposition", disposition},
                      {"content-length", QByteArray::number(size)},
                      {"accept-ranges", "bytes"}});
}

void LanHostServiceImpl::routeFileUpload(LanHttpConnection &http, const HttpRequestHead &head)
{
    const QString ticket = head.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    if (ticket.isEmpty()) {
        http.respond(400, "Missing token");
        return;
    }
    auto token = FileTransferTokenManager::validateAndConsume(ticket, FileTransferTokenManager::upload);
    if (!token) {
        http.respond(403, "Invalid or expired token");
        return;
    }
    try {
        const QString target = token->path;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // An existing file may be replaced only if the token was made with leave to do so.
        // Otherwise the request ends here, before a part file is created.
        if (QFileInfo::exists(target) && !token->overwrite) {
            http.respond(409, "File already exists");
            return;
        }
        // Written beside the target and moved over it at the end, so a failed
        // upload never leaves a half file where the old one was.
        auto file = std::make_shared<QFile>(target + QStringLiteral(".part-") + newUuid().left(8));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            http.respond(500, "Write failed: " + file->errorString().toUtf8());
            return;
        }
        // Shared, because one callback adds to the count and another reports it after this method
        // has returned.
        auto count = std::make_shared<qint64>(0);
        LanHttpConnection *conn = &http;
        http.bodySink = [file, count, conn](const QByteArray &block) {
            if (file->write(block) == block.size()) {
                *count += block.size();
                return true;
            }
            // Read before close and remove, which can reset the error text. The part file is
            // deleted at once, since after this reply the upload will not be completed.
            const QString error = file->errorString();
            file->close();
            file->remove();
            conn->respond(500, "Write failed: " + error.toUtf8());
            return false;
        };
        http.onBodyAborted = [file] {
            file->close();
            file->remove();
        };
        http.onBodyEnd = [file, count, conn, target] {
            // Closing writes out what is still buffered, so a full disk may show up only now,
            // through the error test below.
            file->close();
            // QFile::rename does not replace an existing file, so the old one has to go before the
            // part file can take its name.
            QFile::remove(target);
            if (file->error() != QFileDevice::NoError || !file->rename(target)) {
                const QString error = file->errorString();
                file->remove();
                conn->respond(500, "Write failed: " + error.toUtf8());
                return;
            }
            conn->respond(200,
                          jsonBody({{"status", "ok"}, {"bytesWritten", *count}, {"filePath", base::toStd(target)}}),
                          {{"Content-Type", "application/json"}});
        };
    } catch (const std::exception &e) {
        // Covers the setup above only. The callbacks run later, outside this try block, and answer
        // their own failures.
        http.respond(500, "Upload failed: " + QByteArray(e.what()));
    }
}

} // namespace agent
