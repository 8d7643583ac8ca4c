/*
 * Checks the spec tray button, which joins the agent's active and completed specs into one list,
 * and the sheet that shows a copy of it by tab. The fixture answers both requests with ages
 * measured back from a fixed instant, so order and relative times are predictable. Deleting goes
 * through the button, which drops the row before the agent replies and loads again after a
 * failure. Opening a spec leaves as a route signal carrying the ids and the agent proxy.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/work_popups/work_popups_fixture.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/work_popups/count_tab_button.h"
#include "app/widgets/ai/work_popups/spec_bottom_sheet.h"
#include "app/widgets/ai/work_popups/spec_bottom_sheet_button.h"
#include "app/widgets/ai/work_popups/spec_item_tile.h"
#include "app/widgets/ai/work_popups/tool_tray_button.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

// Milliseconds. A text such as 2天前 comes out as expected only while the clock the tile reads
// agrees with this instant.
const qint64 kNow = qint64(1'700'000'000'000);

// The age is in milliseconds before kNow, so a larger value means an older spec: 60'000 gives an
// updateTime of 1'699'999'940'000, one minute earlier.
Json spec(const char *id, const char *status, qint64 updatedAgo, const char *priority = "medium")
{
    return Json{{"id", id},
                {"title", std::string("规格 ") + id},
                {"status", status},
                {"priority", priority},
                {"updateTime", kNow - updatedAgo}};
}

class SpecSheet : public WorkPopupsTest
{
protected:
    void answerSpecs()
    {
        // The list is read at each call and not when the answer is installed, so a change to
        // active shows up in the next load.
        agent.answers[QStringLiteral("agentGetActiveSpecs")] = [this](const Json &) {
            Json list = Json::array();
            for (const Json &s : active)
                list.push_back(s);
            return Json{{"specs", list}};
        };
        // The completed spec has high priority on purpose: the tile test can then show that
        // completion hides the mark.
        agent.answers[QStringLiteral("agentGetCompletedSpecs")] = [](const Json &) {
            return Json{{"specs", Json::array({spec("done", "completed", 2 * 86'400'000LL, "high")})}};
        };
    }
    // Ages are one hour, one minute and ten days, deliberately out of order.
    QList<Json> active{spec("old", "draft", 3'600'000, "high"), spec("now", "in_progress", 60'000),
                       spec("pause", "paused", 10 * 86'400'000LL)};
};

TEST_F(SpecSheet, JoinsNewestFirstCountsTabsAndDeletesAtOnce)
{
    answerSpecs();
    SpecBottomSheetButton button(cached.get(), QStringLiteral("emp-1"));
    ASSERT_TRUE(waitUntil([&] { return !button.isLoading() && button.specs().size() == 4; }, 5000));
    QStringList order;
    for (const SpecItemData &s : button.specs())
        order << s.id;
    // The ages run one minute, one hour, two days, ten days. The completed spec lands between two
    // active ones, which appending one list to the other would not give.
    EXPECT_EQ(order, (QStringList{"now", "old", "done", "pause"}));
    // Index 1 is the spec the agent sent as draft; the button turns that status into not_started.
    EXPECT_EQ(button.specs()[1].status, QStringLiteral("not_started"));
    EXPECT_EQ(button.trayButton()->count(), 4);

    SpecBottomSheet sheet(button.specs());
    const QList<CountTabButton *> tabs = sheet.findChildren<CountTabButton *>();
    ASSERT_EQ(tabs.size(), 3);
    // The not started spec is in neither narrower tab, so 2 and 1 add up to one less than the 4
    // here.
    EXPECT_EQ(tabs[0]->count(), 4);
    EXPECT_EQ(tabs[1]->count(), 2) << "in progress and paused";
    EXPECT_EQ(tabs[2]->count(), 1);
    sheet.selectTab(2);
    ASSERT_EQ(sheet.filteredSpecs().size(), 1);
    // Tiles of the previous tab waiting for deletion would still be found as children; delivering
    // their deletion first leaves the completed one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *tile = sheet.findChild<SpecItemTile *>();
    ASSERT_TRUE(tile);
    EXPECT_FALSE(tile->findChild<QWidget *>(QStringLiteral("highPriority"))) << "completed: no 高";
    EXPECT_FALSE(tile->findChild<QWidget *>(QStringLiteral("delete")));
    EXPECT_EQ(tile->findChild<QLabel *>(QStringLiteral("relativeTime"))->text(), QStringLiteral("2天前"));

    // A failed delete: the row goes at once and comes back with the reload.
    agent.gatedMethod = QStringLiteral("agentDeleteSpec");
    // The gate holds the call so that the shortened list can be checked; once opened, the call
    // fails and the reload restores 3 rows to 4.
    agent.gate.closed = true;
    agent.failures[QStringLiteral("agentDeleteSpec")] = QStringLiteral("设备离线");
    button.handleDelete(button.specs()[0]);
    EXPECT_EQ(button.specs().size(), 3);
    agent.gate.open();
    ASSERT_TRUE(waitUntil([&] { return button.specs().size() == 4 && !button.isLoading(); }, 5000));

    // The spy has to be connected before the view call, or it would miss the signal.
    QSignalSpy routes(&button, &SpecBottomSheetButton::routeRequested);
    button.handleViewSpec(button.specs()[0]);
    ASSERT_EQ(routes.size(), 1);
    EXPECT_EQ(routes[0][0].toString(), QStringLiteral("/mobile/ai/spec-read"));
    const QVariantMap extra = routes[0][1].toMap();
    EXPECT_EQ(extra.value(QStringLiteral("specId")).toString(), QStringLiteral("now"));
    EXPECT_EQ(extra.value(QStringLiteral("employeeId")).toString(), QStringLiteral("emp-1"));
    // The map carries a plain pointer to the proxy the button was given, so the proxy must stay
    // alive while the route uses it.
    EXPECT_EQ(extra.value(QStringLiteral("agentProxy")).value<QObject *>(), cached.get());
}

TEST_F(SpecSheet, ASpecChangedEventOfAnotherEmployeeDoesNotReload)
{
    answerSpecs();
    SpecBottomSheetButton button(cached.get(), QStringLiteral("emp-1"));
    ASSERT_TRUE(waitUntil([&] { return !button.isLoading(); }, 5000));
    const QString kActive = QStringLiteral("agentGetActiveSpecs");
    const int before = agent.count(kActive);
    // This event has the right type but the wrong employee, the next the right employee but the
    // wrong type; both must match for a reload.
    emitEvent(agent::AgentEventType::specChanged, QStringLiteral("emp-2"));
    emitEvent(agent::AgentEventType::todoTopicChanged, QStringLiteral("emp-1"));
    EXPECT_EQ(agent.count(kActive), before);
    emitEvent(agent::AgentEventType::specChanged, QStringLiteral("emp-1"));
    ASSERT_TRUE(waitUntil([&] { return agent.count(kActive) == before + 1; }, 5000));
}

TEST_F(SpecSheet, PicturesOfTheSheet)
{
    answerSpecs();
    for (const bool dark : {false, true}) {
        ScopedKitTheme theme(dark);
        SpecBottomSheetButton button(cached.get(), QStringLiteral("emp-1"));
        ASSERT_TRUE(waitUntil([&] { return !button.isLoading(); }, 5000));
        struct Phone : QWidget
        {
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                p.fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
                p.fillRect(rect(), DesktopLayoutTokens::shadowColor(0.3));
            }
        } phone;
        phone.resize(390, 760);
        auto *column = new QVBoxLayout(&phone);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        auto *sheet = new SpecBottomSheet(button.specs());
        sheet->setFixedHeight(int(760 * SpecBottomSheet::kHeightShare));
        column->addWidget(sheet);
        // The button is lent to the phone only so that it appears in the picture.
        button.setParent(&phone);
        button.setGeometry(20, 40, 100, 54);
        ASSERT_TRUE(saveGalleryPng(phone, dark ? QStringLiteral("work_spec_sheet_dark")
                                               : QStringLiteral("work_spec_sheet_light")));
        // The button lives on the stack and phone is destroyed before it; still a child, it would
        // be deleted by phone's destructor and then destroyed again.
        button.setParent(nullptr);
    }
}

} // namespace
