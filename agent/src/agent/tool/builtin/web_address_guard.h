#pragma once

#include <qcoro/qcorotask.h>

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace agent {

// Keeps the web tools on the public internet: a host is refused when any
// address it resolves to is loopback, private, link-local, unspecified, CGNAT,
// unique-local, multicast, or an IPv4-mapped or -compatible form of those. The
// caller connects to the checked address, so a second lookup cannot swap it.
class WebAddressGuard final
{
public:
    using Resolver = std::function<QCoro::Task<QList<QHostAddress>>(QString host)>;

    struct Verdict
    {
        std::optional<QString> refusal; // the error text for the model
        QList<QHostAddress> addresses;  // the checked addresses, when allowed
    };

    enum class Reach { publicAddress, loopback, inward };

    static const QString kLocalhostRefusal;
    static const QString kPrivateRefusal;

    // The literal host forms: localhost, 127.0.0.1, ::1 and private IPv4 texts.
    static std::optional<QString> _checkSsrf(const QString &host);
    static bool _isIpAddress(const QString &text);
    static bool _is172Private(const QString &host);
    static Reach classify(const QHostAddress &address);

    // The host of a URL (without IPv6 brackets): literal check, lookup, check of every address.
    static QCoro::Task<Verdict> check(QString host);

    // Tests only: another lookup, and loopback (127.0.0.0/8, ::1) allowed so a fixture can answer.
    static void setResolverForTesting(Resolver resolver);
    static void setAllowLoopbackForTesting(bool allow);
    static void resetForTesting();
};

} // namespace agent
