#include "app/tests/widgets/keyboard/ai_doors_fixture.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include "ui_kit/tests/gallery.h"

#include <QTest>

namespace tavrio::test::doors {

// The employee chat's doors over the seeded conversation, the keys in its message.
const DoorTable &employeeChatMoreDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"employee_detail",
         {opener("app/view/desktop/ai/employee/chat/employee_chat_header.cpp",
                 "EmployeeChatHeader::showEmployeeDetail › open")},
         [](AppDoorsTest &t) {
             QWidget *more = pressNamed(QStringLiteral("更多操作"), {QStringLiteral("员工详情")}, true)(t);
             // Once it has read the employee, its tabs shown.
             EXPECT_TRUE(waitUntil([] { return named(shownDialog(), QStringLiteral("更换设备"), 0) != nullptr; }));
             return more;
         },
         // A frame of the employee's tabs with no button of its own to close it.
         {escape(), clickOutside()}},
        {"full_reply",
         {opener("app/widgets/ai/chat_message_bubble/full_content_dialog.cpp",
                 "FullContentDialog::showFullContentDialog › showDesktopDialog")},
         pressNamed(QStringLiteral("阅读全文"))},
    };
    return doors;
}

namespace {

using AiChatDoorsTest = ai_doors::AiDoorsTest;

TEST_F(AiChatDoorsTest, TheConversationsDoorsGiveTheKeysBackToTheMessage)
{
    ChatInputEditor *composer = openChat();
    ASSERT_TRUE(composer);
    const KeysPlace keys = editorKeys([composer] { return composer->surface(); },
                                      [composer] { return composer->editController(); });
    ASSERT_TRUE(keys.widget);
    runDoors(employeeChatMoreDoors(), keys, QStringLiteral("employee_chat_more"));
}

// 切换运行设备 once it has read the devices: its list where the loading ring
// was, nothing of the ring left turning over the description.
TEST_F(AiChatDoorsTest, TheDeviceSwitchShowsNoRingOnceItsDevicesAreRead)
{
    ASSERT_TRUE(openChat());
    const QList<QPointer<QWidget>> before = shownTakers();
    ai_doors::pressNamed(QStringLiteral("更多操作"), {QStringLiteral("切换设备")}, true)(*this);
    QPointer<QWidget> dialog = newTaker(before);
    ASSERT_TRUE(dialog);
    // Read as the list first shows, before anything deferred ran.
    bool ringWithList = false;
    ASSERT_TRUE(waitUntil([&] {
        if (!dialog || !named(dialog, QStringLiteral("未发现其他在线设备"), 0))
            return false;
        ringWithList = named(dialog, QStringLiteral("加载中"), 0) != nullptr;
        return true;
    }));
    EXPECT_FALSE(ringWithList) << "the loading ring shows over the list";
    EXPECT_TRUE(dialog->window()->grab().save(ui_kit::test::galleryPath(QStringLiteral("door_device_switch_loaded"))));
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return isGone(dialog); }));
}

} // namespace
} // namespace tavrio::test::doors
