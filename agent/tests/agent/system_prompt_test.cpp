/*
 * Pins the text of the system prompt and checks the facts gathered about the host. Prompts are
 * built from fixed facts instead of the real machine's, so the comparison gives the same result on
 * any host; only the last test asks for the current ones.
 */
#include "agent/src/agent/adapter/system_prompt.h"
#include "agent/src/persistence/state_error.h"

#include <QFile>

#include <gtest/gtest.h>

namespace agent {
namespace {

RuntimeFacts facts()
{
    return RuntimeFacts{QStringLiteral("linux"), QStringLiteral("Debian 12"), QStringLiteral("/"),
                        QStringLiteral("sh -c (POSIX shell)"), 8, QStringLiteral("/work/p")};
}

// Reads from the source tree named by the environment variable. If the file cannot be opened, the
// expectation fails with its path and the text comes back empty. ASSERT cannot be used here, as it
// needs a function returning void.
QString golden()
{
    QFile file(qEnvironmentVariable("TAVRIO_SOURCE_DIR") + QStringLiteral("/agent/tests/agent/golden/system_prompt.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

TEST(SystemPromptTest, FullPromptMatchesTheGoldenText)
{
    const base::Json context{{"systemPrompt", "你是测试员。"}, {"projectName", "Tavrio"}, {"projectUuid", "p-1"},
                             {"workPath", "/work/p"}, {"additionalInfo", {{"k", 1}}}};
    const auto prompt = SystemPrompt::_buildSystemPrompt(context, facts());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(*prompt, golden());
    EXPECT_EQ(SystemPrompt::fixedSection().count(u'\n'), 52);
}

TEST(SystemPromptTest, PartsThatAreAbsentAddNothing)
{
    // No context gives no prompt at all, not even the fixed section.
    EXPECT_FALSE(SystemPrompt::_buildSystemPrompt(std::nullopt, facts()));

    const auto onlyOwn = SystemPrompt::_buildSystemPrompt(base::Json{{"systemPrompt", "自己的"}}, facts());
    EXPECT_EQ(*onlyOwn, SystemPrompt::fixedSection() + QStringLiteral("\n\n") + SystemPrompt::_buildSystemInfoSection(facts())
                            + QStringLiteral("\n\n自己的"));
    EXPECT_TRUE(onlyOwn->contains(QStringLiteral("## 系统环境")));
    EXPECT_TRUE(onlyOwn->contains(QStringLiteral("\n\n\n\n## 运行时系统信息")));

    // An empty systemPrompt counts as absent, so the project section is the end of the text.
    const auto workOnly = SystemPrompt::_buildSystemPrompt(base::Json{{"workPath", "/w"}, {"systemPrompt", ""}}, facts());
    EXPECT_TRUE(workOnly->endsWith(QStringLiteral(
        "## 当前工作项目\n项目工作路径: /w\n\n请基于以上项目信息进行工作。所有操作和回答都应围绕此项目展开，如果用户没有特别指定，默认在当前项目范围内执行任务。\n读写文件时请优先使用工作路径 /w 作为根目录。")));

    const auto number = SystemPrompt::_buildSystemPrompt(base::Json{{"additionalInfo", 42}}, facts());
    EXPECT_TRUE(number->endsWith(QStringLiteral("补充信息:\n42")));
    // additionalInfo takes a bare number, but projectName has to be a string.
    EXPECT_THROW(SystemPrompt::_buildSystemPrompt(base::Json{{"projectName", 3}}, facts()), TypeError);
}

TEST(SystemPromptTest, RuntimeFactsNameThisPlatform)
{
    const RuntimeFacts here = RuntimeFacts::current();
#ifdef Q_OS_LINUX
    EXPECT_EQ(here.osName, QStringLiteral("linux"));
    EXPECT_EQ(here.pathSeparator, QStringLiteral("/"));
    EXPECT_EQ(here.shell, QStringLiteral("sh -c (POSIX shell)"));
#endif
    EXPECT_GE(here.processorCount, 1);
}

} // namespace
} // namespace agent
