/*
 * Sends Markdown through the note tools and checks what reaches the store. Three of the four tests
 * start the in-app server on a free loopback port and send batches of calls from a node SDK
 * client; the last calls the task note tools directly and needs no node. Stored content is a JSON
 * tree, which is flattened into a list of runs so that a test can look for a table, a list item or
 * a bold word whatever its depth. The editor's converter is installed before each test and taken
 * out after it, and a test must set the node path and the server address before it sends a batch.
 */
#include "app/tests/fakes/fake_image_host.h"
#include "app/tests/service/mcp/mcp_test_fixture.h"

#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/widgets/ai/editor_markdown_converter.h"
#include "base/testing/wait.h"

namespace tavrio::test {
namespace {

using base::test::wait;

// One block or inline run of a stored note, flattened.
struct StoredRun
{
    QString type;
    // "li" for a bullet item and "oli" for a numbered one; empty on a block such as a heading,
    // which is no list item.
    QString itemType;
    QString text;
    bool bold = false;
    QString url;
};

// Never throws for a missing key or a value of another type: both give an empty string, so an
// empty field does not tell the two apart.
QString textOf(const base::Json &map, const char *key)
{
    return map.contains(key) && map[key].is_string() ? base::fromStd(map[key].get<std::string>()) : QString();
}

// Walks depth first, a parent before its children: an element with two children gives three runs,
// its own first. Callers rely on that order, since first() is then the block itself and last() its
// final inline run. An element that is no object adds nothing.
void flatten(const base::Json &element, QList<StoredRun> &out)
{
    if (!element.is_object())
        return;
    // A missing "bold" counts as false, so plain runs need not carry the flag.
    out.append({textOf(element, "type"), textOf(element, "itemType"), textOf(element, "text"),
                element.value("bold", false), textOf(element, "url")});
    if (element.contains("children") && element["children"].is_array())
        for (const auto &child : element["children"])
            flatten(child, out);
}

// The stored note's blocks, each with its inline runs after it.
QList<StoredRun> runsOf(const cloud_client::ZoltNote &note)
{
    QList<StoredRun> runs;
    // Parsed with exceptions off: empty or broken content gives a discarded value that is no
    // array, and the test then fails with the raw text in its message rather than on a parse
    // exception.
    const base::Json stored = base::Json::parse(note.noteContent.value_or(QString()).toStdString(), nullptr, false);
    EXPECT_TRUE(stored.is_array()) << note.noteContent.value_or(QString()).toStdString();
    // EXPECT_TRUE does not leave the function, so the kind is tested again before the walk;
    // content that is no array gives an empty list.
    if (stored.is_array())
        for (const auto &element : stored)
            flatten(element, runs);
    return runs;
}

// An outside agent on the SDK client writes Markdown through the in-app server
// as the app runs it: the editor's own Markdown reader behind the tools.
class McpNoteMarkdownTest : public McpToolTest
{
protected:
    // No server is started here. A test that goes over HTTP starts its own in its body, by which
    // time the converter is already in place for the first call.
    void SetUp() override
    {
        McpToolTest::SetUp();
        EditorMarkdownConverter::install();
    }
    void TearDown() override
    {
        // The server stops before the converter goes, so no request can reach the tools in
        // between. This also runs after a skipped test and after one that started no server. The
        // installed converter outlives the fixture object, so leaving it in would change the tests
        // that follow.
        wait(MCPManager::instance().stopServer());
        MarkdownConverter::install(nullptr);
        McpToolTest::TearDown();
    }
    // The one text of each call's result, in order.
    QStringList callOverHttp(const base::Json &calls)
    {
        // The counter gives each batch a plan file of its own, plan1.json, then plan2.json, as a
        // test may send several.
        const base::Json report = runSdkClient(node, url, base::Json{{"calls", calls}},
                                               home.file(QStringLiteral("plan%1.json").arg(++_plans)));
        // "failure" stands for a client run that went wrong as a whole. A tool that refuses still
        // gives a result with a text, so refusals pass here and are checked by the caller.
        EXPECT_FALSE(report.contains("failure")) << report.dump();
        QStringList texts;
        // A report without results gives an empty list, which is why callers assert the size
        // before they index into it.
        for (const auto &result : report.value("results", base::Json::array()))
            texts << base::fromStd(result["content"][0].value("text", std::string()));
        return texts;
    }

    // Both are empty after SetUp; the test body fills them before its first callOverHttp.
    QString node;
    QString url;

private:
    int _plans = 0;
};

// Follows one note through a create, a look at the stored blocks, a full replace and a read back
// through open_note.
TEST_F(McpNoteMarkdownTest, CreateAndUpdateStoreListsBoldCodeTablesLinksAndImages)
{
    node = nodeProgram();
    if (node.isEmpty())
        GTEST_SKIP() << "node or the npm MCP packages are missing (install node and run npm ci)";
    // The host has to know the picture before create_note is called: its address goes into the
    // Markdown, and the picture is fetched while the note is made.
    FakeImageHost images;
    images.on(QStringLiteral("/pic.png"), {FakeImageHost::Mode::sized, 200, FakeImageHost::png(6, 4)});
    MCPConfig config;
    config.host = QStringLiteral("127.0.0.1");
    // The port is picked once and kept in config, because the address the client uses must name
    // the port the server was started on.
    config.port = freeLoopbackPort();
    wait(MCPManager::instance().restart(config));
    url = QStringLiteral("http://127.0.0.1:%1/mcp").arg(config.port);

    const QString markdown = QStringLiteral("# Head\n\n- one\n- two **bold**\n\n```cpp\nint x = 1;\n```\n\n"
                                            "| a | b |\n|---|---|\n| 1 | 2 |\n\n"
                                            "见[链接](https://example.com/page)\n\n![图](%1)\n")
                                 .arg(images.url(QStringLiteral("/pic.png")));
    const QStringList created = callOverHttp(base::Json::array(
        {{{"name", "create_note"}, {"arguments", {{"title", "MCP list note"}, {"content", base::toStd(markdown)}}}}}));
    ASSERT_EQ(created.size(), 1);
    ASSERT_TRUE(created[0].startsWith(QStringLiteral("笔记创建成功: "))) << created[0].toStdString();
    // The prefix is six characters, a colon and a space, so mid(8) leaves the bare uuid. The
    // assert above has made sure that the prefix is there.
    const QString id = created[0].mid(8);
    const auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    ASSERT_TRUE(note);
    // The note holds the text twice: textContent is the Markdown exactly as sent, noteContent the
    // blocks made from it.
    EXPECT_EQ(note->textContent, markdown);

    const QList<StoredRun> runs = runsOf(*note);
    // Gives a copy of the first run that matches, or nothing. Inside EXPECT_TRUE and EXPECT_FALSE
    // the optional turns into a bool, so those checks ask whether some run matches at all.
    const auto find = [&](auto match) -> std::optional<StoredRun> {
        for (const StoredRun &r : runs)
            if (match(r))
                return r;
        return std::nullopt;
    };
    // The heading is a level-1 block.
    const base::Json blocks = base::Json::parse(note->noteContent->toStdString());
    ASSERT_TRUE(blocks.is_array() && !blocks.empty());
    EXPECT_EQ(blocks[0].value("level", 0), 1) << blocks[0].dump();
    QList<StoredRun> heading;
    flatten(blocks[0], heading);
    // last() finds the text whether it sits on the block itself or in its final inline child.
    EXPECT_EQ(heading.last().text, QStringLiteral("Head"));
    QStringList items;
    // The type is looked up on each run, not just on blocks, so a count of two also shows that the
    // inline runs of "two **bold**" do not carry it; otherwise that item would count more than
    // once.
    for (const StoredRun &r : runs)
        if (r.itemType == u"li")
            items << r.text;
    EXPECT_EQ(items.size(), 2) << items.join(u'|').toStdString();
    EXPECT_TRUE(find([](const StoredRun &r) { return r.bold && r.text == u"bold"; }));
    // A leading '-' would betray a bullet kept as text, and also the table's |---|---| row if it
    // were stored as cells.
    EXPECT_FALSE(find([](const StoredRun &r) {
        return r.text.contains(QStringLiteral("**")) || r.text.startsWith(u'-');
    })) << "Markdown marks left as literal text";
    EXPECT_TRUE(find([](const StoredRun &r) { return r.type == u"code"; }));
    EXPECT_TRUE(find([](const StoredRun &r) { return r.type == u"table"; }));
    EXPECT_TRUE(find([](const StoredRun &r) { return r.url == u"https://example.com/page" && r.text == u"链接"; }));
    // At least one, not exactly one: how often the picture is fetched is left open.
    EXPECT_GE(images.hits(QStringLiteral("/pic.png")), 1);
    std::optional<QString> imageId;
    for (const auto &element : blocks)
        if (element.value("type", std::string()) == "image")
            imageId = textOf(element, "id");
    // Fails in two cases: no image block was stored, or there is one but its id is missing or
    // empty.
    ASSERT_TRUE(imageId && !imageId->isEmpty()) << blocks.dump();
    // The id on the image block is also the key of the stored file, so the picture was taken into
    // the space and is not just a link to the host.
    EXPECT_TRUE(wait(ZoltFileServiceImpl::getInstance(spaceId).queryFile(*imageId)))
        << "the picture is a file of the space";
    // The preview is the first text blocks' plain texts: no marks, no code.
    EXPECT_TRUE(note->previewContent.value_or(QString()).startsWith(QStringLiteral("Head\none\ntwo bold")))
        << note->previewContent.value_or(QString()).toStdString();

    const QString replacement = QStringLiteral("1. 第一\n2. 第二 *斜体*\n");
    // The calls of a batch run in order, so open_note shows the text that update_note has just
    // written.
    const QStringList later = callOverHttp(
        base::Json::array({{{"name", "update_note"},
                            {"arguments", {{"note_id", base::toStd(id)}, {"content", base::toStd(replacement)}}}},
                           {{"name", "open_note"}, {"arguments", {{"note_id", base::toStd(id)}}}}}));
    ASSERT_EQ(later.size(), 2);
    EXPECT_EQ(later[0], QStringLiteral("笔记更新成功: ") + id);
    const auto updated = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->textContent, replacement);
    // The preview still speaks of Head, one and two bold, although the replace has removed those
    // blocks.
    EXPECT_EQ(updated->previewContent, note->previewContent) << "an update keeps the preview";
    QStringList ordered;
    bool italic = false;
    // The blocks are walked one at a time here, since first() is the block itself only when a
    // single block has been flattened.
    for (const auto &element : base::Json::parse(updated->noteContent->toStdString())) {
        QList<StoredRun> blockRuns;
        flatten(element, blockRuns);
        if (blockRuns.first().itemType == u"oli")
            ordered << blockRuns.first().text;
        // StoredRun has no italic field, so the flag is read from the JSON, on the direct children
        // of each block.
        for (const auto &child : element.value("children", base::Json::array()))
            italic = italic || child.value("italic", false);
    }
    EXPECT_EQ(ordered.size(), 2) << updated->noteContent->toStdString();
    EXPECT_TRUE(italic) << updated->noteContent->toStdString();
    // Read back as Markdown, the list is a list again.
    EXPECT_TRUE(later[1].contains(QStringLiteral("1. 第一"))) << later[1].toStdString();
    EXPECT_TRUE(later[1].contains(QStringLiteral("*斜体*"))) << later[1].toStdString();
}

// Inline code keeps its mark, the editor having no inline code style: its
// backticks stay in the text, in the note and read back. A picture the web
// does not give is left out, and the answer says so after its first line,
// for a create and an update alike; one that comes still lands.
TEST_F(McpNoteMarkdownTest, InlineCodeKeepsItsMarkAndAPictureLeftOutIsNamed)
{
    node = nodeProgram();
    if (node.isEmpty())
        GTEST_SKIP() << "node or the npm MCP packages are missing (install node and run npm ci)";
    FakeImageHost images;
    images.on(QStringLiteral("/pic.png"), {FakeImageHost::Mode::sized, 200, FakeImageHost::png(6, 4)});
    // One picture comes and one answers 404, so the same note shows both outcomes.
    images.on(QStringLiteral("/gone.png"), {FakeImageHost::Mode::status, 404, {}});
    MCPConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = freeLoopbackPort();
    wait(MCPManager::instance().restart(config));
    url = QStringLiteral("http://127.0.0.1:%1/mcp").arg(config.port);
    const QString gone = images.url(QStringLiteral("/gone.png"));

    // Two forms of inline code: single backticks, and double ones around a text that itself holds
    // a backtick. Both must survive with the number of backticks they were written with.
    const QString markdown = QStringLiteral("先运行 `npm ci`，再看 ``a`b``\n\n![在](%1)\n\n![缺](%2)\n")
                                 .arg(images.url(QStringLiteral("/pic.png")), gone);
    const QStringList created = callOverHttp(base::Json::array(
        {{{"name", "create_note"}, {"arguments", {{"title", "代码"}, {"content", base::toStd(markdown)}}}}}));
    ASSERT_EQ(created.size(), 1);
    const QStringList lines = created[0].split(u'\n');
    ASSERT_EQ(lines.size(), 2) << created[0].toStdString();
    ASSERT_TRUE(lines[0].startsWith(QStringLiteral("笔记创建成功: "))) << created[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("部分内容未导入: 图片 %1 未能获取，未导入").arg(gone));
    // The id is cut from the first line alone; from the whole answer it would drag the second line
    // along.
    const QString id = lines[0].mid(8);
    const auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    ASSERT_TRUE(note);
    QString text;
    int pictures = 0;
    // The runs are joined and compared as a whole, so the alternative text of either picture, or
    // the address of the missing one, would show up as extra characters.
    for (const StoredRun &r : runsOf(*note)) {
        text += r.text;
        pictures += r.type == u"image" ? 1 : 0;
    }
    EXPECT_EQ(text, QStringLiteral("先运行 `npm ci`，再看 ``a`b``"));
    EXPECT_EQ(pictures, 1) << "the picture that came is kept";
    // The missing picture was really asked for, so the line in the answer rests on the 404 and not
    // on an address passed over unasked.
    EXPECT_GE(images.hits(QStringLiteral("/gone.png")), 1);

    // Three calls on one note: an append that holds nothing but the missing picture, an append of
    // code, and a read that sees the result of both. The first still answers with the success
    // line, followed by what was left out.
    const QStringList later = callOverHttp(base::Json::array(
        {{{"name", "update_note"},
          {"arguments",
           {{"note_id", base::toStd(id)},
            {"content", base::toStd(QStringLiteral("![缺](%1)").arg(gone))},
            {"append", true}}}},
         {{"name", "update_note"}, {"arguments", {{"note_id", base::toStd(id)}, {"content", "`x`"}, {"append", true}}}},
         {{"name", "open_note"}, {"arguments", {{"note_id", base::toStd(id)}}}}}));
    ASSERT_EQ(later.size(), 3);
    EXPECT_EQ(later[0], QStringLiteral("笔记更新成功: %1\n部分内容未导入: 图片 %2 未能获取，未导入").arg(id, gone));
    EXPECT_EQ(later[1], QStringLiteral("笔记更新成功: ") + id) << "nothing left out, nothing said";
    // Read back, the code is code again, as it was written: no backslash before its backticks.
    EXPECT_TRUE(later[2].contains(QStringLiteral("content: 先运行 `npm ci`，再看 ``a`b``"))) << later[2].toStdString();
    // Pins both ends of the appended block: a blank line before it, and the tags field straight
    // after it.
    EXPECT_TRUE(later[2].contains(QStringLiteral("\n\n`x`, tags"))) << later[2].toStdString();
    EXPECT_FALSE(later[2].contains(QStringLiteral("\\`"))) << later[2].toStdString();
}

// update_note with append true adds the new blocks after the stored ones; a
// replace would lose the note the caller asked to add to. Without it the text
// replaces the content.
TEST_F(McpNoteMarkdownTest, AppendAddsBlocksAfterTheStoredOnesAndAReplaceReplaces)
{
    node = nodeProgram();
    if (node.isEmpty())
        GTEST_SKIP() << "node or the npm MCP packages are missing (install node and run npm ci)";
    MCPConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = freeLoopbackPort();
    wait(MCPManager::instance().restart(config));
    url = QStringLiteral("http://127.0.0.1:%1/mcp").arg(config.port);
    const QStringList created = callOverHttp(base::Json::array(
        {{{"name", "create_note"}, {"arguments", {{"title", "追加"}, {"content", "# 一\n\n- a\n"}}}}}));
    ASSERT_EQ(created.size(), 1);
    ASSERT_TRUE(created[0].startsWith(QStringLiteral("笔记创建成功: "))) << created[0].toStdString();
    const QString id = created[0].mid(8);
    // Each stored block as its item type, ':' and its text, bold runs marked with '!'.
    const auto texts = [&] {
        // Asks the store anew on each call, so the same lambda shows the note after the append and
        // again after the replace.
        QStringList out;
        const auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
        for (const auto &element : base::Json::parse(note->noteContent.value_or(QString()).toStdString())) {
            QList<StoredRun> runs;
            flatten(element, runs);
            // A block that is no list item gives a line starting with the colon, such as ":一" for
            // the heading, while "li:b 粗!" is a bullet whose last run is bold.
            QString line = runs.first().itemType + u':';
            for (const StoredRun &r : runs)
                line += r.text + (r.bold ? QStringLiteral("!") : QString());
            out << line;
        }
        return out;
    };

    const QStringList appended = callOverHttp(base::Json::array(
        {{{"name", "update_note"},
          {"arguments", {{"note_id", base::toStd(id)}, {"content", "- b **粗**\n"}, {"append", true}}}}}));
    ASSERT_EQ(appended.size(), 1);
    EXPECT_EQ(appended[0], QStringLiteral("笔记更新成功: ") + id);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral(":一"), QStringLiteral("li:a"), QStringLiteral("li:b 粗!")}));
    const auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    // The Markdown is joined as text: the old part ends in a newline and a blank line's "\n\n"
    // goes between, hence three newlines before "- b".
    EXPECT_EQ(note->textContent, QStringLiteral("# 一\n\n- a\n\n\n- b **粗**\n"));

    // append false, spelt out, acts as leaving it out does. The answer is not looked at here, only
    // the blocks that remain.
    callOverHttp(
        base::Json::array({{{"name", "update_note"},
                            {"arguments", {{"note_id", base::toStd(id)}, {"content", "二"}, {"append", false}}}}}));
    EXPECT_EQ(texts(), QStringList{QStringLiteral(":二")});

    // A mind map is no block list: nothing is added to it, and the caller is told.
    cloud_client::ZoltNote mind;
    // Stored through the service and not by a tool, so that the note type and the raw content can
    // be set directly.
    mind.uuid = cloud_client::UuidValue::generate();
    mind.title = QStringLiteral("导图");
    mind.noteType = QStringLiteral("mind");
    mind.noteContent = QStringLiteral(R"({"root":{"text":"中心"}})");
    const auto stored = wait(NoteServiceImpl::getInstance(spaceId).createNote(mind));
    ASSERT_TRUE(stored);
    const QStringList refused = callOverHttp(base::Json::array(
        {{{"name", "update_note"},
          {"arguments", {{"note_id", base::toStd(stored->uuid.toString())}, {"content", "- x"}, {"append", true}}}}}));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0], QStringLiteral("该笔记是思维导图，无法写入 Markdown 内容"));
    // The refusal must leave the stored content exactly as it was.
    EXPECT_EQ(wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(stored->uuid.toString()))->noteContent,
              mind.noteContent);
}

// A task item's note is read as a note is: its lists, bold and code are what
// they mark, stored so and read back as Markdown of the same marks.
TEST_F(McpNoteMarkdownTest, ATaskItemNoteStoresListsBoldAndCodeAsTheEditorReadsThem)
{
    // The tools are called through the fixture here, not over HTTP, so this test also runs where
    // node is missing.
    TaskService::Task task;
    task.uuid = cloud_client::UuidValue::generate();
    task.name = QStringLiteral("写报告");
    task.createTime = base::DateTime::now();
    task.updateTime = task.createTime;
    wait(TaskServiceImpl::getInstance(spaceId).createTask(task));
    TaskService::Node item;
    item.uuid = cloud_client::UuidValue::generate();
    // The item points at its task by id, which is why the task is stored first.
    item.taskId = task.uuid.toString();
    item.name = QStringLiteral("提纲");
    item.createTime = task.createTime;
    wait(TaskServiceImpl::getInstance(spaceId).createTaskNode(item));
    const QString itemId = item.uuid.toString();

    const QString markdown = QStringLiteral("- one\n- two **bold**\n\n```cpp\nint x = 1;\n```\n");
    // The task note tools answer with JSON, unlike create_note with its prefixed line, so the
    // answer is parsed before the message is compared.
    const base::Json answer = base::parseJson(callText(
        QStringLiteral("create_task_note"), {{"taskNodeId", base::toStd(itemId)}, {"content", base::toStd(markdown)}}));
    EXPECT_EQ(answer["message"], "笔记创建成功") << answer.dump();
    const auto entry = wait(TaskServiceImpl::getInstance(spaceId).queryTaskNodeNote(itemId));
    ASSERT_TRUE(entry && entry->content);
    const base::Json blocks = base::Json::parse(entry->content->toStdString(), nullptr, false);
    ASSERT_TRUE(blocks.is_array()) << entry->content->toStdString();
    QList<StoredRun> runs;
    // runsOf takes a ZoltNote, which a task item's note is not, so the parse and the walk are done
    // here by hand.
    for (const auto &element : blocks)
        flatten(element, runs);
    QStringList items;
    bool bold = false;
    bool code = false;
    for (const StoredRun &r : runs) {
        if (r.itemType == u"li")
            items << r.text;
        bold = bold || (r.bold && r.text == u"bold");
        code = code || r.type == u"code";
        EXPECT_FALSE(r.text.contains(QStringLiteral("**")) || r.text.startsWith(QStringLiteral("- ")))
            << "Markdown marks left as literal text: " << r.text.toStdString();
    }
    EXPECT_EQ(items.size(), 2) << entry->content->toStdString();
    EXPECT_TRUE(bold) << entry->content->toStdString();
    EXPECT_TRUE(code) << entry->content->toStdString();

    const base::Json read = base::parseJson(
        callText(QStringLiteral("query_task_note"), {{"taskNodeId", base::toStd(itemId)}}));
    // What comes back is Markdown written from the stored blocks, so the checks look for marks
    // such as "- " and "**" that the stored runs must not hold.
    const QString back = base::fromStd(read["data"]["content"].get<std::string>());
    EXPECT_TRUE(back.contains(QStringLiteral("- two **bold**"))) << back.toStdString();
    EXPECT_TRUE(back.contains(QStringLiteral("int x = 1;"))) << back.toStdString();
}

} // namespace
} // namespace tavrio::test
