/*
 * Checks the file operations chip and its popup against a scripted agent and hand-driven timers.
 * The button loads its list on creation, on opening and on matching agent events, and while the
 * popup is open it also polls; the resulting list feeds both the badge and the tiles. Tests set
 * the agent's answer before the action that triggers a load, and hold back a chosen method with
 * the gate to look at the state in between. Counting calls per method shows which actions really
 * reached the agent.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/work_popups/work_popups_fixture.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/chat_input/composer_action_chip.h"
#include "app/widgets/ai/work_popups/file_operation_tile.h"
#include "app/widgets/ai/work_popups/file_operations_popup_panel.h"
#include "app/widgets/ai/work_popups/file_operations_trigger_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

const QString kGet = QStringLiteral("agentGetFileOperations");
const QString kClear = QStringLiteral("agentClearFileOperations");

// The creation time lies 90 seconds before 1'700'000'000'000 ms. Without a size the fileSize key
// is left out altogether, which is not the same as a size of 0.
Json op(const char *id, const char *type, const char *path, std::optional<qint64> size = std::nullopt)
{
    Json m{{"id", id}, {"operationType", type}, {"path", path}, {"createdAt", qint64(1'700'000'000'000) - 90'000}};
    if (size)
        m["fileSize"] = *size;
    return m;
}

// Two created, one modified and two deleted, which gives the badge +2 ~1 -2. The last deletion
// failed and carries an error text, yet it still counts as one of the two.
Json sampleOperations()
{
    return Json::array(
        {op("1", "created", "C:\\work\\src\\main.cpp", 2048), op("2", "created", "/home/me/notes/plan.md", 1023),
         op("3", "modified", "/home/me/app/CMakeLists.txt", 5 * 1048576), op("4", "deleted", "/home/me/tmp/old.log"),
         Json{{"id", "5"},
              {"operationType", "deleted"},
              {"path", "/etc/hosts"},
              {"success", false},
              {"errorMessage", "权限不足，无法删除"}}});
}

// A window with the chip at the foot of a composer-like strip.
class Window : public QWidget
{
public:
    // The stretch pushes the button to the bottom, leaving room for the popup above it. The layout
    // makes the button a child of the window, which then deletes it.
    explicit Window(FileOperationsTriggerButton *button)
    {
        resize(720, 520);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(40, 20, 20, 24);
        column->addStretch(1);
        column->addWidget(button, 0, Qt::AlignLeft);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
    }
};

class FileOperationsPopup : public WorkPopupsTest
{
};

TEST_F(FileOperationsPopup, BadgeFollowsTheLoadedListAndALoadDuringALoadIsDropped)
{
    answerOperations(sampleOperations());
    // The gate is closed before the button exists because the constructor starts the first load by
    // itself; closed later, the answer could already be through.
    agent.gatedMethod = kGet;
    agent.gate.closed = true;
    FileOperationsTriggerButton button(QStringLiteral("emp-1"));
    ASSERT_TRUE(waitUntil([&] { return agent.count(kGet) == 1; }, 5000));
    EXPECT_TRUE(button.isLoading());
    // A poll tick, an event and the refresh button all land during the load.
    emitEvent(agent::AgentEventType::toolCallResult, QStringLiteral("emp-1"), Json{{"toolName", "file_write"}});
    button.loadData();
    EXPECT_EQ(agent.count(kGet), 1);
    agent.gate.open();
    ASSERT_TRUE(waitUntil([&] { return !button.isLoading(); }, 5000));
    // Still one call after the load has ended: the event and the direct call were dropped, not
    // queued for afterwards.
    EXPECT_EQ(agent.count(kGet), 1);
    EXPECT_EQ(button.operations().size(), 5);
    EXPECT_EQ(button.chip()->badge(), QStringLiteral("+2 ~1 -2"));
    EXPECT_TRUE(button.chip()->badgeHighlighted());

    // Reads are neither created, modified nor deleted, so the badge falls back to the plain number
    // of entries and loses its highlight.
    answerOperations(Json::array({op("9", "read", "/a"), op("8", "read", "/b"), op("7", "read", "/c")}));
    button.loadData();
    ASSERT_TRUE(waitUntil([&] { return button.operations().size() == 3; }, 5000));
    EXPECT_EQ(button.chip()->badge(), QStringLiteral("3"));
    EXPECT_FALSE(button.chip()->badgeHighlighted());

    answerOperations(Json::array());
    button.loadData();
    ASSERT_TRUE(waitUntil([&] { return button.operations().isEmpty(); }, 5000));
    EXPECT_EQ(button.chip()->badge(), QString());
}

TEST_F(FileOperationsPopup, OnlyFileToolResultsOfThisEmployeeReload)
{
    FileOperationsTriggerButton button(QStringLiteral("emp-1"));
    // The first load must be over before the rows run, or it would add to the first count and
    // could swallow the first event.
    ASSERT_TRUE(waitUntil([&] { return agent.count(kGet) == 1 && !button.isLoading(); }, 5000));
    struct Row
    {
        agent::AgentEventType type;
        const char *employee;
        const char *tool;
        bool reloads;
    };
    // The first three rows each differ from a reloading event in one respect: a reading tool,
    // another employee, or a start instead of a result. The fourth gives no tool to judge by.
    const Row rows[] = {
        {agent::AgentEventType::toolCallResult, "emp-1", "file_read", false},
        {agent::AgentEventType::toolCallResult, "emp-2", "file_write", false},
        {agent::AgentEventType::toolCallStart, "emp-1", "file_write", false},
        {agent::AgentEventType::toolCallResult, "emp-1", "", false},
        {agent::AgentEventType::toolCallResult, "emp-1", "file_patch", true},
        {agent::AgentEventType::toolCallResult, "emp-1", "directory_create", true},
    };
    for (const Row &r : rows) {
        // The agent's counter keeps growing over the rows, so each row is judged by the difference
        // its own event makes.
        const int before = agent.count(kGet);
        Json data = Json::object();
        if (*r.tool)
            data["toolName"] = r.tool;
        emitEvent(r.type, QString::fromLatin1(r.employee), data);
        waitUntil([&] { return !button.isLoading(); }, 5000);
        EXPECT_EQ(agent.count(kGet) - before, r.reloads ? 1 : 0) << r.employee << " " << r.tool;
    }
}

TEST_F(FileOperationsPopup, PollsOnlyWhileOpenAndClearEmptiesAtOnceThenReloads)
{
    answerOperations(sampleOperations());
    auto *button = new FileOperationsTriggerButton(QStringLiteral("emp-1"));
    Window window(button);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return button->operations().size() == 5 && !button->isLoading(); }, 5000));

    // Ninety seconds would hold three polls of 30 seconds, yet the count stays at the one load
    // from construction.
    timers->advanceMs(90'000);
    EXPECT_EQ(agent.count(kGet), 1) << "no polling while closed";
    EXPECT_EQ(timers->periodicCount(), 0);

    QTest::mouseClick(button->chip(), Qt::LeftButton);
    ASSERT_TRUE(button->isPopupOpen());
    // Opening loads at once, which makes the count 2; the two steps of 30 seconds that follow
    // bring it to 3 and 4.
    ASSERT_TRUE(waitUntil([&] { return agent.count(kGet) == 2 && !button->isLoading(); }, 5000));
    EXPECT_TRUE(button->isPolling());
    timers->advanceMs(30'000);
    ASSERT_TRUE(waitUntil([&] { return agent.count(kGet) == 3 && !button->isLoading(); }, 5000));
    timers->advanceMs(30'000);
    ASSERT_TRUE(waitUntil([&] { return agent.count(kGet) == 4 && !button->isLoading(); }, 5000));

    FileOperationsPopupPanel *panel = button->popupPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->findChildren<FileOperationTile *>().size(), 5);
    const QPoint chipAt = button->mapTo(&window, QPoint(0, 0));
    // The panel widget is 8 pixels larger than the visible card on each side, so that border is
    // removed before the card is compared with the chip.
    const QRect card = panel->geometry().marginsRemoved(QMargins(8, 8, 8, 8));
    EXPECT_EQ(card.width(), file_operations::calculatePanelWidth(chipAt.x(), window.width()));
    EXPECT_EQ(card.left(), chipAt.x());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge. The
    // card ends 4 pixels above the chip.
    EXPECT_EQ(card.bottom() + 1, chipAt.y() - 4);

    // The clear empties the list before the agent answers.
    agent.gatedMethod = kClear;
    agent.gate.closed = true;
    auto *clear = panel->findChild<QPushButton *>(QStringLiteral("clear"));
    ASSERT_TRUE(clear);
    // Set before the click so that the reload after the clear finds one entry. The list going from
    // 5 to 0 and then to 1 tells the immediate emptying apart from the reload.
    answerOperations(Json::array({op("6", "created", "/left/over.txt")}));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(button->operations().isEmpty());
    EXPECT_EQ(button->chip()->badge(), QString());
    QCoreApplication::processEvents();
    // The panel is fetched again from the button instead of reusing the earlier pointer, so the
    // checks also hold if the content was rebuilt.
    ASSERT_TRUE(button->popupPanel());
    EXPECT_TRUE(button->popupPanel()->findChildren<FileOperationTile *>().isEmpty());
    auto *empty = button->popupPanel()->findChild<QLabel *>(QStringLiteral("emptyText"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), QStringLiteral("暂无文件操作记录"));
    EXPECT_FALSE(button->popupPanel()->findChild<QPushButton *>(QStringLiteral("clear")));
    agent.gate.open();
    ASSERT_TRUE(waitUntil([&] { return button->operations().size() == 1; }, 5000));
    EXPECT_EQ(agent.count(kClear), 1);

    // A press outside the panel closes the popup and ends the polling.
    QWidget *barrier = button->popupPanel()->parentWidget();
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(window.width() - 5, 5));
    EXPECT_FALSE(button->isPopupOpen());
    EXPECT_FALSE(button->isPolling());
    const int calls = agent.count(kGet);
    // Four poll periods pass without a call, so closing really stopped the timer.
    timers->advanceMs(120'000);
    EXPECT_EQ(agent.count(kGet), calls);

    // Escape closes it too, wherever the keyboard focus is in the window.
    auto *focusHolder = new QLineEdit(&window);
    focusHolder->show();
    // Escape is sent once to a line edit outside the popup and once to the chip, with the popup
    // opened afresh for each round.
    for (QWidget *focus : {static_cast<QWidget *>(focusHolder), static_cast<QWidget *>(button->chip())}) {
        SCOPED_TRACE(focus->metaObject()->className());
        QTest::mouseClick(button->chip(), Qt::LeftButton);
        ASSERT_TRUE(button->isPopupOpen());
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(button->isPopupOpen());
        EXPECT_FALSE(button->isPolling());
    }
}

TEST_F(FileOperationsPopup, PicturesOfTheChipAndThePopup)
{
    for (const bool dark : {false, true}) {
        ScopedKitTheme theme(dark);
        for (const bool empty : {false, true}) {
            answerOperations(empty ? Json::array() : sampleOperations());
            auto *button = new FileOperationsTriggerButton(QStringLiteral("emp-1"));
            Window window(button);
            window.show();
            // The first load has to finish before the popup opens, since a load asked for during
            // another is dropped. The second wait lets the load from opening settle before the
            // picture is taken.
            ASSERT_TRUE(waitUntil([&] { return !button->isLoading(); }, 5000));
            button->showPopup();
            ASSERT_TRUE(waitUntil([&] { return !button->isLoading(); }, 5000));
            const QString name = QStringLiteral("work_file_operations_popup")
                                 + (empty ? QStringLiteral("_empty") : QString())
                                 + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            ASSERT_TRUE(saveGalleryPng(window, name)) << name.toStdString();
            button->closePopup();
        }
    }
}

} // namespace
