#pragma once

#include <QString>

#include <optional>

namespace agent {

class Logger;

// The first non-loopback IPv4 address in the order the system lists them.
std::optional<QString> lanLocalIpv4(const Logger &log);

// Tests pin the announced address to loopback; none lifts the pin, so a later
// test in the process finds the machine's own address again.
void setLanLocalIpv4ForTesting(std::optional<QString> address);

} // namespace agent
