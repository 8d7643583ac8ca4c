#include "ui_kit/utils/pointer/ignore_parent_mouse_pointer_container.h"
#include "ui_kit/utils/pointer/ignore_parent_pointer.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

// The enclosing view's own surface: counts the presses that reach it.
class Surface final : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// A control that leaves presses unhandled but records seeing them.
class Mark final : public QLabel
{
public:
    Mark() : QLabel(QStringLiteral("控件")) { setMinimumSize(40, 20); }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->ignore();
    }
};

struct Tree
{
    // surface > [outer shield >] [inner shield >] mark, optionally in a container.
    Tree(bool container, std::optional<IgnoreParentPointer::ShouldIgnore> outer,
         std::optional<IgnoreParentPointer::ShouldIgnore> inner)
    {
        surface = new Surface;
        QWidget *child = mark = new Mark;
        if (inner)
            child = new IgnoreParentPointer(child, *inner);
        if (outer)
            child = new IgnoreParentPointer(child, *outer);
        auto *layout = new QVBoxLayout(surface);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->addWidget(child);
        root.reset(container ? new IgnoreParentMousePointerContainer(surface) : static_cast<QWidget *>(surface));
        root->resize(200, 120);
        root->show();
    }
    void click() { QTest::mouseClick(mark, Qt::LeftButton, {}, mark->rect().center()); }

    std::unique_ptr<QWidget> root;
    Surface *surface;
    Mark *mark;
};

IgnoreParentPointer::ShouldIgnore answer(std::optional<bool> value)
{
    return [value](const IgnoreParentPointer *, QPointF) { return value; };
}

struct ShieldCase
{
    const char *name;
    bool container;
    std::optional<IgnoreParentPointer::ShouldIgnore> outer;
    std::optional<IgnoreParentPointer::ShouldIgnore> inner;
    bool reachesSurface;
};

class Shield : public testing::TestWithParam<ShieldCase>
{
};

} // namespace

TEST_P(Shield, DecidesWhetherThePressReachesTheView)
{
    const auto &c = GetParam();
    Tree tree(c.container, c.outer, c.inner);
    tree.click();
    EXPECT_EQ(tree.mark->presses, 1);
    EXPECT_EQ(tree.surface->presses, c.reachesSurface ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shield,
    testing::Values(ShieldCase{"NoShield", true, std::nullopt, std::nullopt, true},
                    ShieldCase{"AlwaysShields", true, IgnoreParentPointer::ShouldIgnore{}, std::nullopt, false},
                    ShieldCase{"AnswersNo", true, answer(false), std::nullopt, true},
                    ShieldCase{"NoAnswerCountsAsYes", true, answer(std::nullopt), std::nullopt, false},
                    ShieldCase{"OutsideAnyContainer", false, IgnoreParentPointer::ShouldIgnore{}, std::nullopt, true},
                    ShieldCase{"InnermostYesWins", true, answer(false), answer(true), false},
                    ShieldCase{"InnermostNoWins", true, answer(true), answer(false), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Shield, StripAtTheRightEdgeOnly)
{
    auto lastStrip = [](const IgnoreParentPointer *shield, QPointF local) -> std::optional<bool> {
        return local.x() >= shield->width() - 14 && local.x() <= shield->width();
    };
    Tree tree(true, lastStrip, std::nullopt);
    QTest::mouseClick(tree.mark, Qt::LeftButton, {}, QPoint(tree.mark->width() - 5, 5));
    EXPECT_EQ(tree.surface->presses, 0);
    QTest::mouseClick(tree.mark, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tree.surface->presses, 1);
}

TEST(Shield, ShieldedButtonGetsTheClick)
{
    auto *surface = new Surface;
    auto *button = new QPushButton(QStringLiteral("复制"));
    auto *layout = new QVBoxLayout(surface);
    layout->addWidget(new IgnoreParentPointer(button));
    IgnoreParentMousePointerContainer root(surface);
    root.resize(200, 100);
    root.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(surface->presses, 0);
}
