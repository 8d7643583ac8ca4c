/*
 * Runs the tool against the real environment and compares its text output with exact strings.
 * Expected tool versions come from starting the same programs directly, while project reports are
 * read from temporary trees filled by the test. Each test builds its own tool object, but PATH
 * belongs to the whole process, so the test that changes it also puts it back.
 */
#include "agent/src/agent/tool/builtin/env_info_tool.h"

#include "agent/tests/tool/tool_test_support.h"

#include <QProcess>
#include <QStandardPaths>

namespace agent {
namespace {

using test::run;

// Takes the first line of standard output only; a program that cannot start, or prints nothing
// there, yields an empty string. The wait is capped at ten seconds.
QString firstVersionLine(const QString &program)
{
    QProcess process;
    process.start(program, {QStringLiteral("--version")});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().section(u'\n', 0, 0).trimmed();
}

TEST(EnvInfoToolTest, ToolsWithRealGitAndBash)
{
    EnvInfoTool tool;
    for (const char *name : {"git", "bash"}) {
        // GTEST_SKIP returns from the whole test body, so a machine lacking either program also
        // skips the checks after the loop.
        if (QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty())
            GTEST_SKIP() << name << " is not installed";
        const auto result = run(tool, base::Json{{"info_type", "tools"}, {"query", name}});
        EXPECT_FALSE(result.isError);
        EXPECT_EQ(result.content, QStringLiteral("%1: installed (%2)").arg(QString::fromLatin1(name), firstVersionLine(QString::fromLatin1(name))));
    }
    EXPECT_EQ(run(tool, base::Json{{"info_type", "tools"}, {"query", "no-such-tool-xyz"}}).content,
              QStringLiteral("no-such-tool-xyz: not found"));
    // Only bare names are looked up: no paths, no command lines.
    for (const char *query : {"git; touch /tmp/x", "/bin/sh", "../git", ".."}) {
        // Each string must be refused as an error, unlike the unknown but well-formed name above,
        // which gets a plain "not found" answer.
        const auto refused = run(tool, base::Json{{"info_type", "tools"}, {"query", query}});
        EXPECT_TRUE(refused.isError) << query;
        EXPECT_TRUE(refused.content.startsWith(QStringLiteral("Invalid tool name: "))) << query;
    }

    test::TempTree bin;
    bin.write("failing", "#!/bin/sh\nexit 3\n");
    // The owner needs execute permission for the script to count as an executable, and read
    // permission because /bin/sh opens the file to interpret it.
    QFile(bin.path("failing")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The temporary directory goes in front and the old value stays behind it, so git can still be
    // found for the list check below.
    qputenv("PATH", bin.root().toUtf8() + ':' + path);
    // The script exits with 3 and prints nothing, so there is no version to show. A single query
    // wraps the version text in "installed (...)", while the list form below prints the same
    // fallback without the wrapper.
    EXPECT_EQ(run(tool, base::Json{{"info_type", "tools"}, {"query", "failing"}}).content,
              QStringLiteral("failing: installed (installed (version unknown))"));

    // A short list of our own keeps the expected text independent of what else the machine has.
    // Found tools get a bullet each in list order; the others are gathered in one closing line.
    tool.toolList = {"git", "failing", "no-such-tool-xyz", "nope-2"};
    const auto all = run(tool, base::Json{{"info_type", "tools"}});
    // Restored as soon as the last run that needs it is over, since later tests in this process
    // would inherit the changed value.
    qputenv("PATH", path);
    EXPECT_EQ(all.content, QStringLiteral("## Installed Development Tools\n\n- git: %1\n- failing: installed (version unknown)\n\n"
                                          "Not found: no-such-tool-xyz, nope-2")
                               .arg(firstVersionLine(QStringLiteral("git"))));
}

TEST(EnvInfoToolTest, SystemAndErrors)
{
    EnvInfoTool tool;
    const QStringList lines = run(tool, base::Json{{"info_type", "system"}}).content.split(u'\n');
    // ASSERT rather than EXPECT: the indexed reads below would go out of range on a shorter
    // report.
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("## System Information"));
    // Ties this test to Linux.
    EXPECT_EQ(lines[2], QStringLiteral("OS: linux"));
    EXPECT_EQ(lines[6], QStringLiteral("Working Directory: ") + QDir::currentPath());
    EXPECT_EQ(lines[7], QStringLiteral("Path Separator: \"/\""));
    EXPECT_EQ(run(tool, base::Json{{"info_type", "hardware"}}).content,
              QStringLiteral("Unknown info_type: hardware. Use \"system\", \"tools\", or \"project\"."));
    // An empty info_type is reported as missing, not as an unknown value.
    EXPECT_EQ(run(tool, base::Json{{"info_type", ""}}).content, QStringLiteral("info_type is required"));
}

TEST(EnvInfoToolTest, ProjectFilesAndEntries)
{
    EnvInfoTool tool;
    test::TempTree project;
    // The expected report shows how nested keys are treated: the indented version 9.9.9 replaces
    // the top-level 1.0.0, and the indented sdk is listed among the dependencies. The comment line
    // and dev_dependencies add nothing to that list.
    project.write("pubspec.yaml", "name: demo\ndescription: \"A demo\"\nversion: 1.0.0\n\ndependencies:\n  args: ^2.0.0\n"
                                  "  path:\n    sdk: flutter\n    version: 9.9.9\n  # comment: x\n\ndev_dependencies:\n  test: any\n");
    // The version sits inside a nested object and is still expected in the report, as 0.1.0.
    project.write("package.json", R"({"name": "web", "nested": {"version": "0.1.0"}, "description":"front"})");
    // The name under [[bin]] yields a second Name line after Edition. Values from this file keep
    // their quotes, whereas those from package.json lose them.
    project.write("Cargo.toml", "[package]\nname = \"core\"\nversion = \"0.2.0\"\nedition = \"2021\"\n\n[[bin]]\nname = \"cli\"\n");
    // Creates d00 to d24, five more than the report lists: 20 names, then "... and 5 more".
    for (int i = 0; i < 25; ++i)
        project.mkdir(QStringLiteral("d%1").arg(i, 2, 10, QChar(u'0')));
    const auto result = run(tool, base::Json{{"info_type", "project"}, {"query", project.root().toStdString()}});
    EXPECT_FALSE(result.isError);
    const QString text = result.content;
    EXPECT_TRUE(text.startsWith(QStringLiteral("## Project Information\n\nPath: ") + project.root()));
    EXPECT_TRUE(text.contains(QStringLiteral("### Dart/Flutter Project\nName: demo\nDescription: \"A demo\"\nVersion: 9.9.9\n"
                                             "Dependencies: args, path, sdk\n\n### Node.js Project\nName: web\n"
                                             "Description: front\nVersion: 0.1.0\n\n### Rust Project\nName: \"core\"\n"
                                             "Version: \"0.2.0\"\nEdition: \"2021\"\nName: \"cli\"\n\n### Directories\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n... and 5 more\n\n### Files\n")));
    // Isolates the line right after the heading and counts its comma-separated names.
    EXPECT_EQ(text.section(QStringLiteral("### Directories\n"), 1).section(u'\n', 0, 0).split(QStringLiteral(", ")).size(), 20);

    test::TempTree bare;
    // With no manifest and no subdirectory, those sections must vanish entirely, headings
    // included.
    bare.write("readme.md", "r");
    EXPECT_EQ(run(tool, base::Json{{"info_type", "project"}, {"query", bare.root().toStdString()}}).content,
              QStringLiteral("## Project Information\n\nPath: %1\n\n### Files\nreadme.md").arg(bare.root()));
    const auto missing = run(tool, base::Json{{"info_type", "project"}, {"query", bare.path("none").toStdString()}});
    EXPECT_TRUE(missing.isError);
    EXPECT_EQ(missing.content, QStringLiteral("Directory not found: ") + bare.path("none"));
}

} // namespace
} // namespace agent
