#include "app/tests/support/timed_wait.h"
#include "app/widgets/app/global_ticker_provider.h"
#include "app/widgets/nav/global_tab_view.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

GlobalTabView::Builder labelBuilder(int *builds)
{
    return [builds](QWidget *, GlobalTabController *c) -> QWidget * {
        ++*builds;
        return new QLabel(QString::number(c->index()));
    };
}

TEST(GlobalTabView, SharesItsControllerPerKeyAndAnimatesToThePagesTab)
{
    struct Case
    {
        const char *name;
        int length;
        int initialIndex;
        bool sameController; // as the strip shown before
        int indexAtBuild;
        bool animates;
    };
    // One key across pages: tasks (2), notes (0), notes again, then a strip of 4.
    const Case cases[] = {{"first", 3, 2, false, 2, false},
                          {"other page", 3, 0, true, 2, true},
                          {"same tab", 3, 0, true, 0, false},
                          {"new length", 4, 1, false, 1, false}};
    GlobalTabController *previous = nullptr;
    for (const Case &c : cases) {
        auto *provider = new GlobalTickerProvider(nullptr);
        int builds = 0;
        int shownIndex = -1;
        auto *strip = new GlobalTabView(QStringLiteral("global_tab_test"), c.length, c.initialIndex,
                                        [&](QWidget *ctx, GlobalTabController *ctl) {
                                            shownIndex = ctl->index();
                                            return labelBuilder(&builds)(ctx, ctl);
                                        },
                                        provider);
        provider->show();
        ASSERT_NE(strip->controller(), nullptr) << c.name;
        EXPECT_EQ(strip->controller() == previous, c.sameController) << c.name;
        EXPECT_EQ(GlobalTabView::controllerFor(QStringLiteral("global_tab_test")), strip->controller()) << c.name;
        EXPECT_EQ(shownIndex, c.indexAtBuild) << c.name;
        const int animationsBefore = strip->controller()->animationCount();
        QCoreApplication::processEvents();
        EXPECT_EQ(strip->controller()->index(), c.initialIndex) << c.name;
        EXPECT_EQ(strip->controller()->animationCount() - animationsBefore, c.animates ? 1 : 0) << c.name;
        if (c.animates) {
            EXPECT_TRUE(strip->controller()->isAnimating()) << c.name;
            ASSERT_TRUE(test::waitUntil([&] { return !strip->controller()->isAnimating(); }, 3000)) << c.name;
            EXPECT_DOUBLE_EQ(strip->controller()->animationValue(), double(c.initialIndex)) << c.name;
        }
        previous = strip->controller();
        delete provider;
        // The controller outlives its page.
        EXPECT_EQ(GlobalTabView::controllerFor(QStringLiteral("global_tab_test")), previous) << c.name;
    }
}

TEST(GlobalTickerProvider, IsFoundFromBelowAndMutesItsTickers)
{
    auto *inner = new QWidget;
    auto *leaf = new QLabel(inner);
    GlobalTickerProvider provider(inner);
    QWidget stray;
    EXPECT_EQ(GlobalTickerProvider::of(leaf), &provider);
    EXPECT_EQ(GlobalTickerProvider::of(&stray), nullptr);

    QObject owner;
    QVariantAnimation *ticker = provider.createTicker(&owner);
    ticker->setDuration(10'000);
    ticker->setStartValue(0.0);
    ticker->setEndValue(1.0);
    ticker->start();
    provider.setTickerModeEnabled(false);
    EXPECT_EQ(ticker->state(), QAbstractAnimation::Paused);
    QVariantAnimation *late = provider.createTicker(&owner);
    late->setDuration(10'000);
    late->setStartValue(0.0);
    late->setEndValue(1.0);
    late->start();
    EXPECT_EQ(late->state(), QAbstractAnimation::Paused);
    provider.setTickerModeEnabled(true);
    EXPECT_EQ(ticker->state(), QAbstractAnimation::Running);
    EXPECT_EQ(late->state(), QAbstractAnimation::Running);
    EXPECT_EQ(provider.tickerCount(), 2);
    delete late;
    EXPECT_EQ(provider.tickerCount(), 1);
}

} // namespace
