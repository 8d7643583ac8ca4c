#pragma once

#include "base/input_bounds.h"

#include <QByteArray>
#include <QString>

namespace agent {

// The host's settings; the defaults are those of the LAN settings page.
struct LanHostSettings
{
    QString address = QStringLiteral("0.0.0.0");
    quint16 port = 9090;
    // Shared by the peers of the space; a client proves it at registration.
    QByteArray pairingSecret;
    // Where the self-signed certificate and its key live (default: <data root>/lan).
    QString identityDir;
    // Off unless the user asks for it: then ws/http instead of wss/https.
    bool allowPlaintext = false;
    qint64 maxUploadBytes = qint64(4) * 1024 * 1024 * 1024;
    // One WebSocket message (and frame) from a link; a larger one closes it
    // with 1009 before it is held whole.
    qint64 maxMessageBytes = base::kMaxLanMessageBytes;
    int heartbeatIntervalMs = 10'000;
    int heartbeatTimeoutMs = 10'000;
    // A link that has not sent its request head, or has not registered once
    // upgraded, within this time is closed.
    int registrationTimeoutMs = 5'000;
    // Open links at a time, in total and from one address.
    int maxLinks = 512;
    int maxLinksPerAddress = 64;
    // Wrong pairing proofs from one address before it is refused for a while,
    // so the secret cannot be guessed at link speed.
    int maxPairingFailures = 5;
    int pairingLockoutMs = 60'000;
};

struct LanClientSettings
{
    QByteArray pairingSecret;
    // Lower-case hexadecimal SHA-256 of the host's certificate, from the pairing.
    QString pinnedFingerprint;
    bool plaintext = false;
    int pingIntervalMs = 9'000;
    // Pings in a row the host let pass unanswered (a pulled cable, a host
    // that froze: the socket itself stays open) before the link is taken as
    // fallen and tried again. Counted in pings, not in time, so a busy event
    // loop that fires the timer late does not drop a sound link.
    int unansweredPingsBeforeDrop = 3;
    int reconnectDelayMs = 5'000;
    int handshakeTimeoutMs = 10'000;
    // One WebSocket message (and frame) from the host.
    qint64 maxMessageBytes = base::kMaxLanMessageBytes;
};

} // namespace agent
