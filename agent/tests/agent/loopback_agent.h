#pragma once

#include "agent/src/agent/impl/agent_impl.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/testing/temp_home.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <optional>

namespace agent::test {

// A reply that calls run_check with the command, under the id the server gives it.
FakeLlmServer::Reply callReply(const QByteArray &command, const QByteArray &id = "call_0");
FakeLlmServer::Reply textReply(const QByteArray &text);
// A request body as one line per message: role, call ids or answered id, text.
QStringList shapeOf(const QByteArray &body);

// A local agent of emp-1 on dev-a over a real store and the loopback model,
// as the device layer makes one; run_check asks for permission.
class LoopbackAgentTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void start();
    void stop();
    // Sends a message; answers the permission question, if one comes, with decision.
    void turn(const QString &text, std::optional<PermissionDecision> decision = std::nullopt);

    base::test::TempHome home;
    QList<FakeLlmServer::Reply> script;
    FakeLlmServer server{[this](const FakeLlmServer::Request &) {
        return script.isEmpty() ? textReply("多余的请求") : script.takeFirst();
    }};
    std::unique_ptr<AgentImpl> agent;
    QStringList ran;
};

} // namespace agent::test
