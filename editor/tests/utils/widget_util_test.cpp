#include "editor/commons/util/widget_util.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace editor {
namespace {

TEST(CalcWidgetSize, SmallViewsKeepTheirSizeLargeOnesStopAtTheMaximum)
{
    QWidget box;
    auto *layout = new QVBoxLayout(&box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    inner->setFixedSize(120, 40);
    layout->addWidget(inner);
    EXPECT_EQ(calcWidgetSize(box, QSizeF(1000, 1000)), QSizeF(120, 40));
    EXPECT_EQ(calcWidgetSize(box, QSizeF(1000, 1000)), QSizeF(120, 40));
    EXPECT_FALSE(box.isVisible());

    QWidget huge;
    auto *hugeLayout = new QVBoxLayout(&huge);
    hugeLayout->setContentsMargins(0, 0, 0, 0);
    auto *big = new QWidget;
    big->setFixedSize(3000, 1500);
    hugeLayout->addWidget(big);
    EXPECT_EQ(calcWidgetSize(huge, QSizeF(1000, 1000)), QSizeF(1000, 1000));
}

TEST(CalcWidgetSize, WrappingTextGrowsTallerWhenTheWidthIsCut)
{
    QLabel text(QString(40, QChar(u'字')));
    text.setWordWrap(true);
    const QSizeF wide = calcWidgetSize(text, QSizeF(2000, 1000));
    const QSizeF narrow = calcWidgetSize(text, QSizeF(100, 1000));
    EXPECT_LE(narrow.width(), 100);
    EXPECT_GT(narrow.height(), wide.height());
}

} // namespace
} // namespace editor
