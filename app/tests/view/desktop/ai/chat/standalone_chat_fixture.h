#pragma once

#include "agent/tests/fakes/fake_llm_server.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/permission_service.h"
#include "app/service/ai/retry_helper.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/ai/llm_transcripts.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/dao/ai_provider_config_dao.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/local_ai_chat_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <deque>

namespace tavrio::test {

// A temporary space whose chat service talks to a loopback fake provider and
// asks the real permission service.
class StandaloneChatFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([this](const QString &line) { console.append(line); });
        RetryHelper::setSleepForTesting([](int) -> QCoro::Task<void> { co_return; });
        ConfigServiceImpl::resetForTesting();
        local_store::LocalDatabase::resetForTesting();
        local_store::AIProviderConfigDao::resetForTesting();
        local_store::LocalAIChatService::resetForTesting();
        AIConfigService::resetForTesting();
        ContextService::resetForTesting();
        PermissionService::resetForTesting();
        // The catalogue declares how each tool's calls are checked.
        ChatFunctions::clearForTesting();
        ChatFunctions::install();
        base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceConfig s;
        s.uuid = "sp";
        s.storagePath = home.file("space");
        base::test::wait(SpaceConfigService::instance().addConfig(s));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace("sp"));
        AIConfigInfo i;
        i.uuid = QStringLiteral("cfg");
        i.name = QStringLiteral("测试");
        i.type = AIProviderType::openai;
        i.apiKey = QStringLiteral("sk-test");
        i.baseUrl = server.baseUrl();
        i.model = QStringLiteral("m1");
        i.isSelected = true;
        base::test::wait(AIConfigService::instance("sp").saveConfig(i));
        start();
    }
    void TearDown() override
    {
        // Saves started without awaiting (titles, answers) finish before the stores go.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        service.reset();
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        AIConfigService::resetForTesting();
        local_store::AIProviderConfigDao::resetForTesting();
        local_store::LocalAIChatService::resetForTesting();
        base::test::wait(local_store::LocalDatabase::close());
        local_store::LocalDatabase::resetForTesting();
        ContextService::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        RetryHelper::setSleepForTesting({});
        base::setConsoleSinkForTesting({});
    }
    ChatServiceImpl &start()
    {
        service = std::make_unique<ChatServiceImpl>(QStringLiteral("sp"), nullptr, &PermissionService::instance());
        return *service;
    }
    ChatServiceImpl &restart()
    {
        service.reset();
        local_store::LocalAIChatService::resetForTesting();
        return start();
    }

    base::test::TempHome home;
    QStringList console;
    std::deque<Reply> replies;
    // Title requests take these while there are any, whenever they come (a
    // title is asked for after the answer, at a time of its own); without
    // any they take from `replies`.
    std::deque<Reply> titleReplies;
    // Holds each reply until the test lets it go, to catch a turn mid-way.
    bool holdReplies = false;
    agent::test::FakeLlmServer server{[this](const agent::test::FakeLlmServer::Request &request) {
        if (!titleReplies.empty() && request.body.contains(QStringLiteral("标题生成器").toUtf8())) {
            Reply next = titleReplies.front();
            titleReplies.pop_front();
            return next;
        }
        if (replies.empty())
            return status(500);
        Reply next = replies.front();
        replies.pop_front();
        return next;
    }};
    std::unique_ptr<ChatServiceImpl> service;
};

} // namespace tavrio::test
