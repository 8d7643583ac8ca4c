#include "app/service/mcp/mcp_manager.h"
#include "app/service/mcp/mcp_server.h"
#include "app/service/note/note_service_impl.h"
#include "app/tests/support/big_note_home.h"
#include "app/widgets/ai/editor_markdown_converter.h"
#include "base/testing/wait.h"

#include <memory>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;

// A long note added to as an outside agent adds to one, by update_note with
// append, through the server's JSON-RPC handling, with the editor's Markdown
// reader behind the tools as the app installs it.
class BigNoteAppendTest : public BigNoteHome
{
protected:
    // About 12 MiB of note.
    static constexpr int kFirstLines = 40000;
    static constexpr int kPieceLines = 400;
    // Copies of the note an append may hold at once: those of a save and the
    // tool's own. Converted whole again at each append, it held 15.
    static constexpr double kCopies = 7;

    void SetUp() override
    {
        BigNoteHome::SetUp();
        EditorMarkdownConverter::install();
        server = std::make_unique<McpServer>(QStringLiteral("tavrio"), QStringLiteral("1.0.0"));
        registerNoteTools(*server);
        server->markConnected();
    }
    void TearDown() override
    {
        server.reset();
        MarkdownConverter::install(nullptr);
        BigNoteHome::TearDown();
    }
    QString callText(const QString &tool, const base::Json &arguments)
    {
        const base::Json request{{"jsonrpc", "2.0"},
                                 {"id", ++_calls},
                                 {"method", "tools/call"},
                                 {"params", {{"name", base::toStd(tool)}, {"arguments", arguments}}}};
        const auto answer = wait(server->handleMessage(request));
        if (!answer || !answer->contains("result"))
            return QString();
        return base::fromStd(answer->at("result").at("content").at(0).value("text", std::string()));
    }

    std::unique_ptr<McpServer> server;

private:
    int _calls = 0;
};

TEST_F(BigNoteAppendTest, AnAppendToALongNoteCostsWhatItAddsNotWhatTheNoteHolds)
{
    const QString created = callText(QStringLiteral("create_note"),
                                     {{"title", "年度纪要"}, {"content", base::toStd(minutes(0, 1))}});
    ASSERT_TRUE(created.startsWith(QStringLiteral("笔记创建成功: "))) << created.toStdString();
    const QString id = created.mid(8);
    // The rest of the long note stored in the form the tool wrote for its
    // first line: converted through the tool, a note this long would leave the
    // allocator's heap full of the conversion's freed blocks, and the pages an
    // append's own blocks took from there would count as the append's.
    {
        auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
        ASSERT_TRUE(note);
        const QString block = note->noteContent->mid(1, note->noteContent->size() - 2);
        ASSERT_TRUE(block.contains(QStringLiteral("第 0 行")));
        QString content = QStringLiteral("[");
        for (int i = 0; i < kFirstLines; ++i) {
            if (i > 0)
                content += u',';
            content += QString(block).replace(QStringLiteral("第 0 行"), QStringLiteral("第 %1 行").arg(i));
        }
        content += u']';
        note->noteContent = std::move(content);
        note->textContent = minutes(0, kFirstLines);
        wait(NoteServiceImpl::getInstance(spaceId).updateNote(std::move(*note)));
    }
    int lines = kFirstLines;
    for (int append = 1; append <= 3; ++append) {
        noteBytes = storedTextLength(id) * qint64(sizeof(QChar));
        const QString piece = minutes(lines, kPieceLines);
        QString answer;
        const auto cost = measure([&] {
            answer = callText(QStringLiteral("update_note"),
                              {{"note_id", base::toStd(id)}, {"content", base::toStd(piece)}, {"append", true}});
        });
        EXPECT_EQ(answer, QStringLiteral("笔记更新成功: ") + id);
        lines += kPieceLines;
        print("an append", cost);
        if (!cost.known)
            GTEST_SKIP() << "this system does not say what a process holds";
        EXPECT_LT(copies(cost), kCopies) << "append " << append;
    }
    // Every block is there once, in order, and the text holds every piece.
    const auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    ASSERT_TRUE(note);
    const base::Json blocks = base::Json::parse(note->noteContent->toStdString());
    ASSERT_EQ(int(blocks.size()), lines);
    for (const int at : {0, kFirstLines - 1, kFirstLines, lines - 1})
        EXPECT_NE(blocks[std::size_t(at)].dump().find("第 " + std::to_string(at) + " 行"), std::string::npos) << at;
    EXPECT_TRUE(note->textContent->endsWith(minutes(lines - 1, 1)));
    EXPECT_EQ(note->textContent->count(QStringLiteral("行：")), lines);
}

// What an append adds to, whatever the stored text holds: the stored blocks
// as they stand, then the new ones; a stored text that is no block list is
// refused and left as it was.
TEST_F(BigNoteAppendTest, AnAppendKeepsTheStoredBlocksAsTheyStandAndRefusesWhatIsNoList)
{
    const QString one = callText(QStringLiteral("create_note"), {{"title", "一"}, {"content", "# 一"}});
    const auto first = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(one.mid(8)));
    ASSERT_TRUE(first);
    const QString heading = *first->noteContent;
    const QString added = QStringLiteral(R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"二"}]})");
    struct Case
    {
        const char *label;
        QString stored;
        std::optional<QString> after; // nothing: refused
    };
    const QList<Case> cases = {
        {"empty", QString(), u'[' + added + u']'},
        {"an empty list", QStringLiteral(" [ ] "), u'[' + added + u']'},
        {"blocks", heading, heading.chopped(1) + u',' + added + u']'},
        {"no list", QStringLiteral(R"({"type":"text"})"), std::nullopt},
    };
    for (const Case &c : cases) {
        auto note = *first;
        note.uuid = cloud_client::UuidValue::generate();
        note.noteContent = c.stored;
        const auto stored = wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
        ASSERT_TRUE(stored) << c.label;
        const QString id = stored->uuid.toString();
        const QString answer =
            callText(QStringLiteral("update_note"), {{"note_id", base::toStd(id)}, {"content", "二"}, {"append", true}});
        const auto after = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
        if (c.after) {
            EXPECT_EQ(answer, QStringLiteral("笔记更新成功: ") + id) << c.label;
            EXPECT_EQ(after->noteContent, *c.after) << c.label;
        } else {
            EXPECT_EQ(answer, QStringLiteral("更新笔记失败: 笔记内容不是图文内容，无法追加")) << c.label;
            EXPECT_EQ(after->noteContent, c.stored) << c.label;
        }
    }
}

} // namespace
} // namespace tavrio::test
