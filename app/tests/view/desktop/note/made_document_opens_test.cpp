/*
 * Makes one document from Markdown and checks that the document editor shows it as formatted
 * blocks, first on A and then, after a sync, on B. The test runs once for each Maker: makeDocument
 * creates the document that way and returns its uuid, and openOn builds an editor tab for a space
 * and returns the lines it shows. SetUp changes process-wide state such as the converter, the
 * permission service and the registered chat functions, so TearDown resets these before the base
 * fixture goes.
 */
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/doc_functions.h"
#include "app/service/ai/markdown_converter.h"
#include "app/service/ai/permission_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/tests/service/mcp/mcp_test_fixture.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"
#include "app/view/desktop/note/duvu_zir_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/ai/editor_markdown_converter.h"
#include "editor/widget/edit_surface.h"

namespace tavrio::test {
namespace {

using base::test::wait;

// Who makes the document on A: an outside agent on the npm SDK client over HTTP
// to the in-app MCP server, or the AI chat's own function tool.
enum class Maker { mcp, aiTool };

// The stored text is compared with this string exactly, so the last newline counts; the editor's
// lines are compared with kShown instead.
const QString kMarkdown = QStringLiteral("# 周报\n\n本周完成了**同步**。\n\n- 第一项\n- 第二项\n");
// The blocks the editor shows of it: no Markdown marks left in the text.
const QStringList kShown{QStringLiteral("周报"), QStringLiteral("本周完成了同步。"), QStringLiteral("第一项"),
                         QStringLiteral("第二项")};

// A document made with Markdown by an agent on A, opened in the document
// editor on A and, after a sync over one WebDAV folder on loopback, on B.
class MadeDocumentOpensTest : public TwoHomesTest, public ::testing::WithParamInterface<Maker>
{
protected:
    void SetUp() override
    {
        // A skip raised inside the base SetUp returns only from that function, so IsSkipped() is
        // asked before anything is installed.
        TwoHomesTest::SetUp();
        if (IsSkipped())
            return;
        // As the app's start installs it.
        EditorMarkdownConverter::install();
        // The reset and the clear come first, so that the subscription and the tools set up below
        // are not wiped again.
        PermissionService::resetForTesting();
        ChatFunctions::clearForTesting();
        PermissionService::instance().subscribe(
            [](std::shared_ptr<PermissionRequest> r) { PermissionService::instance().denyPermission(r->id); });
        DocFunctions::registerTools();
        // Writes one entry for document_read and one for document_write, both under the id of the
        // space; the pattern ".*" matches any text.
        for (const char *code : {"document_read", "document_write"})
            ConfigServiceImpl::instance().writeConfig(QStringLiteral("global_permission_%1_%2").arg(a, code),
                                                      QStringLiteral(R"({"enabled":true,"rules":[{"pattern":".*"}]})"));
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp or with the other maker. The address is set
        // only once the server was started, so an empty one means there is nothing to stop.
        if (!url.isEmpty())
            wait(MCPManager::instance().stopServer());
        windows.clear();
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        MarkdownConverter::install(nullptr);
        TwoHomesTest::TearDown();
    }

    // The new document's uuid, or empty with a failure recorded.
    QString makeDocument(const cloud_client::DuvuZirNode &place)
    {
        // A place without a group gives an empty string here; the Markdown and the title are the
        // same for both makers.
        const std::string group = base::toStd(place.docGroupId.value_or(QString()));
        if (GetParam() == Maker::aiTool) {
            const FunctionResult r = wait(ChatFunctions::executeFunction(
                QStringLiteral("create_doc_node"),
                {{"groupId", group}, {"title", "周报"}, {"content", base::toStd(kMarkdown)}}, std::nullopt,
                std::nullopt, a));
            EXPECT_TRUE(r.isSuccess) << r.error.value_or(QString()).toStdString();
            // A failed call, missing data or a missing nodeId all end as an empty string, which
            // the test's ASSERT_FALSE on the id stops at.
            return r.isSuccess && r.data ? base::stringMember(*r.data, "nodeId").value_or(QString()) : QString();
        }
        const QString node = nodeProgram();
        MCPConfig config;
        config.host = QStringLiteral("127.0.0.1");
        config.port = freeLoopbackPort();
        wait(MCPManager::instance().restart(config));
        // The client gets the same port that was put in the config, and keeping the address in the
        // member tells TearDown to stop the server.
        url = QStringLiteral("http://127.0.0.1:%1/mcp").arg(config.port);
        // The outer braces make an array of a single call, which is why only the first result is
        // read below.
        const base::Json calls = base::Json::array({{{"name", "create_document"},
                                                     {"arguments",
                                                      {{"repo_id", base::toStd(place.docRepoId.value_or(QString()))},
                                                       {"group_id", group},
                                                       {"title", "周报"},
                                                       {"content", base::toStd(kMarkdown)}}}}});
        const base::Json report = runSdkClient(node, url, base::Json{{"calls", calls}},
                                               home.file(QStringLiteral("plan.json")));
        // A report without results gives an empty answer, so the check on the prefix fails and
        // prints the whole report rather than indexing an empty array.
        const auto results = report.value("results", base::Json::array());
        const QString answer = results.empty() ? QString()
                                               : base::fromStd(results[0]["content"][0].value("text", std::string()));
        EXPECT_TRUE(answer.startsWith(QStringLiteral("文档创建成功: "))) << report.dump();
        // The prefix is six Chinese characters, a colon and a space, 8 in all, so mid(8) leaves
        // just the uuid.
        return answer.startsWith(QStringLiteral("文档创建成功: ")) ? answer.mid(8) : QString();
    }

    // The document's editor tab on `space`, in a window of that device; its blocks once shown.
    QStringList openOn(const QString &space, const QString &id)
    {
        const auto node = wait(DocServiceImpl::getInstance(space).queryNode(id));
        // An ASSERT would not compile in a function that returns a value, so the failure is
        // recorded and an empty list returned.
        EXPECT_TRUE(node);
        if (!node)
            return {};
        QWidget *w = deviceWindow();
        // The window is the tab's parent and so owns it; nothing here deletes the tab.
        auto *tab = new DuvuZirDocTabContent(*node, std::nullopt, space, w);
        tab->resize(900, 640);
        w->show();
        // Asked anew on each poll, because the controllers may not exist yet while the document
        // loads.
        const auto editor = [tab] { return tab->richController() ? tab->richController()->editController() : nullptr; };
        const bool shown = waitUntil([&] {
            auto *v = qobject_cast<ZoltRichContentView *>(tab->editorView());
            return editor() && v && v->surface() && tab->richController()->noteProvider().hasContent();
        });
        EXPECT_TRUE(shown) << "the editor never opened the document on " << space.toStdString();
        // Overwritten by each openOn, so after the second call it points to the tab on B. It does
        // not own the tab and is good only while that tab's window lives.
        lastTab = tab;
        return shown ? linesOf(editor()) : QStringList();
    }

    QString url;
    DuvuZirDocTabContent *lastTab = nullptr;
};

TEST_P(MadeDocumentOpensTest, ADocumentMadeWithMarkdownOpensWithItsContentHereAndOnTheOtherHome)
{
    // Only the MCP maker runs a node program; the chat tool's case goes on without node installed.
    if (GetParam() == Maker::mcp && nodeProgram().isEmpty())
        GTEST_SKIP() << "node or the npm MCP packages are missing (install node and run npm ci)";
    // This first document only lends its repository and group; the one under test is created
    // beside it.
    const cloud_client::DuvuZirNode place = createDocument(a);
    const QString id = makeDocument(place);
    ASSERT_FALSE(id.isEmpty());
    // Found under its repository and group, as the document page and search look for it.
    const auto made = wait(DocServiceImpl::getInstance(a).queryNodeContent(id));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->docRepoId, place.docRepoId);
    EXPECT_EQ(made->docGroupId, place.docGroupId);
    EXPECT_EQ(made->textContent, kMarkdown);

    EXPECT_EQ(openOn(a, id), kShown);
    // The content in made was read before the editor opened the document on A, so this wait also
    // needs that opening to have left docNodeContent as it was.
    ASSERT_TRUE(syncUntil(a, b, [&] {
        const auto arrived = wait(DocServiceImpl::getInstance(b).queryNodeContent(id));
        return wait(DocServiceImpl::getInstance(b).queryNode(id)).has_value() && arrived
               && arrived->docNodeContent == made->docNodeContent;
    }));
    EXPECT_EQ(openOn(b, id), kShown);
    if (GetParam() == Maker::mcp)
        savePicture(*lastTab->window(), QStringLiteral("mcp_document_on_other_home"));
}

// The names become the end of each test's name, as in "/mcp" and "/ai_tool"; gtest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Makers, MadeDocumentOpensTest, ::testing::Values(Maker::mcp, Maker::aiTool),
                         [](const auto &info) { return std::string(info.param == Maker::mcp ? "mcp" : "ai_tool"); });

} // namespace
} // namespace tavrio::test
