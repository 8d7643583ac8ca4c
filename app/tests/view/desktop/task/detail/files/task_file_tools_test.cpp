/*
 * Calls the attachment tools by name with JSON arguments and compares their answers with the rows
 * in the task service. Setup stores one item for files to hang on; a helper unwraps each answer
 * and fails the test if the tool reports an error. The tests follow one id through attaching,
 * listing and detaching, including a row that was stored without a file id.
 */
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/mcp/mcp_test_fixture.h"
#include "base/testing/wait.h"

namespace tavrio::test {
namespace {

using base::test::wait;

// The attach calls, the listings and the directly stored row all use this id, so they meet on the
// same item.
const QString kItem = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000f0c1");

class TaskFileToolsTest : public McpToolTest
{
protected:
    void SetUp() override
    {
        McpToolTest::SetUp();
        TaskService::Node item;
        // The item gets its fixed id before it is stored, so the tools can address it by kItem.
        item.uuid = cloud_client::UuidValue(kItem);
        item.taskId = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000f0c1");
        item.name = QStringLiteral("提纲");
        wait(TaskServiceImpl::getInstance(spaceId).createTaskNode(item));
    }
    base::Json data(const QString &tool, const base::Json &args)
    {
        // Starts as true, so a call that never sets the flag counts as failed.
        bool isError = true;
        const QString text = callText(tool, args, &isError);
        EXPECT_FALSE(isError) << tool.toStdString() << ": " << text.toStdString();
        const base::Json answer = base::parseJson(text);
        // An answer has to pass twice: no tool error, and `success` true inside the JSON. A
        // missing `data` comes back as a null value, whose size is 0.
        EXPECT_TRUE(answer.value("success", false)) << text.toStdString();
        return answer.value("data", base::Json());
    }
    int attachedCount() { return int(data("query_task_files", {{"taskNodeId", base::toStd(kItem)}}).size()); }
};

TEST_F(TaskFileToolsTest, DetachTakesTheIdThatAttachAnswered)
{
    // Without a file id in the arguments, the tool makes one up and answers with it.
    const base::Json first = data("attach_task_file",
                                  {{"taskNodeId", base::toStd(kItem)}, {"filePath", "/tmp/a/b.txt"}});
    const std::string fileId = first.value("fileId", std::string());
    ASSERT_FALSE(fileId.empty());
    // A given id is kept as it is, so "keep" can be recognised after the other attachment has
    // gone.
    data("attach_task_file", {{"taskNodeId", base::toStd(kItem)}, {"filePath", "/tmp/a/c.txt"}, {"fileId", "keep"}});
    EXPECT_EQ(attachedCount(), 2);

    EXPECT_EQ(data("detach_task_file", {{"fileId", fileId}}).value("fileId", std::string()), fileId);
    const base::Json left = data("query_task_files", {{"taskNodeId", base::toStd(kItem)}});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].value("fileId", std::string()), "keep");
    // Asks the service too, so a row merely hidden from the tool's listing would be noticed.
    EXPECT_TRUE(
        wait(TaskServiceImpl::getInstance(spaceId).queryTaskFilesByFileId(QString::fromStdString(fileId))).isEmpty());
}

TEST_F(TaskFileToolsTest, DetachStillTakesTheAttachmentsOwnIdOfARowWithoutFileId)
{
    // Stored through the service, because this row must have no file id. The tool then lists the
    // row's own uuid in that field, and detaching has to accept it.
    TaskService::File bare;
    bare.uuid = cloud_client::UuidValue(QStringLiteral("cccccccc-0000-4000-8000-00000000f0c1"));
    bare.taskNodeId = kItem;
    bare.fileName = QStringLiteral("旧附件.txt");
    wait(TaskServiceImpl::getInstance(spaceId).createTaskFile(bare));
    const base::Json listed = data("query_task_files", {{"taskNodeId", base::toStd(kItem)}});
    ASSERT_EQ(listed.size(), 1u);
    const std::string shown = listed[0].value("fileId", std::string());
    EXPECT_EQ(shown, "cccccccc-0000-4000-8000-00000000f0c1");
    data("detach_task_file", {{"fileId", shown}});
    EXPECT_EQ(attachedCount(), 0);
}

} // namespace
} // namespace tavrio::test
