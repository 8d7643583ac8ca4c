/*
 * Opens the document page on a stored repository, then changes its groups from outside the page
 * and waits for the tree and the header's counts to follow. Creating and deleting go through the
 * assistant's tools, renaming through the document service. Tools and permissions are process-wide
 * state, so the fixture clears them before registering its own and again at the end.
 */
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/doc_functions.h"
#include "app/service/ai/permission_service.h"
#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/view/desktop/doc/doc_sidebar_header.h"

namespace tavrio::test {
namespace {

using base::test::wait;

// The document page open on a repository while the assistant's tools and another page
// write its groups on this device.
class DocTreeGroupWritersTest : public DocPagesTest
{
protected:
    // The base class goes first because the permission key below needs `spaceId`. The tools are
    // registered after the clearing, which would otherwise remove them.
    void SetUp() override
    {
        DocPagesTest::SetUp();
        PermissionService::resetForTesting();
        ChatFunctions::clearForTesting();
        DocFunctions::registerTools();
        // Writing is allowed below; a question would be a fault, and is refused.
        PermissionService::instance().subscribe(
            [](std::shared_ptr<PermissionRequest> r) { PermissionService::instance().denyPermission(r->id); });
        // The pattern ".*" matches any write, and the key holds the space id, so the grant is for
        // this test's space.
        ConfigServiceImpl::instance().writeConfig(QStringLiteral("global_permission_%1_document_write").arg(spaceId),
                                                  QStringLiteral(R"({"enabled":true,"rules":[{"pattern":".*"}]})"));
    }
    void TearDown() override
    {
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        DocPagesTest::TearDown();
    }
    // Runs a tool to its end before returning; the page may still need event loop time afterwards,
    // hence the polling in the test.
    FunctionResult tool(const QString &name, base::Json args)
    {
        return wait(ChatFunctions::executeFunction(name, std::move(args), std::nullopt, std::nullopt, spaceId));
    }
    QString subtitle() const
    {
        // Without a page or header the result is an empty string, so a polling condition simply
        // stays false instead of dereferencing null.
        auto *header = docPage() ? docPage()->findChild<DocSidebarHeader *>() : nullptr;
        return header ? header->subtitle() : QString();
    }
    // Text for failure messages: the counts and the rows as they stood when a wait gave up.
    std::string shown() const
    {
        return QString(subtitle() + QStringLiteral(" | ") + treeRows().join(u',')).toStdString();
    }
};

TEST_P(DocTreeGroupWritersTest, TheOpenTreeFollowsGroupsTheAssistantAndAnotherPageWrite)
{
    const QString repo = addRepo(QStringLiteral("产品仓库"));
    const QString first = addGroup(repo, QStringLiteral("设计文档"), 0);
    const auto node = addNode(repo, first, QStringLiteral("周报"));
    go(QStringLiteral("/doc/repo/") + repo,
       {{QStringLiteral("docGroupId"), first}, {QStringLiteral("docNodeId"), node.uuid.toString()}});
    ASSERT_TRUE(waitForTabs(QStringLiteral("周报"), QString()));
    ASSERT_TRUE(waitUntil([&] { return subtitle() == QStringLiteral("1 个分组 / 1 篇文档"); })) << shown();

    const FunctionResult made = tool(QStringLiteral("create_doc_group"),
                                     {{"repositoryId", base::toStd(repo)}, {"title", "会议纪要"}, {"orderIndex", 1}});
    ASSERT_TRUE(made.isSuccess) << made.error.value_or(QString()).toStdString();
    // A missing id becomes an empty string and stops the test at the next assertion, before it is
    // used for a query.
    const QString madeId = base::stringMember(made.data.value_or(base::Json::object()), "groupId").value_or(QString());
    ASSERT_FALSE(madeId.isEmpty());
    EXPECT_TRUE(waitUntil([&] {
        return subtitle() == QStringLiteral("2 个分组 / 1 篇文档") && treeRows().contains(QStringLiteral("会议纪要"));
    })) << shown();

    // Another page renames it, as the phone's folder page does.
    auto group = *wait(docs().queryDocGroup(madeId));
    group.title = QStringLiteral("周会纪要");
    wait(docs().updateDocGroup(group));
    // Both conditions matter: a tree that added the new title but kept the old row would pass the
    // first alone.
    EXPECT_TRUE(waitUntil([&] {
        return treeRows().contains(QStringLiteral("周会纪要")) && !treeRows().contains(QStringLiteral("会议纪要"));
    })) << shown();
    test::savePicture(*window, QStringLiteral("doc-tree-group-renamed-elsewhere-") + theme());

    const FunctionResult gone = tool(QStringLiteral("delete_doc_group"), {{"groupId", base::toStd(madeId)}});
    ASSERT_TRUE(gone.isSuccess) << gone.error.value_or(QString()).toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return subtitle() == QStringLiteral("1 个分组 / 1 篇文档") && !treeRows().contains(QStringLiteral("周会纪要"));
    })) << shown();
    // The open document stays where it was.
    EXPECT_EQ(tabIds(layout()->primaryTabs()), QStringLiteral("周报"));
}

// The single value false gives one run, with the suffix "light".
INSTANTIATE_TEST_SUITE_P(Themes, DocTreeGroupWritersTest, ::testing::Values(false),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
