#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/entity/device_file_results.h"
#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent_test_support.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/file_picker/agent_proxy_file_system_adapter.h"
#include "app/widgets/file_picker/device_agent_file_proxy.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "base/console.h"
#include "base/error.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// The agent's device answers the file calls from a real temporary folder.
class DeviceAgentFileProxyTest : public agent::test::AgentDbTest
{
protected:
    void SetUp() override
    {
        agent::test::AgentDbTest::SetUp();
        base::setConsoleSinkForTesting([](const QString &) {});
        agent::MessageStoreServiceImpl::resetForTesting();
        initManager(QStringLiteral("dev-a"));
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("src"));
        QFile file(root.filePath(QStringLiteral("说明.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("12345");
        file.close();
        auto invoke = [this](QString method, base::Json params) -> QCoro::Task<base::Json> {
            calls << method;
            const QString path = base::stringMember(params, "path").value_or(QString());
            base::Json result;
            if (method == agent::agent_rpc_method::checkPathExists) {
                agent::PathExistsResult r;
                r.exists = QFileInfo::exists(path);
                r.isDirectory = QFileInfo(path).isDir();
                result = r.toMap();
            } else if (method == agent::agent_rpc_method::listDirectory) {
                agent::DirectoryListingResult r;
                if (!QFileInfo(path).isDir())
                    r.error = QStringLiteral("目录不存在");
                for (const QFileInfo &info :
                     QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name)) {
                    agent::DirectoryItem item;
                    item.name = info.fileName();
                    item.path = info.filePath();
                    item.isDirectory = info.isDir();
                    if (info.isFile())
                        item.size = info.size();
                    r.items.push_back(item);
                }
                result = r.toMap();
            } else if (method == agent::agent_rpc_method::createDirectory) {
                agent::FileOpResult r;
                r.success = QDir().mkpath(path);
                result = r.toMap();
            } else {
                throw base::Error(QStringLiteral("未实现: ") + method);
            }
            co_return base::Json{{"result", result}};
        };
        remote = std::shared_ptr<agent::AgentProxy>(
            agent::AgentProxy::remote(QStringLiteral("dev-b"), QStringLiteral("emp-1"), &events, invoke).release());
        cached = std::make_unique<agent::CachedAgentProxy>(
            QStringLiteral("dev-b"), QStringLiteral("emp-1"),
            agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a")),
            agent::CachedAgentProxy::SessionSummarySynced(), remote);
    }
    void TearDown() override
    {
        cached.reset();
        remote.reset();
        agent::MessageStoreServiceImpl::resetForTesting();
        base::setConsoleSinkForTesting({});
        agent::test::AgentDbTest::TearDown();
    }

    QTemporaryDir root;
    QStringList calls;
    agent::AgentEventSource events;
    std::shared_ptr<agent::AgentProxy> remote;
    std::unique_ptr<agent::CachedAgentProxy> cached;
};

} // namespace

TEST_F(DeviceAgentFileProxyTest, FileCallsReachTheAgentsDevice)
{
    DeviceAgentFileProxy proxy(*cached);
    EXPECT_EQ(proxy.employeeId(), QStringLiteral("emp-1"));
    EXPECT_FALSE(proxy.isLocalMode());

    EXPECT_TRUE(test::finishWithin(proxy.checkPathExists(root.filePath(QStringLiteral("src"))), 3000));
    EXPECT_FALSE(test::finishWithin(proxy.checkPathExists(root.filePath(QStringLiteral("无此目录"))), 3000));

    const AgentListResult listing = test::finishWithin(proxy.listDirectory(root.path()), 3000);
    EXPECT_FALSE(listing.error);
    ASSERT_EQ(listing.entries.size(), 2u);
    EXPECT_EQ(listing.entries[0].name, QStringLiteral("src"));
    EXPECT_TRUE(listing.entries[0].isDirectory);
    EXPECT_EQ(listing.entries[1].name, QStringLiteral("说明.txt"));
    EXPECT_EQ(listing.entries[1].size, 5);
    EXPECT_EQ(listing.entries[1].path, root.filePath(QStringLiteral("说明.txt")));
    const AgentListResult missing = test::finishWithin(proxy.listDirectory(root.filePath(QStringLiteral("x"))), 3000);
    EXPECT_EQ(missing.error, QStringLiteral("目录不存在"));

    const QString made = root.filePath(QStringLiteral("新建/子目录"));
    EXPECT_TRUE(test::finishWithin(proxy.createDirectory(made), 3000));
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(calls.size(), 5);
}

TEST_F(DeviceAgentFileProxyTest, ClosedConnectionFailsInsteadOfCrashing)
{
    DeviceAgentFileProxy proxy(*cached);
    cached.reset();
    EXPECT_TRUE(proxy.isLocalMode());
    try {
        test::finishWithin(proxy.checkPathExists(root.path()), 3000);
        FAIL() << "a closed connection answered";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("AI 员工的连接已关闭"));
    }
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DeviceAgentFileProxyTest, TheFolderPickersRemoteSourceListsTheAgentsFolder)
{
    for (const bool dark : {false, true}) {
        test::ScopedKitTheme theme(dark);
        auto source = std::make_shared<AgentProxyFileSystemAdapter>(std::make_shared<DeviceAgentFileProxy>(*cached),
                                                                    QStringLiteral("小助手"), false);
        EXPECT_EQ(source->name(), QStringLiteral("小助手 文件"));
        EXPECT_TRUE(source->isSupported()) << "the agent runs on another device";
        FilePickerDialog dialog({source}, PickerConfig{QStringLiteral("选择远程工作路径 (小助手)")});
        dialog.resize(760, 520);
        dialog.QWidget::show();
        test::finishWithin(dialog.controller().navigateTo(root.path()), 3000);
        ASSERT_TRUE(test::waitUntil([&] { return !dialog.controller().isLoading(); }, 3000));
        QStringList names;
        for (const FileItem &item : dialog.controller().items())
            names << item.name;
        EXPECT_EQ(names, (QStringList{QStringLiteral("src"), QStringLiteral("说明.txt")}));
        EXPECT_TRUE(calls.contains(agent::agent_rpc_method::listDirectory));
        ASSERT_TRUE(
            test::saveGalleryPng(dialog, QStringLiteral("project_remote_folder_picker_") + (dark ? "dark" : "light")));
    }
}
