#pragma once

#include "agent/src/entity/lan_client.h"
#include "agent/src/entity/lan_message.h"
#include "agent/src/lan/employee_turn_runners.h"
#include "agent/src/lan/held_employee_words.h"
#include "agent/src/lan/impl/lan_file_cache_service.h"
#include "agent/src/lan/lan_settings.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace agent {

class LanHttpConnection;
struct HttpRequestHead;

// The LAN host: one TLS server with the WebSocket (any path, clients use /ws)
// and the HTTP routes. Peers prove the pairing secret before anything they
// send is read, and everything they relay carries their registered id.
class LanHostServiceImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LanHostServiceImpl)

public:
    static inline const QString ticketMethod = QStringLiteral("lanTransferTicket");

    static LanHostServiceImpl &instance();
    static void resetForTesting();

    // Fails (and stays stopped) when the port cannot be bound or the cache or
    // certificate cannot be prepared.
    QCoro::Task<void> start(LanHostSettings settings, std::optional<QString> storageFolder = std::nullopt);
    QCoro::Task<void> stop();

    std::vector<LanClient> clients() const { return _clients; }
    void broadcast(LanMessage message);

    bool isRunning() const { return _isRunning; }
    std::optional<QString> hostIp() const { return _hostIp; }
    quint16 hostPort() const { return _hostPort; }
    QString hostId() const { return _hostId; }
    // SHA-256 of the certificate clients must pin; empty on a plaintext host.
    QString certificateFingerprint() const { return _fingerprint; }
    LanFileCacheService &fileCache() { return _fileCache; }

    // One pass of the liveness check (the timer's work).
    void checkHeartbeat();
    // Words on an employee from a device none of this process's devices
    // places it on, waiting for the record of a move.
    HeldEmployeeWords &heldWords() { return _held; }

signals:
    void messageReceived(const agent::LanMessage &message);

private:
    LanHostServiceImpl();
    ~LanHostServiceImpl() override;
    friend struct std::default_delete<LanHostServiceImpl>;

    void onNewTcpConnection();
    void onNewWebSocket(QWebSocket *socket);
    void onText(const QString &cid, const QString &text);
    void onBinary(const QString &cid, const QByteArray &frame);
    void onClosed(QWebSocket *socket);
    void handleClientInfo(const QString &cid, LanMessage message);
    // Passes on what a registered client sent, past every check; `employeeId`
    // is the employee it tells of, if any.
    void relay(const QString &cid, const LanMessage &message, const std::optional<QString> &employeeId);
    // What a device says of an AI employee is relayed only from the device
    // that employee's agent runs on as the devices of this process know it,
    // or from the device running its turn under way.
    bool believes(const QString &employeeId, const QString &sender) const;
    void noteTurnAsked(const LanMessage &message);
    void releaseHeld(const QString &cid, const LanMessage &message, const QString &employeeId);
    void handleHostRpc(const QString &cid, const LanMessage &message);
    void forward(const QString &cid, const LanMessage &message, const std::optional<QString> &topic,
                 const QString &text);
    void replaceDuplicates(const QString &deviceId, const QString &cid);
    void refuse(const QString &cid, const QString &reason);
    void announce(const LanClient &client);
    void broadcastOffline(const base::Json &deviceMap);
    void markOffline(int index, const QString &reason);
    void status(const QString &text);
    bool send(QWebSocket *socket, const QString &text);
    int indexOf(const QString &cid) const;

    void route(LanHttpConnection &http, const HttpRequestHead &head);
    void routeUpload(LanHttpConnection &http, const HttpRequestHead &head);
    void routeDownload(LanHttpConnection &http, const HttpRequestHead &head);
    void routeOnline(LanHttpConnection &http, const HttpRequestHead &head);
    // A request that names a registered, authenticated link's device and
    // proves it with that link's nonce and the pairing secret.
    bool fromAuthenticatedLink(const HttpRequestHead &head) const;
    void routeFileDownload(LanHttpConnection &http, const HttpRequestHead &head);
    void routeFileUpload(LanHttpConnection &http, const HttpRequestHead &head);

    LanHostSettings _settings;
    std::unique_ptr<QTcpServer> _server;
    // Every accepted socket still open, with its peer address, for the caps.
    std::vector<std::pair<QPointer<QTcpSocket>, QString>> _links;
    bool admitLink(QTcpSocket *socket);
    struct PairingFailures
    {
        int count = 0;
        qint64 lockedUntilMs = 0;
    };
    std::map<QString, PairingFailures> _pairingFailures;
    void notePairingFailure(const QString &cid);
    bool pairingLocked(const QString &address) const;
    QString addressOf(const QString &cid) const;
    bool mayReach(const QString &cid, std::size_t receiver);
    std::unique_ptr<QWebSocketServer> _webSockets;
    std::vector<LanClient> _clients;
    std::vector<QPointer<QWebSocket>> _channels;
    // Challenge of each open connection, and whether it was answered.
    struct Auth
    {
        QString nonce;
        bool passed = false;
        // When its last frame of any kind came in: a link busy with a
        // transfer is alive even while its ping waits behind a busy loop.
        std::optional<qint64> lastHeardMicros;
    };
    std::map<QString, Auth> _auth;
    bool _isRunning = false;
    std::optional<QString> _hostIp;
    quint16 _hostPort = 9090;
    QString _hostId;
    QString _fingerprint;
    LanFileCacheService _fileCache;
    QTimer *_heartbeat = nullptr;
    EmployeeTurnRunners _runners;
    HeldEmployeeWords _held;
};

// Text safe inside a quoted content-disposition file name.
QByteArray contentDispositionFor(const QString &fileName);

} // namespace agent
