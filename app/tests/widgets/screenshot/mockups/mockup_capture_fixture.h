/*
 * Shared ground for the mock-up tests: a fixture that rebuilds configuration, theme, registry and
 * capture service for each test, and helpers that check a table of expected rows. SetUp points the
 * service at a shown window through a navigator, and capture() then renders a mock-up by name to
 * an image. captureEach and expectRegistered take the same rows, one for the pictures and texts,
 * the other for the listing. The registry and the services are process-wide, so TearDown resets
 * the registry, the capture service and the configuration for the next test.
 */
#pragma once

#include "app/service/config/config_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/debug/app_navigator.h"
#include "app/widgets/debug/screenshot/mockups/register_mockups.h"
#include "app/widgets/debug/screenshot/screenshot_registry.h"
#include "app/widgets/debug/screenshot/screenshot_service.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tavrio::test {

// The capture service's navigator: a 1200 × 800 window, the default desktop size.
class WindowNavigator : public AppNavigator
{
public:
    explicit WindowNavigator(QWidget *root) : _root(root) {}
    QWidget *context() const override { return _root; }
    void push(const QString &) override {}
    bool canPop() const override { return false; }
    void pop() override {}

private:
    // Borrowed: the fixture's `window` owns the widget.
    QWidget *_root;
};

// One expected mock-up: name, description, registered size and a few of its texts.
struct MockupRow
{
    const char *name;
    QString description;
    int width;
    int height;
    // Matched as substrings of a label's text or accessible name, so a part of the label is
    // enough.
    QStringList texts;
};

// The registry filled as at start-up, the theme light or dark (the parameter).
class MockupCaptureTest : public ::testing::TestWithParam<bool>
{
protected:
    static constexpr int kWindowWidth = 1200;
    static constexpr int kWindowHeight = 800;

    void SetUp() override
    {
        // Order matters: the configuration is reset and loaded from the temporary home first, the
        // brightness is set next, and refreshCurrent() follows so that the theme is read after the
        // change.
        ConfigServiceImpl::resetForTesting();
        base::test::wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
        base::test::wait(
            ThemeServiceImpl::instance().setBrightness(dark() ? QStringLiteral("dark") : QStringLiteral("light")));
        AppTheme::refreshCurrent();
        DesktopLayoutTokens::resetForTesting();
        // Emptied before registering, so positions in the listing depend on registerAllMockups()
        // alone.
        ScreenshotRegistry::resetForTesting();
        ScreenshotService::resetForTesting();
        registerAllMockups();
        window = std::make_unique<QWidget>();
        window->resize(kWindowWidth, kWindowHeight);
        window->show();
        navigator = std::make_unique<WindowNavigator>(window.get());
        // The lambda captures the fixture, which is why TearDown resets the service before it
        // destroys the window.
        ScreenshotService::setNavigatorKey([this]() -> AppNavigator * { return navigator.get(); });
    }
    void TearDown() override
    {
        ScreenshotService::resetForTesting();
        ScreenshotRegistry::resetForTesting();
        window.reset();
        ConfigServiceImpl::resetForTesting();
    }

    bool dark() const { return GetParam(); }
    // Keeps the light and dark runs from overwriting each other's gallery pictures.
    QString suffix() const { return dark() ? QStringLiteral("_dark") : QStringLiteral("_light"); }

    // Gives a null image when the service returns no PNG or the data cannot be decoded, so callers
    // check isNull() before they read pixels.
    static QImage capture(const QString &name, double ratio)
    {
        const auto png = base::test::wait(ScreenshotService::captureComponent(name, std::nullopt, std::nullopt, ratio));
        return png ? QImage::fromData(*png, "PNG") : QImage();
    }

    // What the image must measure: the registered size, clipped to the window, times the ratio.
    static QSize expectedSize(const MockupRow &row, double ratio)
    {
        // For 480 × 820 at ratio 2 the height is clipped to 800 first, which gives 960 × 1600.
        return {int(std::min(row.width, kWindowWidth) * ratio), int(std::min(row.height, kWindowHeight) * ratio)};
    }

    // Searches the whole tree below `root`, but not `root` itself.
    static QStringList textsOf(QWidget *root)
    {
        QStringList out;
        for (QLabel *label : root->findChildren<QLabel *>())
            out << label->text() << label->accessibleName();
        return out;
    }

    // Each row captured at ratios 1 and 2 with its texts present; the ratio-1
    // picture lands in the gallery.
    void captureEach(const QList<MockupRow> &rows)
    {
        // A failed ASSERT leaves this helper and skips the remaining rows, while the calling test
        // carries on.
        for (const MockupRow &row : rows) {
            const QString name = QString::fromLatin1(row.name);
            SCOPED_TRACE(row.name);
            for (double ratio : {1.0, 2.0}) {
                const QImage image = capture(name, ratio);
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(image.size(), expectedSize(row, ratio));
                if (ratio == 1.0)
                    image.save(ui_kit::test::galleryPath(QStringLiteral("mockup_") + name + suffix()));
            }
            const ScreenshotComponentBuilder *builder = ScreenshotRegistry::getBuilder(name);
            ASSERT_NE(builder, nullptr);
            // A picture holds no readable text, so the view is built a second time and its labels
            // are searched.
            std::unique_ptr<QWidget> view(builder->builder(window.get()));
            const QStringList texts = textsOf(view.get());
            for (const QString &text : row.texts)
                EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(text); }))
                    << text.toStdString();
        }
    }

    // The registry holds `rows` as one run, in order, with their descriptions and sizes.
    static void expectRegistered(const QList<MockupRow> &rows, int fromEnd)
    {
        const QList<QVariantMap> info = ScreenshotRegistry::componentInfo();
        ASSERT_GE(info.size(), fromEnd);
        // With 25 entries, fromEnd 11 starts at 14 and fromEnd 5 at 20. fromEnd must be at least
        // rows.size(), or the loop would index past the end.
        const int first = int(info.size()) - fromEnd;
        for (int i = 0; i < rows.size(); ++i) {
            const MockupRow &row = rows[i];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(info[first + i].value(QStringLiteral("name")).toString(), QString::fromLatin1(row.name));
            EXPECT_EQ(info[first + i].value(QStringLiteral("description")).toString(), row.description);
            const ScreenshotComponentBuilder *builder = ScreenshotRegistry::getBuilder(QString::fromLatin1(row.name));
            ASSERT_NE(builder, nullptr);
            EXPECT_EQ(builder->width, row.width);
            EXPECT_EQ(builder->height, row.height);
        }
    }

    // Declared first and so destroyed last: the folder with the configuration outlives the window
    // and the navigator.
    base::test::TempHome home;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<WindowNavigator> navigator;
};

} // namespace tavrio::test
