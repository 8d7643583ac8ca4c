#include "agent/src/lan/impl/lan_client_service_impl.h"

#include "agent/src/entity/lan_device_info.h"
#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "agent/src/lan/lan_local_address.h"
#include "agent/src/lan/lan_pairing_refused.h"
#include "agent/src/lan/lan_security.h"
#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/utils/logger.h"

#include "base/console.h"
#include "base/instance_map.h"
#include "base/next_signal.h"
#include "base/safe_path.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace agent {

namespace {

const QString kRefusedText = QStringLiteral("配对密钥不匹配，主机拒绝了连接");
const QString kFingerprintText = QStringLiteral("主机证书指纹不匹配");
const QString kClosedText = QStringLiteral("连接已关闭");

const Logger &log()
{
    static const Logger logger(QStringLiteral("LanClientService"));
    return logger;
}

// Settles one wait: the connection attempt, a ticket answer.
class Outcome : public QObject
{
    Q_OBJECT
public:
    void settle(bool ok, QString error = {})
    {
        if (done)
            return;
        done = true;
        this->ok = ok;
        this->error = std::move(error);
        emit settled();
    }
    bool done = false;
    bool ok = false;
    QString error;
signals:
    void settled();
};

QCoro::Task<void> waitFor(Outcome &outcome, int timeoutMs, QString timeoutText)
{
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &outcome,
                     [&outcome, timeoutText] { outcome.settle(false, timeoutText); });
    timer.start(timeoutMs);
    if (!outcome.done)
        co_await base::nextSignal(&outcome, &Outcome::settled);
}

QString baseNameOnly(const QString &name)
{
    QString cut = name;
    cut.replace(u'\\', u'/');
    cut = cut.section(u'/', -1);
    return base::isSafeName(cut) ? cut : QString();
}

} // namespace

QString lanDownloadPath(const QString &fileId, const std::optional<QString> &fileName)
{
    QString id = baseNameOnly(fileId);
    if (id.isEmpty())
        id = QStringLiteral("file");
    QString name = fileName ? baseNameOnly(*fileName) : QString();
    if (name.isEmpty())
        name = QStringLiteral("file");
    return QDir::tempPath() + QStringLiteral("/lan_download_") + id + u'_' + name;
}

LanClientServiceImpl &LanClientServiceImpl::getInstance(const QString &deviceId, std::optional<QString> topic)
{
    return base::InstanceMap<LanClientServiceImpl>::get(
        deviceId, [&] { return new LanClientServiceImpl(deviceId, std::move(topic)); });
}

void LanClientServiceImpl::resetForTesting()
{
    base::InstanceMap<LanClientServiceImpl>::reset();
}

std::unique_ptr<LanClientServiceImpl> LanClientServiceImpl::createDetachedForTesting(const QString &deviceId,
                                                                                     std::optional<QString> topic)
{
    return std::unique_ptr<LanClientServiceImpl>(new LanClientServiceImpl(deviceId, std::move(topic)));
}

LanClientServiceImpl::LanClientServiceImpl(QString deviceId, std::optional<QString> topic)
    : _deviceId(std::move(deviceId)), _topic(std::move(topic))
{
}

LanClientServiceImpl::~LanClientServiceImpl()
{
    // Their network threads end with the client, not after the application.
    _chunkService.abortAll();
    if (_channel) {
        _channel->disconnect(this);
        _channel->abort();
        delete _channel;
    }
}

void LanClientServiceImpl::configure(LanClientSettings settings)
{
    _settings = std::move(settings);
    _chunkService.setSettings(_settings);
}

bool LanClientServiceImpl::hasReconnectPending() const
{
    return _reconnectTimer && _reconnectTimer->isActive();
}

void LanClientServiceImpl::status(const QString &text)
{
    LanMessage m = LanMessage::make(LanMessageType::system);
    m.id = newUuid();
    m.content = text;
    emit messageReceived(m);
}

QUrl LanClientServiceImpl::hostUrl(const QString &path) const
{
    QUrl url;
    url.setScheme(_settings.plaintext ? QStringLiteral("http") : QStringLiteral("https"));
    url.setHost(_host.value_or(QString()));
    url.setPort(_port);
    url.setPath(u'/' + path);
    return url;
}

QCoro::Task<void> LanClientServiceImpl::connect(QString host, quint16 port)
{
    if (_isConnected || _isConnecting)
        co_return;
    _isConnecting = true;
    _registered = false;
    _host = host;
    _port = port;
    if (!_clientId)
        _clientId = newUuid();
    if (!_localIp)
        _localIp = lanLocalIpv4(log());

    if (_channel) {
        _channel->disconnect(this);
        _channel->abort();
        _channel->deleteLater();
    }
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingFrameSize(quint64(_settings.maxMessageBytes));
    socket->setMaxAllowedIncomingMessageSize(quint64(_settings.maxMessageBytes));
    _channel = socket;
    auto outcome = std::make_unique<Outcome>();
    Outcome *out = outcome.get();
    const QString pin = _settings.pinnedFingerprint;
    const bool plaintext = _settings.plaintext;
    QObject::connect(socket, &QWebSocket::sslErrors, out, [socket, pin, out](const QList<QSslError> &) {
        if (!pin.isEmpty() && lan_security::fingerprint(socket->sslConfiguration().peerCertificate()) == pin)
            socket->ignoreSslErrors();
        else
            out->settle(false, kFingerprintText);
    });
    QObject::connect(socket, &QWebSocket::connected, out, [socket, pin, plaintext, out] {
        if (!plaintext
            && (pin.isEmpty() || lan_security::fingerprint(socket->sslConfiguration().peerCertificate()) != pin)) {
            out->settle(false, kFingerprintText);
            socket->abort();
        }
    });
    // The host's challenge arrives first; registration needs its nonce.
    QObject::connect(socket, &QWebSocket::textMessageReceived, out, [this, out](const QString &text) {
        try {
            LanMessage m = LanMessage::fromJsonText(text);
            if (m.type == LanMessageType::clientInfo && m.content == QStringLiteral("request_info")) {
                _hostId = m.fromId.value_or(QString());
                _nonce = m.fileHash.value_or(QString());
                out->settle(true);
            }
        } catch (const std::exception &e) {
            log().warn(QStringLiteral("parse server message failed: ") + base::errorMessage(e));
        }
    });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), out,
                     [socket, out](QAbstractSocket::SocketError) { out->settle(false, socket->errorString()); });
    QObject::connect(socket, &QWebSocket::disconnected, out, [socket, out] {
        out->settle(false, socket->errorString().isEmpty() ? kClosedText : socket->errorString());
    });

    QUrl url;
    url.setScheme(plaintext ? QStringLiteral("ws") : QStringLiteral("wss"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QStringLiteral("/ws"));
    if (!plaintext) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        socket->setSslConfiguration(config);
    }
    status(QStringLiteral("正在连接 ") + host + u':' + QString::number(port) + QStringLiteral("..."));
    socket->open(url);

    co_await waitFor(*out, _settings.handshakeTimeoutMs, QStringLiteral("连接超时"));
    QObject::disconnect(socket, nullptr, out, nullptr);
    if (!out->ok) {
        _isConnecting = false;
        if (_channel == socket) {
            _channel = nullptr;
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
        status(QStringLiteral("连接失败: ") + out->error);
        emit registrationSettled();
        if (out->error == kFingerprintText)
            throw LanPairingRefused(out->error);
        throw base::Error(out->error);
    }

    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &LanClientServiceImpl::onText);
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, &LanClientServiceImpl::onBinary);
    // Every WebSocket peer answers a control ping with a pong. Each frame
    // counts too, not only a whole message: a large one (a file's chunks)
    // takes a while on a slow network, and the pong waits behind it.
    QObject::connect(socket, &QWebSocket::pong, this, [this] { heardFromHost(); });
    QObject::connect(socket, &QWebSocket::textFrameReceived, this, [this] { heardFromHost(); });
    QObject::connect(socket, &QWebSocket::binaryFrameReceived, this, [this] { heardFromHost(); });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] { onClosed(socket); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, socket](QAbstractSocket::SocketError) { onError(socket); });

    _isConnecting = false;
    _isConnected = true;
    _disconnectRequested = false;
    _wasKicked = false;
    _authRefused = false;
    _unansweredPings = 0;
    status(QStringLiteral("已加入局域网 ") + host + u':' + QString::number(port));
    sendRegistration();
    startPing();
    flushPending();
}

QCoro::Task<void> LanClientServiceImpl::waitForRegistration()
{
    QPointer<LanClientServiceImpl> self(this);
    if (!_registered && !_authRefused && (_isConnected || _isConnecting)) {
        Outcome answered;
        QObject::connect(this, &LanClientServiceImpl::registrationSettled, &answered,
                         [&answered] { answered.settle(true); });
        co_await waitFor(answered, _settings.handshakeTimeoutMs, QStringLiteral("连接超时"));
        if (!self)
            throw base::Error(kClosedText);
        if (!answered.ok)
            throw base::Error(answered.error);
    }
    if (_authRefused)
        throw LanPairingRefused(kRefusedText);
    if (!_registered)
        throw base::Error(kClosedText);
}

void LanClientServiceImpl::settleRegistration(bool accepted)
{
    _registered = accepted;
    emit registrationSettled();
    if (accepted)
        emit linkChanged();
}

QCoro::Task<std::pair<int, QByteArray>> LanClientServiceImpl::httpGet(QUrl url, int timeoutMs)
{
    const QString proof = lan_security::registrationProof(_settings.pairingSecret, _nonce, _deviceId);
    return _chunkService.get(std::move(url), timeoutMs,
                             {{QByteArrayLiteral("X-Device-Id"), _deviceId.toUtf8()},
                              {QByteArrayLiteral("X-Device-Proof"), proof.toLatin1()}});
}

void LanClientServiceImpl::stampProof(LanMessage &message) const
{
    if (message.type == LanMessageType::clientInfo && message.fileName && !message.fileName->isEmpty())
        message.fileHash = lan_security::registrationProof(_settings.pairingSecret, _nonce, *message.fileName);
}

bool LanClientServiceImpl::sendNow(const LanMessage &message)
{
    if (!_channel || _channel->state() != QAbstractSocket::ConnectedState)
        return false;
    LanMessage stamped = message;
    stampProof(stamped);
    return _channel->sendTextMessage(stamped.toJsonText()) >= 0;
}

void LanClientServiceImpl::sendRegistration()
{
    LanMessage m = LanMessage::make(LanMessageType::clientInfo);
    m.id = newUuid();
    m.fromId = _clientId;
    QString name = QHostInfo::localHostName();
    if (name.isEmpty()) {
        log().debug(QStringLiteral("get device name failed, using fallback: empty host name"));
        name = QStringLiteral("Unknown");
    }
    m.fromName = name;
    m.content = _localIp.value_or(QString());
    m.fileName = _deviceId;
    m.topic = _topic.value_or(QString());
    sendNow(m);
}

void LanClientServiceImpl::startPing()
{
    if (_pingTimer)
        _pingTimer->deleteLater();
    _pingTimer = new QTimer(this);
    _pingTimer->setInterval(_settings.pingIntervalMs);
    QObject::connect(_pingTimer, &QTimer::timeout, this, [this] {
        if (!_isConnected) {
            _pingTimer->stop();
            return;
        }
        if (_settings.unansweredPingsBeforeDrop > 0 && _unansweredPings >= _settings.unansweredPingsBeforeDrop) {
            dropSilentLink();
            return;
        }
        LanMessage ping = LanMessage::make(LanMessageType::ping);
        ping.id = newUuid();
        ping.fromId = _clientId;
        if (!sendNow(ping))
            log().debug(QStringLiteral("send ping failed: socket not connected"));
        if (_channel) {
            _channel->ping();
            ++_unansweredPings;
        }
    });
    _pingTimer->start();
}

// A link whose host went silent reads as open until the system gives up on
// it, many minutes later: it is closed here and tried again, as a reset one.
void LanClientServiceImpl::dropSilentLink()
{
    log().warn(QStringLiteral("主机连续 ") + QString::number(_unansweredPings)
               + QStringLiteral(" 次未回应 ping，按连接已断开处理"));
    const QPointer<QWebSocket> socket = _channel;
    if (!socket)
        return;
    socket->abort();
    // The abort may or may not report the close itself.
    if (socket && _channel == socket && _isConnected)
        onClosed(socket);
}

void LanClientServiceImpl::flushPending()
{
    if (_pending.empty())
        return;
    log().info(QStringLiteral("开始重发 ") + QString::number(_pending.size()) + QStringLiteral(" 条缓存消息..."));
    for (const LanMessage &m : _pending) {
        if (!sendNow(m)) {
            log().warn(QStringLiteral("重发缓存消息失败: socket not connected"));
            break;
        }
    }
    _pending.clear();
    log().info(QStringLiteral("缓存消息重发完成"));
}

QCoro::Task<bool> LanClientServiceImpl::sendLanMessage(LanMessage message)
{
    if (_isConnected && (!_outgoing.empty() || (message.content && message.content->size() >= kCodeAsideFrom))) {
        queueText(std::move(message));
        co_return true;
    }
    if (_isConnected) {
        if (sendNow(message))
            co_return true;
        log().warn(QStringLiteral("LAN消息发送失败，缓存待重发: socket not connected"));
        if (_pending.size() < std::size_t(maxPending))
            _pending.push_back(std::move(message));
        co_return false;
    }
    if (_pending.size() >= std::size_t(maxPending)) {
        log().warn(QStringLiteral("LAN消息缓存队列已满(") + QString::number(maxPending)
                   + QStringLiteral(")，丢弃消息: ")
                   + (message.type ? QStringLiteral("LanMessageType.") + lanMessageTypeName(*message.type)
                                   : QStringLiteral("null")));
        co_return false;
    }
    _pending.push_back(std::move(message));
    log().debug(QStringLiteral("LAN未连接，消息已缓存待重发 (队列: ") + QString::number(_pending.size()) + u')');
    co_return true;
}

// A large text is encoded on a worker; what is sent after it waits in line.
void LanClientServiceImpl::queueText(LanMessage message)
{
    LanMessage stamped = message;
    stampProof(stamped);
    Outgoing out;
    out.text = stamped.content && stamped.content->size() >= kCodeAsideFrom
                   ? QtConcurrent::run([stamped] { return stamped.toJsonText(); })
                   : QtFuture::makeReadyFuture(stamped.toJsonText());
    out.message = std::move(message);
    _outgoing.push_back(std::move(out));
    if (_outgoing.size() == 1)
        drainOutgoing();
}

QCoro::Task<void> LanClientServiceImpl::drainOutgoing()
{
    QPointer<LanClientServiceImpl> self(this);
    while (self && !_outgoing.empty()) {
        QFuture<QString> text = _outgoing.front().text;
        co_await text;
        if (!self)
            co_return;
        Outgoing out = std::move(_outgoing.front());
        _outgoing.pop_front();
        const bool open = _channel && _channel->state() == QAbstractSocket::ConnectedState;
        if (out.binary) {
            if (open)
                _channel->sendBinaryMessage(*out.binary);
        } else if (!open || _channel->sendTextMessage(text.result()) < 0) {
            log().warn(QStringLiteral("LAN消息发送失败，缓存待重发: socket not connected"));
            if (out.message && _pending.size() < std::size_t(maxPending))
                _pending.push_back(std::move(*out.message));
        }
    }
}

void LanClientServiceImpl::sendBinaryMessage(const QByteArray &bytes)
{
    if (!_isConnected || !_channel)
        return;
    if (!_outgoing.empty()) {
        Outgoing out;
        out.binary = bytes;
        out.text = QtFuture::makeReadyFuture(QString());
        _outgoing.push_back(std::move(out));
        return;
    }
    base::printLine(QStringLiteral("[CLIENT-SEND-BIN] sending ") + QString::number(bytes.size())
                    + QStringLiteral(" bytes"));
    _channel->sendBinaryMessage(bytes);
}

// A large text runs here on a worker, its content decoded as well.
LanClientServiceImpl::Incoming LanClientServiceImpl::decode(const QString &text, bool withContent)
{
    Incoming incoming;
    try {
        LanMessage m = LanMessage::fromJsonText(text);
        if (withContent && m.content) {
            // Content that is no JSON is left to the handler to report.
            base::Json content = base::Json::parse(m.content->toStdString(), nullptr, false);
            if (!content.is_discarded())
                m.decodedContent = std::make_shared<const base::Json>(std::move(content));
        }
        incoming.message = std::move(m);
    } catch (const std::exception &e) {
        incoming.failure = base::errorMessage(e);
    }
    return incoming;
}

void LanClientServiceImpl::onText(const QString &text)
{
    if (text.size() >= kCodeAsideFrom) {
        _incoming.push_back(QtConcurrent::run([text] { return decode(text, true); }));
    } else if (_incoming.empty()) {
        onIncoming(decode(text, false));
        return;
    } else {
        _incoming.push_back(QtFuture::makeReadyFuture(decode(text, false)));
    }
    if (_incoming.size() == 1)
        drainIncoming();
}

QCoro::Task<void> LanClientServiceImpl::drainIncoming()
{
    QPointer<LanClientServiceImpl> self(this);
    while (self && !_incoming.empty()) {
        QFuture<Incoming> head = _incoming.front();
        co_await head;
        if (!self)
            co_return;
        _incoming.pop_front();
        onIncoming(head.takeResult());
    }
}

void LanClientServiceImpl::onIncoming(Incoming incoming)
{
    if (incoming.binary)
        handleBinary(*incoming.binary);
    else if (incoming.message)
        handleText(std::move(*incoming.message));
    else
        log().warn(QStringLiteral("parse server message failed: ") + incoming.failure);
}

void LanClientServiceImpl::handleText(LanMessage m)
{
    // The host's notices carry no sender; one a peer sent through a host that
    // still relays it carries the peer's id and speaks for nobody here.
    const bool hostNotice = m.type == LanMessageType::system
                            && (m.fromId.value_or(QString()).isEmpty() || m.fromId == _hostId);
    if (hostNotice && m.content == QStringLiteral("kicked:duplicate_login")) {
        _wasKicked = true;
        status(QStringLiteral("已被踢下线：相同 deviceId 在其他位置登录"));
    } else if (hostNotice && m.content == QStringLiteral("auth:failed")) {
        _authRefused = true;
        status(kRefusedText);
        settleRegistration(false);
    } else if (m.type == LanMessageType::deviceOnline && !_registered && m.fromId == _hostId && m.content) {
        // The host announces a device only once its proof passed; its own announcement is the acceptance.
        try {
            if (LanDeviceInfo::fromMap(base::parseJson(*m.content)).id == _deviceId)
                settleRegistration(true);
        } catch (const std::exception &e) {
            log().debug(QStringLiteral("parse device announcement failed: ") + base::errorMessage(e));
        }
    }
    // Only this client's own ticket requests are answered here; decoding every
    // answer to look would parse a large reply (a file chunk) twice.
    if (!_ticketAnswers.empty() && (m.type == LanMessageType::rpcResponse || m.type == LanMessageType::rpcError)
        && m.fromId == _hostId) {
        try {
            base::Json payload = rpc_protocol::payloadOf(m);
            auto requestId = base::stringMember(payload, "requestId");
            if (requestId && _ticketAnswers.count(*requestId)) {
                base::Json answer = payload;
                answer["_type"] = m.type == LanMessageType::rpcResponse ? "ok" : "error";
                _ticketAnswers[*requestId] = answer;
                emit messageReceived(m);
                return;
            }
        } catch (const std::exception &) {
        }
    }
    emit messageReceived(m);
    if (m.type == LanMessageType::file && m.fileId)
        autoDownload(*m.fileId, m.fileName);
}

void LanClientServiceImpl::onBinary(const QByteArray &bytes)
{
    if (_incoming.empty()) {
        handleBinary(bytes);
        return;
    }
    Incoming incoming;
    incoming.binary = bytes;
    _incoming.push_back(QtFuture::makeReadyFuture(std::move(incoming)));
}

void LanClientServiceImpl::handleBinary(const QByteArray &bytes)
{
    const bool hasListener = isSignalConnected(QMetaMethod::fromSignal(&LanClientServiceImpl::binaryChunkReceived));
    base::printLine(QStringLiteral("[CLIENT-RECV-BIN] received ") + QString::number(bytes.size())
                    + QStringLiteral(" bytes, hasListener=")
                    + (hasListener ? QStringLiteral("true") : QStringLiteral("false")));
    try {
        auto event = decodeBinaryFrame(bytes);
        if (!event)
            return;
        base::printLine(QStringLiteral("[CLIENT-RECV-BIN] parsed: reqId=") + event->requestId
                        + QStringLiteral(", payloadLen=") + QString::number(event->data.size())
                        + QStringLiteral(", isLast=")
                        + (event->isLast ? QStringLiteral("true") : QStringLiteral("false")));
        emit binaryChunkReceived(*event);
    } catch (const std::exception &e) {
        log().warn(QStringLiteral("handle binary data failed: ") + QString::fromUtf8(e.what()));
    }
}

void LanClientServiceImpl::onClosed(QWebSocket *socket)
{
    if (socket != _channel)
        return;
    _isConnected = false;
    _isConnecting = false;
    settleRegistration(false);
    if (_disconnectRequested)
        return;
    if (_wasKicked) {
        status(QStringLiteral("已被踢下线，不再重连"));
    } else if (_authRefused) {
        status(QStringLiteral("配对失败，不再重连"));
    } else if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
        // Either side refused a message past the bound; the next link starts clean.
        status(QStringLiteral("局域网消息超过上限 %1，已断开局域网连接")
                   .arg(base::describeBytes(_settings.maxMessageBytes)));
        scheduleReconnect();
    } else {
        status(QStringLiteral("已断开局域网连接"));
        scheduleReconnect();
    }
    // Once the retry is planned, so the link reads as coming back, not as gone.
    emit linkChanged();
}

void LanClientServiceImpl::onError(QWebSocket *socket)
{
    if (socket != _channel)
        return;
    _isConnected = false;
    _isConnecting = false;
    settleRegistration(false);
    if (_disconnectRequested)
        return;
    if (!_wasKicked && !_authRefused) {
        status(QStringLiteral("连接出错"));
        scheduleReconnect();
    }
    emit linkChanged();
}

void LanClientServiceImpl::scheduleReconnect()
{
    if (_reconnectTimer)
        _reconnectTimer->stop();
    else {
        _reconnectTimer = new QTimer(this);
        _reconnectTimer->setSingleShot(true);
        QObject::connect(_reconnectTimer, &QTimer::timeout, this, [this]() -> QCoro::Task<void> {
            if (!_host)
                co_return;
            QPointer<LanClientServiceImpl> self(this);
            try {
                co_await connect(*_host, _port);
                if (!self)
                    co_return;
                // The device layer takes this line as connected again: only once the host accepted the link.
                co_await waitForRegistration();
                if (self)
                    status(QStringLiteral("重连成功"));
            } catch (const std::exception &e) {
                if (!self)
                    co_return;
                log().debug(QStringLiteral("reconnect failed, will retry: ") + base::errorMessage(e));
                if (!_disconnectRequested && !_authRefused)
                    scheduleReconnect();
                emit linkChanged();
            }
        });
    }
    _reconnectTimer->start(_settings.reconnectDelayMs);
}

QCoro::Task<void> LanClientServiceImpl::disconnect()
{
    _disconnectRequested = true;
    if (_reconnectTimer)
        _reconnectTimer->stop();
    if (_pingTimer)
        _pingTimer->stop();
    if (QPointer<QWebSocket> socket = _channel) {
        _channel = nullptr;
        socket->disconnect(this);
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            socket->close();
            if (socket && socket->state() != QAbstractSocket::UnconnectedState) {
                Outcome closed;
                QObject::connect(socket, &QWebSocket::disconnected, &closed, [&closed] { closed.settle(true); });
                co_await waitFor(closed, 3000, QStringLiteral("close timed out"));
                if (!closed.ok)
                    log().debug(QStringLiteral("close channel on disconnect failed: ") + closed.error);
            }
        }
        if (socket)
            socket->deleteLater();
    }
    _isConnected = false;
    _isConnecting = false;
    settleRegistration(false);
    status(QStringLiteral("已离开局域网"));
}

QCoro::Task<QString> LanClientServiceImpl::requestTicket(QString kind, QString fileId)
{
    if (!_isConnected)
        throw base::Error(QStringLiteral("未连接"));
    RpcRequest request;
    request.requestId = newUuid();
    request.method = LanHostServiceImpl::ticketMethod;
    request.params = {{"kind", base::toStd(kind)}};
    if (!fileId.isEmpty())
        request.params["fileId"] = base::toStd(fileId);
    request.fromDeviceId = _deviceId;
    request.toDeviceId = _hostId;
    const QString id = request.requestId;
    _ticketAnswers[id] = std::nullopt;
    QPointer<LanClientServiceImpl> self(this);
    LanMessage m = rpc_protocol::envelope(LanMessageType::rpcRequest, _deviceId, _hostId, request.toJson());
    if (!sendNow(m)) {
        _ticketAnswers.erase(id);
        throw base::Error(QStringLiteral("未连接"));
    }
    Outcome answered;
    auto watch = QObject::connect(this, &LanClientServiceImpl::messageReceived, &answered, [this, id, &answered] {
        auto it = _ticketAnswers.find(id);
        if (it != _ticketAnswers.end() && it->second)
            answered.settle(true);
    });
    co_await waitFor(answered, _settings.handshakeTimeoutMs, QStringLiteral("获取传输票据超时"));
    if (!self)
        throw base::Error(QStringLiteral("未连接"));
    QObject::disconnect(watch);
    auto answer = _ticketAnswers[id];
    _ticketAnswers.erase(id);
    if (!answered.ok || !answer)
        throw base::Error(answered.error.isEmpty() ? QStringLiteral("获取传输票据失败") : answered.error);
    if ((*answer)["_type"] != "ok") {
        const auto message = (*answer).contains("error") ? base::stringMember((*answer)["error"], "message")
                                                         : std::nullopt;
        throw base::Error(QStringLiteral("获取传输票据失败: ") + message.value_or(QStringLiteral("未知错误")));
    }
    auto token = (*answer).contains("result") ? base::stringMember((*answer)["result"], "token") : std::nullopt;
    if (!token)
        throw base::Error(QStringLiteral("获取传输票据失败"));
    co_return *token;
}

QCoro::Task<QString> LanClientServiceImpl::uploadFile(QString path)
{
    if (!_isConnected)
        throw base::Error(QStringLiteral("未连接"));
    const QString ticket = co_await requestTicket(QStringLiteral("upload"));
    QUrl url = hostUrl(QStringLiteral("upload"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ticket"), ticket);
    url.setQuery(query);
    FileUploadResult result = co_await _chunkService.uploadFile(path, url);
    co_return result.fileId;
}

QCoro::Task<void> LanClientServiceImpl::autoDownload(QString fileId, std::optional<QString> fileName)
{
    QPointer<LanClientServiceImpl> self(this);
    const QString shown = fileName.value_or(QStringLiteral("file"));
    try {
        const QString ticket = co_await requestTicket(QStringLiteral("download"), fileId);
        if (!self)
            co_return;
        QUrl url = hostUrl(QStringLiteral("download"));
        // Both values percent-encoded: an id is outside input.
        url.setQuery(QStringLiteral("fileId=") + QString::fromLatin1(QUrl::toPercentEncoding(fileId))
                         + QStringLiteral("&ticket=") + QString::fromLatin1(QUrl::toPercentEncoding(ticket)),
                     QUrl::StrictMode);
        co_await _chunkService.downloadFile(lanDownloadPath(fileId, fileName), url);
        if (self)
            status(QStringLiteral("文件已下载: ") + shown);
    } catch (const std::exception &e) {
        if (self)
            status(QStringLiteral("文件下载失败: ") + base::errorMessage(e));
    }
}

} // namespace agent

#include "lan_client_service_impl.moc"
