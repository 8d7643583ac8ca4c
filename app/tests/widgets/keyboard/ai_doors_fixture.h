#pragma once

#include "app/tests/fakes/fake_skill_shop.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"

#include <QStringList>

#include <functional>

namespace agent {
struct AiEmployeeEntity;
}

namespace tavrio {
class AIDeviceClient;
class ChatInputEditor;
class DesktopDialogHost;
} // namespace tavrio

namespace tavrio::test::doors::ai_doors {

QString opener(const char *path, const char *call);

// The dialog that shows over the app's window, or over `over` when that shows.
DesktopDialogHost *shownDialog(const QWidget *over = nullptr);

// A press on the control of the app's window read as `name`, then on each of
// `then` in the dialog or menu that opens on it.
std::function<QWidget *(AppDoorsTest &)> pressNamed(const QString &name, QStringList then = {}, bool inMenu = false);
// A right click on the control read as `name`.
std::function<QWidget *(AppDoorsTest &)> rightPress(const QString &name);
// A press on the switcher (a tab, a page's tab) read as `name`.
std::function<void(AppDoorsTest &)> goTo(const QString &name);
// A press on the control of the dialog that shows read as `name`, then on
// each of `then` in the dialog it opens.
std::function<QWidget *(AppDoorsTest &)> inForm(const QString &name, QStringList then = {});

// The page of "/ai/employee" over a device of this space with one employee
// and its session, as the app starts it.
class AiDoorsTest : public AppDoorsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The employee's chat, its 消息输入框 with the keys.
    ChatInputEditor *openChat();
    // What the employee is before it is stored: a table may give it a model.
    virtual void describeEmployee(agent::AiEmployeeEntity &) {}

    static inline const QString kEmployee = QStringLiteral("助手");
    FakeSkillShop shop;
    AIDeviceClient *device = nullptr;
};

} // namespace tavrio::test::doors::ai_doors
