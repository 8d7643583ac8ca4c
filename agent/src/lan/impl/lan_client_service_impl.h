#pragma once

#include "agent/src/entity/binary_chunk_frame.h"
#include "agent/src/entity/lan_message.h"
#include "agent/src/lan/lan_chunk_service.h"
#include "agent/src/lan/lan_settings.h"
#include "agent/src/rpc/lan_sender.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>

class QTimer;
class QWebSocket;

namespace agent {

// One device's connection to the LAN host: registration with the pairing
// proof, ping, the pending queue, reconnect, and the two incoming streams.
class LanClientServiceImpl final : public QObject, public LanSender
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LanClientServiceImpl)

public:
    static constexpr int maxPending = 100;

    // The instance of `deviceId`; a topic given names the one it is made with.
    static LanClientServiceImpl &getInstance(const QString &deviceId, std::optional<QString> topic = std::nullopt);
    static void resetForTesting();
    // A second client for a device id already in the registry (duplicate logins).
    static std::unique_ptr<LanClientServiceImpl> createDetachedForTesting(const QString &deviceId,
                                                                          std::optional<QString> topic);

    void configure(LanClientSettings settings);
    // The topic the next registration names: a device that joins another
    // group is announced to that group's devices.
    void setTopic(std::optional<QString> topic) { _topic = std::move(topic); }

    // Fails with the connection error (also a certificate that is not the pinned one).
    QCoro::Task<void> connect(QString host, quint16 port);
    // Waits for the host's answer to this link's registration; fails with the
    // refusal, the close or the timeout. The open socket alone proves nothing.
    QCoro::Task<void> waitForRegistration();
    QCoro::Task<void> disconnect();
    QCoro::Task<bool> sendLanMessage(LanMessage message) override;
    void sendBinaryMessage(const QByteArray &bytes);
    // Uploads to the host's cache with a ticket; gives the cache's file id.
    QCoro::Task<QString> uploadFile(QString path);
    // A single-use ticket of the host for the cache routes ("upload" or "download").
    QCoro::Task<QString> requestTicket(QString kind, QString fileId = {});
    QUrl hostUrl(const QString &path) const;
    // Carries this link's device id and its pairing proof: the host answers
    // such routes only to a registered, authenticated link.
    QCoro::Task<std::pair<int, QByteArray>> httpGet(QUrl url, int timeoutMs);
    const std::optional<QString> &host() const { return _host; }
    quint16 port() const { return _port; }

    bool isConnected() const { return _isConnected; }
    // A connect (a first one or a retry of its own) is under way.
    bool isConnecting() const { return _isConnecting; }
    // The host accepted the pairing proof of the current link.
    bool isRegistered() const { return _registered; }
    const QString &deviceId() const { return _deviceId; }
    std::optional<QString> topic() const { return _topic; }
    QString hostId() const { return _hostId; }
    std::size_t pendingCount() const { return _pending.size(); }
    bool hasReconnectPending() const;

signals:
    void messageReceived(const agent::LanMessage &message);
    void binaryChunkReceived(const agent::BinaryChunkEvent &event);
    void registrationSettled();
    // The link opened, closed, failed or was accepted; read the flags again.
    void linkChanged();

private:
    LanClientServiceImpl(QString deviceId, std::optional<QString> topic);
    ~LanClientServiceImpl() override;
    friend struct std::default_delete<LanClientServiceImpl>;

    void status(const QString &text);
    // What arrived on the socket, decoded; a binary frame as it came.
    struct Incoming
    {
        std::optional<LanMessage> message;
        QString failure;
        std::optional<QByteArray> binary;
    };
    // Texts this long (file chunks) are decoded and encoded on a worker.
    static constexpr qsizetype kCodeAsideFrom = 65536;

    // A text or binary frame waiting to be sent in its turn.
    struct Outgoing
    {
        std::optional<LanMessage> message;
        QFuture<QString> text;
        std::optional<QByteArray> binary;
    };

    static Incoming decode(const QString &text, bool withContent);
    void queueText(LanMessage message);
    QCoro::Task<void> drainOutgoing();
    void onText(const QString &text);
    void onIncoming(Incoming incoming);
    void handleText(LanMessage m);
    void handleBinary(const QByteArray &bytes);
    QCoro::Task<void> drainIncoming();
    void settleRegistration(bool accepted);
    void onBinary(const QByteArray &bytes);
    void onClosed(QWebSocket *socket);
    void onError(QWebSocket *socket);
    void scheduleReconnect();
    void sendRegistration();
    void startPing();
    // Anything from the host shows the link carries.
    void heardFromHost() { _unansweredPings = 0; }
    void dropSilentLink();
    void flushPending();
    void stampProof(LanMessage &message) const;
    bool sendNow(const LanMessage &message);
    QCoro::Task<void> autoDownload(QString fileId, std::optional<QString> fileName);

    QString _deviceId;
    std::optional<QString> _topic;
    LanClientSettings _settings;
    QPointer<QWebSocket> _channel;
    bool _isConnected = false;
    bool _isConnecting = false;
    bool _disconnectRequested = false;
    bool _wasKicked = false;
    bool _authRefused = false;
    bool _registered = false;
    int _unansweredPings = 0;
    std::optional<QString> _host;
    quint16 _port = 9090;
    std::optional<QString> _clientId;
    std::optional<QString> _localIp;
    QString _hostId;
    QString _nonce;
    QTimer *_reconnectTimer = nullptr;
    QTimer *_pingTimer = nullptr;
    LanChunkService _chunkService;
    std::deque<LanMessage> _pending;
    // Answers to this client's own ticket requests, by request id.
    std::map<QString, std::optional<base::Json>> _ticketAnswers;
    // Large texts decode (and encode) on a worker; while any does, later
    // frames queue behind it, so both sides keep the order of the wire.
    std::deque<QFuture<Incoming>> _incoming;
    std::deque<Outgoing> _outgoing;
};

// Local path of an announced file: base names only, so no announced name
// can leave the temporary folder.
QString lanDownloadPath(const QString &fileId, const std::optional<QString> &fileName);

} // namespace agent
