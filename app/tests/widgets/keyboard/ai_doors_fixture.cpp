/*
 * Builds the steps that open dialogs and menus from the AI employee pages, and a fixture that
 * gives those pages a stored employee to show. The step builders only return functions; openDoor
 * runs them later, and the widget an opening step returns is the control that focus is later
 * checked against. SetUp must store the employee, its session and its messages before openChat
 * starts the app, because the page reads them from the device.
 */
#include "app/tests/widgets/keyboard/ai_doors_fixture.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/skill_shop/skill_shop_api.h"
#include "app/tests/support/reset_agents.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "editor/widget/edit_surface.h"

#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/service/message_store_service.h"

#include <QTest>

namespace tavrio::test::doors::ai_doors {

// Joins the two parts with one space: "a.cpp" and "open()" give "a.cpp open()".
QString opener(const char *path, const char *call)
{
    return QString::fromUtf8(path) + u' ' + QString::fromUtf8(call);
}

// The dialog that shows over the app's window, or over `over` when that shows.
DesktopDialogHost *shownDialog(const QWidget *over)
{
    DesktopDialogHost *found = nullptr;
    // Only top-level hosts are looked at, so a host that is a layer inside a window is not found.
    // With several visible, the last in Qt's list wins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible() && host != over)
            found = host;
    return found;
}

// A press on the control of the app's window read as `name`, then on each of
// `then` in the dialog or menu that opens on it.
std::function<QWidget *(AppDoorsTest &)> pressNamed(const QString &name, QStringList then, bool inMenu)
{
    // Captured by value, since the step runs after the arguments of this call are gone.
    return [name, then, inMenu](AppDoorsTest &t) -> QWidget * {
        // The press may delete the control; the guarded pointer then makes the step return null
        // instead of a dangling pointer.
        QPointer<QWidget> control = named(t.root.get(), name);
        click(control);
        if (inMenu) {
            choose(then);
            return control.data();
        }
        for (const QString &next : then) {
            // Remembered so that the wait after the click ends once this dialog is gone, and the
            // next name is looked up in its successor. That wait's result is not checked, so a
            // dialog may also stay open.
            QPointer<DesktopDialogHost> before = shownDialog();
            QWidget *inner = nullptr;
            EXPECT_TRUE(waitUntil([&] { return shownDialog() && (inner = named(shownDialog(), next, 0)); }))
                << "no " << next.toStdString();
            click(inner);
            waitUntil([&] { return isGone(before.data()); });
        }
        return control.data();
    };
}

// A right click on the control read as `name`.
std::function<QWidget *(AppDoorsTest &)> rightPress(const QString &name)
{
    return [name](AppDoorsTest &t) {
        QPointer<QWidget> control = named(t.root.get(), name);
        click(control, {}, Qt::RightButton);
        return control.data();
    };
}

std::function<void(AppDoorsTest &)> goTo(const QString &name)
{
    // Returns nothing, which ASSERT_TRUE requires; the steps that return a widget use EXPECT_TRUE
    // instead. A fatal failure here makes openDoor stop before it opens the door.
    return [name](AppDoorsTest &t) {
        QWidget *switcher = named(t.root.get(), name);
        ASSERT_TRUE(switcher);
        click(switcher);
        // Lets events queued by the switch run before the door looks for its control.
        QTest::qWait(0);
    };
}

std::function<QWidget *(AppDoorsTest &)> inForm(const QString &name, QStringList then)
{
    return [name, then](AppDoorsTest &) -> QWidget * {
        QPointer<DesktopDialogHost> form = shownDialog();
        QPointer<QWidget> control = named(form, name);
        click(control);
        for (const QString &next : then) {
            QWidget *inner = nullptr;
            // The form stays open beneath, so it is passed as the dialog to skip; without that,
            // the name could be looked up in the form itself.
            EXPECT_TRUE(waitUntil([&] { return shownDialog(form) && (inner = named(shownDialog(form), next, 0)); }))
                << "no " << next.toStdString();
            click(inner);
        }
        return control.data();
    };
}

void AiDoorsTest::SetUp()
{
    AppDoorsTest::SetUp();
    shop.skills << FakeSkillShop::skill(1, QStringLiteral("周报助手"), QStringLiteral("a.zip"), {});
    ConfigServiceImpl::instance().writeConfig(SkillShopApi::kBaseUrlKey, shop.apiBase());
    DeviceClientAdapter::install();
    device = AIDeviceClient::forCurrentSpace();
    ASSERT_TRUE(device);
    ASSERT_TRUE(waitUntil([this] { return device->isInitialized(); }));
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    employee.name = kEmployee;
    // Runs after the defaults are set, so an override can replace them, but the uuid has to stay
    // "emp-1": the session and messages below use it.
    describeEmployee(employee);
    base::test::wait(device->createEmployee(employee));
    base::test::wait(device->getOrCreateSession(QStringLiteral("emp-1")));
    // A question and a reply long enough to be cut, with its 查看全部.
    QList<agent::ChatMessage> rows{
        agent::ChatMessage::user(QStringLiteral("m-1"), QStringLiteral("emp-1"), QStringLiteral("写一份周报")),
        agent::ChatMessage::assistant(QStringLiteral("m-2"), QStringLiteral("emp-1"),
                                      QStringLiteral("本周完成了三项工作。").repeated(40))};
    // The sequence numbers start at 1, so the question gets 1 and the reply 2.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i].seq = i + 1;
        rows[i].deviceId = device->deviceId();
        rows[i].isRead = true;
    }
    base::test::wait(
        agent::MessageStoreServiceImpl::getInstance(device->deviceId()).addMessages(device->deviceId(), rows));
}

void AiDoorsTest::TearDown()
{
    // The window goes first, while the device its pages use is still in place. The base TearDown
    // calls closeApp again, which copes with an empty root.
    closeApp();
    AIDeviceClient::setFactory({});
    resetAgents();
    AppDoorsTest::TearDown();
}

ChatInputEditor *AiDoorsTest::openChat()
{
    openApp(QStringLiteral("/ai/employee"));
    // A busy machine reads the list and builds the employee's page slowly.
    click(named(root.get(), kEmployee, 20000));
    ChatInputEditor *composer = nullptr;
    // Looks the editor up afresh on each call and stores it in composer, so a page rebuilt during
    // the wait leaves no stale pointer.
    const auto ready = [&] {
        auto *stack = root->findChild<DesktopEmployeeChatStack *>();
        composer = stack && stack->inputSection() ? stack->inputSection()->editor() : nullptr;
        return composer && composer->isReady() && composer->surface() && composer->surface()->isVisible();
    };
    // The employee's page with its 发送消息, or its chat when the page goes there itself.
    QWidget *send = nullptr;
    // The button is sought only while the chat is not ready. Readiness is checked again before the
    // click, as the chat may have opened by itself meanwhile.
    waitUntil([&] { return ready() || (send = named(root.get(), QStringLiteral("发送消息"), 0)); }, 20000);
    if (!ready() && send)
        click(send);
    waitUntil(ready);
    // Null when the chat did not become ready in time, so callers have to check the result.
    return ready() ? composer : nullptr;
}

} // namespace tavrio::test::doors::ai_doors
