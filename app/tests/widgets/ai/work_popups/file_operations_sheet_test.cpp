/*
 * Drives the file operations tray button and its bottom sheet against an agent with prepared
 * answers. An answer must be set before the button is constructed, since the button loads without
 * a further call. The sheet then gets a copy of the button's list plus callbacks into its loadData
 * and handleClear. From there the lists can differ: an agent event updates the button, while the
 * sheet changes through refresh or clear. Closing the agent's gate holds a call so that the state
 * in between can be checked.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/work_popups/work_popups_fixture.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/work_popups/count_tab_button.h"
#include "app/widgets/ai/work_popups/file_operation_tile.h"
#include "app/widgets/ai/work_popups/file_operations_bottom_sheet.h"
#include "app/widgets/ai/work_popups/file_operations_bottom_sheet_button.h"
#include "app/widgets/ai/work_popups/tool_tray_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

const QString kGetOperations = QStringLiteral("agentGetFileOperations");

// Five records give four paths: new.md, read.md, a.cpp and twice.txt. As twice.txt ends as
// created, two paths count as created and none as deleted.
Json ops()
{
    return Json::array({Json{{"operationType", "created"}, {"path", "/p/new.md"}, {"fileSize", 4096}},
                        Json{{"operationType", "read"}, {"path", "/p/read.md"}},
                        Json{{"operationType", "modified"}, {"path", "/p/a.cpp"}},
                        // The same path again: it counts once, as the kind of its last record.
                        Json{{"operationType", "deleted"}, {"path", "/p/twice.txt"}},
                        Json{{"operationType", "created"}, {"path", "/p/twice.txt"}}});
}

class Phone : public QWidget
{
public:
    Phone()
    {
        // The sheet's height is computed as a share of this 760, so changing it changes the
        // pictures.
        resize(390, 760);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
        // The translucent fill has to follow the background fill; in the other order the
        // background would cover the dimming.
        p.fillRect(rect(), DesktopLayoutTokens::shadowColor(0.3));
    }
};

class FileOperationsSheet : public WorkPopupsTest
{
};

TEST_F(FileOperationsSheet, TabsCountKindsAndTheTrayCountsTheList)
{
    answerOperations(ops());
    FileOperationsBottomSheetButton button(QStringLiteral("emp-1"));
    // The size check makes sure that the load brought the four merged paths and did not merely
    // end.
    ASSERT_TRUE(waitUntil([&] { return !button.isLoading() && button.operations().size() == 4; }, 5000));
    EXPECT_EQ(button.trayButton()->count(), 4);
    EXPECT_EQ(button.trayButton()->accessibleName(), QStringLiteral("文件 4"));

    // The callbacks capture button by reference, so it must outlive the sheet; declaring it first
    // ensures that.
    FileOperationsBottomSheet sheet(
        button.operations(), [&] { return button.loadData(); }, [&] { return button.handleClear(); });
    // A refresh still running after construction could replace the list, so it has to end before
    // the counts are read.
    ASSERT_TRUE(waitUntil([&] { return !sheet.isRefreshing(); }, 5000));
    const QList<CountTabButton *> tabs = sheet.findChildren<CountTabButton *>();
    ASSERT_EQ(tabs.size(), 4);
    EXPECT_EQ(tabs[0]->count(), 4);
    EXPECT_EQ(tabs[1]->count(), 2) << "new.md and twice.txt, created last";
    EXPECT_EQ(tabs[2]->count(), 1);
    EXPECT_EQ(tabs[3]->count(), 0);
    // The last tab has no match among four operations, which shows the empty text while the whole
    // list is still filled.
    sheet.selectTab(3);
    EXPECT_TRUE(sheet.filteredOperations().isEmpty());
    QCoreApplication::processEvents();
    auto *empty = sheet.findChild<QLabel *>(QStringLiteral("emptyText"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), QStringLiteral("暂无文件操作记录"));
    EXPECT_TRUE(sheet.findChild<QPushButton *>(QStringLiteral("clear"))) << "clear shows whatever the tab";

    // A new change raises the tray's count; the open sheet changes only on refresh.
    answerOperations(Json::array({Json{{"operationType", "deleted"}, {"path", "/p/x"}}}));
    // The new answer is set before the event, because the event makes the button load again: its
    // count goes from 4 to 1.
    emitEvent(agent::AgentEventType::toolCallResult, QStringLiteral("emp-1"), Json{{"toolName", "file_delete"}});
    ASSERT_TRUE(waitUntil([&] { return button.trayButton()->count() == 1; }, 5000));
    EXPECT_EQ(sheet.operations().size(), 4);
    sheet.refreshOperations();
    ASSERT_TRUE(waitUntil([&] { return sheet.operations().size() == 1; }, 5000));

    // Clear empties at once, then shows what the agent still holds.
    agent.gatedMethod = QStringLiteral("agentClearFileOperations");
    // With the gate closed before the clear starts, the call cannot finish, and the emptied list
    // and the clearing flag can be seen together.
    agent.gate.closed = true;
    answerOperations(Json::array());
    sheet.clearOperations();
    EXPECT_TRUE(sheet.operations().isEmpty());
    EXPECT_TRUE(sheet.isClearing());
    agent.gate.open();
    ASSERT_TRUE(waitUntil([&] { return !sheet.isClearing(); }, 5000));
    // A widget released with deleteLater stays a child until this event is delivered, so findChild
    // could otherwise still return the old clear button.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet.findChild<QPushButton *>(QStringLiteral("clear")));
    EXPECT_EQ(button.trayButton()->count(), 0);
}

TEST_F(FileOperationsSheet, ARefreshDuringTheButtonsLoadAnswersItsListAtOnce)
{
    answerOperations(ops());
    agent.gatedMethod = kGetOperations;
    agent.gate.closed = true;
    FileOperationsBottomSheetButton button(QStringLiteral("emp-1"));
    // The request must have reached the agent first, or the sheet's refresh might not meet a load
    // already under way.
    ASSERT_TRUE(waitUntil([&] { return agent.count(kGetOperations) == 1; }, 5000));
    FileOperationsBottomSheet sheet(
        {}, [&] { return button.loadData(); }, [&] { return button.handleClear(); });
    // The gate is still closed, so the refresh can end only if loadData returns without waiting
    // for the agent. It gets the list the button holds so far, which is empty, and no second
    // request is sent.
    ASSERT_TRUE(waitUntil([&] { return !sheet.isRefreshing(); }, 1000));
    EXPECT_TRUE(sheet.operations().isEmpty());
    EXPECT_EQ(agent.count(kGetOperations), 1);
    agent.gate.open();
}

TEST_F(FileOperationsSheet, TrayBadgeTexts)
{
    // The cap lies between two rows: 99 is the last number shown exactly and 100 the first shown
    // as 99+.
    const std::pair<int, const char *> rows[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {120, "99+"}};
    for (const auto &[n, text] : rows)
        EXPECT_EQ(ToolTrayButton::badgeText(n), QString::fromLatin1(text));
}

TEST_F(FileOperationsSheet, PicturesOfTheSheet)
{
    answerOperations(ops());
    for (const bool dark : {false, true}) {
        ScopedKitTheme theme(dark);
        for (const bool empty : {false, true}) {
            answerOperations(empty ? Json::array() : ops());
            FileOperationsBottomSheetButton button(QStringLiteral("emp-1"));
            ASSERT_TRUE(waitUntil([&] { return !button.isLoading(); }, 5000));
            Phone phone;
            phone.layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
            // The phone's layout takes the sheet as the phone's child. As phone is declared after
            // button, it is destroyed first, and the sheet's callbacks do not outlive the button
            // they capture.
            auto *sheet = new FileOperationsBottomSheet(
                button.operations(), [&] { return button.loadData(); }, [&] { return button.handleClear(); });
            sheet->setFixedHeight(int(phone.height() * FileOperationsBottomSheet::kHeightShare));
            phone.layout()->addWidget(sheet);
            auto *tray = new ToolTrayButton(QStringLiteral("drive_file_move"), QStringLiteral("文件"));
            ASSERT_TRUE(waitUntil([&] { return !sheet->isRefreshing(); }, 5000));
            // The count is read after the refresh, so the tray matches the pictured list: 4 or 0.
            tray->setCount(int(sheet->operations().size()));
            tray->setParent(&phone);
            tray->setGeometry(20, 40, 100, 54);
            const QString name = QStringLiteral("work_file_operations_sheet")
                                 + (empty ? QStringLiteral("_empty") : QString())
                                 + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            ASSERT_TRUE(saveGalleryPng(phone, name));
        }
    }
}

} // namespace
