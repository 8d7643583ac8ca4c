/*
 * Decides whether a host may be contacted, by where its addresses lead. check first compares the
 * host's text with local and private forms, then turns it into addresses, by parsing a literal or
 * asking the resolver, and classifies each one. A single address that leads inward is enough to
 * refuse the host. The resolver and the loopback switch sit in one shared state, which tests can
 * change and reset.
 */
#include "agent/src/agent/tool/builtin/web_address_guard.h"

#include "base/background.h"
#include "base/reset_registry.h"

#include <QHostInfo>
#include <QStringList>

namespace agent {
namespace {

struct GuardState
{
    // Empty means the system lookup.
    WebAddressGuard::Resolver resolver;
    bool allowLoopback = false;
};

GuardState &state()
{
    static GuardState s;
    // Registers the reset once, on first use of the state.
    [[maybe_unused]] static const bool registered = base::registerReset(&WebAddressGuard::resetForTesting);
    return s;
}

QCoro::Task<QList<QHostAddress>> systemLookup(QString host)
{
    // getaddrinfo blocks; it runs off the event loop.
    const QHostInfo info = co_await base::runInBackground([host] { return QHostInfo::fromName(host); });
    co_return info.addresses();
}

WebAddressGuard::Reach classifyV4(quint32 a)
{
    using Reach = WebAddressGuard::Reach;
    const auto in = [a](quint32 net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
    if (in(0x7F000000, 8))
        return Reach::loopback;
    if (in(0x00000000, 8)       // unspecified / "this network", reaches the local host on Linux
        || in(0x0A000000, 8)    // 10/8
        || in(0xAC100000, 12)   // 172.16/12
        || in(0xC0A80000, 16)   // 192.168/16
        || in(0xA9FE0000, 16)   // link-local, cloud metadata
        || in(0x64400000, 10)   // CGNAT 100.64/10
        || in(0xE0000000, 4)    // multicast
        || a == 0xFFFFFFFFu)    // broadcast
        return Reach::inward;
    return Reach::publicAddress;
}

} // namespace

const QString WebAddressGuard::kLocalhostRefusal = QStringLiteral("Access to localhost is not allowed");
const QString WebAddressGuard::kPrivateRefusal = QStringLiteral("Access to private network addresses is not allowed");

bool WebAddressGuard::_isIpAddress(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        if (part.isEmpty())
            return false;
        for (QChar c : part) {
            // isDigit also accepts digits of other scripts, hence the ASCII test.
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        }
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return false;
    }
    return true;
}

bool WebAddressGuard::_is172Private(const QString &host)
{
    if (!host.startsWith(QLatin1String("172.")))
        return false;
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int second = parts[1].toInt(&ok);
    return ok && second >= 16 && second <= 31;
}

std::optional<QString> WebAddressGuard::_checkSsrf(const QString &rawHost)
{
    const QString host = rawHost.toLower();
    if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1"))
        return kLocalhostRefusal;
    // The prefix alone is not enough: 10.example.com is a name and goes on to the lookup.
    if (host.startsWith(QLatin1String("10.")) && _isIpAddress(host))
        return kPrivateRefusal;
    if (_is172Private(host))
        return kPrivateRefusal;
    if (host.startsWith(QLatin1String("192.168.")) && _isIpAddress(host))
        return kPrivateRefusal;
    // Only says that the text matched nothing; check still classifies the addresses.
    return std::nullopt;
}

WebAddressGuard::Reach WebAddressGuard::classify(const QHostAddress &address)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return classifyV4(address.toIPv4Address());
    // An address of neither family is treated as inward, and so refused.
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return Reach::inward;
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    bool firstTenZero = true;
    for (int i = 0; i < 10; ++i)
        firstTenZero = firstTenZero && v6[i] == 0;
    const quint32 low = (quint32(v6[12]) << 24) | (quint32(v6[13]) << 16) | (quint32(v6[14]) << 8) | v6[15];
    if (firstTenZero && v6[10] == 0xFF && v6[11] == 0xFF)
        return classifyV4(low); // ::ffff:a.b.c.d
    if (firstTenZero && v6[10] == 0 && v6[11] == 0) {
        if (low == 1)
            return Reach::loopback; // ::1
        if (low == 0)
            return Reach::inward;   // ::
        return classifyV4(low);     // ::a.b.c.d, the deprecated compatible form
    }
    if ((v6[0] & 0xFE) == 0xFC)                       // fc00::/7 unique-local
        return Reach::inward;
    // The mask keeps the top two bits of the second byte, so fe80 to febf match.
    if (v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80)      // fe80::/10 link-local
        return Reach::inward;
    if (v6[0] == 0xFF)                                // multicast
        return Reach::inward;
    return Reach::publicAddress;
}

QCoro::Task<WebAddressGuard::Verdict> WebAddressGuard::check(QString rawHost)
{
    QString host = rawHost.toLower();
    // An IPv6 host in a URL stands in brackets: [::1] becomes ::1, which setAddress can parse.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    const bool allowLoopback = state().allowLoopback;
    if (!allowLoopback) {
        if (const auto refusal = _checkSsrf(host))
            co_return Verdict{refusal, {}};
    }
    QList<QHostAddress> addresses;
    QHostAddress literal;
    if (literal.setAddress(host)) {
        addresses << literal;
    } else {
        // A copy, so the callable outlives the await even if the shared state is reset meanwhile.
        const Resolver resolver = state().resolver ? state().resolver : Resolver(&systemLookup);
        addresses = co_await resolver(host);
    }
    // Neither a refusal nor an address: the name did not resolve.
    if (addresses.isEmpty())
        co_return Verdict{std::nullopt, {}};
    bool loopback = false;
    bool inward = false;
    // All addresses are looked at, so a name with one public and one private address is refused.
    for (const QHostAddress &address : addresses) {
        switch (classify(address)) {
        case Reach::loopback: loopback = true; break;
        case Reach::inward: inward = true; break;
        case Reach::publicAddress: break;
        }
    }
    if (loopback && !allowLoopback)
        co_return Verdict{kLocalhostRefusal, {}};
    // Applies even when loopback is allowed.
    if (inward)
        co_return Verdict{kPrivateRefusal, {}};
    // Hands back the very addresses that were classified, so the caller can connect to them
    // without a second lookup.
    co_return Verdict{std::nullopt, addresses};
}

void WebAddressGuard::setResolverForTesting(Resolver resolver)
{
    state().resolver = std::move(resolver);
}

void WebAddressGuard::setAllowLoopbackForTesting(bool allow)
{
    state().allowLoopback = allow;
}

void WebAddressGuard::resetForTesting()
{
    state() = GuardState{};
}

} // namespace agent
