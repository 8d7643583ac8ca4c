/*
 * Checks the mobile countdown from its text rule up to the whole view, with time moved by hand.
 * The fixture pairs each MobileTaskTimerView with its own ZoltTaskTimerController; both read one
 * shared clock and one manual scheduler, and the view reports starts, stops, page closes and info
 * taps into a Calls record. The tests write the stored limit or running timer first, then press,
 * click or advance time, and compare the view's text, ring and buttons with the store. Store
 * changes reach a view only once the event loop runs, so the point where a test settles or waits
 * is part of what it checks.
 */
#include "app/tests/view/mobile/task/timer/task_timer_fixture.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/mobile/task/countdown/countdown_chip.h"
#include "app/view/mobile/task/countdown/countdown_edit_dialog.h"
#include "app/view/mobile/task/countdown/countdown_limit.h"
#include "app/view/mobile/task/countdown/countdown_time_button.h"
#include "app/view/mobile/task/countdown/mobile_task_timer_view.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/widgets/app_bar_timer/circle_timer.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QLineEdit>

#include <memory>

namespace tavrio::test {
namespace {

TEST(CountdownLimitTest, AcceptsOnlyWholeMinutesAboveZero)
{
    const struct
    {
        QString text;
        // No value means the text is refused. Surrounding spaces are accepted, so " 7 " gives 7,
        // while "2.5" is refused as a whole and not cut to 2.
        std::optional<qint64> minutes;
    } cases[] = {{QStringLiteral("25"), 25},
                 {QStringLiteral(" 7 "), 7},
                 {QStringLiteral("1000"), 1000},
                 {QStringLiteral("0"), std::nullopt},
                 {QStringLiteral("-5"), std::nullopt},
                 {QStringLiteral("abc"), std::nullopt},
                 {QStringLiteral("2.5"), std::nullopt},
                 {QString(), std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(countdown_limit::acceptedMinutes(c.text), c.minutes) << c.text.toStdString();
}

// The countdown alone, on a manual clock and scheduler: nothing ticks unless
// the test moves time.
class CountdownViewTest : public TaskTimerTest
{
protected:
    // The base set-up comes first because the scheduler is built on its clock. The window has to
    // be shown here, since a child widget reports isVisible() as true only when its ancestors are
    // visible too.
    void SetUp() override
    {
        TaskTimerTest::SetUp();
        scheduler = std::make_unique<ui_kit::ManualDelayScheduler>(clock);
        window->show();
    }
    // Order matters: each view points to a controller in timers, so the views go first. They are
    // also children of window; were the window destroyed before them, Qt would delete them and the
    // unique_ptrs would delete them again.
    void TearDown() override
    {
        views.clear();
        timers.clear();
        TaskTimerTest::TearDown();
    }
    // What the view reported through its callbacks. The tasks are kept by id, so a test can tell
    // whose timer was started or stopped and not just how often.
    struct Calls
    {
        QStringList starts;
        QStringList stops;
        int closes = 0;
        int infos = 0;
    };
    // Returns a borrowed pointer that stays valid until views is cleared. The fixture keeps both
    // the view and its controller, so a test may make several views and they all add to the same
    // calls.
    MobileTaskTimerView *makeView(const QString &taskId, std::optional<QString> title = QStringLiteral("写周报"),
                                  std::optional<QString> progress = QStringLiteral("(1/3)"))
    {
        auto timer = std::make_unique<ZoltTaskTimerController>(taskId, &clock, scheduler.get());
        MobileTaskTimerView::Options options;
        options.onStart = [this](const QString &id) { calls.starts << id; };
        options.onStop = [this](const QString &id) { calls.stops << id; };
        options.closePage = [this] { ++calls.closes; };
        options.onTaskInfo = [this] { ++calls.infos; };
        options.taskTitle = std::move(title);
        options.progressText = std::move(progress);
        auto view = std::make_unique<MobileTaskTimerView>(timer.get(), options, window.get());
        view->setGeometry(0, 0, 390, 844);
        view->show();
        settleUi();
        // Moving the unique_ptr into the vector leaves the controller at the same address, so the
        // pointer the view was given stays good, even when the vector grows.
        timers.push_back(std::move(timer));
        views.push_back(std::move(view));
        return views.back().get();
    }
    // Moves the clock and runs what fell due, 100 ms at a time.
    void advance(qint64 ms)
    {
        // Small steps let repeated ticks run one after another as they would in real time. A span
        // that is no multiple of 100 is rounded up: 250 takes three steps and moves 300 ms.
        for (qint64 step = 0; step < ms; step += 100)
            scheduler->advanceMs(100);
        settleUi();
    }
    // Gives the minutes of the lit chips in chip order. The list is empty when the limit matches
    // no chip, and more than one entry would show that an old highlight was left on.
    static QStringList highlighted(const QList<CountdownChip *> &chips)
    {
        QStringList out;
        for (auto *chip : chips)
            if (chip->isHighlighted())
                out << QString::number(chip->minutes());
        return out;
    }

    std::unique_ptr<ui_kit::ManualDelayScheduler> scheduler;
    std::vector<std::unique_ptr<ZoltTaskTimerController>> timers;
    std::vector<std::unique_ptr<MobileTaskTimerView>> views;
    Calls calls;
};

TEST_F(CountdownViewTest, IdleLimitsFollowTheStoreAndAShortLimitBecomes25)
{
    auto &config = ConfigServiceImpl::instance();
    // Stored milliseconds, the time shown and the chip lit. 59'999 is 1 ms short of a minute and
    // falls back to 25, as a missing value does; 10 * 60'000 is kept. 120 minutes is a valid limit
    // without a chip, which the empty string marks.
    for (const auto &[stored, text, chip] :
         {std::tuple{std::optional<qint64>(), QStringLiteral("25:00"), QStringLiteral("25")},
          {30'000, QStringLiteral("25:00"), QStringLiteral("25")},
          {59'999, QStringLiteral("25:00"), QStringLiteral("25")},
          {10 * 60'000, QStringLiteral("10:00"), QStringLiteral("10")},
          {120 * 60'000, QStringLiteral("120:00"), QString()}}) {
        // An invalid QVariant stands for no stored limit, a different case from a stored number
        // that is too short.
        config.writeConfig(ZoltTaskTimerController::kMaxDurationKey,
                           stored ? QVariant::fromValue(*stored) : QVariant());
        MobileTaskTimerView *view = makeView(QStringLiteral("t1"));
        EXPECT_EQ(view->timeText(), text);
        EXPECT_EQ(highlighted(view->chips()), chip.isEmpty() ? QStringList() : QStringList{chip});
        EXPECT_TRUE(view->quickChoices()->isVisible());
        EXPECT_FALSE(view->statusPill() && view->statusPill()->isVisible());
        EXPECT_FALSE(view->taskCard()->isVisible()) << "the task card shows only while running";
        EXPECT_EQ(view->actionButton()->text(), QStringLiteral("开始计时"));
        EXPECT_TRUE(view->timeButton()->isEditable());
        EXPECT_DOUBLE_EQ(view->ring()->progress(), 0.0);
        // Views before controllers, as in TearDown. The next case then gets a view built after its
        // own value was written.
        views.clear();
        timers.clear();
    }
    // A chip sets and saves the limit.
    config.writeConfig(ZoltTaskTimerController::kMaxDurationKey, QVariant());
    MobileTaskTimerView *view = makeView(QStringLiteral("t1"));
    // The fifth chip is 45 minutes, so 45 * 60'000 = 2'700'000 ms must reach the store as well as
    // the digits.
    QTest::mouseClick(view->chips().at(4), Qt::LeftButton);
    EXPECT_EQ(config.readValue(ZoltTaskTimerController::kMaxDurationKey).toLongLong(), 45 * 60'000);
    EXPECT_EQ(view->timeText(), QStringLiteral("45:00"));
    EXPECT_EQ(highlighted(view->chips()), QStringList{QStringLiteral("45")});
}

TEST_F(CountdownViewTest, ANarrowScreenTakesTheSmallerRing)
{
    MobileTaskTimerView *wide = makeView(QStringLiteral("t1"));
    EXPECT_EQ(wide->ring()->width(), 280);
    // The button takes three quarters of the view's width, cut to whole pixels: 390 * 0.75 = 292.5
    // gives 292, and 340 gives 255 below.
    EXPECT_EQ(wide->actionButton()->width(), int(390 * 0.75));
    // Declared before the view so that it is destroyed after it. This view has no parent and empty
    // options, so it lives on the stack and none of the fixture's callbacks is set.
    ZoltTaskTimerController timer(QStringLiteral("t1"), &clock, scheduler.get());
    MobileTaskTimerView narrow(&timer, {});
    narrow.resize(340, 700);
    narrow.show();
    settleUi();
    EXPECT_EQ(narrow.ring()->width(), 240);
    EXPECT_EQ(narrow.actionButton()->width(), int(340 * 0.75));
}

TEST_F(CountdownViewTest, StartTicksPastTheLimitIntoAnOverrunAndStops)
{
    ConfigServiceImpl::instance().writeConfig(ZoltTaskTimerController::kMaxDurationKey,
                                              QVariant::fromValue(qint64(90 * 60'000)));
    MobileTaskTimerView *view = makeView(QStringLiteral("t1"));
    QTest::mouseClick(view->actionButton(), Qt::LeftButton);
    settleUi();
    EXPECT_EQ(calls.starts, QStringList{QStringLiteral("t1")});
    EXPECT_EQ(calls.closes, 1) << "a start closes the page that holds the view";
    EXPECT_TRUE(storedRunning());
    EXPECT_EQ(storedTaskId(), QStringLiteral("t1"));
    EXPECT_EQ(view->actionButton()->text(), QStringLiteral("停止计时"));
    EXPECT_FALSE(view->quickChoices()->isVisible());
    EXPECT_FALSE(view->timeButton()->isEditable()) << "the time cannot be tapped while running";
    ASSERT_TRUE(view->statusPill());
    EXPECT_EQ(view->statusPill()->accessibleName(), QStringLiteral("计时中"));
    EXPECT_TRUE(view->taskCard()->isVisible());
    QTest::mouseClick(view->taskCard(), Qt::LeftButton);
    EXPECT_EQ(calls.infos, 1);

    // The 100 ms tick moves the digits; minutes are not folded at 60.
    advance(5'000);
    EXPECT_EQ(view->timeText(), QStringLiteral("89:55"));
    // Progress is the elapsed share of the limit: 5 s of 90 * 60 = 5400 s, about 0.0009.
    EXPECT_NEAR(view->ring()->progress(), 5.0 / 5400, 1e-6);
    // 5 s have passed, so 89:55 is left. Advancing by that much reaches zero, and the further 61 s
    // appear as -01:01.
    advance(89 * 60'000 + 55'000 + 61'000);
    EXPECT_EQ(view->timeText(), QStringLiteral("-01:01"));
    EXPECT_TRUE(view->timer()->isTimeout());
    EXPECT_EQ(view->statusPill()->accessibleName(), QStringLiteral("已超时"));
    // In the overrun the ring does not stay full: it goes back to empty and takes the error
    // colour, while the button still offers the stop.
    EXPECT_DOUBLE_EQ(view->ring()->progress(), 0.0);
    EXPECT_EQ(view->ring()->colour(), MobileKitStyle::current().error);
    EXPECT_EQ(view->actionButton()->text(), QStringLiteral("停止计时"));
    png(view, QStringLiteral("mobile_countdown_overrun"), false);

    QTest::mouseClick(view->actionButton(), Qt::LeftButton);
    settleUi();
    EXPECT_EQ(calls.stops, QStringList{QStringLiteral("t1")});
    EXPECT_FALSE(storedRunning());
    EXPECT_EQ(view->timeText(), QStringLiteral("90:00")) << "the limit stays";
    EXPECT_EQ(calls.closes, 1) << "a stop keeps the page";
}

TEST_F(CountdownViewTest, ARefusedStartDoesNothingAndAStopNamesTheRunningTask)
{
    MobileTaskTimerView *view = makeView(QStringLiteral("mine"));
    // Another task's timer starts elsewhere; the view has not heard of it yet.
    storeRunning(QStringLiteral("other"), kStartMs - 60'000);
    // Pressed before the event loop runs, so the view still offers a start while the store already
    // holds the other task's timer. Settling first would turn this press into a stop.
    view->press();
    EXPECT_TRUE(calls.starts.isEmpty()) << "no start record for a refused start";
    EXPECT_EQ(calls.closes, 0) << "a refused start keeps the page";
    EXPECT_EQ(storedTaskId(), QStringLiteral("other"));
    settleUi();
    EXPECT_EQ(view->actionButton()->text(), QStringLiteral("停止计时")) << "the view shows the running timer";
    // The other timer began 60 s before the clock's time, so 25:00 has become 24:00.
    EXPECT_EQ(view->timeText(), QStringLiteral("24:00"));

    // The view was made for "mine", yet the stop must carry the id found in the store, or the
    // record would go to the wrong task.
    view->press();
    EXPECT_EQ(calls.stops, QStringList{QStringLiteral("other")}) << "the stop belongs to the task that ran";
    EXPECT_FALSE(storedRunning());
}

TEST_F(CountdownViewTest, FollowsTheStoreThroughItsChecks)
{
    MobileTaskTimerView *view = makeView(QStringLiteral("t1"));
    EXPECT_EQ(view->actionButton()->text(), QStringLiteral("开始计时"));
    storeRunning(QStringLiteral("t1"), kStartMs);
    // The change stream brings it on the next turn.
    ASSERT_TRUE(waitUntil([&] { return view->actionButton()->text() == QStringLiteral("停止计时"); }));
    // Only now does the manual time move, so the switch above came without a tick. Two seconds off
    // 25:00 leave 24:58.
    advance(2'000);
    EXPECT_EQ(view->timeText(), QStringLiteral("24:58"));
    clearTimer();
    ASSERT_TRUE(waitUntil([&] { return view->actionButton()->text() == QStringLiteral("开始计时"); }));
}

TEST_F(CountdownViewTest, TheLimitDialogSetsWholeMinutesAboveZeroOnly)
{
    MobileTaskTimerView *view = makeView(QStringLiteral("t1"));
    const auto limit = [] {
        return ConfigServiceImpl::instance().readValue(ZoltTaskTimerController::kMaxDurationKey).toLongLong();
    };
    const auto submit = [&](const QString &text) {
        auto parts = CountdownEditDialog::create(window.get(), view->timer());
        // The host may delete itself on closing. The QPointer then turns null, and the delete at
        // the end does nothing instead of freeing it twice.
        QPointer<DesktopDialogHost> host(parts.host);
        parts.host->open();
        // The field opens filled with the current limit, so typing without clearing would add to
        // those digits.
        parts.field->clear();
        QTest::keyClicks(parts.field, text);
        QTest::keyClick(parts.field, Qt::Key_Return);
        settleUi();
        EXPECT_TRUE(!host || !host->isVisible()) << "the dialog closes in every case: " << text.toStdString();
        delete host.data();
    };
    for (const QString &refused : {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("abc")}) {
        submit(refused);
        EXPECT_EQ(view->timeText(), QStringLiteral("25:00")) << refused.toStdString();
    }
    submit(QStringLiteral("1000"));
    EXPECT_EQ(limit(), 1000 * 60'000);
    EXPECT_EQ(view->timeText(), QStringLiteral("1000:00"));

    // Both passes expect 1000 in the field, so the chip that changes the limit is clicked only in
    // the second, dark one.
    for (const bool dark : {false, true}) {
        useTheme(dark);
        auto parts = CountdownEditDialog::create(window.get(), view->timer());
        parts.host->open();
        settleUi();
        EXPECT_EQ(parts.field->text(), QStringLiteral("1000"));
        EXPECT_EQ(parts.chips.size(), 8);
        png(parts.host, QStringLiteral("mobile_countdown_dialog"), dark);
        if (dark) {
            // A chip submits its own value.
            QTest::mouseClick(parts.chips.at(6), Qt::LeftButton);
            settleUi();
            // The seventh chip is 90 minutes, stored as 5'400'000 ms without Return or a confirm
            // click.
            EXPECT_EQ(limit(), 90 * 60'000);
        }
        delete parts.host;
    }
    useTheme(false);
    // Tapping the time opens the dialog while idle.
    QTest::mouseClick(view->timeButton(), Qt::LeftButton);
    settleUi();
    DesktopDialogHost *opened = nullptr;
    // The view opened this dialog itself, so the test holds no pointer to it and searches all
    // widgets. The visibility check skips hosts that exist but are hidden.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            opened = host;
    ASSERT_TRUE(opened);
    opened->dismiss();
    settleUi();
}

} // namespace
} // namespace tavrio::test
