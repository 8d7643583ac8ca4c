#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/tests/service/sync_queue/two_homes_queue.h"
#include "app/tests/support/stored_document.h"
#include "backup/tests/faulty_proxy.h"
#include "base/console.h"
#include "base/testing/wait.h"

using namespace tavrio;
using base::test::wait;

namespace {

using SendLogTest = test::TwoHomesQueueTest;

} // namespace

// The storage is down while A saves a note, a document and the note again,
// one right after the other: the first send fails at once, the later ones
// only wait in the message queue. No log line says a send succeeded.
TEST_F(SendLogTest, ASendThatDidNotReachTheStorageNeverLogsASuccess)
{
    auto proxy = useWebDavThroughProxy();
    if (!proxy)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    addHomes(serverType, server);
    const QString note = createNote(a, QStringLiteral("初稿"));
    auto &docs = DocServiceImpl::getInstance(a);
    const test::StoredDocument document = test::makeStoredDocument(a, QStringLiteral("文档"));
    ASSERT_TRUE(driveUntil([] { return true; }));

    QStringList sends;
    base::setConsoleSinkForTesting([&sends](const QString &line) {
        if (line.startsWith(QStringLiteral("发送 ")) && line.contains(QStringLiteral(" 数据到 zoltbak ")))
            sends << line;
    });
    proxy->setFault([](const auto &) { return std::optional(backup::test::FaultyProxy::dropped()); });
    editNote(a, note, QStringLiteral("离线时改的"));
    auto stored = *wait(docs.queryNodeContent(document.node));
    stored.docNodeContent = QStringLiteral(R"([{"insert":"离线时改的正文\n"}])");
    wait(docs.updateDocNodeContent(stored));
    ASSERT_TRUE(driveUntil([] { return true; }));
    editNote(a, note, QStringLiteral("离线时又改的"));
    base::setConsoleSinkForTesting({});

    ASSERT_GE(sends.size(), 3) << sends.join(u'\n').toStdString();
    for (const QString &line : sends) {
        EXPECT_FALSE(line.endsWith(QStringLiteral("成功"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral(" 数据到 zoltbak 未完成: "))) << line.toStdString();
    }
    EXPECT_TRUE(sends.filter(QStringLiteral("docNodeContent")).size() == 1) << sends.join(u'\n').toStdString();
}
