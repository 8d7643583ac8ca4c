/*
 * Drives three desktop dialogs, for switching an employee's device, starting a session and
 * analysing messages, plus the filter, label, avatar and row pieces around them. The dialog tests
 * open a host over one shared window, wait for loads or callbacks to finish, act by mouse or
 * keyboard, then check both the widgets and the data stored on the loopback devices. Employees
 * have to be stored before the controller is refreshed and a dialog is opened, because the new
 * session dialog is built from what the controller holds. Many tests also save pictures in light
 * or dark theme. The label, filter, initial and row status tests run without the LAN fixture.
 */
#include "app/service/ai/base_session_list_controller.h"
#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/chat_tools/device_option_card.h"
#include "app/view/desktop/ai/employee/chat_tools/device_switch_dialog.h"
#include "app/view/desktop/ai/employee/chat_tools/message_analysis_dialog.h"
#include "app/view/desktop/ai/employee/chat_tools/message_sequence_analysis.h"
#include "app/view/desktop/ai/employee/chat_tools/new_session_dialog.h"
#include "app/view/desktop/ai/employee/chat_tools/session_employee_avatar.h"
#include "app/view/desktop/ai/employee/chat_tools/session_employee_filter.h"
#include "app/view/desktop/ai/employee/chat_tools/session_employee_row.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/shared/chat_message.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace tavrio::test {
namespace {

using base::test::wait;

// Gives the suffix that keeps the light and dark pictures of one dialog in separate files.
QString name(bool dark)
{
    return dark ? QStringLiteral("_dark") : QStringLiteral("_light");
}

// Lets pending work finish before a test looks at geometry or at closed hosts. The layout pass is
// repeated four times because handling one layout request can post another, for instance from a
// child to its parent, so a single round may leave outer widgets at their old size.
void settleUi(int ms = 60)
{
    agent::test::settle(ms);
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Finds the typed dialog inside a host. The result is null both when the host has already been
// deleted, which the QPointer notices, and when the host holds a dialog of another class, so
// callers can assert on one value.
template <class Dialog>
Dialog *dialogOf(QPointer<DesktopDialogHost> host)
{
    return host ? qobject_cast<Dialog *>(host->dialog()) : nullptr;
}

// The dialogs over a window, on device a of the loopback LAN; the current
// space ("sp") stands for this machine.
class ChatToolsDialogsTest : public EmployeeLanTest
{
protected:
    // The base fixture goes first so that its devices exist before any test code runs. The window
    // is really shown, since the tests check visibility, focus and positions on screen.
    void SetUp() override
    {
        EmployeeLanTest::SetUp();
        window.resize(900, 700);
        window.show();
    }

    // Order matters here: the hosts are dismissed and given time to go while the controller their
    // dialogs may point to still exists, then the controller is dropped while the adapter it was
    // built on still exists, and the base fixture comes last. This also cleans up after a failed
    // ASSERT that left a dialog open.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w))
                host->dismiss();
        settleUi();
        controller.reset();
        EmployeeLanTest::TearDown();
    }

    // Saves the dialog itself, not the host around it. The host argument has to be a live
    // DesktopDialogHost, as the cast result is used directly. The longer settle of 150 ms lets the
    // dialog reach its resting look before it is captured.
    void picture(QWidget *host, const QString &file)
    {
        settleUi(150);
        QWidget *dialog = qobject_cast<DesktopDialogHost *>(host)->dialog();
        EXPECT_TRUE(ui_kit::test::saveGallery(dialog, file));
    }

    // Parent handed to each dialog host; its 900 by 700 size is the space the dialogs open over.
    QWidget window;
    // Stays null except in tests that call load(). It keeps a raw pointer to the fixture's
    // adapter, hence the explicit reset in TearDown.
    std::unique_ptr<BaseSessionListController> controller;
};

// Covers the whole switch: loading, the card list, the inert current card, a keyboard pick, and
// the employee's records on both devices afterwards.
TEST_F(ChatToolsDialogsTest, DeviceSwitchListsThisMachineAndTheOnlineDevicesAndMovesTheEmployee)
{
    const agent::AiEmployeeEntity employee = storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("写作助手"));
    for (bool dark : {false, true}) {
        useTheme(dark);
        QPointer<DesktopDialogHost> host = DeviceSwitchDialog::createHost(&window, employee, {});
        host->open();
        auto *dialog = dialogOf<DeviceSwitchDialog>(host);
        ASSERT_TRUE(dialog);
        // The device list arrives asynchronously, so this has to be read before anything spins the
        // event loop; after a settle the loading state could already be over.
        EXPECT_TRUE(dialog->isLoading());
        ASSERT_TRUE(agent::test::waitUntil([&] { return !dialog->isLoading(); }, 10000));
        picture(host, QStringLiteral("device_switch_dialog") + name(dark));
        host->dismiss();
        settleUi();
    }

    bool closedBeforeCallback = false;
    int callbacks = 0;
    // Declared before it is assigned so that the callback below can capture it by reference and
    // look at the very host it belongs to.
    QPointer<DesktopDialogHost> host;
    host = DeviceSwitchDialog::createHost(&window, employee, [&]() -> QCoro::Task<void> {
        ++callbacks;
        // A null pointer counts as closed as well, since the host may have been deleted, not just
        // hidden, by the time the callback runs.
        closedBeforeCallback = !host || !host->isVisible();
        co_return;
    });
    QPointer<DesktopDialogHost> shown = host;
    showDesktopDialog(shown);
    auto *dialog = dialogOf<DeviceSwitchDialog>(host);
    ASSERT_TRUE(agent::test::waitUntil([&] { return !dialog->isLoading(); }, 10000));
    // No device id was passed to createHost, so the dialog falls back to the current space's id
    // for this machine.
    EXPECT_EQ(dialog->localDeviceId(), QStringLiteral("sp"));

    // This machine, then a and b, in the device client's order.
    const QList<DeviceOptionCard *> &cards = dialog->cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->label(), "本机");
    EXPECT_EQ(cards[0]->deviceId(), "sp");
    EXPECT_FALSE(cards[0]->isCurrent());
    // Only the ids found are sorted, so a and b may appear in either order on screen. The expected
    // list relies on a sorting before b.
    QStringList others{cards[1]->deviceId(), cards[2]->deviceId()};
    others.sort();
    EXPECT_EQ(others, (QStringList{a, b}));
    // The two cards are told apart by id, not position, for the same reason.
    DeviceOptionCard *onA = cards[1]->deviceId() == a ? cards[1] : cards[2];
    DeviceOptionCard *onB = onA == cards[1] ? cards[2] : cards[1];
    EXPECT_TRUE(onA->isCurrent()) << "the employee runs on a";
    EXPECT_FALSE(onB->isCurrent());
    EXPECT_FALSE(onA->findChild<QWidget *>(QStringLiteral("deviceOptionCurrentTag")) == nullptr);
    EXPECT_EQ(onA->focusPolicy(), Qt::NoFocus) << "the current card is inert";

    // The current card does nothing.
    QTest::mouseClick(onA, Qt::LeftButton);
    // A switch would run asynchronously, so the test waits 200 ms to give an unwanted callback the
    // chance to show up before expecting zero.
    settleUi(200);
    EXPECT_EQ(callbacks, 0);
    ASSERT_TRUE(host && host->isVisible());

    // Picked by keyboard.
    onB->setFocus();
    QTest::keyClick(onB, Qt::Key_Return);
    // The switch talks to the devices over the loopback LAN, so its end is polled for with a
    // generous limit instead of being expected right after the key press.
    ASSERT_TRUE(agent::test::waitUntil([&] { return callbacks == 1; }, 15000));
    EXPECT_TRUE(closedBeforeCallback) << "onSwitched runs after the dialog closed";
    // Device a's record is read at once: when the callback has run, both device fields there must
    // already name b.
    const auto moved = stored(a, QStringLiteral("emp-1"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->currentDeviceId, b);
    EXPECT_EQ(moved->deviceId, b);
    // The copy on b is polled for separately, as its arrival is not tied to the callback.
    ASSERT_TRUE(agent::test::waitUntil([&] { return stored(b, QStringLiteral("emp-1")).has_value(); }, 10000))
        << "the employee was copied to b";
    settleUi();
    // The QPointer being null shows that the host object was deleted, which is stronger than
    // merely being hidden.
    EXPECT_FALSE(host) << "the host went";
}

// Covers two edge cases in turn: an empty online list, then a switch that cannot be carried out.
// The same employee value serves both dialogs.
TEST_F(ChatToolsDialogsTest, DeviceSwitchWithoutPeersOffersThisMachineAloneAndAFailedSwitchKeepsTheDialog)
{
    disconnect(a);
    agent::AiEmployeeEntity employee = storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("写作助手"));
    // Only this in-memory copy is changed; the stored record still names the device it was saved
    // on. The dialog works from the copy it is given, so no card can match.
    employee.currentDeviceId = QStringLiteral("offline-device");
    QPointer<DesktopDialogHost> host = DeviceSwitchDialog::createHost(&window, employee, {});
    host->open();
    auto *dialog = dialogOf<DeviceSwitchDialog>(host);
    ASSERT_TRUE(agent::test::waitUntil([&] { return !dialog->isLoading(); }, 10000));
    ASSERT_EQ(dialog->cards().size(), 1);
    EXPECT_FALSE(dialog->cards()[0]->isCurrent()) << "an employee on an offline device has no current card";
    auto *none = dialog->findChild<DesktopTextBlock *>(QStringLiteral("deviceSwitchNone"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->text(), "未发现其他在线设备");
    picture(host, QStringLiteral("device_switch_dialog_alone_light"));

    // Without a device client the switch fails: the dialog stays as it was.
    AIDeviceClient::setFactory([](const QString &) -> AIDeviceClient * { return nullptr; });
    // The outer lambda is not a coroutine, so the failure is recorded as soon as it is called. It
    // still has to return a task, which the inner lambda, called on the spot, supplies; having no
    // captures, that inner coroutine refers to nothing that could go away.
    QPointer<DesktopDialogHost> second = DeviceSwitchDialog::createHost(&window, employee, [] {
        ADD_FAILURE() << "no callback after a failed switch";
        return []() -> QCoro::Task<void> { co_return; }();
    });
    second->open();
    auto *other = dialogOf<DeviceSwitchDialog>(second);
    ASSERT_TRUE(agent::test::waitUntil([&] { return !other->isLoading(); }, 10000));
    // Emptied just before the switch so that the message found below can only come from this
    // attempt and not from loading.
    console.clear();
    // Calls the switch directly instead of clicking a card, so the test can wait for the task
    // itself and knows the failure has been handled when it goes on.
    wait(other->switchDevice(QStringLiteral("sp")));
    settleUi();
    EXPECT_TRUE(second && second->isVisible());
    EXPECT_TRUE(console.join('\n').contains(QStringLiteral("切换设备失败"))) << console.join('\n').toStdString();
    QTest::mouseClick(other->cancelButton(), Qt::LeftButton);
    settleUi();
    EXPECT_FALSE(second && second->isVisible()) << "取消 closes";
}

// When this machine is device a, the online list's own entry is not shown twice.
TEST_F(ChatToolsDialogsTest, ThisMachineInTheOnlineListShowsOnceAsItsOwnCard)
{
    const agent::AiEmployeeEntity employee = storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("写作助手"));
    // The two extra arguments make device a the local machine, where the other tests leave it to
    // the default.
    QPointer<DesktopDialogHost> host = DeviceSwitchDialog::createHost(&window, employee, {}, adapter.get(), a);
    host->open();
    auto *dialog = dialogOf<DeviceSwitchDialog>(host);
    ASSERT_TRUE(agent::test::waitUntil([&] { return !dialog->isLoading(); }, 10000));
    // Checks the raw device list first. If a were missing from it, finding a single card for a
    // below would prove nothing about duplicates.
    bool listed = false;
    for (const agent::LanDeviceInfo &device : dialog->devices())
        listed = listed || device.id == a;
    ASSERT_TRUE(listed) << "the device client lists this machine too";
    const QList<DeviceOptionCard *> &cards = dialog->cards();
    // The list holds a and b, and this machine is a: one card for a and one for b. Showing the
    // listed entry as well would give three.
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->label(), "本机");
    EXPECT_EQ(cards[0]->deviceId(), a);
    // The employee was stored on a, which is now the local id, so here this machine's own card is
    // the current one, unlike in the first test.
    EXPECT_TRUE(cards[0]->isCurrent());
    EXPECT_EQ(cards[1]->deviceId(), b);
    EXPECT_FALSE(cards[1]->isCurrent());
}

// An empty string has to count as missing, just like an absent value, at both steps: an empty name
// falls through to the address, and an empty address falls through to the fixed text.
TEST(DeviceSwitchLabel, NameElseAddressElseUnknown)
{
    // The id is set in each case, so the last two checks also show that it is not used as a label.
    const auto device = [](std::optional<QString> name, std::optional<QString> ip) {
        agent::LanDeviceInfo info;
        info.id = QStringLiteral("d");
        info.name = std::move(name);
        info.ip = std::move(ip);
        return info;
    };
    EXPECT_EQ(DeviceSwitchDialog::deviceLabel(device("书房电脑", "10.0.0.2")), "书房电脑");
    EXPECT_EQ(DeviceSwitchDialog::deviceLabel(device(std::nullopt, "10.0.0.2")), "10.0.0.2");
    EXPECT_EQ(DeviceSwitchDialog::deviceLabel(device("", "10.0.0.2")), "10.0.0.2");
    EXPECT_EQ(DeviceSwitchDialog::deviceLabel(device(std::nullopt, std::nullopt)), "未知设备");
    EXPECT_EQ(DeviceSwitchDialog::deviceLabel(device("", "")), "未知设备");
}

// Pins the matching rule: query, name and description are compared without regard to case, blanks
// in the query count, and the original order is kept.
TEST(SessionEmployeeFilter, LowerCaseNotTrimmedInOrder)
{
    const auto make = [](const QString &name, std::optional<QString> description) {
        agent::AiEmployeeEntity e;
        e.uuid = name;
        e.name = name;
        e.description = std::move(description);
        return e;
    };
    // Each entry has a role: a name containing a blank, an employee with no description at all, a
    // description in Chinese, and a description that is only a blank. The single blank query at
    // the end tells the first and last of them from the other two.
    const QList<agent::AiEmployeeEntity> all{make("Alice Writer", QStringLiteral("Weekly REPORTS")),
                                             make("bob", std::nullopt), make("Carol", QStringLiteral("写周报")),
                                             make("dave", QStringLiteral(" "))};
    // Returns the names in the order the filter yields them, so each comparison checks the order
    // as well as the selection.
    const auto names = [&](const QString &q) {
        QStringList out;
        for (const auto &e : filterSessionEmployees(all, q))
            out << e.name;
        return out;
    };
    EXPECT_EQ(names(""), (QStringList{"Alice Writer", "bob", "Carol", "dave"}));
    EXPECT_EQ(names("ALICE"), QStringList{"Alice Writer"});
    EXPECT_EQ(names("reports"), QStringList{"Alice Writer"}) << "descriptions ignore case too";
    EXPECT_EQ(names("周报"), QStringList{"Carol"});
    EXPECT_EQ(names("B"), (QStringList{"bob"}));
    EXPECT_EQ(names(" writer"), QStringList{"Alice Writer"}) << "the blank is part of the query";
    EXPECT_EQ(names("bob "), QStringList{}) << "not trimmed";
    EXPECT_EQ(names(" "), (QStringList{"Alice Writer", "dave"})) << "blank name part, blank description";
    EXPECT_EQ(names("nothing"), QStringList{});
}

// The initial is the first character exactly as stored: not raised to upper case, and not trimmed,
// so a leading blank gives a blank. Only an empty name gets the question mark.
TEST(SessionEmployeeAvatar, InitialAsWritten)
{
    EXPECT_EQ(SessionEmployeeAvatar::initialOf("alice"), "a");
    EXPECT_EQ(SessionEmployeeAvatar::initialOf(" bob"), " ");
    EXPECT_EQ(SessionEmployeeAvatar::initialOf("写作"), "写");
    EXPECT_EQ(SessionEmployeeAvatar::initialOf(QString()), "?");
    // This emoji takes two UTF-16 units in a QString. Taking just the first unit would leave half
    // a surrogate pair, so the whole pair must come back.
    EXPECT_EQ(SessionEmployeeAvatar::initialOf(QStringLiteral("😀ok")), QStringLiteral("😀"));
}

// Adds the steps the new session tests share. Store employees, call load() once, then open() as
// often as needed; each picked employee's id ends up in created, which tests clear between picks.
class NewSessionDialogTest : public ChatToolsDialogsTest
{
protected:
    // Has to run after the employees are stored and before open(), which passes the controller on.
    // Employees stored later stay out of the controller until the next refresh.
    void load()
    {
        controller = std::make_unique<BaseSessionListController>(adapter.get());
        wait(controller->refresh());
    }

    // Points host at the new dialog, so a test has to be done with the earlier one before calling
    // this again. The callback only records the id, which lets the tests tell which employee was
    // opened and that nothing else was.
    NewSessionDialog *open()
    {
        host = NewSessionDialog::createHost(&window, controller.get(), [this](QString id) { created << id; });
        showDesktopDialog(host);
        settleUi();
        return dialogOf<NewSessionDialog>(host);
    }

    // Returns the rows now on show, from top to bottom. The list lays its rows out on demand, so a
    // layout is forced before they are collected.
    QList<SessionEmployeeRow *> rows(NewSessionDialog *dialog)
    {
        dialog->list()->layoutNow();
        // Rows of an earlier build go with the next turn of the loop.
        settleUi(20);
        QList<SessionEmployeeRow *> shown;
        // Skips rows whose direct parent has been hidden, since such rows still turn up as
        // children of the list without being part of what it shows.
        for (auto *row : dialog->list()->findChildren<SessionEmployeeRow *>())
            if (!row->parentWidget()->isHidden())
                shown << row;
        // findChildren follows the object tree, not the screen, so the rows are sorted by their
        // global y before tests compare them by index.
        std::sort(shown.begin(), shown.end(),
                  [](QWidget *x, QWidget *y) { return x->mapToGlobal(QPoint()).y() < y->mapToGlobal(QPoint()).y(); });
        return shown;
    }

    // The host of the dialog opened last; it becomes null on its own once that host is deleted,
    // hence the paired checks for null and visibility.
    QPointer<DesktopDialogHost> host;
    // Ids handed to the dialogs' callback, in order of arrival. It is a member because the
    // callback runs after open() has returned.
    QStringList created;
};

// With no employees at all, the message must keep saying so; the one for a search without matches
// would mislead, as no search could succeed.
TEST_F(NewSessionDialogTest, WithoutEmployeesTheDialogAsksForOneWhateverTheSearch)
{
    load();
    for (bool dark : {false, true}) {
        useTheme(dark);
        NewSessionDialog *dialog = open();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->emptyMessage(), NewSessionDialog::kNoEmployees);
        QTest::keyClicks(dialog->searchField(), "x");
        EXPECT_EQ(dialog->emptyMessage(), NewSessionDialog::kNoEmployees);
        if (!dark)
            picture(host, QStringLiteral("new_session_dialog_empty_light"));
        host->dismiss();
        settleUi();
    }
}

// Goes from looks to data: rows, accents and search in the themed passes, then a pick that finds
// an existing session, then one that creates a new session.
TEST_F(NewSessionDialogTest, SearchAccentsAndAPickOpenTheEmployeesOneSession)
{
    storeEmployee(a, QStringLiteral("e1"), QStringLiteral("写作助手"), QStringLiteral("整理会议纪要与周报"));
    // The padded, mixed-case description serves the trimming check, while the next employee has
    // none, for the check that no description widget is made.
    storeEmployee(a, QStringLiteral("e2"), QStringLiteral("alice"), QStringLiteral("  Weekly REPORTS  "));
    storeEmployee(a, QStringLiteral("e3"), QStringLiteral("代码审查"));
    storeEmployee(a, QStringLiteral("e4"), QStringLiteral("Bob 测试"), QStringLiteral("回归测试"));
    storeEmployee(a, QStringLiteral("e5"), QStringLiteral("翻译官"), QStringLiteral("中英互译"));
    load();
    ASSERT_EQ(controller->employees.size(), 5);
    // The expected order is taken from the controller, so the test does not depend on how stored
    // employees are sorted.
    const QList<agent::AiEmployeeEntity> order = controller->employees;

    for (bool dark : {false, true}) {
        useTheme(dark);
        NewSessionDialog *dialog = open();
        ASSERT_TRUE(dialog);
        const auto &tokens = DesktopLayoutTokens::current();
        const QList<SessionEmployeeRow *> all = rows(dialog);
        ASSERT_EQ(all.size(), 5);
        // Four colours repeat by position: row 4 takes 4 % 4 = 0 and is back at the primary
        // colour.
        const QList<QColor> accents{tokens.primaryColor(), tokens.amberColor(), tokens.violetColor(),
                                    tokens.blueColor(), tokens.primaryColor()};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(all[i]->employee().uuid, order[i].uuid);
            EXPECT_EQ(all[i]->accent(), accents[i]) << i;
        }
        // A description is shown trimmed; an employee without one shows its name alone.
        auto alice = std::find_if(all.begin(), all.end(), [](auto *r) { return r->employee().uuid == "e2"; });
        ASSERT_NE(alice, all.end());
        auto *description = (*alice)->findChild<DesktopTextBlock *>(QStringLiteral("sessionEmployeeDescription"));
        ASSERT_TRUE(description);
        EXPECT_EQ(description->text(), "Weekly REPORTS");
        EXPECT_EQ((*alice)->avatar()->initial(), "a");
        auto code = std::find_if(all.begin(), all.end(), [](auto *r) { return r->employee().uuid == "e3"; });
        ASSERT_NE(code, all.end());
        EXPECT_FALSE((*code)->findChild<DesktopTextBlock *>(QStringLiteral("sessionEmployeeDescription")));
        picture(host, QStringLiteral("new_session_dialog") + name(dark));
        // The dark pass ends after its picture; search and clearing are only checked once, in the
        // light theme.
        if (dark) {
            host->dismiss();
            settleUi();
            break;
        }

        // The fourth employee alone takes the first accent.
        const QString fourth = order[3].name;
        // The accent follows the position in the filtered list, not the employee: index 3 was blue
        // among five rows and becomes primary as index 0 of one. Typing the name in upper case
        // also checks that the search ignores case.
        dialog->searchField()->insert(fourth.toUpper());
        QList<SessionEmployeeRow *> one = rows(dialog);
        ASSERT_EQ(one.size(), 1);
        EXPECT_EQ(one[0]->employee().uuid, order[3].uuid);
        EXPECT_EQ(one[0]->accent(), tokens.primaryColor());
        EXPECT_TRUE(dialog->clearButton()->isVisible());

        dialog->searchField()->clear();
        QTest::keyClicks(dialog->searchField(), "no such one");
        EXPECT_EQ(dialog->emptyMessage(), NewSessionDialog::kNoMatch);
        picture(host, QStringLiteral("new_session_dialog_no_match_light"));
        // One click has to reset three things together: the query, the visible text and the button
        // itself. All five rows then come back.
        QTest::mouseClick(dialog->clearButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->query(), QString());
        EXPECT_TRUE(dialog->searchField()->text().isEmpty());
        EXPECT_FALSE(dialog->clearButton()->isVisible());
        EXPECT_EQ(rows(dialog).size(), 5);

        host->dismiss();
        settleUi();
    }

    // e3 already has a session with its own title: picking it keeps both.
    agent::AiEmployeeSessionEntity existing = wait(adapter->getOrCreateSession(QStringLiteral("e3")));
    existing.title = QStringLiteral("我的审查");
    wait(adapter->saveSession(existing));
    // The session was created and renamed through the adapter, not the controller, so the
    // controller is refreshed before the next dialog is built on it.
    wait(controller->refresh());

    NewSessionDialog *dialog = open();
    dialog->searchField()->insert(QStringLiteral("代码"));
    QList<SessionEmployeeRow *> found = rows(dialog);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(found[0], Qt::LeftButton);
    settleUi();
    EXPECT_FALSE(host && host->isVisible()) << "the dialog closes first";
    ASSERT_TRUE(agent::test::waitUntil([&] { return !created.isEmpty(); }, 10000));
    // The callback receives the employee's id, and the same id then fetches the session.
    EXPECT_EQ(created, QStringList{"e3"});
    const auto kept = wait(adapter->getSession(QStringLiteral("e3")));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title, "我的审查");
    const auto sessions = wait(adapter->getAllSessions());
    // Exactly one session may exist for e3; a second one would mean that picking created a session
    // instead of reusing the stored one.
    EXPECT_EQ(std::count_if(sessions.begin(), sessions.end(), [](const auto &s) { return s.employeeId == "e3"; }), 1);

    // A new session by keyboard takes the employee's name as its title.
    created.clear();
    // Opened again after created was cleared; otherwise the old id would end the next wait at
    // once.
    dialog = open();
    // Matches only the name of e5: its description shares just one of the two characters with the
    // query.
    dialog->searchField()->insert(QStringLiteral("翻译"));
    found = rows(dialog);
    ASSERT_EQ(found.size(), 1);
    found[0]->setFocus();
    QTest::keyClick(found[0], Qt::Key_Space);
    ASSERT_TRUE(agent::test::waitUntil([&] { return !created.isEmpty(); }, 10000));
    EXPECT_EQ(created, QStringList{"e5"});
    const auto fresh = wait(adapter->getSession(QStringLiteral("e5")));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->title, "翻译官");
}

// The keyboard stays in the search field: its arrows move the current row,
// typing still filters, and Enter opens the current (else the first) row.
TEST_F(NewSessionDialogTest, TheSearchFieldsArrowsMoveTheCurrentRowAndEnterOpensIt)
{
    const QStringList names{QStringLiteral("写作助手"), QStringLiteral("代码审查"), QStringLiteral("翻译官"),
                            QStringLiteral("数据分析"), QStringLiteral("会议记录"), QStringLiteral("周报整理")};
    for (int i = 0; i < names.size(); ++i)
        storeEmployee(a, QStringLiteral("e%1").arg(i + 1), names[i], QStringLiteral("第 %1 位").arg(i + 1));
    load();
    QStringList order;
    for (const auto &e : controller->employees)
        order << e.uuid;
    ASSERT_EQ(order.size(), 6);
    const int last = int(order.size()) - 1;

    // Collects all rows marked as current instead of the first one found, so a previous row that
    // kept its highlight would fail the comparison too.
    const auto currentRows = [&](NewSessionDialog *dialog) {
        QStringList lit;
        for (auto *row : rows(dialog))
            if (row->isCurrent())
                lit << row->employee().uuid;
        return lit;
    };
    // Keys pressed in the search field of a fresh dialog, and the row then current.
    const struct
    {
        QList<Qt::Key> keys;
        // Index into order, with -1 for no current row. The moves do not wrap: Down, Down, Up goes
        // 0, 1, 0; Up at the first row stays at 0; ten Downs over six rows stop at 5. The first
        // arrow, even Up, lands on row 0.
        int current;
    } moves[] = {
        {{}, -1},
        {{Qt::Key_Down}, 0},
        {{Qt::Key_Up}, 0},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 2},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 0},
        {{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}, 0},
        {QList<Qt::Key>(10, Qt::Key_Down), last},
    };
    for (const auto &move : moves) {
        NewSessionDialog *dialog = open();
        ASSERT_TRUE(dialog);
        // A widget only reports having focus inside the active window, so the host is activated
        // explicitly before the wait.
        QApplication::setActiveWindow(host);
        EXPECT_TRUE(agent::test::waitUntil([&] { return dialog->searchField()->hasFocus(); }, 2000))
            << "the dialog opens with the keyboard in its search field";
        for (Qt::Key key : move.keys)
            QTest::keyClick(dialog->searchField(), key);
        const QString expected = move.current < 0 ? QString() : order[move.current];
        EXPECT_EQ(dialog->currentEmployeeId(), expected) << move.keys.size() << " keys";
        EXPECT_EQ(currentRows(dialog), expected.isEmpty() ? QStringList() : QStringList{expected});
        EXPECT_TRUE(dialog->searchField()->hasFocus()) << "the arrows leave the keyboard in the field";
        if (move.current == last) {
            // The last row was below the fold: it was scrolled into the list's view.
            SessionEmployeeRow *row = rows(dialog).constLast();
            // The row's rectangle is moved into viewport coordinates; containment then means that
            // the row is visible in full, not just touched by the scroll.
            const QRect inList(row->mapTo(dialog->list()->viewport(), QPoint()), row->size());
            EXPECT_TRUE(dialog->list()->viewport()->rect().contains(inList)) << inList.y() << "+" << inList.height();
        }
        if (move.current == 2)
            picture(host, QStringLiteral("new_session_dialog_key_current_light"));
        host->dismiss();
        settleUi();
    }
    EXPECT_TRUE(created.isEmpty()) << "arrows open nothing";

    // Enter opens what a click on the row would: the current row, else the first
    // row the search leaves, nothing when it leaves none.
    const QString second = controller->employees[1].name.left(2);
    const struct
    {
        QString typed;
        QList<Qt::Key> keys;
        // The employee id expected in created; empty means that Enter must open nothing and leave
        // the dialog up.
        QString opened;
        // Down before typing: the first row is current until the search drops it.
        bool downFirst = false;
    } enters[] = {
        {QString(), {Qt::Key_Down, Qt::Key_Down}, order[1]},
        {QString(), {}, order[0]},
        {QStringLiteral("翻译"), {}, QStringLiteral("e3")},
        {QStringLiteral("第"), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, order[2]},
        {second, {}, order[1], true},
        {QStringLiteral("无此员工"), {}, QString()},
    };
    // Each case runs in a fixed order: the optional early Down, the typing, the arrows, then
    // Return. The query 第 occurs in all six descriptions, so the list stays full and three Downs
    // reach index 2. In the downFirst case, row 0 is current until the search removes it, and
    // Enter has to open the remaining row instead of the remembered one.
    for (const auto &enter : enters) {
        // An id left from the previous case would satisfy the wait below before this dialog had
        // done anything.
        created.clear();
        NewSessionDialog *dialog = open();
        ASSERT_TRUE(dialog);
        if (enter.downFirst) {
            QTest::keyClick(dialog->searchField(), Qt::Key_Down);
            ASSERT_EQ(dialog->currentEmployeeId(), order[0]);
        }
        // One key event per character: Qt Test's own helpers take ASCII only.
        for (QChar c : enter.typed)
            QTest::sendKeyEvent(QTest::Click, dialog->searchField(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(dialog->query(), enter.typed) << "typing still filters";
        for (Qt::Key key : enter.keys)
            QTest::keyClick(dialog->searchField(), key);
        QTest::keyClick(dialog->searchField(), Qt::Key_Return);
        if (enter.opened.isEmpty()) {
            settleUi(200);
            EXPECT_TRUE(created.isEmpty());
            EXPECT_TRUE(host && host->isVisible()) << "Enter without a row keeps the dialog";
            host->dismiss();
            settleUi();
            continue;
        }
        ASSERT_TRUE(agent::test::waitUntil([&] { return !created.isEmpty(); }, 10000)) << enter.typed.toStdString();
        EXPECT_EQ(created, QStringList{enter.opened}) << enter.typed.toStdString();
        settleUi();
        EXPECT_FALSE(host && host->isVisible()) << "the dialog closes as after a click";
    }
    // The employee at index 1 was opened twice, by arrows and by search, so a count of 1 shows
    // that reopening reuses the session.
    const auto sessions = wait(adapter->getAllSessions());
    for (const QString &id : {order[0], order[1], order[2], QStringLiteral("e3")})
        EXPECT_EQ(std::count_if(sessions.begin(), sessions.end(), [&](const auto &s) { return s.employeeId == id; }), 1)
            << id.toStdString();
}

// Complements the arrow test: here the keyboard focus itself moves from row to row, and the
// focused row handles the key.
TEST_F(NewSessionDialogTest, TabWalksTheRowsAsNamedButtonsAndEnterOrSpaceOpensTheFocusedOne)
{
    // More than fit: Tab must reach the rows below the fold too.
    for (int i = 1; i <= 8; ++i)
        storeEmployee(a, QStringLiteral("e%1").arg(i), QStringLiteral("员工%1").arg(i));
    load();
    QStringList order;
    for (const auto &e : controller->employees)
        order << e.uuid;
    ASSERT_EQ(order.size(), 8);
    // Null when the focus is on anything but a row, such as the search field or the close button.
    const auto focusedRow = [] { return qobject_cast<SessionEmployeeRow *>(QApplication::focusWidget()); };
    // Sends the key to whichever widget has the focus at that moment, as a real keyboard would,
    // then lets scrolling and focus changes finish. The ASSERT leaves only this lambda, not the
    // test.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        settleUi(20);
    };

    NewSessionDialog *dialog = open();
    ASSERT_TRUE(dialog);
    QApplication::setActiveWindow(host);
    ASSERT_TRUE(agent::test::waitUntil([&] { return dialog->searchField()->hasFocus(); }, 2000));
    for (SessionEmployeeRow *row : rows(dialog)) {
        // Asks Qt's accessibility layer, as a screen reader would, so the row must present itself
        // as a button named after its employee and not as a plain widget.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), QAccessible::Button) << row->employee().name.toStdString();
        EXPECT_EQ(face->text(QAccessible::Name), row->employee().name);
        EXPECT_EQ(row->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    }
    // From the search field Tab visits every row in list order, scrolled into view, then the close button.
    for (int i = 0; i < 8; ++i) {
        press(Qt::Key_Tab);
        SessionEmployeeRow *row = focusedRow();
        ASSERT_TRUE(row) << "Tab " << i + 1;
        EXPECT_EQ(row->employee().uuid, order[i]);
        const QRect inList(row->mapTo(dialog->list()->viewport(), QPoint()), row->size());
        EXPECT_TRUE(dialog->list()->viewport()->rect().contains(inList)) << i;
    }
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->closeButton());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(focusedRow());
    EXPECT_EQ(focusedRow()->employee().uuid, order[7]);
    picture(host, QStringLiteral("new_session_dialog_tab_focus_light"));
    // From index 7, five steps back with Shift+Tab end at index 2.
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(focusedRow());
    EXPECT_EQ(focusedRow()->employee().uuid, order[2]);
    EXPECT_TRUE(created.isEmpty()) << "moving the focus opens nothing";

    // Enter on the focused row opens its employee's session.
    press(Qt::Key_Return);
    ASSERT_TRUE(agent::test::waitUntil([&] { return !created.isEmpty(); }, 10000));
    settleUi();
    EXPECT_EQ(created, QStringList{order[2]});
    EXPECT_FALSE(host && host->isVisible());

    // Space does the same on a fresh dialog.
    created.clear();
    dialog = open();
    ASSERT_TRUE(dialog);
    QApplication::setActiveWindow(host);
    ASSERT_TRUE(agent::test::waitUntil([&] { return dialog->searchField()->hasFocus(); }, 2000));
    // The first Tab leaves the search field for row 0, the second reaches row 1, which Space then
    // opens.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_TRUE(focusedRow());
    EXPECT_EQ(focusedRow()->employee().uuid, order[1]);
    press(Qt::Key_Space);
    ASSERT_TRUE(agent::test::waitUntil([&] { return !created.isEmpty(); }, 10000));
    EXPECT_EQ(created, QStringList{order[1]});
}

// Walks through four combinations, sound or broken in light or dark, using reports made by the
// real analysis, so the dialog is shown text of the kind it gets in use.
TEST_F(ChatToolsDialogsTest, TheAnalysisDialogShowsItsVerdictCopiesAndCloses)
{
    const QList<agent::AgentMessage> sound = [] {
        agent::AgentMessage user;
        user.id = "1";
        user.role = "user";
        user.content = QStringLiteral("读取配置");
        agent::AgentMessage call;
        call.id = "2";
        call.role = "assistant";
        call.type = "toolCall";
        // The call's id a is what the result message below refers to through toolCallId; this
        // pairing makes the sequence sound.
        call.toolCalls = QList<agent::ToolCall>{{"a", "read_file"}};
        agent::AgentMessage result;
        result.id = "3";
        result.role = "tool";
        result.type = "toolResult";
        result.toolCallId = "a";
        result.toolName = "read_file";
        return QList<agent::AgentMessage>{user, call, result};
    }();
    QList<agent::AgentMessage> broken = sound;
    // Dropping the result leaves call a without an answer, which is the issue the analysis must
    // report.
    broken.removeLast();
    for (bool dark : {false, true}) {
        useTheme(dark);
        for (bool issues : {false, true}) {
            const MessageSequenceReport report = analyzeAgentMessages(issues ? broken : sound, "写作助手");
            ASSERT_EQ(report.hasIssues, issues);
            // The count 7 is deliberately not the number of messages analysed, which is three or
            // two, so the banner check shows that the dialog prints the count it is given.
            QPointer<DesktopDialogHost> host = MessageAnalysisDialog::createHost(&window, report.hasIssues, 7,
                                                                                 report.report);
            host->open();
            auto *dialog = dialogOf<MessageAnalysisDialog>(host);
            EXPECT_EQ(dialog->bannerText(),
                      issues ? QStringLiteral("发现消息序列异常") : QStringLiteral("消息序列正常 (7 条消息)"));
            EXPECT_EQ(dialog->reportView()->toPlainText(), report.report);
            EXPECT_TRUE(dialog->reportView()->isReadOnly());
            EXPECT_EQ(dialog->size(), QSize(MessageAnalysisDialog::kWidth, MessageAnalysisDialog::kHeight));
            picture(host, QStringLiteral("message_analysis_dialog") + (issues ? "_issues" : "_sound") + name(dark));
            // Copying is checked in one combination only, with the report that has issues.
            if (!dark && issues) {
                QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
                EXPECT_EQ(QApplication::clipboard()->text(), report.report);
                EXPECT_EQ(Toast::lastMessage(), "报告已复制到剪贴板");
            }
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
            settleUi();
            EXPECT_FALSE(host && host->isVisible());
        }
    }
}

// The analysis reads the session's stored messages through the employee's real proxy.
TEST_F(ChatToolsDialogsTest, TheAnalysisReadsTheStoredSessionThroughTheEmployeesProxy)
{
    storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("写作助手"));
    agent::CachedAgentProxy *proxy = wait(adapter->getOrCreateAgentProxy(QStringLiteral("emp-1"), a, std::nullopt));
    ASSERT_TRUE(proxy);
    // Asked before anything is stored: an empty session yields a fixed text and does not count as
    // an issue.
    const MessageSequenceReport empty = wait(
        analyzeSessionMessages(proxy, QStringLiteral("emp-1"), QStringLiteral("写作助手")));
    EXPECT_EQ(empty.report, "当前会话无消息");
    EXPECT_FALSE(empty.hasIssues);

    const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
    // Puts the messages one second apart, so their times leave no doubt about the order m0 to m3.
    const auto at = [t0](int i) { return base::DateTime::fromMs(t0 + i * 1000); };
    const QString e = QStringLiteral("emp-1");
    // Answers call a only. Call b stays open when the next user message arrives, which produces
    // the single issue expected below.
    agent::ToolResult answered;
    answered.toolCallId = QStringLiteral("a");
    answered.content = QStringLiteral("ok");
    answered.name = QStringLiteral("list_dir");
    const QList<agent::ChatMessage> stored{
        agent::ChatMessage::user(QStringLiteral("m0"), e, QStringLiteral("请整理目录"), at(0)),
        agent::ChatMessage::assistant(QStringLiteral("m1"), e, QString(),
                                      QList<agent::ToolCall>{{"a", "list_dir"}, {"b", "read_file"}}, std::nullopt,
                                      at(1)),
        agent::ChatMessage::toolResultGroup(QStringLiteral("m2"), e, {answered}, at(2)),
        agent::ChatMessage::user(QStringLiteral("m3"), e, QStringLiteral("还有吗？"), at(3)),
    };
    // Written straight into device a's message store, the device the proxy was requested for; the
    // analysis then has to find the messages through the proxy.
    wait(agent::MessageStoreServiceImpl::getInstance(a).addMessages(a, stored));
    const MessageSequenceReport report = wait(
        analyzeSessionMessages(proxy, QStringLiteral("emp-1"), QStringLiteral("写作助手")));
    EXPECT_TRUE(report.hasIssues);
    EXPECT_EQ(report.messageCount, 4);
    // Positions in the report count from 0, so [3] is m3, the fourth message. At that point a has
    // been answered by m2, and b is the only call left to name.
    EXPECT_TRUE(report.report.contains(QStringLiteral("--- 问题 (1) ---\n[3] user 消息出现在 toolCalls 与 result 之间，"
                                                      "未匹配: read_file(b)\n")))
        << report.report.toStdString();
    // The grouped result at position 2 is listed with the tool name and the call id it answers.
    EXPECT_TRUE(report.report.contains(QStringLiteral("  [2] tool/"))
                && report.report.contains(QStringLiteral(" group: list_dir(a)\n")))
        << report.report.toStdString();
}

} // namespace
} // namespace tavrio::test

namespace tavrio::test {
namespace {

// Builds single rows directly, without dialog, list or devices, to compare the two states of the
// status line.
TEST(SessionEmployeeRowStatus, OnlineHasTheDotOfflineTheWordAlone)
{
    useTheme(false);
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("e");
    employee.name = QStringLiteral("写作助手");
    // Not empty but only blanks, so the row has to trim before it decides whether to show a
    // description.
    employee.description = QStringLiteral("   ");
    for (bool online : {true, false}) {
        SessionEmployeeRow row(employee, Qt::red, online);
        auto *status = row.findChild<DesktopTextBlock *>(QStringLiteral("sessionEmployeeStatus"));
        ASSERT_TRUE(status);
        EXPECT_EQ(status->text(), online ? QStringLiteral("在线") : QStringLiteral("离线"));
        // Name, status and, when online, the dot; a blank description adds no line.
        EXPECT_FALSE(row.findChild<DesktopTextBlock *>(QStringLiteral("sessionEmployeeDescription")));
        EXPECT_EQ(row.accessibleName(), employee.name);
        EXPECT_EQ(row.focusPolicy(), Qt::StrongFocus);
        int plain = 0;
        // Counts direct children that are neither text nor avatar. Only the dot is left over, so
        // the result is 1 online and 0 offline; searching deeper would also count widgets nested
        // inside the others.
        for (QWidget *child : row.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<DesktopTextBlock *>(child) && !qobject_cast<SessionEmployeeAvatar *>(child))
                ++plain;
        EXPECT_EQ(plain, online ? 1 : 0) << "the dot";
    }
}

} // namespace
} // namespace tavrio::test
