#pragma once

#include "app/tests/widgets/ai/work_popups/work_popups_fixture.h"

#include "base/json_util.h"

namespace tavrio::test {

// Employee emp-1's todos and specs as the scripted agent answers them: topic t1
// (in progress) with three items, one done and one with content, pending
// topic t2 without items; specs s1 (high, tagged, with content), s2 and s3 (done).
inline void scriptDetailAgent(ScriptedWorkAgent &agent)
{
    using base::Json;
    agent.answers[QStringLiteral("agentGetCurrentTopics")] = [](const Json &) {
        return Json{{"topics", Json::array({Json{{"id", "t1"}, {"title", "整理周报"}, {"status", "in_progress"}}})}};
    };
    agent.answers[QStringLiteral("agentGetPendingTopics")] = [](const Json &) {
        return Json{{"topics", Json::array({Json{{"id", "t2"}, {"title", "准备发布"}, {"status", "pending"}}})}};
    };
    // The topic is recognised by searching the whole dumped request for t1, whatever key carries
    // it. A request for t2 therefore gets an empty list, while an id such as t10 would also match
    // and get t1's items.
    agent.answers[QStringLiteral("agentGetTaskItemsByTopic")] = [](const Json &p) {
        if (p.dump().find("t1") == std::string::npos)
            return Json{{"tasks", Json::array()}};
        // Item i3 carries no status on purpose of coverage: the reader has to cope with the
        // missing key. Only i2 has content, in Markdown.
        return Json{{"tasks", Json::array({Json{{"id", "i1"}, {"title", "收集数据"}, {"status", "completed"}},
                                           Json{{"id", "i2"},
                                                {"title", "写总结"},
                                                {"status", "in_progress"},
                                                {"content", "## 本周\n\n- 完成登录页\n- 修复三个缺陷\n- 评审导出功能"}},
                                           Json{{"id", "i3"}, {"title", "发给团队"}}})}};
    };
    // Spec s2 leaves out priority, tags and content, so both a full and a sparse spec are loaded.
    agent.answers[QStringLiteral("agentGetActiveSpecs")] = [](const Json &) {
        return Json{{"specs", Json::array({Json{{"id", "s1"},
                                                {"title", "登录流程"},
                                                {"status", "in_progress"},
                                                {"priority", "high"},
                                                {"tags", "认证, 安全"},
                                                {"content", "## 目标\n\n用户用邮箱登录。\n\n- 输入邮箱\n- 输入密码"}},
                                           Json{{"id", "s2"}, {"title", "导出报表"}, {"status", "draft"}}})}};
    };
    agent.answers[QStringLiteral("agentGetCompletedSpecs")] = [](const Json &) {
        return Json{{"specs", Json::array({Json{{"id", "s3"}, {"title", "首页改版"}, {"status", "completed"}}})}};
    };
}

} // namespace tavrio::test
