#pragma once

#include "agent/src/entity/lan_message.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "agent/src/lan/lan_settings.h"

#include "base/testing/temp_home.h"

#include <gtest/gtest.h>

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace agent::test {

// Runs the event loop until `done` holds or the deadline passes.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);
// Runs the event loop for a while (to show that nothing arrives).
void settle(int ms);

// Collects the messages of a stream.
struct MessageLog
{
    std::vector<LanMessage> messages;
    bool hasContent(const QString &content) const;
    int countOfType(LanMessageType type) const;
    std::optional<LanMessage> firstOfType(LanMessageType type) const;
};

// A loopback host on port 0 with its pairing secret, and clients paired with it.
class LanLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    LanHostServiceImpl &host() { return LanHostServiceImpl::instance(); }
    LanHostSettings hostSettings() const;
    void startHost(LanHostSettings settings);
    LanClientSettings clientSettings() const;
    // Watches a client's stream into a log kept by the fixture.
    MessageLog &watch(LanClientServiceImpl &client);
    LanClientServiceImpl &connectedClient(const QString &deviceId, const QString &topic = QStringLiteral("t"));
    bool registered(const QString &deviceId);

    std::unique_ptr<base::test::TempHome> _home;
    QByteArray _secret;
    MessageLog _hostLog;
    std::vector<std::unique_ptr<MessageLog>> _logs;
    QObject _context;
};

} // namespace agent::test
