/*
 * Finds the address this machine can announce on the LAN by walking its network interfaces, unless
 * a process-wide override is set, which is then returned without asking the system.
 */
#include "agent/src/lan/lan_local_address.h"

#include "agent/src/utils/logger.h"

#include <QNetworkInterface>

namespace agent {

namespace {

std::optional<QString> &pinned()
{
    static std::optional<QString> value;
    return value;
}

} // namespace

std::optional<QString> lanLocalIpv4(const Logger &log)
{
    if (pinned())
        return pinned();
    try {
        for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
            for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
                const QHostAddress a = entry.ip();
                // Skips IPv6 entries and loopback ones such as 127.0.0.1.
                if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                    return a.toString();
            }
        }
    } catch (const std::exception &e) {
        log.debug(QStringLiteral("get local IP failed: ") + QString::fromUtf8(e.what()));
    }
    // Reached when no entry fits, or after a logged exception.
    return std::nullopt;
}

void setLanLocalIpv4ForTesting(std::optional<QString> address)
{
    pinned() = std::move(address);
}

} // namespace agent
