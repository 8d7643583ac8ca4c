/*
 * Checks the six account mock-ups against one table of names, descriptions, sizes and sample
 * texts. The fixture fills the registry before each test, and its helpers compare the table with
 * the registry's listing and with the captured pictures. The listing is also read through the MCP
 * provider, which has to give the same entries in the same order.
 */
#include "app/tests/widgets/screenshot/mockups/mockup_capture_fixture.h"
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/screenshot_mcp_provider.h"

namespace tavrio::test {
namespace {

// Row order matters: expectRegistered compares row i with the entry i places after the start of
// the run.
const QList<MockupRow> kAccountPages = {
    {"verify_page_desktop",
     QStringLiteral("桌面端验证码页面 - 验证账号表单"),
     500,
     650,
     {QStringLiteral("验证账号"), QStringLiteral("请输入邮箱中收到的验证码以完成验证"), QStringLiteral("428517"),
      QStringLiteral("没有收到验证码？重新发送")}},
    {"login_redesign",
     QStringLiteral("登录页 - 任务详情设计风格"),
     480,
     780,
     {QStringLiteral("登录 Tavrio"), QStringLiteral("安全连接"), QStringLiteral("官方服务器"),
      QStringLiteral("端到端加密"), QStringLiteral("请输入密码"), QStringLiteral("登  录"),
      QStringLiteral("立即注册")}},
    {"verify_redesign",
     QStringLiteral("验证码页 - 任务详情设计风格"),
     480,
     720,
     {QStringLiteral("有效期 10 分钟"), QStringLiteral("已发送至 "), QStringLiteral("请输入 6 位验证码"),
      QStringLiteral("没有收到验证码？重新发送 (58s)")}},
    {"forgot_pass_redesign",
     QStringLiteral("忘记密码页 - 任务详情设计风格"),
     480,
     680,
     {QStringLiteral("忘记密码"), QStringLiteral("密码重置"), QStringLiteral("请输入您注册时使用的邮箱"),
      QStringLiteral("发送重置链接"), QStringLiteral("返回登录")}},
    {"reset_pass_redesign",
     QStringLiteral("重置密码页 - 任务详情设计风格"),
     480,
     780,
     {QStringLiteral("步骤 2/2"), QStringLiteral("请输入新的账户密码（至少 8 位）"),
      QStringLiteral("密码强度：中  |  至少 8 个字符，包含字母、数字和符号"), QStringLiteral("确认重置")}},
    {"sign_redesign",
     QStringLiteral("注册页 - 任务详情设计风格"),
     480,
     820,
     {QStringLiteral("创建账户"), QStringLiteral("加入 Tavrio，开始高效管理任务"), QStringLiteral("《隐私条款》"),
      QStringLiteral("《用户协议》"), QStringLiteral("已有账户？"), QStringLiteral("立即登录")}},
};

TEST_P(MockupCaptureTest, AccountPagesFollowTheDefaultsAndAreListedToMcpClients)
{
    // The six account pages, then the five task styles close the listing.
    expectRegistered(kAccountPages, 11);
    const QList<QVariantMap> info = ScreenshotRegistry::componentInfo();
    // The fourteen defaults come first, then these eleven.
    ASSERT_EQ(info.size(), 25);
    EXPECT_EQ(info.first().value(QStringLiteral("name")).toString(), QStringLiteral("ai_team_main"));
    // Index 13 is the last default, so the account pages take 14 to 19 and the task styles 20 to
    // 24.
    EXPECT_EQ(info[13].value(QStringLiteral("name")).toString(), QStringLiteral("device_file_browser"));
    const auto mcp = ScreenshotMcpProvider().componentInfo();
    // Equal lengths are required first, since the loop indexes both lists with one counter.
    ASSERT_EQ(mcp.size(), info.size());
    for (int i = 0; i < mcp.size(); ++i) {
        EXPECT_EQ(mcp[i].name, info[i].value(QStringLiteral("name")).toString());
        EXPECT_EQ(mcp[i].description, info[i].value(QStringLiteral("description")).toString());
    }
}

TEST_P(MockupCaptureTest, AccountPagesCaptureAtTheirSizes)
{
    // "sign_redesign" is taller than the window: its picture stops at 800 and the card scrolls.
    captureEach(kAccountPages);
}

TEST_P(MockupCaptureTest, AccountPagesDrawTheThemeSurface)
{
    // At ratio 1 a picture pixel is a registered pixel, so (240, 640) lies 40 above the bottom of
    // this 480 × 680 page.
    const QImage image = capture(QStringLiteral("forgot_pass_redesign"), 1);
    ASSERT_FALSE(image.isNull());
    // Low in the card, where the content leaves it empty.
    EXPECT_EQ(image.pixelColor(240, 640).rgb(), MockupStyle::current().surface.rgb());
}

// googletest ties an instantiation to the suite's name, so it also covers MockupCaptureTest cases
// from other sources linked into the same binary.
INSTANTIATE_TEST_SUITE_P(Brightness, MockupCaptureTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace tavrio::test
