#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/startup/last_module.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;

class LastModuleTest : public ::testing::Test
{
protected:
    void SetUp() override { start(); }
    void TearDown() override
    {
        GlobalRouteHistoryService::resetForTesting();
        ConfigServiceImpl::resetForTesting();
    }

    // One start of the app on the same data folder, up to its first page.
    void start()
    {
        GlobalRouteHistoryService::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        GlobalRouteHistoryService::instance().initializeWithRoute(LastModule::startRoute());
        LastModule::track();
    }

    QString currentPage() const
    {
        const auto &current = GlobalRouteHistoryService::instance().current();
        return current ? current->key : QString();
    }

    // Clicks a module tab of the title bar as it stands on the current page.
    void clickModule(const QString &label)
    {
        ZoltAppBar::Options options;
        options.path = currentPage();
        ZoltAppBar bar(options);
        bar.resize(1000, 40);
        bar.show();
        QAbstractButton *tab = nullptr;
        for (auto *button : bar.findChildren<QAbstractButton *>())
            if (button->text() == label || button->accessibleName() == label)
                tab = button;
        ASSERT_NE(tab, nullptr) << label.toStdString();
        QTest::mouseClick(tab, Qt::LeftButton);
    }

    base::test::TempHome home;
};

TEST_F(LastModuleTest, TheModuleShownLastIsTheFirstPageOfTheNextStart)
{
    EXPECT_EQ(currentPage(), QStringLiteral("/note"));
    clickModule(QStringLiteral("AI 团队"));
    EXPECT_EQ(currentPage(), QStringLiteral("/ai/employee"));
    start();
    EXPECT_EQ(currentPage(), QStringLiteral("/ai/employee"));

    clickModule(QStringLiteral("文档"));
    start();
    EXPECT_EQ(currentPage(), QStringLiteral("/doc"));

    // A note's own page counts as the note module: the note may be gone by the next start.
    GlobalRouteHistoryService::instance().push(
        nullptr, PageItem{QStringLiteral("/note/detail/abc"), QStringLiteral("笔记详情"), std::nullopt, std::nullopt});
    start();
    EXPECT_EQ(currentPage(), QStringLiteral("/note"));
}

TEST_F(LastModuleTest, WithTheSettingOffEveryStartOpensTheNotes)
{
    clickModule(QStringLiteral("文档"));
    ConfigServiceImpl::instance().writeConfig(LastModule::kOpenLastPageKey, false);
    start();
    EXPECT_EQ(currentPage(), QStringLiteral("/note"));
    // Whatever was written there by hand, only a module's page is opened.
    ConfigServiceImpl::instance().writeConfig(LastModule::kOpenLastPageKey, true);
    ConfigServiceImpl::instance().writeConfig(LastModule::kKey, QStringLiteral("/settings"));
    start();
    EXPECT_EQ(currentPage(), QStringLiteral("/note"));
}

} // namespace
} // namespace tavrio::test
