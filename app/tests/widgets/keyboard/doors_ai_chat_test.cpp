#include "app/tests/widgets/keyboard/ai_doors_fixture.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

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

} // namespace
} // namespace tavrio::test::doors
