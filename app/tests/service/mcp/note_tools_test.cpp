/*
 * Calls the note and document tools through the fixture, without HTTP, and compares the answer
 * texts and, after a create, the stored note. A successful create answers with a fixed prefix and
 * the new id, which is cut out and fed to the next call. Refusals come back as texts too, told
 * apart by the error flag that callText can hand out. Several tests depend on the order of their
 * calls, since each call works on what the earlier ones have stored.
 */
#include "app/tests/service/mcp/mcp_test_fixture.h"

#include "app/service/note/note_service_impl.h"
#include "base/testing/wait.h"

namespace tavrio::test {
namespace {

using base::test::wait;

class NoteToolTest : public McpToolTest
{
protected:
    // Cuts the uuid out of the answer: the prefix is six characters, a colon and a space. A wrong
    // prefix marks the test as failed but does not stop it, so the value returned is then the rest
    // of some other text.
    QString createdId(const QString &text)
    {
        EXPECT_TRUE(text.startsWith(QStringLiteral("笔记创建成功: "))) << text.toStdString();
        return text.mid(8);
    }
};

TEST_F(NoteToolTest, CreateStoresMarkdownPreviewAndTags)
{
    QStringList paragraphs;
    for (int i = 1; i <= 8; ++i)
        paragraphs << QStringLiteral("段落%1").arg(i);
    const QString id = createdId(callText(QStringLiteral("create_note"),
                                          {{"title", "周报"}, {"content", base::toStd(paragraphs.join(QStringLiteral("\n\n")))},
                                           {"tags", {"a", "b"}}}));
    const auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    ASSERT_TRUE(note);
    // Eight paragraphs go in and the preview takes the first six, 段落1 to 段落6, joined by single
    // newlines, while textContent keeps all eight.
    EXPECT_EQ(note->previewContent, paragraphs.mid(0, 6).join(u'\n'));
    EXPECT_EQ(note->tags, QStringLiteral("a,b"));
    EXPECT_EQ(note->noteType, QStringLiteral("rich"));
    EXPECT_EQ(note->textContent, paragraphs.join(QStringLiteral("\n\n")));

    const QString other = createdId(callText(QStringLiteral("create_note"),
                                             {{"title", "图"}, {"content", "# 标题\n\n![](a.png)"}}));
    const auto second = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(other));
    // The heading loses its '#' and the picture adds nothing to the preview. Without a tags
    // argument the field stays unset and is no empty string.
    EXPECT_EQ(second->previewContent, QStringLiteral("标题"));
    EXPECT_FALSE(second->tags.has_value());
}

TEST_F(NoteToolTest, SearchHonoursTheLimitRules)
{
    // Two more than the 20 a search gives at most. The titles run from n0 to n21, so the keyword
    // n21 below matches just one of them.
    for (int i = 0; i < 22; ++i)
        callText(QStringLiteral("create_note"), {{"title", base::toStd(QStringLiteral("n%1").arg(i))}, {"content", "x"}});
    const QString many = callText(QStringLiteral("search_notes"), {{"limit", 50}});
    // Each hit prints this opening once, so counting it counts the hits: a limit of 50 is cut to
    // 20.
    EXPECT_EQ(many.count(QStringLiteral("{noteId: ")), 20);
    // Zero is a valid limit that gives an empty list, whereas the fraction 2.5 below is an error.
    EXPECT_EQ(callText(QStringLiteral("search_notes"), {{"limit", 0}}), QStringLiteral("操作成功: []"));
    bool isError = false;
    EXPECT_TRUE(callText(QStringLiteral("search_notes"), {{"limit", 2.5}}, &isError).startsWith(QStringLiteral("搜索笔记失败: ")));
    EXPECT_TRUE(isError);
    const QString one = callText(QStringLiteral("search_notes"), {{"keyword", "n21"}});
    EXPECT_TRUE(one.startsWith(QStringLiteral("操作成功: [{noteId: "))) << one.toStdString();
    // "20" is the start of the year, which keeps the check free of the current date.
    EXPECT_TRUE(one.contains(QStringLiteral(", title: n21, preview: x, tags: [], createTime: 20"))) << one.toStdString();
}

TEST_F(NoteToolTest, OpenUpdateAndDelete)
{
    const QString id = createdId(callText(QStringLiteral("create_note"), {{"title", "t"}, {"content", "# 一\n\n二"}}));
    const QString opened = callText(QStringLiteral("open_note"), {{"note_id", base::toStd(id)}});
    // The creation time varies, so the answer is checked up to it here and from its end below.
    EXPECT_TRUE(opened.startsWith(QStringLiteral("操作成功: {noteId: %1, title: t, content: # 一\n\n二, tags: [], createTime: ").arg(id)))
        << opened.toStdString();
    EXPECT_TRUE(opened.endsWith(QStringLiteral(", message: 笔记获取成功}")));
    EXPECT_EQ(callText(QStringLiteral("update_note"), {{"note_id", base::toStd(id)}, {"content", "新"}}),
              QString(QStringLiteral("笔记更新成功: ") + id));
    EXPECT_EQ(callText(QStringLiteral("delete_note"), {{"note_id", base::toStd(id)}}), QString(QStringLiteral("笔记删除成功: ") + id));
    bool isError = false;
    EXPECT_EQ(callText(QStringLiteral("open_note"), {{"note_id", base::toStd(id)}}, &isError), QStringLiteral("笔记不存在"));
    EXPECT_TRUE(isError);
    EXPECT_EQ(callText(QStringLiteral("update_note"), {{"note_id", base::toStd(id)}, {"content", "x"}}), QStringLiteral("笔记不存在"));
    // Delete does not ask whether the note exists: an id that was never stored gets the success
    // text, while open and update refuse a missing note.
    EXPECT_EQ(callText(QStringLiteral("delete_note"), {{"note_id", "nobody"}}), QStringLiteral("笔记删除成功: nobody"));
}

TEST_F(NoteToolTest, CreateDocumentMakesDefaultsFirst)
{
    bool isError = false;
    // The same call is sent twice and gets two different refusals: first the repository is
    // missing, then the group. Each refused call leaves behind the default that the next one
    // needs, so the third call goes through. Dropping or reordering a call would change the
    // answers that follow.
    EXPECT_EQ(callText(QStringLiteral("create_document"), {{"title", "文"}}, &isError), QStringLiteral("请提供有效的文档仓库ID"));
    EXPECT_TRUE(isError);
    EXPECT_EQ(callText(QStringLiteral("create_document"), {{"title", "文"}}), QStringLiteral("请提供有效的文档分组ID"));
    const QString made = callText(QStringLiteral("create_document"), {{"title", "文"}, {"content", "正文"}}, &isError);
    ASSERT_TRUE(made.startsWith(QStringLiteral("文档创建成功: "))) << made.toStdString();
    // The flag was set to true by the first call, so false here comes from this call's own result.
    EXPECT_FALSE(isError);
    const QString id = made.mid(8);
    const QString opened = callText(QStringLiteral("open_document"), {{"document_id", base::toStd(id)}});
    EXPECT_TRUE(opened.contains(QStringLiteral(", node_id: %1, title: 文, content: 正文, created_on: ").arg(id))) << opened.toStdString();
    EXPECT_TRUE(opened.endsWith(QStringLiteral(", message: 文档获取成功}")));
    EXPECT_EQ(callText(QStringLiteral("open_document"), {{"document_id", "none"}}), QStringLiteral("文档不存在"));
}

} // namespace
} // namespace tavrio::test
