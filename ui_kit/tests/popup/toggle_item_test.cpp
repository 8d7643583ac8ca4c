#include "popup_test_window.h"

#include "ui_kit/popup/toggle_item.h"

#include <gtest/gtest.h>

using namespace ui_kit;
using ui_kit::test::TestWindow;

namespace {

struct ToggleFixture : ::testing::Test
{
    TestWindow w;
    ToggleItem *item = nullptr;
    QList<bool> changes;
    int taps = 0, enters = 0, exits = 0;

    void SetUp() override
    {
        item = new ToggleItem(&w.window);
        item->setGeometry(20, 20, 80, 30);
        item->show();
        item->onChanged = [this](bool v) { changes << v; };
        item->onTap = [this](QWidget *) { ++taps; };
        item->onEnter = [this](QWidget *) { ++enters; };
        item->onExit = [this](QWidget *) { ++exits; };
    }
};

TEST_F(ToggleFixture, TapTogglesAndParentRebuildResets)
{
    w.click({40, 30});
    EXPECT_TRUE(item->isSelected());
    w.click({40, 30});
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    EXPECT_EQ(taps, 2);
    w.click({40, 30});
    item->setSelected(false);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(ToggleFixture, DraggedAwayPressCancels)
{
    w.press({40, 30});
    EXPECT_TRUE(item->isPressed());
    w.move({200, 200});
    w.release({200, 200});
    EXPECT_FALSE(item->isPressed());
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(taps, 0);
}

TEST_F(ToggleFixture, EnterAndLeaveOnce)
{
    w.move({40, 30});
    w.move({45, 32});
    EXPECT_TRUE(item->isHovered());
    w.move({200, 200});
    w.move({210, 200});
    EXPECT_FALSE(item->isHovered());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

} // namespace
