/*
 * Drives the employee configuration tab through real widgets, from mouse clicks down to the stored
 * record and back to the texts on the cards. A test stores an employee, calls open to build a
 * controller and a view on it, and waits in loaded before it reads a card or clicks. Saves and
 * bindings finish later than the click that starts them, so their results are polled for in the
 * store, in the view and in the last toast. The light and dark pictures are taken along the way
 * from the same widgets.
 */
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/employee_tab/config/bind_device_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_view.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_edit_field.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_list_row.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "agent/src/device/device_client.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace tavrio::test {
namespace {

using base::test::wait;

// The tab of emp-1 in a window, over the two devices and two model configurations.
class EmployeeConfigViewTest : public ConfigTwoDevicesTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since employee and saveConfig below work on the devices it
        // prepares.
        ConfigTwoDevicesTest::SetUp();
        AIConfigInfo openai;
        openai.uuid = QStringLiteral("openai");
        openai.name = QStringLiteral("OpenAI 日常");
        openai.type = AIProviderType::openai;
        openai.model = QStringLiteral("gpt-4o");
        // The employee's own key, so its agent's configuration is this entry.
        openai.apiKey = employee(a).apiKey;
        openai.isSelected = true;
        saveConfig(openai);
        window.resize(1000, 760);
    }

    // Takes things down from the outside in: open dialogs, the view, its controller, and last the
    // devices of the base fixture.
    void TearDown() override
    {
        // Dialog hosts are looked for among the top-level widgets, so a dialog left open by a test
        // that failed halfway is dismissed too.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w))
                host->dismiss();
        // The view was given a plain pointer to the controller, so it has to go first.
        view.reset();
        controller.reset();
        ConfigTwoDevicesTest::TearDown();
    }

    // Builds a new controller and view, also when a test calls it again for the second theme;
    // pointers taken from the earlier view are not valid afterwards.
    EmployeeConfigView &open(const QString &id = QStringLiteral("emp-1"))
    {
        controller = std::make_unique<EmployeeConfigController>(id);
        view = std::make_unique<EmployeeConfigView>(controller.get(), &window);
        view->resize(window.size());
        view->show();
        window.show();
        QApplication::setActiveWindow(&window);
        // A dialog closed before may leave the offscreen window inactive; only focus tests need it.
        QTest::qWaitForWindowActive(&window, 1000);
        return *view;
    }

    // Waits for the record and for the model list, which load separately; a card read after the
    // first alone could still lack the name of the default model. Returns false when the wait runs
    // out, so callers assert on it.
    bool loaded()
    {
        const bool done = waitUntil(
            [&] { return view->showsEmployee() && !controller->modelSelectorController()->isLoading(); });
        agent::test::settle(50);
        return done;
    }

    // The suffix keeps the light and the dark picture of one name apart.
    void picture(QWidget *widget, const QString &name, bool dark)
    {
        agent::test::settle(120);
        EXPECT_TRUE(
            ui_kit::test::saveGallery(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
    }

    // Sets the view's width so that the page has exactly `available` beside its padding.
    void setAvailableWidth(int available)
    {
        auto *scroll = view->findChild<QScrollArea *>();
        // Repeated because the viewport may follow the resize late, and a scroll bar that comes or
        // goes changes its width once more.
        for (int i = 0; i < 3; ++i) {
            const int now = scroll->viewport()->width() - 32;
            // Moves the view by the difference: with 900 available and 720 wanted, it becomes 180
            // narrower.
            view->resize(view->width() + available - now, view->height());
            agent::test::settle(20);
        }
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_EQ(scroll->viewport()->width() - 32, available);
    }

    // Declared before the view, which is its child: members are destroyed in reverse order, so the
    // view goes before the window could delete it as well.
    QWidget window;
    std::unique_ptr<EmployeeConfigController> controller;
    std::unique_ptr<EmployeeConfigView> view;
};

TEST_F(EmployeeConfigViewTest, WithoutAnEmployeeTheTabAsksForOne)
{
    open(QStringLiteral("missing"));
    // A fixed pause, since loaded waits for an employee to be shown and would only run into its
    // time limit here.
    agent::test::settle(200);
    EXPECT_FALSE(view->showsEmployee());
    auto *label = view->findChild<QLabel *>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "请先选择一个员工");
}

TEST_F(EmployeeConfigViewTest, TheFourCardsShowTheEmployeeAndStandInTwoColumnsFrom720Wide)
{
    storeEmployee(a, employee(a));
    for (bool dark : {false, true}) {
        // The theme is set before open, so the tab is built under it.
        useTheme(dark);
        open();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(view->nameField()->value(), "写作助手");
        EXPECT_EQ(view->descriptionField()->value(), "整理会议纪要与周报");
        EXPECT_EQ(view->promptField()->value(), "你是一名细心的写作助手。");
        EXPECT_EQ(view->statusText(), "在线");
        EXPECT_EQ(view->defaultModelText(), "OpenAI 日常");
        EXPECT_EQ(view->temperatureText(), "0.3");
        EXPECT_EQ(view->deviceRow()->titleText()->text(), "本机设备");
        EXPECT_EQ(view->bindButton()->text(), "更换设备");
        EXPECT_TRUE(view->isTwoColumns());
        picture(&window, QStringLiteral("employee_config_tab"), dark);
    }
    // Both sides of the limit are checked: 720 still gives two columns and 719 gives one.
    setAvailableWidth(720);
    EXPECT_TRUE(view->isTwoColumns());
    setAvailableWidth(719);
    EXPECT_FALSE(view->isTwoColumns());
    view->resize(view->width(), 1400);
    // Taken of the view and not of the window, because the view is now taller than the window,
    // which would clip it.
    picture(view.get(), QStringLiteral("employee_config_tab_narrow"), true);
}

TEST_F(EmployeeConfigViewTest, AnInlineEditSavesTheTrimmedNameAndAnEmptyOneIsRefused)
{
    storeEmployee(a, employee(a));
    open();
    ASSERT_TRUE(loaded());
    InlineEditField *name = view->nameField();
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(10, 8));
    auto *line = qobject_cast<QLineEdit *>(name->editor());
    ASSERT_TRUE(line);
    // The focus arrives some time after the click, and text or keys sent earlier could miss the
    // edit.
    ASSERT_TRUE(waitUntil([&] { return line->hasFocus(); }, 2000));
    line->clear();
    line->insert(QStringLiteral("  周报助手 "));
    picture(&window, QStringLiteral("employee_config_editing"), false);
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return storedEmployee(a)->name == QStringLiteral("周报助手"); }))
        << Toast::lastMessage().toStdString();
    // Waited for apart from the store, since the card shows the new name only once the change has
    // come back to it.
    EXPECT_TRUE(waitUntil([&] { return name->value() == QStringLiteral("周报助手"); }));
    EXPECT_EQ(Toast::lastMessage(), "已保存");

    // The checks below compare with this stamp to tell that the record was not written again.
    const qint64 stamped = storedEmployee(a)->updateTime;
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(10, 8));
    // The line edit from the first edit is used again, so this relies on the field keeping one
    // editor for its lifetime.
    ASSERT_TRUE(waitUntil([&] { return line->hasFocus(); }, 2000));
    // Spaces alone trim to an empty name, which is refused with a toast; the store and the card
    // keep the name from before.
    line->setText(QStringLiteral("   "));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return Toast::lastMessage() == QStringLiteral("名称不能为空"); }));
    EXPECT_EQ(storedEmployee(a)->updateTime, stamped);
    EXPECT_EQ(name->value(), "周报助手");
    // Focus loss without a change stores nothing.
    QTest::mouseClick(view->descriptionField(), Qt::LeftButton, {}, QPoint(10, 8));
    ASSERT_TRUE(waitUntil([&] { return view->descriptionField()->editor()->hasFocus(); }, 2000));
    // The click on the name takes the focus from the description and so ends that edit.
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(10, 8));
    // There is nothing to wait for when no write is expected, so a write that does happen gets
    // this time to show itself.
    agent::test::settle(200);
    EXPECT_EQ(storedEmployee(a)->updateTime, stamped);
    // An erased description is stored as none, and the card offers to add one.
    InlineEditField *description = view->descriptionField();
    QTest::mouseClick(description, Qt::LeftButton, {}, QPoint(10, 8));
    ASSERT_TRUE(waitUntil([&] { return description->editor()->hasFocus(); }, 2000));
    qobject_cast<QLineEdit *>(description->editor())->clear();
    QTest::keyClick(description->editor(), Qt::Key_Return);
    // The optional itself must be empty; a stored empty string would not pass.
    ASSERT_TRUE(waitUntil([&] { return !storedEmployee(a)->description; }));
    EXPECT_TRUE(waitUntil([&] { return description->displayText() == QStringLiteral("点击添加描述"); }));
    // Saving the description must not bring back the name from before the first edit.
    EXPECT_EQ(storedEmployee(a)->name, QStringLiteral("周报助手"));
}

TEST_F(EmployeeConfigViewTest, TheBindDialogOffersTheOtherDevicesAndAChoiceClosesItBeforeTheBindingIsStored)
{
    storeEmployee(a, employee(a));
    // The light round closes the dialog by its button and leaves the binding alone, so the dark
    // round still finds the same single device and can choose it.
    for (bool dark : {false, true}) {
        useTheme(dark);
        open();
        ASSERT_TRUE(loaded());
        QTest::mouseClick(view->bindButton(), Qt::LeftButton);
        // The host may be deleted once it is dismissed; the guarded pointer turns null then, which
        // the checks below accept as closed.
        QPointer<DesktopDialogHost> host = view->bindDialogHost();
        ASSERT_TRUE(host);
        auto *dialog = qobject_cast<BindDeviceDialog *>(host->dialog());
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
        // This device holds the binding, so only dev-b is offered.
        ASSERT_EQ(dialog->deviceRows().size(), 1);
        EXPECT_EQ(dialog->closeButton()->text(), "关闭");
        picture(dialog, QStringLiteral("employee_bind_dialog"), dark);
        if (!dark) {
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
            EXPECT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }, 2000));
            continue;
        }
        auto *bind = dialog->deviceRows().first()->findChild<EmployeeDetailButton *>();
        ASSERT_TRUE(bind);
        QTest::mouseClick(bind, Qt::LeftButton);
        // Checked straight after the click without waiting, as the dialog has to close before the
        // binding is stored and not as a result of it.
        EXPECT_TRUE(!host || !host->isVisible());
        ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == QStringLiteral("设备绑定成功"); }));
        EXPECT_EQ(storedEmployee(a)->currentDeviceId, b);
        // The row on the card follows the stored binding later, so it gets its own wait.
        EXPECT_TRUE(waitUntil([&] { return view->deviceRow()->titleText()->text() == QStringLiteral("远程设备"); }));
    }
}

TEST_F(EmployeeConfigViewTest, WithoutTheLanTheBindDialogFindsNoDevices)
{
    // An employee with an empty device id stands for one that is bound nowhere.
    agent::AiEmployeeEntity unbound = employee(QString());
    storeEmployee(a, unbound);
    open();
    ASSERT_TRUE(loaded());
    // The model card's agent may start here meanwhile and bind the record to this device.
    const QString shown = view->deviceRow()->titleText()->text();
    EXPECT_TRUE(shown == QStringLiteral("未绑定设备") || shown == QStringLiteral("本机设备")) << shown.toStdString();
    // Leaves the LAN after the tab has loaded and before the dialog opens, so it is the dialog's
    // own search that finds nothing.
    wait(agent::DeviceClient::getInstance(a).disconnect());
    QTest::mouseClick(view->bindButton(), Qt::LeftButton);
    QPointer<DesktopDialogHost> host = view->bindDialogHost();
    ASSERT_TRUE(host);
    auto *dialog = qobject_cast<BindDeviceDialog *>(host->dialog());
    ASSERT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
    EXPECT_TRUE(dialog->deviceRows().isEmpty());
    // This is the line for an empty device list, which holds whether or not the record has been
    // bound in the meantime.
    EXPECT_EQ(dialog->emptyLine(), "未发现局域网设备");
}

} // namespace
} // namespace tavrio::test
