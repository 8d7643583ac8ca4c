/*
 * Checks when a stdio MCP server that came from another device must wait for the user's approval
 * before it may start. Holds are made from received skill records, looked up by device, employee
 * and server, and stored in a file under the home folder. The state is static, so each test resets
 * it before and after and runs in a temporary home. A reset in the middle of a test plays the part
 * of a restart: what is still held afterwards was read from the file.
 */
#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/skill/mcp/stdio_mcp_approval.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace agent {
namespace {

const QString kDefiner = QStringLiteral("device-a");
const QString kReceiver = QStringLiteral("device-b");
const QString kEmployee = QStringLiteral("e-1");

// Servers made here differ only in their argument, so a test that tells them apart proves that the
// arguments count and not just the name and program.
McpServerConfig serverWithArg(const QString &arg)
{
    return McpServerConfig::stdio(QStringLiteral("everything"), QStringLiteral("npx"), QStringList{arg});
}

AiEmployeeSkillEntity recordOf(const QList<McpServerConfig> &configs)
{
    AiEmployeeSkillEntity record;
    record.uuid = QStringLiteral("s-1");
    record.employeeId = kEmployee;
    record.skillType = QStringLiteral("mcp");
    record.config = McpServerConfig::toJsonString(configs);
    return record;
}

// A fresh home, and the holds read again from it.
class StdioMcpApprovalTest : public ::testing::Test
{
protected:
    void SetUp() override { StdioMcpApproval::resetForTesting(); }
    void TearDown() override { StdioMcpApproval::resetForTesting(); }

    // As a member it is built before SetUp and removed after TearDown, so both resets happen while
    // the temporary home is in place.
    base::test::TempHome home;
};

QCoro::Task<bool> allowEveryStart(StdioMcpApproval::Request)
{
    co_return true;
}

// Two devices of one process (one per space): the one that received a server
// holds it, the one that defined it runs it, and the hold outlives a restart.
TEST_F(StdioMcpApprovalTest, AHoldBelongsToTheDeviceThatReceivedTheServer)
{
    const McpServerConfig server = serverWithArg(QStringLiteral("one"));
    // With nullopt there is no earlier record to compare with, so the server counts as new.
    StdioMcpApproval::holdReceivedRecord(kReceiver, recordOf({server}), std::nullopt);
    EXPECT_TRUE(StdioMcpApproval::isHeld(kReceiver, kEmployee, server));
    EXPECT_FALSE(StdioMcpApproval::isHeld(kDefiner, kEmployee, server));
    // Passes with no confirmer set, because a server that is not held needs no approval.
    base::test::wait(StdioMcpApproval::ensureMayStart(kDefiner, kEmployee, server));

    StdioMcpApproval::resetForTesting();
    EXPECT_TRUE(StdioMcpApproval::isHeld(kReceiver, kEmployee, server));
    EXPECT_FALSE(StdioMcpApproval::isHeld(kDefiner, kEmployee, server));
    // Held and with no confirmer to ask, the start is refused by an exception.
    EXPECT_THROW(base::test::wait(StdioMcpApproval::ensureMayStart(kReceiver, kEmployee, server)), std::exception);
    StdioMcpApproval::setConfirmer(allowEveryStart);
    // The confirmer answers true, so the start is allowed and the hold is lifted.
    base::test::wait(StdioMcpApproval::ensureMayStart(kReceiver, kEmployee, server));
    EXPECT_FALSE(StdioMcpApproval::isHeld(kReceiver, kEmployee, server));
}

TEST_F(StdioMcpApprovalTest, OnlyANewStdioCommandOfALiveRecordIsHeld)
{
    const McpServerConfig known = serverWithArg(QStringLiteral("known"));
    const McpServerConfig changed = serverWithArg(QStringLiteral("changed"));
    const McpServerConfig remote = McpServerConfig::http(QStringLiteral("web"),
                                                         QStringLiteral("http://127.0.0.1:2/mcp"));
    AiEmployeeSkillEntity deleted = recordOf({changed});
    deleted.deleted = 1;
    StdioMcpApproval::holdReceivedRecord(kReceiver, deleted, std::nullopt);
    EXPECT_FALSE(StdioMcpApproval::isHeld(kReceiver, kEmployee, changed));

    // The last argument is the record as it was before. "known" is in both and stays free,
    // "changed" is new and is held, and the http server is not held because it starts no local
    // command.
    StdioMcpApproval::holdReceivedRecord(kReceiver, recordOf({known, changed, remote}), recordOf({known}));
    EXPECT_FALSE(StdioMcpApproval::isHeld(kReceiver, kEmployee, known));
    EXPECT_TRUE(StdioMcpApproval::isHeld(kReceiver, kEmployee, changed));
    EXPECT_FALSE(StdioMcpApproval::isHeld(kReceiver, kEmployee, remote));
}

// A hold saved before holds named their device stays on every device until
// this machine's user allows the command once.
TEST_F(StdioMcpApprovalTest, AHoldSavedWithoutADeviceHoldsEverywhereUntilAllowed)
{
    const McpServerConfig server = serverWithArg(QStringLiteral("old"));
    // The file has to be in place before the first isHeld call of this test, since the holds are
    // read from it after the reset in SetUp.
    QDir().mkpath(home.file(QStringLiteral("agent")));
    QFile file(home.file(QStringLiteral("agent/mcp_stdio_held.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The entry is a JSON array with one string, the employee id, a slash and the server's
    // fingerprint, with no device in front.
    file.write(
        (QStringLiteral("[\"") + kEmployee + u'/' + StdioMcpApproval::fingerprint(server) + QStringLiteral("\"]"))
            .toUtf8());
    file.close();
    EXPECT_TRUE(StdioMcpApproval::isHeld(kDefiner, kEmployee, server));
    EXPECT_TRUE(StdioMcpApproval::isHeld(kReceiver, kEmployee, server));
    StdioMcpApproval::setConfirmer(allowEveryStart);
    base::test::wait(StdioMcpApproval::ensureMayStart(kReceiver, kEmployee, server));
    // Reading the file again shows that the approval was saved. Allowing the command on one device
    // released it for both.
    StdioMcpApproval::resetForTesting();
    EXPECT_FALSE(StdioMcpApproval::isHeld(kDefiner, kEmployee, server));
    EXPECT_FALSE(StdioMcpApproval::isHeld(kReceiver, kEmployee, server));
}

} // namespace
} // namespace agent
