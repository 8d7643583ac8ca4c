#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/nav/breadcrumb_navigation_button.h"
#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

TEST(BreadcrumbMenu, SidePanelFlipsAndLiftsNearTheWindowEdges)
{
    struct Case
    {
        QRectF item, primary;
        QSizeF window;
        double left, top, bridgeWidth;
    };
    const Case cases[] = {
        // Room on the right: 4 past the panel's edge, overlapping it by 8.
        {{10, 40, 128, 32}, {6, 34, 140, 110}, {1200, 800}, 142, 32, -4},
        // Near the right edge: to the left of the panel, 4 pixels away.
        {{1000, 40, 128, 32}, {996, 34, 140, 110}, {1200, 800}, 712, 32, -424},
        // Near the bottom: lifted so 400 fit.
        {{10, 700, 128, 32}, {6, 650, 140, 110}, {1200, 800}, 142, 400, -4},
    };
    for (const Case &c : cases) {
        const auto p = SubMenuPosition::calculate(c.item, c.primary, c.window);
        EXPECT_DOUBLE_EQ(p.left, c.left);
        EXPECT_DOUBLE_EQ(p.top, c.top);
        EXPECT_DOUBLE_EQ(p.bridgeWidth, c.bridgeWidth);
        EXPECT_DOUBLE_EQ(p.bridgeTop, c.item.top());
    }
}

TEST(BreadcrumbMenu, TaskEntriesReadTheirJsonLeniently)
{
    const auto bare = BreadcrumbTaskEntry::fromJson(base::Json{{"uuid", "t1"}, {"createTime", "not a time"}});
    EXPECT_EQ(bare.title, QStringLiteral("无标题"));
    EXPECT_EQ(bare.difficulty, 1);
    EXPECT_FALSE(bare.createTime);
    EXPECT_EQ(bare.urgencyTag(), QStringLiteral("普通"));
    const auto full = BreadcrumbTaskEntry::fromJson(base::Json{{"uuid", "t2"}, {"title", "周报"}, {"importance", true},
                                                               {"urgency", true}, {"difficulty", 3.7},
                                                               {"estimatedTime", 600000}, {"createTime", "2026-01-02T03:04:05"}});
    EXPECT_EQ(full.title, QStringLiteral("周报"));
    EXPECT_EQ(full.difficulty, 3);
    EXPECT_EQ(full.estimate, 600000);
    EXPECT_TRUE(full.createTime);
    EXPECT_EQ(full.urgencyTag(), QStringLiteral("重要紧急"));
}

class BreadcrumbHover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::useTheme(false);
        BreadcrumbNavigationButton::setSchedulerForTesting(&delays);
        BreadcrumbNavigationButton::setLoaderForTesting([]() -> QCoro::Task<BreadcrumbMenuLists> {
            BreadcrumbMenuLists lists;
            cloud_client::ZoltNote note;
            note.title = QStringLiteral("会议纪要");
            lists.notes << note << cloud_client::ZoltNote();
            lists.tasks << base::Json{{"uuid", "t1"}, {"name", "整理周报"}, {"urgency", true}};
            co_return lists;
        });
        window.resize(900, 600);
        auto *layout = new QVBoxLayout(&window);
        crumb = new BreadcrumbNavigationButton(QStringLiteral("任务"), [this] { ++taps; }, &window);
        layout->addWidget(crumb, 0, Qt::AlignLeft | Qt::AlignTop);
        window.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        BreadcrumbNavigationButton::setSchedulerForTesting(nullptr);
        BreadcrumbNavigationButton::setLoaderForTesting({});
    }

    base::test::TempHome home;
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    QWidget window;
    BreadcrumbNavigationButton *crumb = nullptr;
    int taps = 0;
};

TEST_F(BreadcrumbHover, OpensAfterTheDelayAndClosesOnlyOnceThePointerIsGone)
{
    crumb->pointerEnteredCrumb();
    delays.advanceMs(100);
    crumb->pointerLeftCrumb();
    delays.advanceMs(400);
    EXPECT_FALSE(crumb->isMenuOpen());

    crumb->pointerEnteredCrumb();
    delays.advanceMs(199);
    EXPECT_FALSE(crumb->isMenuOpen());
    delays.advanceMs(1);
    ASSERT_TRUE(crumb->isMenuOpen());
    EXPECT_EQ(crumb->lists().notes.size(), 2);

    crumb->pointerLeftCrumb();
    crumb->setPrimaryHovered(true);
    delays.advanceMs(400);
    EXPECT_TRUE(crumb->isMenuOpen());

    QWidget *noteItem = crumb->primaryPanel()->findChild<QWidget *>(QStringLiteral("menu_note"));
    ASSERT_TRUE(noteItem);
    crumb->hoverArea(QStringLiteral("note"), noteItem);
    delays.advanceMs(79);
    EXPECT_FALSE(crumb->sidePanel());
    delays.advanceMs(1);
    ASSERT_TRUE(crumb->sidePanel());
    EXPECT_EQ(crumb->activeArea(), QStringLiteral("note"));
    QWidget *side = crumb->sidePanel();
    crumb->hoverArea(QStringLiteral("note"), noteItem);
    delays.advanceMs(100);
    EXPECT_EQ(crumb->sidePanel(), side);
    ui_kit::test::saveGallery(&window, QStringLiteral("breadcrumb_menu"));

    crumb->setPrimaryHovered(false);
    crumb->setSubHovered(true);
    delays.advanceMs(400);
    EXPECT_TRUE(crumb->isMenuOpen());
    crumb->setSubHovered(false);
    delays.advanceMs(299);
    EXPECT_TRUE(crumb->isMenuOpen());
    delays.advanceMs(1);
    EXPECT_FALSE(crumb->isMenuOpen());
    EXPECT_FALSE(crumb->sidePanel());
}

} // namespace
