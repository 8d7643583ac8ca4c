#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/app/app_widget.h"
#include "app/widgets/app/window_frame.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

struct FrameCase
{
    const char *name;
    bool dark;
    bool composited;
    const char *location;
};

class FrameGallery : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(FrameGallery, FramedDesktopWindow)
{
    const FrameCase c = GetParam();
    base::test::TempHome home;
    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
    DesktopPageWrapper::resetForTesting();
    test::useTheme(c.dark);
    Routes::webRouter().setSpaceProvider([] { return QStringLiteral("space-1"); });
    GlobalRouteHistoryService::instance().initializeWithRoute(QString::fromUtf8(c.location));

    AppWidget root([](QWidget *) -> QCoro::Task<void> { co_return; });
    root.setRouter(&Routes::webRouter(), c.composited);
    if (c.composited)
        root.setAttribute(Qt::WA_TranslucentBackground);
    root.resize(1200, 800);
    QSignalSpy done(&root, &AppWidget::initialised);
    ASSERT_TRUE(done.count() == 1 || done.wait(5000));
    ASSERT_TRUE(root.frame());
    EXPECT_EQ(root.frame()->isRounded(), c.composited);
    const QImage shot = root.grab().toImage();
    // Without a compositor every pixel is opaque; with one the margin is clear.
    EXPECT_EQ(shot.pixelColor(2, 2).alpha() == 255, !c.composited);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2).alpha(), 255);
    ui_kit::test::saveGallery(&root, QString::fromUtf8(c.name));
    Routes::resetForTesting();
}

INSTANTIATE_TEST_SUITE_P(Shell, FrameGallery,
                         ::testing::Values(FrameCase{"frame_light", false, false, "/note"},
                                           FrameCase{"frame_dark", true, false, "/task"},
                                           FrameCase{"frame_light_composited", false, true, "/doc"},
                                           FrameCase{"frame_dark_composited", true, true, "/ai/employee"},
                                           FrameCase{"frame_login", false, false, "/login"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
