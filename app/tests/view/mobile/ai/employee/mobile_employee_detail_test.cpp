#include "app/tests/view/mobile/ai/employee/mobile_employee_fixture.h"

#include "app/route/app_router.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_bind_device_dialog.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_employee_config_controller.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_employee_config_view.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_inline_edit_field.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_detail_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include "agent/src/service/session_manager.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {

namespace texts = mobile_employee_texts;

namespace {

class MobileEmployeeDetailTest : public MobileEmployeeTest
{
protected:
    void SetUp() override
    {
        MobileEmployeeTest::SetUp();
        storeEmployee(a, kId, QStringLiteral("代码助手"), QStringLiteral("全栈开发工程师"));
    }
    MobileEmployeeDetailPage *detail() const { return pageAs<MobileEmployeeDetailPage>(); }
    MobileEmployeeInfoController *info() const { return detail() ? detail()->controller() : nullptr; }
    mobile::EmployeeConfigView *configView() const
    {
        return qobject_cast<mobile::EmployeeConfigView *>(detail()->tabView(MobileEmployeeInfoController::configTab));
    }
    void open(const QString &id = QStringLiteral("e-1"))
    {
        go(texts::detailRoute + id);
        ASSERT_TRUE(detail());
        ASSERT_TRUE(waitFor([&] { return detail()->isShowingContent(); }));
    }
    std::optional<agent::AiEmployeeSessionEntity> session() const
    {
        return base::test::wait(agent::SessionManagerImpl::getInstance(a).getSession(kId));
    }
    // Taps the field with a finger, types and presses its check mark, as a
    // user does on a phone.
    void edit(mobile::InlineEditField *field, const QString &text)
    {
        ASSERT_TRUE(field);
        static QPointingDevice *finger = QTest::createTouchDevice();
        const QPoint at = field->mapTo(field->window(), field->rect().center());
        QTest::touchEvent(field->window(), finger).press(0, at, field->window());
        QTest::touchEvent(field->window(), finger).release(0, at, field->window());
        settle();
        ASSERT_TRUE(field->isEditing());
        QWidget *editor = field->editor();
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->clear();
        else if (auto *area = qobject_cast<QPlainTextEdit *>(editor))
            area->clear();
        if (!text.isEmpty())
            typeInto(editor, text);
        tap(field->saveButton());
    }

    const QString kId = QStringLiteral("e-1");
};

TEST_F(MobileEmployeeDetailTest, OpeningStoresNoSessionAndSendMessageOpensTheChatOverThePage)
{
    go(texts::listRoute);
    open();
    EXPECT_EQ(detail()->title(), QStringLiteral("代码助手"));
    EXPECT_EQ(detail()->summaryDescription(), QStringLiteral("全栈开发工程师"));
    EXPECT_EQ(detail()->statusText(), MobileEmployeeDetailPage::kAssigned);
    // The proxy comes after the record is shown.
    EXPECT_TRUE(waitFor([&] { return info()->agentProxy() != nullptr; }));
    EXPECT_FALSE(session());
    ASSERT_TRUE(detail()->sendButton()->isEnabled());
    tap(detail()->sendButton());
    ASSERT_TRUE(waitFor([&] { return currentKey() == texts::chatRoute + kId; }));
    EXPECT_TRUE(session());
    // 返回 in the chat leads back to the employee's page it was opened from.
    const QList<PageItem> back = GlobalRouteHistoryService::instance().backList();
    ASSERT_FALSE(back.isEmpty());
    EXPECT_EQ(back.last().key, texts::detailRoute + kId);
    QAbstractButton *leave = button(page(), QStringLiteral("返回"));
    ASSERT_TRUE(leave);
    tap(leave);
    ASSERT_TRUE(waitFor([&] { return currentKey() == texts::detailRoute + kId && detail(); }));
    EXPECT_TRUE(waitFor([&] { return detail()->isShowingContent(); }));
    EXPECT_EQ(detail()->title(), QStringLiteral("代码助手"));
    EXPECT_EQ(GlobalRouteHistoryService::instance().backList().size(), back.size() - 1);
    png(QStringLiteral("mobile_employee_detail_back_from_chat"), false);
}

TEST_F(MobileEmployeeDetailTest, FromTheChatTheSendButtonIsOffAndAMissingEmployeeKeepsLoading)
{
    struct Case
    {
        QVariant extra;
        bool enabled;
    };
    for (const Case &c : {Case{QVariant(true), false}, Case{QVariant(QStringLiteral("true")), true}, Case{{}, true}}) {
        Routes::webRouter().goTo(texts::detailRoute + kId, c.extra);
        settle();
        ASSERT_TRUE(detail());
        EXPECT_EQ(detail()->sendButton()->isEnabled(), c.enabled) << c.extra.toString().toStdString();
    }
    Routes::webRouter().goTo(texts::detailRoute + QStringLiteral("nobody"));
    settle();
    QTest::qWait(300);
    EXPECT_FALSE(detail()->isShowingContent());
    EXPECT_EQ(detail()->title(), MobileEmployeeDetailPage::kTitle);
}

TEST_F(MobileEmployeeDetailTest, TheShownTabIsKeptOverAVisitToAnotherPage)
{
    open();
    EXPECT_EQ(detail()->shownTab(), 0);
    tap(detail()->tabButton(MobileEmployeeInfoController::permissionTab));
    EXPECT_EQ(info()->infoTabIndex(), 3);
    EXPECT_EQ(detail()->shownTab(), 3);
    for (bool dark : {false, true}) {
        useTheme(dark);
        open();
        tap(detail()->tabButton(MobileEmployeeInfoController::permissionTab));
        png(QStringLiteral("mobile_employee_detail_permission"), dark);
    }
    useTheme(false);
    // The model page and back: the permissions tab shows again.
    tap(detail()->tabButton(MobileEmployeeInfoController::configTab));
    ASSERT_TRUE(configView());
    tap(configView()->manageModelsButton());
    EXPECT_EQ(currentKey(), mobile::EmployeeConfigController::kModelConfigRoute);
    Routes::webRouter().pop();
    settle();
    ASSERT_TRUE(detail());
    EXPECT_EQ(info()->infoTabIndex(), 0);
    tap(detail()->tabButton(MobileEmployeeInfoController::mcpTab));
    go(texts::listRoute);
    Routes::webRouter().pop();
    settle();
    ASSERT_TRUE(waitFor([&] { return detail() && detail()->isShowingContent(); }));
    EXPECT_EQ(detail()->shownTab(), MobileEmployeeInfoController::mcpTab);

    // A swipe to the left over the views moves to the next tab, one to the right back.
    for (const auto &[dx, expected] : {std::pair{-150, 3}, std::pair{-150, 3}, std::pair{150, 2}, std::pair{30, 2}}) {
        QWidget *views = detail()->tabView(detail()->shownTab());
        const QPoint from = views->rect().center() + QPoint(dx < 0 ? 80 : -80, 0);
        QTest::mousePress(views, Qt::LeftButton, {}, from);
        QTest::mouseRelease(views, Qt::LeftButton, {}, from + QPoint(dx, 4));
        settle();
        EXPECT_EQ(info()->infoTabIndex(), expected) << dx;
        EXPECT_EQ(detail()->shownTab(), expected);
    }
}

TEST_F(MobileEmployeeDetailTest, FieldEditsStoreAndClearingClears)
{
    storeEmployee(a, kId, QStringLiteral("代码助手"), QStringLiteral("全栈开发工程师"));
    open();
    for (bool dark : {false, true}) {
        useTheme(dark);
        open();
        png(QStringLiteral("mobile_employee_detail_config"), dark);
    }
    useTheme(false);
    // On a touch screen the pencil always shows; an empty value sits in an outlined box.
    for (mobile::InlineEditField *field :
         {configView()->nameField(), configView()->descriptionField(), configView()->promptField()}) {
        SCOPED_TRACE(field->accessibleName().toStdString());
        EXPECT_TRUE(field->rect().contains(field->pencilRect().toRect())) << "pencil inside the field";
        EXPECT_EQ(field->showsOutline(), field->value().isEmpty());
    }
    EXPECT_TRUE(configView()->promptField()->showsOutline());
    EXPECT_EQ(configView()->promptField()->displayText(), QStringLiteral("点击编辑系统提示词"));
    struct Case
    {
        const char *field;
        QString text;
        QString toast;
        std::function<std::optional<QString>(const agent::AiEmployeeEntity &)> read;
        std::optional<QString> expected;
    };
    const auto name = [](const agent::AiEmployeeEntity &e) { return std::optional(e.name); };
    const auto description = [](const agent::AiEmployeeEntity &e) { return e.description; };
    const auto prompt = [](const agent::AiEmployeeEntity &e) { return e.systemPrompt; };
    const Case cases[] = {
        {"name", QString(), QStringLiteral("名称不能为空"), name, QStringLiteral("代码助手")},
        {"name", QStringLiteral("代码专家"), QStringLiteral("已保存"), name, QStringLiteral("代码专家")},
        {"description", QStringLiteral("写后端"), QStringLiteral("已保存"), description, QStringLiteral("写后端")},
        // An emptied text is removed, not kept behind "已保存".
        {"description", QString(), QStringLiteral("已保存"), description, std::nullopt},
        {"systemPrompt", QStringLiteral("你是严谨的工程师"), QStringLiteral("已保存"), prompt,
         QStringLiteral("你是严谨的工程师")},
        {"systemPrompt", QString(), QStringLiteral("已保存"), prompt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text.toStdString());
        const int before = int(toasts().size());
        mobile::InlineEditField *field = QLatin1String(c.field) == QLatin1String("name") ? configView()->nameField()
                                         : QLatin1String(c.field) == QLatin1String("description")
                                             ? configView()->descriptionField()
                                             : configView()->promptField();
        edit(field, c.text);
        ASSERT_TRUE(waitFor([&] { return toasts().size() > before; }));
        EXPECT_EQ(toasts().last(), c.toast);
        EXPECT_EQ(c.read(*stored(a, kId)), c.expected);
        EXPECT_EQ(c.read(*info()->employee()), c.expected);
        // The broadcast carries every stored change to the other device.
        if (c.toast == QStringLiteral("已保存"))
            EXPECT_TRUE(waitFor([&] { return stored(b, kId) && c.read(*stored(b, kId)) == c.expected; }));
        // The summary above the tabs follows the record on a later turn, and a
        // shorter one moves the fields up: the next tap waits for it, or its
        // field could move between the finger's press and its release.
        ASSERT_TRUE(waitFor(
            [&] { return detail()->summaryDescription() == info()->employee()->description.value_or(QString()); }));
        settle();
    }
    EXPECT_EQ(detail()->title(), QStringLiteral("代码专家"));
    EXPECT_EQ(configView()->nameField()->value(), QStringLiteral("代码专家"));
    // The same text again, blanks around it: nothing is stored, nothing said.
    const qint64 updated = stored(a, kId)->updateTime;
    const int said = int(toasts().size());
    edit(configView()->nameField(), QStringLiteral(" 代码专家 "));
    QTest::qWait(300);
    EXPECT_EQ(toasts().size(), said);
    EXPECT_EQ(stored(a, kId)->updateTime, updated);
}

TEST_F(MobileEmployeeDetailTest, AChosenModelIsStoredAndBroadcast)
{
    AIConfigInfo config;
    config.uuid = QStringLiteral("c-1");
    config.name = QStringLiteral("专业");
    config.type = AIProviderType::deepseek;
    config.apiKey = QStringLiteral("sk-test");
    config.baseUrl = QStringLiteral("http://127.0.0.1:9/v1");
    config.model = QStringLiteral("deepseek-v4-pro");
    base::test::wait(AIConfigService::instance(QStringLiteral("sp")).saveConfig(config));
    open();
    ModelSelectorController *selector = info()->configController()->modelSelectorController();
    ASSERT_TRUE(waitFor([&] { return !selector->configs().isEmpty(); }));
    selector->onConfigSelected(selector->configs().first());
    ASSERT_TRUE(waitFor([&] { return toasts().contains(QStringLiteral("模型配置已保存")); }));
    const auto mine = stored(a, kId);
    EXPECT_EQ(mine->provider, QStringLiteral("deepseek"));
    EXPECT_EQ(mine->model, QStringLiteral("deepseek-v4-pro"));
    ASSERT_TRUE(info()->configController()->currentConfig());
    EXPECT_EQ(info()->configController()->currentConfig()->uuid, QStringLiteral("c-1"));
    EXPECT_TRUE(waitFor([&] { return stored(b, kId) && stored(b, kId)->model == QStringLiteral("deepseek-v4-pro"); }));
}

TEST_F(MobileEmployeeDetailTest, BindingToTheOtherDeviceStoresOnBothAndTheDialogOffersTheRest)
{
    open();
    EXPECT_EQ(configView()->bindingText(), QStringLiteral("本机设备"));
    // Not yet listed: the subtitle is the id cut to 8 characters.
    EXPECT_EQ(configView()->bindingSubtitle(), a.left(8) + QStringLiteral("..."));
    tap(configView()->bindButton());
    ASSERT_TRUE(waitFor([&] { return dialogs().size() == 1; }));
    auto *dialog = dialogs()[0]->findChild<mobile::BindDeviceDialog *>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitFor([&] { return !dialog->isLoading(); }));
    // Both devices are online; the bound one is not offered.
    ASSERT_EQ(dialog->bindButtons().size(), 1);
    for (bool dark : {false, true}) {
        useTheme(dark);
        png(QStringLiteral("mobile_employee_bind_dialog"), dark);
    }
    useTheme(false);
    tap(dialog->bindButtons()[0]);
    EXPECT_TRUE(dialogs().isEmpty());
    ASSERT_TRUE(waitFor([&] { return toasts().contains(QStringLiteral("设备绑定成功")); }));
    EXPECT_EQ(stored(a, kId)->currentDeviceId, b);
    EXPECT_EQ(stored(a, kId)->deviceId, b);
    EXPECT_TRUE(waitFor([&] { return stored(b, kId) && stored(b, kId)->currentDeviceId == b; }));
    EXPECT_EQ(configView()->bindingText(), QStringLiteral("远程设备"));
    EXPECT_EQ(info()->employee()->currentDeviceId, b);

    // Bound to b with only a and b online, nothing but a is left to offer.
    tap(configView()->bindButton());
    ASSERT_TRUE(waitFor([&] { return dialogs().size() == 1; }));
    dialog = dialogs()[0]->findChild<mobile::BindDeviceDialog *>();
    ASSERT_TRUE(waitFor([&] { return !dialog->isLoading(); }));
    EXPECT_EQ(dialog->bindButtons().size(), 1);
    tap(dialog->closeButton());
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_FALSE(mobile::EmployeeConfigController::isRemoteDeviceWindows(std::nullopt));
    EXPECT_FALSE(mobile::EmployeeConfigController::isRemoteDeviceWindows(QStringLiteral("unknown")));
}

} // namespace

} // namespace tavrio::test
