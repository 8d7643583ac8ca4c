/*
 * Checks the Markdown text made from a chat, the time and file name formats, and the export that
 * asks for a path, writes the file and reports through a toast. mixedChat() supplies one shared
 * conversation with fixed times, so its document can be compared with a golden file and also fed
 * to a real Markdown parser. The file tests put a scripted backend behind FileDialogService, set
 * its answer before each export that should reach the dialog, and then read the recorded requests,
 * the last toast and the file on disk.
 */
#include "app/tests/view/desktop/ai/employee/chat_tools/chat_tools_golden.h"
#include "app/view/desktop/ai/employee/chat_tools/session_markdown_export.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_dialog_service.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace tavrio::test {
namespace {

using base::test::wait;

// A fixed local time, so exported headings do not change from run to run. The second must stay
// within 0 to 59, or the QTime is invalid.
QDateTime at(int second)
{
    return QDateTime(QDate(2025, 3, 7), QTime(9, 5, second));
}

// The second serves as both time and id: 3 gives "m3" at 09:05:03. Messages of one chat therefore
// need different seconds to have different ids.
ChatMessage message(ChatMessageRole role, ChatMessageType type, const QString &content, int second)
{
    return ChatMessage(QStringLiteral("m%1").arg(second), role, type, content, at(second));
}

// One of every exported kind, and two the export leaves out.
QList<ChatMessage> mixedChat()
{
    QList<ChatMessage> chat;
    chat << message(ChatMessageRole::user, ChatMessageType::text, QStringLiteral("你好，帮我读一下 README"), 1);
    ChatMessage call = message(ChatMessageRole::assistant, ChatMessageType::functionCall, {}, 2);
    call.functionName = QStringLiteral("read_file");
    call.functionArguments = QStringLiteral(R"({"path":"/tmp/README.md","limit":20,"options":{"raw":true}})");
    chat << call;
    ChatMessage result = message(ChatMessageRole::assistant, ChatMessageType::functionResult, {}, 3);
    result.functionName = QStringLiteral("read_file");
    result.functionResult = QStringLiteral("# Tavrio\n说明");
    result.metadata = base::Json{{"isError", false}};
    chat << result;
    ChatMessage raw = message(ChatMessageRole::assistant, ChatMessageType::functionCall, {}, 4);
    raw.functionName = QStringLiteral("run_command");
    // Text that does not parse as JSON must reach the document unchanged; the parser test below
    // looks for it inside a json fence.
    raw.functionArguments = QStringLiteral("not json {");
    chat << raw;
    ChatMessage failed = message(ChatMessageRole::assistant, ChatMessageType::functionResult, {}, 5);
    failed.functionName = QStringLiteral("run_command");
    failed.metadata = base::Json{{"isError", true}, {"errorMessage", "命令超时"}};
    chat << failed;
    ChatMessage ask = message(ChatMessageRole::assistant, ChatMessageType::permissionRequest,
                              QStringLiteral("写入 /tmp/a.txt"), 6);
    ask.metadata = base::Json{{"functionName", "write_file"},
                              {"permissionPattern", "write_file:/tmp/*"},
                              {"permissionType", "file"},
                              {"args", {{"path", "/tmp/a.txt"}, {"size", 3}}}};
    chat << ask;
    chat << message(ChatMessageRole::assistant, ChatMessageType::error, QStringLiteral("连接中断"), 7);
    chat << message(ChatMessageRole::assistant, ChatMessageType::text, QStringLiteral("已完成。"), 8);
    chat << message(ChatMessageRole::system, ChatMessageType::text, QStringLiteral("会话已恢复"), 9);
    // This message and the next are the two kinds left out, so eleven messages give nine sections.
    chat << message(ChatMessageRole::assistant, ChatMessageType::todoSummary, QStringLiteral("待办"), 10);
    chat << message(ChatMessageRole::user, ChatMessageType::file, QStringLiteral("a.png"), 11);
    return chat;
}

TEST(SessionMarkdownExport, AMixedChatMatchesTheGoldenDocument)
{
    EXPECT_EQ(sessionMarkdown(QStringLiteral("写作助手"), mixedChat()), chatToolsGolden("session_export.md"));
}

TEST(SessionMarkdownExport, SkippedKindsLeaveTheTitleAndOneEmptyLine)
{
    const QList<ChatMessage> chat{message(ChatMessageRole::assistant, ChatMessageType::todoSummary, "t", 1),
                                  message(ChatMessageRole::user, ChatMessageType::file, "f", 2)};
    EXPECT_EQ(sessionMarkdown(QStringLiteral("写作助手"), chat), QStringLiteral("# 写作助手\n\n"));
    EXPECT_EQ(sessionMarkdown(QString(), chat), QStringLiteral("# 对话\n\n"));
}

TEST(SessionMarkdownExport, EdgeSections)
{
    struct Case
    {
        const char *what;
        ChatMessage message;
        QString section;
    };
    // A missing function name reads as unknown, and empty arguments drop the whole 参数 part instead
    // of leaving an empty fence.
    ChatMessage nameless = message(ChatMessageRole::assistant, ChatMessageType::functionCall, {}, 1);
    ChatMessage quiet = message(ChatMessageRole::assistant, ChatMessageType::functionResult, {}, 1);
    quiet.functionName = QStringLiteral("ls");
    // The heading goes by isError, so an errorMessage on its own neither turns the result into a
    // failure nor appears in the text.
    quiet.metadata = base::Json{{"errorMessage", "ignored without isError"}};
    ChatMessage bare = message(ChatMessageRole::assistant, ChatMessageType::permissionRequest, {}, 1);
    ChatMessage list = message(ChatMessageRole::assistant, ChatMessageType::functionCall, {}, 1);
    list.functionName = QStringLiteral("f");
    // An array is valid JSON but has no named arguments; it is fenced as it stands, on one line.
    list.functionArguments = QStringLiteral("[1,2]");
    const QList<Case> cases{
        {"a call without a name or arguments", nameless,
         "### 🔧 工具调用  2025-03-07 09:05:01\n\n**函数名**: `unknown`\n\n---\n\n"},
        {"an error message without isError, no result", quiet,
         "### ✅ 工具执行结果  2025-03-07 09:05:01\n\n**函数名**: `ls`\n\n---\n\n"},
        {"a permission request without metadata or text", bare, "### 🔐 权限请求  2025-03-07 09:05:01\n\n---\n\n"},
        {"arguments that are JSON but no object", list,
         "### 🔧 工具调用  2025-03-07 09:05:01\n\n**函数名**: `f`\n\n**参数**:\n\n```json\n[1,2]\n```\n\n---\n\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sessionMarkdown(QStringLiteral("x"), {c.message}), QStringLiteral("# x\n\n") + c.section) << c.what;
}

TEST(SessionMarkdownExport, TimeAndFileName)
{
    EXPECT_EQ(formatExportTime(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 1))), "2025-03-07 09:05:01");
    // The time's own fields, whatever its zone.
    EXPECT_EQ(formatExportTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC)), "2024-12-31 23:59:59");
    // The zone is nine hours ahead of UTC, and the expected text still has 03:04:05: nothing is
    // converted to local time or UTC.
    EXPECT_EQ(formatExportTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone(9 * 3600))),
              "2024-01-02 03:04:05");

    // The file name takes the milliseconds since the epoch, so unlike the headings it does not
    // depend on a time zone.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1741309501123);
    EXPECT_EQ(sessionExportFileName(QStringLiteral("a/b c"), now), "a_b_c_1741309501123.md");
    // Each of the nine characters becomes its own underscore, and the tenth underscore separates
    // the name from the number.
    EXPECT_EQ(sessionExportFileName(QStringLiteral("<>:\"/\\|?*"), now), "__________1741309501123.md");
    EXPECT_EQ(sessionExportFileName(QStringLiteral("写作 助手"), now), "写作_助手_1741309501123.md");
    EXPECT_EQ(sessionExportFileName(QString(), now), "对话_1741309501123.md");
}

// Answers the save dialog with one path, or cancels it.
class ScriptedSave final : public FileDialogBackend
{
public:
    // Stays in force for later dialogs until a test changes it. No value stands for a cancel,
    // which differs from a present but empty path.
    std::optional<QString> answer;
    // One entry is added per save dialog, so an empty list proves that none was opened.
    QStringList titles, names;
    QList<FileFilter> filters;
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return {}; }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString title, QString name, FileFilter filter) override
    {
        titles << title;
        names << name;
        filters << filter;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }
};

class SessionExportToFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture keeps its own reference to the backend, so a test can change the answer and
        // read the requests after the service has taken it.
        save = std::make_shared<ScriptedSave>();
        FileDialogService::setBackendForTesting(save);
        window.resize(600, 400);
        window.show();
    }
    // The backend is set through a static call and would otherwise reach beyond this test.
    void TearDown() override { FileDialogService::resetForTesting(); }

    QString read(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a comparison fails instead of the test
        // breaking off.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::shared_ptr<ScriptedSave> save;
    QWidget window;
    // Removes the folder and the files exported into it when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(SessionExportToFile, WritesTheDocumentAsUtf8ReplacingAnOldFileAndSaysWhere)
{
    const QString path = dir.filePath(QStringLiteral("会话.md"));
    {
        // The inner block closes the old file before the export starts, so its bytes are on disk
        // by then. They outnumber those of the new document; without truncation a tail of x would
        // remain and fail the comparison.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'x'));
    }
    save->answer = path;
    wait(exportSessionToFile(&window, QStringLiteral("写作 助手"), mixedChat()));
    // The title in the document keeps its blank, while the suggested file name checked below has
    // an underscore there.
    EXPECT_EQ(
        read(path),
        chatToolsGolden("session_export.md").replace(QStringLiteral("# 写作助手"), QStringLiteral("# 写作 助手")));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("导出成功: ") + path);
    ASSERT_EQ(save->titles, QStringList{QStringLiteral("导出会话")});
    // This name uses the current clock, so the pattern checks its shape: milliseconds since the
    // epoch have 13 digits until the year 2286.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^写作_助手_\\d{13}\\.md$")).match(save->names.first()).hasMatch())
        << save->names.first().toStdString();
    EXPECT_EQ(save->filters.first().extensions, QStringList{QStringLiteral("md")});
}

TEST_F(SessionExportToFile, NothingToExportCancelAndAFailedWrite)
{
    // The last message is static and may come from an earlier export, so a known "-" is put there
    // first. An export that says nothing leaves it in place.
    Toast::show(&window, QStringLiteral("-"));
    wait(exportSessionToFile(&window, QStringLiteral("写作助手"), {}));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("没有可导出的内容"));
    EXPECT_TRUE(save->titles.isEmpty()) << "no dialog without messages";

    Toast::show(&window, QStringLiteral("-"));
    save->answer = std::nullopt;
    wait(exportSessionToFile(&window, QStringLiteral("写作助手"), mixedChat()));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("-")) << "a cancel is silent";
    save->answer = QString();
    wait(exportSessionToFile(&window, QStringLiteral("写作助手"), mixedChat()));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("-")) << "an empty path is silent";

    // The parent folders do not exist, so the file cannot be opened for writing. The export must
    // report that and not create them.
    save->answer = dir.filePath(QStringLiteral("missing/folder/会话.md"));
    wait(exportSessionToFile(&window, QStringLiteral("写作助手"), mixedChat()));
    EXPECT_TRUE(Toast::lastMessage().startsWith(QStringLiteral("导出失败: "))) << Toast::lastMessage().toStdString();
    EXPECT_GT(Toast::lastMessage().size(), QStringLiteral("导出失败: ").size()) << "the error is named";
    EXPECT_FALSE(QFile::exists(*save->answer));
}

// Every heading of the export is a heading to a CommonMark parser, and the
// fences hold their text verbatim.
TEST(SessionMarkdownExport, CmarkGfmReadsEveryHeading)
{
    const QString cmark = QStandardPaths::findExecutable(QStringLiteral("cmark-gfm"));
    if (cmark.isEmpty())
        GTEST_SKIP() << "cmark-gfm is not installed (apt-get install cmark-gfm)";
    const QString document = sessionMarkdown(QStringLiteral("写作助手"), mixedChat());
    QProcess process;
    process.start(cmark, {QStringLiteral("--to"), QStringLiteral("html")});
    ASSERT_TRUE(process.waitForStarted(10000));
    process.write(document.toUtf8());
    // The parser reads its input to the end; without closing the channel it would keep waiting and
    // waitForFinished would time out.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());

    QStringList headings;
    for (const QString &line : document.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1Char('#')))
            headings << line;
    // The result fence holds "# Tavrio", which is no heading.
    headings.removeAll(QStringLiteral("# Tavrio"));
    // The title and nine exported messages make ten headings.
    ASSERT_EQ(headings.size(), 10);
    QStringList parsed;
    // The back reference ties the closing tag to the level of the opening one. The captured level
    // is turned back into that many # signs, so <h3>x</h3> becomes "### x" and compares directly
    // with the source line.
    const QRegularExpression tag(QStringLiteral("<h([1-3])>(.*?)</h\\1>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        parsed << QString(match.captured(1).toInt(), QLatin1Char('#')) + QLatin1Char(' ') + match.captured(2);
    }
    // Each heading keeps its level and its text, the two blanks before the time included.
    EXPECT_EQ(parsed, headings) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<pre><code># Tavrio\n说明\n</code></pre>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<pre><code class=\"language-json\">not json {\n</code></pre>")));
    // Nine sections but six rules, so not every section ends with one; the two calls, the two
    // results and the permission request account for five.
    EXPECT_EQ(html.count(QStringLiteral("<hr />")), 6);
}

} // namespace
} // namespace tavrio::test
