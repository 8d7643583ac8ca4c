/*
 * Supplies the fixed data that the mock-ups draw. Employees and messages are built on the first
 * call and then shared by reference, while sessions are built anew on each call because their
 * previews depend on the argument. Sessions take names and avatar colours from the employees, so
 * both lists show the same people.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/sample_employees.h"

namespace tavrio::mockup {

const QList<SampleEmployee> &sampleEmployees()
{
    // sampleSessions reads entries 0 to 3 by position, so at least four must stay, and a new order
    // would move names to other conversations.
    static const QList<SampleEmployee> employees{
        {QStringLiteral("代码助手"), QStringLiteral("全栈开发工程师"), QColor(0x5B8DEF), true, true},
        {QStringLiteral("文档助手"), QStringLiteral("技术文档写作"), QColor(0x4ECDC4), true, false},
        {QStringLiteral("数据助手"), QStringLiteral("数据分析专家"), QColor(0xFF8A65), false, false},
        {QStringLiteral("测试助手"), QStringLiteral("自动化测试工程师"), QColor(0x9C7CFF), true, false},
    };
    return employees;
}

QList<SampleSession> sampleSessions(bool longPreviews)
{
    const auto &e = sampleEmployees();
    // The last three values are unread, selected and pinned: the first session has 2 unread and is
    // selected, the third is pinned.
    return {
        {e[0].name,
         longPreviews ? QStringLiteral("帮我审查一下这段代码的性能问题，重点关注数据库查询部分")
                      : QStringLiteral("帮我审查一下这段代码的性能问题"),
         QStringLiteral("2分钟前"), e[0].avatar, 2, true, false},
        {e[1].name,
         longPreviews ? QStringLiteral("请帮我写一篇关于AI的技术博客，主题是大模型在软件开发中的应用")
                      : QStringLiteral("请帮我写一篇关于AI的技术博客"),
         QStringLiteral("15分钟前"), e[1].avatar, 0, false, false},
        {e[2].name,
         longPreviews ? QStringLiteral("分析一下这份销售数据报告，找出关键趋势")
                      : QStringLiteral("分析一下这份销售数据报告"),
         QStringLiteral("1小时前"), e[2].avatar, 0, false, true},
        {e[3].name, QStringLiteral("运行测试用例并生成报告"), QStringLiteral("昨天"), e[3].avatar, 0, false, false},
    };
}

const QList<SampleMessage> &sampleMessages()
{
    static const QList<SampleMessage> messages{
        {QStringLiteral("帮我审查一下这段代码的性能问题"), true},
        {QStringLiteral("好的，我来帮你审查代码。请把代码发给我，我会从以下几个方面进行分析：\n\n"
                        "1. 算法时间复杂度\n2. 内存使用效率\n3. 潜在的性能瓶颈\n4. 优化建议"),
         false},
        {QStringLiteral("这是我的代码，主要关注数据库查询部分"), true},
    };
    return messages;
}

} // namespace tavrio::mockup
