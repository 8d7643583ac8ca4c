/*
 * Checks the gate between a tool call and its run: the executor asks the checker, waits if an
 * undecided request comes back, and runs the function only when nothing needs deciding or the
 * request is approved. ScriptedChecker lets a case decide before the request is returned, as the
 * permission store does, or later from the event loop, as a user does. The last test looks at
 * PermissionRequest alone: its first decision, its text forms and its type codes.
 */
#include "app/service/ai/function_executor.h"

#include "base/testing/wait.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

// Answers each check as the case says; a pending request is answered later by the "user".
class ScriptedChecker final : public PermissionChecker
{
public:
    QCoro::Task<std::shared_ptr<PermissionRequest>> checkPermission(base::Json args, QString name,
                                                                    std::optional<QString> project,
                                                                    QString session) override
    {
        sessions.append(session);
        if (!answer)
            co_return std::shared_ptr<PermissionRequest>();
        auto request = std::make_shared<PermissionRequest>(PermissionRequest::generateId(), name, args,
                                                           PermissionType::noteWrite, QStringLiteral("写笔记"),
                                                           project, session);
        // Settled here, the request reaches the executor already decided; an answer that only
        // starts a timer leaves it pending.
        answer(*request);
        co_return request;
    }
    std::function<void(PermissionRequest &)> answer;
    QStringList sessions;
};

class FunctionExecutorTest : public ::testing::Test
{
protected:
    void SetUp() override { FunctionExecutor::setChecker(&checker); }
    void TearDown() override { FunctionExecutor::setChecker(nullptr); }
    FunctionResult run()
    {
        return wait(FunctionExecutor::executeWithPermission(
            base::Json{{"title", "a"}},
            [this]() -> QCoro::Task<FunctionResult> {
                // Counts real runs of the guarded function, so a refusal can be told from a run
                // whose result was thrown away.
                ++runs;
                co_return FunctionResult::success(QStringLiteral("create_note"), base::Json{{"ok", true}});
            },
            QStringLiteral("create_note"), std::nullopt, QString()));
    }
    ScriptedChecker checker;
    int runs = 0;
};

} // namespace

TEST_F(FunctionExecutorTest, RunsOnlyWhatIsAllowed)
{
    struct Case
    {
        const char *name;
        std::function<void(PermissionRequest &)> answer;
        bool runs;
        QString error;
    };
    // Puts the answer off to a later turn of the event loop, when checkPermission has already
    // returned. r is held by reference, so the request has to stay alive until then.
    const auto later = [](std::function<void(PermissionRequest &)> f) {
        return [f](PermissionRequest &r) { QTimer::singleShot(0, [&r, f] { f(r); }); };
    };
    // A given reason is passed on unchanged. Without one, the text depends on the moment: 权限已被拒绝
    // if refused before the request came back, 权限被用户拒绝 if refused while the executor was waiting.
    const Case cases[] = {
        {"no rule needed", nullptr, true, {}},
        {"store refused", [](PermissionRequest &r) { r.deny(QStringLiteral("该权限在项目配置中已被禁用或拒绝")); }, false,
         QStringLiteral("该权限在项目配置中已被禁用或拒绝")},
        {"store refused without reason", [](PermissionRequest &r) { r.deny(); }, false, QStringLiteral("权限已被拒绝")},
        {"user allowed", later([](PermissionRequest &r) { r.approve(PermissionDecision::allowOnce); }), true, {}},
        {"user remembered", later([](PermissionRequest &r) { r.approve(PermissionDecision::allowAll, QStringLiteral(".*")); }),
         true, {}},
        {"user refused", later([](PermissionRequest &r) { r.deny(); }), false, QStringLiteral("权限被用户拒绝")},
        {"turn stopped", later([](PermissionRequest &r) { r.deny(QStringLiteral("用户停止生成")); }), false,
         QStringLiteral("用户停止生成")},
    };
    for (const Case &c : cases) {
        runs = 0;
        checker.answer = c.answer;
        const FunctionResult r = run();
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.name;
        EXPECT_EQ(r.isSuccess, c.runs) << c.name;
        EXPECT_EQ(r.error.value_or(QString()), c.error) << c.name;
        EXPECT_EQ(r.functionName, "create_note") << c.name;
    }
    EXPECT_EQ(checker.sessions.first(), "");
}

TEST_F(FunctionExecutorTest, WithoutAGateNothingRuns)
{
    // Having no checker at all refuses the call, unlike a checker that returns a null request,
    // which lets it run.
    FunctionExecutor::setChecker(nullptr);
    EXPECT_FALSE(run().isSuccess);
    EXPECT_EQ(runs, 0);
}

TEST(PermissionRequestTest, DecidesOnceAndKeepsTheDecisionForLateWaiters)
{
    PermissionRequest r(QStringLiteral("perm_1_2"), QStringLiteral("bash"), base::Json{{"command", "ls"}},
                        PermissionType::bashCommand, QStringLiteral("执行"), std::nullopt, QStringLiteral("s1"),
                        QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    // The first decision stands: the later deny changes neither the status nor denyReason, which
    // stays null below, and waiting after the fact returns the stored decision.
    r.approve(PermissionDecision::allowAndRememberPattern, QStringLiteral("^ls(\\s.*)?$"));
    r.deny(QStringLiteral("晚了"));
    EXPECT_EQ(r.status, PermissionRequestStatus::approved);
    EXPECT_EQ(wait(r.waitForDecision()), PermissionDecision::allowAndRememberPattern);
    EXPECT_EQ(base::jsonToString(r.toJson()),
              R"({"id":"perm_1_2","functionName":"bash","args":{"command":"ls"},"permissionType":"bashCommand",)"
              R"("description":"执行","status":"approved","projectUuid":null,"sessionId":"s1",)"
              R"("permissionPattern":"^ls(\\s.*)?$","createdAt":"2026-03-05T08:00:00.000","denyReason":null})");
    EXPECT_EQ(r.toString(), "PermissionRequest(id: perm_1_2, functionName: bash, status: PermissionRequestStatus.approved)");
    EXPECT_TRUE(PermissionRequest::generateId().startsWith("perm_"));

    struct Code { PermissionType type; const char *code; };
    // Some codes do not follow from the names, such as directory_create for directoryList, so they
    // are pinned one by one.
    for (const Code &c : {Code{PermissionType::directoryList, "directory_create"}, Code{PermissionType::noteDelete, "note_delete"},
                          Code{PermissionType::docRead, "doc_read"}, Code{PermissionType::bashCommand, "command_execute"},
                          Code{PermissionType::fileRead, "file_read"}, Code{PermissionType::other, "other"}})
        EXPECT_EQ(permissionTypeToCode(c.type), c.code);
}
