#include "app/widgets/debug/app_navigator.h"
#include "app/widgets/debug/screenshot/screenshot_dialog.h"
#include "app/widgets/debug/screenshot/screenshot_registry.h"
#include "app/widgets/debug/screenshot/screenshot_service.h"
#include "base/app_paths.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// A mock-up that paints itself in one colour with a darker corner mark.
class Swatch : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x4F, 0x6A, 0xF6));
        p.fillRect(QRect(0, 0, 10, 10), QColor(0x11, 0x11, 0x11));
    }
};

class RootNavigator : public AppNavigator
{
public:
    explicit RootNavigator(QWidget *root) : root(root) {}
    QWidget *root;
    QWidget *context() const override { return root; }
    void push(const QString &) override {}
    bool canPop() const override { return false; }
    void pop() override {}
};

ScreenshotComponentBuilder swatch(double w, double h, QString description = QStringLiteral("色块"))
{
    return {std::move(description), w, h, [](QWidget *) -> QWidget * { return new Swatch; }};
}

QImage decode(const std::optional<QByteArray> &png)
{
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScreenshotRegistry::resetForTesting();
        ScreenshotService::resetForTesting();
        ScreenshotService::setBatchPauseForTesting(std::chrono::milliseconds(0));
        base::setConsoleSinkForTesting([this](const QString &line) { lines << line; });
        window.resize(1200, 800);
        window.show();
        ScreenshotService::setNavigatorKey([this]() -> AppNavigator * { return &navigator; });
    }
    void TearDown() override
    {
        base::setConsoleSinkForTesting({});
        ScreenshotService::resetForTesting();
        ScreenshotRegistry::resetForTesting();
    }
    base::test::TempHome home;
    QWidget window;
    RootNavigator navigator{&window};
    QStringList lines;
};

} // namespace

TEST(ScreenshotRegistryTest, OrderReplacementAndInfo)
{
    ScreenshotRegistry::resetForTesting();
    EXPECT_TRUE(ScreenshotRegistry::availableComponents().isEmpty());
    EXPECT_TRUE(ScreenshotRegistry::componentInfo().isEmpty());
    ScreenshotRegistry::registerComponent("ai_team", swatch(390, 844, "AI 团队"));
    ScreenshotRegistry::registerComponent("verify_page_desktop", swatch(1200, 800, "验证页"));
    ScreenshotRegistry::registerComponent("ai_team", swatch(400, 800, "AI 团队（新）"));
    EXPECT_EQ(ScreenshotRegistry::availableComponents(), (QStringList{"ai_team", "verify_page_desktop"}));
    ASSERT_TRUE(ScreenshotRegistry::getBuilder("ai_team"));
    EXPECT_EQ(ScreenshotRegistry::getBuilder("ai_team")->width, 400);
    EXPECT_TRUE(ScreenshotRegistry::hasComponent("verify_page_desktop"));
    EXPECT_FALSE(ScreenshotRegistry::hasComponent("nope"));
    EXPECT_EQ(ScreenshotRegistry::getBuilder("nope"), nullptr);
    const auto info = ScreenshotRegistry::componentInfo();
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info[0], (QVariantMap{{"name", "ai_team"}, {"description", "AI 团队（新）"}}));
    EXPECT_EQ(info[1].value("name"), "verify_page_desktop");
    ScreenshotRegistry::resetForTesting();
}

TEST_F(ServiceTest, SizesAtRatioTwoAreCutToTheWindow)
{
    ScreenshotRegistry::registerComponent("phone", swatch(390, 844));
    ScreenshotRegistry::registerComponent("card", swatch(300, 200));
    struct Case
    {
        const char *name;
        std::optional<double> w, h;
        QSize want;
    };
    const Case cases[] = {
        {"card", std::nullopt, std::nullopt, {600, 400}},
        {"card", 500, std::nullopt, {1000, 400}},           // a width alone keeps the registered height
        {"phone", std::nullopt, std::nullopt, {780, 1600}}, // 844 is more than the 800-high window
        {"phone", 2000, 300, {2400, 600}},
    };
    for (const Case &c : cases) {
        const QImage image = decode(base::test::wait(ScreenshotService::captureComponent(c.name, c.w, c.h, 2.0)));
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), c.want) << c.name;
        // The component's own painting, at twice the size: the 10-pixel mark covers 20 pixels.
        EXPECT_EQ(image.pixelColor(5, 5), QColor(0x11, 0x11, 0x11)) << c.name;
        EXPECT_EQ(image.pixelColor(25, 25), QColor(0x4F, 0x6A, 0xF6)) << c.name;
    }
    EXPECT_EQ(ScreenshotDialog::clampedBox(1300.4, 50, {1200, 800}), QSize(1200, 50));
}

TEST_F(ServiceTest, UnregisteredNamesAndAMissingNavigatorYieldNothing)
{
    EXPECT_FALSE(base::test::wait(ScreenshotService::captureComponent("nope", std::nullopt, std::nullopt, 2.0)));
    EXPECT_TRUE(lines.contains("[ScreenshotService] 组件未注册: nope"));
    ScreenshotRegistry::registerComponent("card", swatch(300, 200));
    ScreenshotService::resetForTesting(); // no key handed over yet
    EXPECT_FALSE(base::test::wait(ScreenshotService::captureComponent("card", std::nullopt, std::nullopt, 2.0)));
    EXPECT_TRUE(lines.contains("[ScreenshotService] 无法获取 BuildContext"));
}

TEST_F(ServiceTest, SavePathsStayInsideTheScreenshotsFolder)
{
    const QString folder = base::dataRoot() + "/screenshots";
    EXPECT_EQ(ScreenshotService::screenshotsFolder(), folder);
    struct Case
    {
        const char *path;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"card.png", folder + "/card.png"},
        {"screenshots/card.png", folder + "/card.png"},
        {"sub/card.png", folder + "/sub/card.png"},
        {"screenshots\\card.png", folder + "/card.png"},
        {"/etc/card.png", std::nullopt},
        {"C:/Users/me/card.png", std::nullopt},
        {"C:\\card.png", std::nullopt},
        {"../card.png", std::nullopt},
        {"sub/../../card.png", std::nullopt},
        {"screenshots/../card.png", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        std::optional<QString> got;
        try {
            got = ScreenshotService::resolveSavePath(c.path);
        } catch (const ScreenshotPathError &) {
        }
        EXPECT_EQ(got, c.want) << c.path;
    }

    ScreenshotRegistry::registerComponent("card", swatch(300, 200));
    EXPECT_THROW(base::test::wait(ScreenshotService::captureAndSave("card", home.path() + "/evil.png", std::nullopt,
                                                                    std::nullopt, 2.0)),
                 ScreenshotPathError);
    EXPECT_FALSE(QFile::exists(home.path() + "/evil.png"));
    const auto saved = base::test::wait(
        ScreenshotService::captureAndSave("card", "nested/card.png", std::nullopt, std::nullopt, 2.0));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, folder + "/nested/card.png");
    EXPECT_EQ(QImage(*saved).size(), QSize(600, 400));
    // Nothing captured: no file and no folder.
    EXPECT_FALSE(
        base::test::wait(ScreenshotService::captureAndSave("nope", "other/x.png", std::nullopt, std::nullopt, 2.0)));
    EXPECT_FALSE(QDir(folder + "/other").exists());
}

TEST_F(ServiceTest, Base64AndBatch)
{
    ScreenshotRegistry::registerComponent("card", swatch(300, 200));
    ScreenshotRegistry::registerComponent("phone", swatch(390, 844));
    const auto text = base::test::wait(ScreenshotService::captureToBase64("card", 100, 50, 2.0));
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->contains('\n'));
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(text->toLatin1()), "PNG").size(), QSize(200, 100));
    EXPECT_FALSE(base::test::wait(ScreenshotService::captureToBase64("nope", std::nullopt, std::nullopt, 2.0)));

    EXPECT_TRUE(base::test::wait(ScreenshotService::captureBatch({}, "screenshots", std::nullopt, std::nullopt, 2.0))
                    .isEmpty());
    const auto entries = base::test::wait(
        ScreenshotService::captureBatch({"card", "nope", "phone"}, "screenshots", std::nullopt, std::nullopt, 2.0));
    ASSERT_EQ(entries.size(), 3);
    const QString folder = ScreenshotService::screenshotsFolder();
    EXPECT_EQ(entries[0],
              (QVariantMap{
                  {"component", QStringLiteral("card")}, {"path", QString(folder + "/card.png")}, {"success", true}}));
    EXPECT_EQ(entries[1].value("success"), false);
    EXPECT_TRUE(entries[1].contains("path"));
    EXPECT_TRUE(entries[1].value("path").isNull());
    EXPECT_FALSE(entries[1].contains("error"));
    EXPECT_EQ(QImage(folder + "/phone.png").size(), QSize(780, 1600));

    // A folder outside is refused per component and the batch goes on.
    const auto outside = base::test::wait(
        ScreenshotService::captureBatch({"card", "phone"}, home.path() + "/out", std::nullopt, std::nullopt, 2.0));
    ASSERT_EQ(outside.size(), 2);
    for (const auto &entry : outside) {
        EXPECT_EQ(entry.value("success"), false);
        EXPECT_TRUE(entry.value("error").toString().startsWith("截图路径必须位于截图目录内"));
    }
    EXPECT_FALSE(QDir(home.path() + "/out").exists());
}

TEST_F(ServiceTest, DialogGallery)
{
    QWidget page(&window);
    page.setGeometry(window.rect());
    page.setAutoFillBackground(true);
    page.show();
    ScreenshotDialog dialog(&window, new Swatch, ScreenshotDialog::clampedBox(390, 500, window.size()));
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.view()->geometry(), QRect(0, 0, 390, 500)); // at the top-left corner, exactly the box
    EXPECT_TRUE(dialog.grab().save(ui_kit::test::galleryPath(QStringLiteral("screenshot_dialog"))));
}
