/*
 * Checks the screenshot tools against a small provider that encodes or writes fixed bytes, so
 * nothing is drawn. The fixture registers the provider in a static slot that the tools read, and
 * clears it after each test. A call goes from callText to the tool and on to the provider, and
 * comes back as a text or an image item. The tests on saving also look at the disk, since a
 * refused path must leave no file behind.
 */
#include "app/tests/service/mcp/mcp_test_fixture.h"

#include "app/service/mcp/screenshot_provider.h"
#include "base/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrio::test {
namespace {

// A registry of two components whose "captures" are a few fixed bytes.
class TestScreenshots final : public ScreenshotProvider
{
public:
    bool hasComponent(const QString &name) const override { return names().contains(name); }
    // The order here is the order the listing is expected to show. The names are repeated in
    // names(), so a new component has to be added to both.
    QList<Component> componentInfo() const override
    {
        return {{QStringLiteral("ai_team_main"), QStringLiteral("AI 团队主页")},
                {QStringLiteral("employee_list"), QStringLiteral("员工列表")}};
    }
    // The bytes are "png:" and the component's name, so a test can tell which component was
    // captured. The width and scale are kept as they arrive. The name is not checked here, unlike
    // in save().
    QCoro::Task<std::optional<QString>> captureToBase64(QString name, std::optional<double> width,
                                                        std::optional<double>, double scale) override
    {
        lastWidth = width;
        lastScale = scale;
        co_return QString::fromLatin1(QByteArray("png:" + name.toUtf8()).toBase64());
    }
    QCoro::Task<std::optional<QString>> captureAndSave(QString name, QString filePath, std::optional<double>,
                                                       std::optional<double>, double) override
    {
        co_return save(name, filePath);
    }
    // A name that is not registered does not end the batch: its item has no path and counts as
    // failed, and the names after it are still saved. Each file is named after its component.
    QCoro::Task<QList<BatchItem>> captureBatch(QStringList list, QString folder, std::optional<double>,
                                               std::optional<double>, double) override
    {
        QList<BatchItem> out;
        for (const QString &name : list) {
            const auto path = save(name, folder + u'/' + name + QStringLiteral(".png"));
            out.append({name, path, path.has_value(), std::nullopt});
        }
        co_return out;
    }

    // Filled by captureToBase64 alone; the two saving calls leave them untouched. The scale starts
    // at 0, so a later 2.0 must have come from a call.
    std::optional<double> lastWidth;
    double lastScale = 0;

private:
    QStringList names() const { return {QStringLiteral("ai_team_main"), QStringLiteral("employee_list")}; }
    // Gives back the path it wrote, or nothing when the name is not registered or the file cannot
    // be opened.
    std::optional<QString> save(const QString &name, const QString &path) const
    {
        if (!names().contains(name))
            return std::nullopt;
        // Makes the missing parent folders, without which "shots/a.png" could not be opened for
        // writing in a fresh home.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        file.write("png");
        return path;
    }
};

class ScreenshotToolTest : public McpToolTest
{
protected:
    void SetUp() override
    {
        McpToolTest::SetUp();
        // The test keeps its own pointer beside the registered one, to read what the provider was
        // given.
        shots = std::make_shared<TestScreenshots>();
        ScreenshotProvider::setInstance(shots);
    }
    void TearDown() override
    {
        // The slot is static and would carry these two components into later tests, among them
        // those that expect none to be registered.
        ScreenshotProvider::setInstance(nullptr);
        McpToolTest::TearDown();
    }
    QString folder() const { return ScreenshotProvider::screenshotsFolder(); }

    std::shared_ptr<TestScreenshots> shots;
};

TEST_F(ScreenshotToolTest, ListsComponentsWithAnExampleCall)
{
    EXPECT_EQ(callText(QStringLiteral("screenshot_list_components"), base::Json::object()),
              QStringLiteral("可截图组件列表 (共 2 个):\n\n- ai_team_main: AI 团队主页\n- employee_list: 员工列表\n\n"
                             "使用 screenshot 工具截取指定组件，例如:\n  {\"component\": \"ai_team_main\"}"));
    // Having no provider is an ordinary answer and no error. The flag starts as true, so the false
    // below must come from the call.
    ScreenshotProvider::setInstance(nullptr);
    bool isError = true;
    EXPECT_EQ(callText(QStringLiteral("screenshot_list_components"), base::Json::object(), &isError),
              QStringLiteral("当前没有注册任何可截图组件"));
    EXPECT_FALSE(isError);
}

TEST_F(ScreenshotToolTest, UnregisteredComponentNamesTheRegisteredOnes)
{
    bool isError = false;
    EXPECT_EQ(callText(QStringLiteral("screenshot"), {{"component", "nope"}}, &isError),
              QStringLiteral("组件未注册: nope\n可用组件列表:\nai_team_main\nemployee_list"));
    EXPECT_TRUE(isError);
}

TEST_F(ScreenshotToolTest, WithoutSavePathAnswersAnImageItem)
{
    // Uses call and not callText, because the answer is an image item with base64 data and has no
    // text to compare.
    const base::Json result = call(QStringLiteral("screenshot"), {{"component", "ai_team_main"}, {"width", 400}});
    ASSERT_EQ(result["content"].size(), 1u);
    EXPECT_EQ(result["content"][0]["type"], "image");
    EXPECT_EQ(result["content"][0]["mimeType"], "image/png");
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(result["content"][0]["data"])), "png:ai_team_main");
    EXPECT_EQ(shots->lastWidth, 400.0);
    // The call names no scale, so 2.0 is the tool's own default.
    EXPECT_EQ(shots->lastScale, 2.0);
}

// Save paths come from the client: only files inside the screenshots folder.
TEST_F(ScreenshotToolTest, SavePathsStayInsideTheScreenshotsFolder)
{
    const QString outside = home.file(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QDir().mkpath(folder());
    // Two links that lead out of the folder: one to a directory, one to a file that does not exist
    // yet. Writing through the second would create victim.png outside, which a mere check for an
    // existing file would miss.
    ASSERT_TRUE(QFile::link(outside, folder() + QStringLiteral("/out")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/victim.png"), folder() + QStringLiteral("/dangling.png")));

    bool isError = false;
    // A relative path counts from the screenshots folder, and its missing subfolder is made on the
    // way.
    EXPECT_EQ(callText(QStringLiteral("screenshot"), {{"component", "ai_team_main"}, {"save_to", "shots/a.png"}}, &isError),
              QString(QStringLiteral("截图已保存到: ") + folder() + QStringLiteral("/shots/a.png")));
    EXPECT_FALSE(isError);
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/shots/a.png")));

    // Each path tries another way out: an absolute path, a leading "..", a ".." behind a folder
    // that exists, a linked directory, a dangling link and a drive letter. The last must be
    // refused even where a drive letter has no meaning and the path would look relative.
    for (const QString &bad : QStringList{outside + QStringLiteral("/abs.png"), QStringLiteral("../escape.png"),
                               QStringLiteral("shots/../../escape.png"), QStringLiteral("out/link.png"),
                               QStringLiteral("dangling.png"), QStringLiteral("C:/win.png")}) {
        const QString text = callText(QStringLiteral("screenshot"),
                                      {{"component", "ai_team_main"}, {"save_to", base::toStd(bad)}}, &isError);
        EXPECT_TRUE(isError) << bad.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("截图失败: "))) << text.toStdString();
    }
    // The error text alone does not prove that nothing was written. An empty folder rules out
    // abs.png, link.png and victim.png at once.
    EXPECT_TRUE(QDir(outside).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("escape.png"))));

    // The folder of a batch is held to the same rule, and the whole batch is refused, not just its
    // items.
    const QString batch = callText(QStringLiteral("screenshot_batch"),
                                   {{"components", {"ai_team_main"}}, {"output_dir", base::toStd(outside)}}, &isError);
    EXPECT_TRUE(isError);
    EXPECT_TRUE(batch.startsWith(QStringLiteral("批量截图失败: "))) << batch.toStdString();
}

TEST_F(ScreenshotToolTest, BatchSummarisesEveryComponent)
{
    bool isError = true;
    const QString text = callText(QStringLiteral("screenshot_batch"),
                                  {{"components", {"ai_team_main", "nope", "employee_list"}}}, &isError);
    // One failed component does not make the call an error; it is reported in the summary and on
    // its own line. The item has neither a path nor an error text, which prints as "unknown".
    // Without output_dir the files go straight into the screenshots folder.
    EXPECT_FALSE(isError);
    EXPECT_EQ(text, QStringLiteral("批量截图完成: 3 个组件, 2 成功, 1 失败\n\n[OK] ai_team_main -> %1/ai_team_main.png\n"
                                   "[FAIL] nope -> unknown\n[OK] employee_list -> %1/employee_list.png")
                        .arg(folder()));
}

} // namespace
} // namespace tavrio::test
