/*
 * Opens the dialogs, menus and file pickers of the AI pages, closes them again, and checks that
 * the keyboard returns to where it was. The functions at the top build tables of doors: a row
 * names a door, the source spot behind it and a callable that presses its control, and some rows
 * add their own closes or a step that reaches the right page first. A test opens the app, brings
 * up the page or dialog its table relies on, then hands the table to runDoors, with a KeysPlace
 * where typed text has to survive. The last test uses no table and walks the composer's chips in
 * its own loop.
 */
#include "app/route/app_router.h"
#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/skill_shop/skill_shop_api.h"
#include "app/tests/fakes/fake_skill_shop.h"
#include "app/tests/support/reset_agents.h"
#include "app/tests/widgets/keyboard/ai_doors_fixture.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/service/message_store_service.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"

#include <QLineEdit>
#include <QTest>

namespace tavrio::test::doors {

using AiDoorsTest = ai_doors::AiDoorsTest;

// The first four rows are pressed on the page the test has opened. The last three carry a goTo
// step, because their buttons are on the 项目 and 技能 pages.
const DoorTable &aiTeamDoors()
{
    using namespace ai_doors;
    // Built on the first call and kept until the program ends, so the reference handed back stays
    // valid while runDoors walks the table.
    static const DoorTable doors{
        {"create_employee",
         {opener("app/view/desktop/ai/employee/employee_list/create_employee_dialog.cpp",
                 "CreateEmployeeDialog::open › showDesktopDialog")},
         pressNamed(QStringLiteral("创建员工"))},
        {"new_session",
         {opener("app/view/desktop/ai/employee/chat_tools/new_session_dialog.cpp",
                 "NewSessionDialog::show › showDesktopDialog")},
         pressNamed(QStringLiteral("新建会话")),
         {escape(), cancel(QStringLiteral("关闭创建会话窗口")), clickOutside()}},
        {"employee_menu",
         {opener("app/view/desktop/ai/employee/employee_list/employee_card.cpp",
                 "EmployeeCard::showContextMenu › showMouseDropMenu")},
         rightPress(QStringLiteral("助手")),
         {},
         {},
         false,
         true},
        {"session_menu",
         {opener("app/view/desktop/ai/employee/session_list/session_preview_tile.cpp",
                 "SessionPreviewTile::showContextMenu › showMouseDropMenu")},
         [](AppDoorsTest &t) -> QWidget * {
             // A QPointer turns null if the list rebuilds and deletes the tile while the wait or
             // the click runs events, so the row never returns a dangling pointer.
             QPointer<QWidget> tile;
             // EXPECT and not ASSERT, since ASSERT expands to a plain return and would not compile
             // in a lambda that returns a widget.
             EXPECT_TRUE(waitUntil([&] {
                 // The tile is matched by its exact meta-object name, namespace included, so
                 // renaming the class still compiles and shows up only as this wait timing out.
                 // The first visible tile is kept.
                 for (QWidget *w : t.root->findChildren<QWidget *>())
                     if (!tile && w->isVisible()
                         && QByteArray(w->metaObject()->className()) == "tavrio::SessionPreviewTile")
                         tile = w;
                 return tile != nullptr;
             }));
             click(tile, {}, Qt::RightButton);
             return tile.data();
         },
         {},
         {},
         false,
         true},
        {"create_project",
         {opener("app/view/desktop/ai/project/create_project_dialog.cpp",
                 "CreateProjectDialog::open › showDesktopDialog")},
         pressNamed(QStringLiteral("创建项目")),
         {},
         goTo(QStringLiteral("项目"))},
        {"create_skill",
         {opener("app/view/desktop/ai/skill_library/global_folder_skill_dialog.cpp",
                 "GlobalFolderSkillDialog::open › open")},
         pressNamed(QStringLiteral("创建技能")),
         {},
         goTo(QStringLiteral("技能"))},
        {"skill_shop",
         {opener("app/view/desktop/ai/skill_shop/skill_shop_dialog.cpp", "SkillShopDialog::show › showDesktopDialog")},
         pressNamed(QStringLiteral("技能商店")),
         {},
         goTo(QStringLiteral("技能"))},
    };
    return doors;
}

// Each row first goes to its own tab, so it doesn't depend on where the row before it ended. Three
// rows press the same 添加技能: add_skill stops at the choice dialog, while global_skill and
// folder_skill go on through one of its entries.
const DoorTable &employeeInfoDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"bind_device",
         {opener("app/view/desktop/ai/employee/employee_tab/config/employee_config_view.cpp",
                 "EmployeeConfigView::showBindDeviceDialog › showDesktopDialog")},
         pressNamed(QStringLiteral("更换设备")),
         {},
         goTo(QStringLiteral("配置"))},
        {"add_skill",
         {opener("app/view/desktop/ai/employee/employee_tab/skill/skill_choice_dialog.cpp",
                 "SkillChoiceDialog::show › showDesktopDialog")},
         pressNamed(QStringLiteral("添加技能")),
         {},
         goTo(QStringLiteral("技能"))},
        {"global_skill",
         {opener("app/view/desktop/ai/employee/employee_tab/skill/global_skill_picker_dialog.cpp",
                 "GlobalSkillPicker::open › open")},
         pressNamed(QStringLiteral("添加技能"), {QStringLiteral("从全局技能库选择")}),
         {},
         goTo(QStringLiteral("技能"))},
        {"folder_skill",
         {opener("app/view/desktop/ai/employee/employee_tab/skill/folder_skill_dialog.cpp",
                 "FolderSkillDialog::open › open")},
         pressNamed(QStringLiteral("添加技能"), {QStringLiteral("导入 Folder 技能")}),
         {},
         goTo(QStringLiteral("技能"))},
        {"mcp_server",
         {opener("app/view/desktop/ai/employee/employee_tab/mcp/mcp_server_dialog.cpp",
                 "McpServerDialog::open › open")},
         pressNamed(QStringLiteral("添加 MCP 服务")),
         {},
         goTo(QStringLiteral("MCP"))},
        {"permission_rule",
         {opener("app/view/desktop/ai/employee/employee_tab/permission/permission_rule_dialog.cpp",
                 "PermissionRuleDialog::open › open")},
         pressNamed(QStringLiteral("添加规则")),
         {},
         [](AppDoorsTest &t) {
        // goTo only builds the step; the trailing (t) runs it. If 添加规则 already shows after that,
        // the lambda returns without clicking a kind again.
        goTo(QStringLiteral("权限"))(t);
        // The rules show under a kind once it is opened.
        if (named(t.root.get(), QStringLiteral("添加规则"), 0))
            return;
        QWidget *kind = nullptr;
        // ASSERT compiles here because this lambda returns nothing. The object name is matched by
        // prefix, so the first visible kind will do, whichever it is.
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *w : t.root->findChildren<QWidget *>())
                if (!kind && w->isVisible() && w->objectName().startsWith(QStringLiteral("permissionItem_")))
                    kind = w;
            return kind != nullptr;
        }));
        // Centred across, but a fixed 20 pixels from the top: a kind 600 wide is clicked at (300,
        // 20) however tall it is.
        click(kind, QPoint(kind->width() / 2, 20));
        // The row's own press comes next and needs this button, so a kind that failed to open is
        // reported here.
        ASSERT_TRUE(named(t.root.get(), QStringLiteral("添加规则")));
         }},
        };
    return doors;
}

// These rows have no step of their own to reach the chat, so the chat must be open beforehand.
// switch_device and export pass through the 更多操作 menu, which more_actions tests by itself.
const DoorTable &employeeChatDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"more_actions",
         {opener("app/view/desktop/ai/employee/chat/employee_chat_header.cpp",
                 "EmployeeChatHeader::showActionsMenu › showDropMenu")},
         pressNamed(QStringLiteral("更多操作"))},
        {"switch_device",
         {opener("app/view/desktop/ai/employee/chat_tools/device_switch_dialog.cpp",
                 "DeviceSwitchDialog::show › showDesktopDialog")},
         pressNamed(QStringLiteral("更多操作"), {QStringLiteral("切换设备")}, true),
         // Read whole before its first close: no loading ring left draws over its list.
         {{"Escape",
           [](AppDoorsTest &t, QWidget *taker) {
        // Counted before the close, while the dialog's children still exist. isVisible() adds 0 or
        // 1, so a dialog with one hidden ring and one showing gives 1 and fails.
        int rings = 0;
        for (ProgressRing *ring : taker->findChildren<ProgressRing *>())
            rings += ring->isVisible();
        // EXPECT lets the code go on to the close below; an ASSERT would return here and leave the
        // dialog open over the following doors.
        EXPECT_EQ(rings, 0) << "a loading ring draws over the list";
        escape().close(t, taker);
           }},
          cancel(QStringLiteral("取消")),
          clickOutside()}},
        {"export",
         {opener("app/view/desktop/ai/employee/chat_tools/session_markdown_export.cpp",
                 "exportSessionToFile › FileDialogService::saveFile")},
         pressNamed(QStringLiteral("更多操作"), {QStringLiteral("导出会话")}, true)},
        {"send_file",
         {opener("app/view/desktop/ai/employee/chat/chat_input_section.cpp",
                 "ChatInputSection::pickFiles › FileDialogService::openFiles")},
         pressNamed(QStringLiteral("发送文件"))},
        {"message_menu",
         {opener("app/widgets/ai/chat_message_bubble/chat_message_bubble.cpp",
                 "ChatMessageBubble::showContextMenu › showMouseDropMenu")},
         [](AppDoorsTest &t) -> QWidget * {
             // Looked up afresh on each poll, so a bubble added while the chat loads replaces the
             // earlier candidate. The wait ends only when the last one in the child list is
             // visible, even if earlier ones already are.
             ChatMessageBubble *reply = nullptr;
             EXPECT_TRUE(waitUntil([&] {
                 const QList<ChatMessageBubble *> bubbles = t.root->findChildren<ChatMessageBubble *>();
                 // last() must not be called on an empty list, which is what the first polls may
                 // find.
                 reply = bubbles.isEmpty() ? nullptr : bubbles.last();
                 return reply && reply->isVisible();
             }));
             click(reply, QPoint(40, 20), Qt::RightButton);
             return reply;
         },
         {},
         {},
         false,
         true},

        };
    return doors;
}

// In the open 技能商店.
const DoorTable &skillShopDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"skill_detail",
         {opener("app/view/desktop/ai/skill_shop/skill_detail_dialog.cpp",
                 "SkillDetailDialog::show › showDesktopDialog")},
         [](AppDoorsTest &) {
        // The card is searched for inside the dialog on top, not in the page, so the shop must
        // already be open. The QPointer covers a card deleted by its own click.
        QPointer<QWidget> card = named(shownDialog(), QStringLiteral("周报助手"));
        click(card);
        return card.data();
         }},
        };
    return doors;
}

// In the open 创建技能, its folder's path typed first.
const DoorTable &skillFormDoors()
{
    using namespace ai_doors;
    // All three rows press the same 浏览. The first stops at the choice between sources, and the
    // other two pick an entry there to reach the directory picker or the file picker.
    static const DoorTable doors{
        {"skill_source",
         {opener("app/view/desktop/ai/skill_library/global_folder_skill_dialog.cpp",
                 "GlobalFolderSkillDialog::showSourceChoice › showDesktopDialog")},
         inForm(QStringLiteral("浏览"))},
        {"skill_folder",
         {opener("app/view/desktop/ai/skill_library/global_folder_skill_dialog.cpp",
                 "GlobalFolderSkillDialog::browse › FilePickerService::pickDirectory")},
         inForm(QStringLiteral("浏览"), {QStringLiteral("选择目录")})},
        {"skill_zip",
         {opener("app/view/desktop/ai/skill_library/global_folder_skill_dialog.cpp",
                 "GlobalFolderSkillDialog::browse › FileDialogService::openFile")},
         inForm(QStringLiteral("浏览"), {QStringLiteral("选择压缩包")})},
    };
    return doors;
}

// In an employee's open 添加 Folder 技能, its name typed first.
const DoorTable &employeeSkillFormDoors()
{
    using namespace ai_doors;
    // This form's directory entry reads 选择文件夹, where the global form's reads 选择目录, so the two
    // tables can't share that row.
    static const DoorTable doors{
        {"employee_skill_folder",
         {opener("app/view/desktop/ai/employee/employee_tab/skill/folder_skill_dialog.cpp",
                 "browse › FilePickerService::pickDirectory")},
         inForm(QStringLiteral("浏览"), {QStringLiteral("选择文件夹")})},
        {"employee_skill_zip",
         {opener("app/view/desktop/ai/employee/employee_tab/skill/folder_skill_dialog.cpp",
                 "browse › FileDialogService::openFile")},
         inForm(QStringLiteral("浏览"), {QStringLiteral("选择压缩包")})},
    };
    return doors;
}

namespace {

// The text field of the dialog that shows, read as `name`.
QLineEdit *fieldOfDialog(const QString &name)
{
    // Stays null if no field matches in time. The results of both waits are dropped, so callers
    // have to check the pointer themselves.
    QLineEdit *found = nullptr;
    waitUntil([&] {
        // Asked again on each poll, because the dialog may not be up yet; until then the loop runs
        // over an empty list.
        DesktopDialogHost *form = ai_doors::shownDialog();
        for (QLineEdit *edit : form ? form->findChildren<QLineEdit *>() : QList<QLineEdit *>())
            if (edit->isVisible() && edit->accessibleName() == name)
                found = edit;
        return found != nullptr;
    });
    // Once the dialog has given its first field the keyboard, as it does on opening.
    waitUntil([&] {
        // Without this wait, the dialog's own opening focus could arrive late and pull the
        // keyboard away from a field the test had already clicked. With found null it can't
        // succeed, so a missing field also costs this second timeout.
        return found && isTextEntry(QApplication::focusWidget()) && holds(found->window(), QApplication::focusWidget());
    });
    // A non-null result means the field was found, not that the focus settled.
    return found;
}

// The keys in the folder's path, clicked after its text is set, as a person
// edits a path they pasted.
TEST_F(AiDoorsTest, AnEmployeesSkillFormsDoorsGiveTheKeysBackToItsFolderPath)
{
    openApp(QStringLiteral("/ai/employee"));
    click(named(root.get(), kEmployee));
    // 更换设备 belongs to the employee's own tabs, so its appearance shows that they have loaded and
    // that goTo can switch between them.
    ASSERT_TRUE(named(root.get(), QStringLiteral("更换设备"), 20000));
    ai_doors::goTo(QStringLiteral("技能"))(*this);
    ai_doors::pressNamed(QStringLiteral("添加技能"), {QStringLiteral("导入 Folder 技能")})(*this);
    // The name field is not used further; finding it proves that the form, and not the choice
    // dialog before it, is open.
    ASSERT_TRUE(fieldOfDialog(QStringLiteral("技能名称（自动从文件夹提取）")));
    QLineEdit *path = fieldOfDialog(QStringLiteral("技能文件夹路径"));
    ASSERT_TRUE(path);
    const KeysPlace keys = lineEditKeys(path);
    // The keys must be in the path before the first door opens, or a failed setup would look like
    // a door that didn't give them back.
    ASSERT_TRUE(waitUntil([&] { return path->hasFocus(); })) << "the click left the keys on " << keyboardPlace();
    runDoors(employeeSkillFormDoors(), keys, QStringLiteral("employee_skill_form"));
}

TEST_F(AiDoorsTest, TheSkillShopsDoorsGiveTheKeysBack)
{
    openApp(QStringLiteral("/ai/employee"));
    ai_doors::goTo(QStringLiteral("技能"))(*this);
    click(named(root.get(), QStringLiteral("技能商店")));
    // The null check comes first, so named is not asked to search a missing dialog. The card is
    // the one the skill_detail row will click.
    ASSERT_TRUE(ai_doors::shownDialog() && named(ai_doors::shownDialog(), QStringLiteral("周报助手")));
    // The empty KeysPlace means that no text field is handed over for this table.
    runDoors(skillShopDoors(), {}, QStringLiteral("skill_shop"));
}

TEST_F(AiDoorsTest, TheSkillFormsDoorsGiveTheKeysBackToItsPath)
{
    openApp(QStringLiteral("/ai/employee"));
    ai_doors::goTo(QStringLiteral("技能"))(*this);
    click(named(root.get(), QStringLiteral("创建技能")));
    QLineEdit *path = fieldOfDialog(QStringLiteral("技能路径"));
    // lineEditKeys works on this field, so a missing one has to end the test first.
    ASSERT_TRUE(path);
    runDoors(skillFormDoors(), lineEditKeys(path), QStringLiteral("skill_form"));
}

TEST_F(AiDoorsTest, TheTeamPagesDoorsGiveTheKeysBack)
{
    openApp(QStringLiteral("/ai/employee"));
    // A page that never loads fails here, and not as a puzzling failure of the first door.
    ASSERT_TRUE(named(root.get(), kEmployee, 20000));
    runDoors(aiTeamDoors(), {}, QStringLiteral("ai_team"));
}

TEST_F(AiDoorsTest, TheEmployeeTabsDoorsGiveTheKeysBack)
{
    openApp(QStringLiteral("/ai/employee"));
    click(named(root.get(), kEmployee));
    // Also the button that the bind_device row presses.
    ASSERT_TRUE(named(root.get(), QStringLiteral("更换设备"), 20000));
    runDoors(employeeInfoDoors(), {}, QStringLiteral("employee_info"));
}

// Typing in the chat's 消息输入框, then each door of its header: the keys
// typed after any close go on at the caret.
TEST_F(AiDoorsTest, TheEmployeeChatsDoorsGiveTheKeysBackToTheMessage)
{
    ChatInputEditor *composer = openChat();
    ASSERT_TRUE(composer);
    // The lambdas ask the composer for its surface and controller whenever they are called, so a
    // replaced one is picked up. They hold the composer as a raw pointer, so it has to outlive
    // keys.
    const KeysPlace keys = editorKeys([composer] { return composer->surface(); },
                                      [composer] { return composer->editController(); });
    // widget is itself a callable, so this checks that one was set, not what it returns.
    ASSERT_TRUE(keys.widget);
    runDoors(employeeChatDoors(), keys, QStringLiteral("employee_chat"));
}

// 规格 and 待办 open the detail panel beside the chat, 文件 its list over the
// composer: clicked while a message is typed, then closed or left, the keys
// go on at the caret and no chip keeps them.
TEST_F(AiDoorsTest, TheComposersChipsLeaveTheKeysInTheMessage)
{
    ChatInputEditor *composer = openChat();
    ASSERT_TRUE(composer);
    const KeysPlace keys = editorKeys([composer] { return composer->surface(); },
                                      [composer] { return composer->editController(); });
    ASSERT_TRUE(keys.widget);
    // Grows by one letter a round and is never reset, because the message keeps what earlier
    // rounds typed. Three chips by two closes make six rounds, a to f, and different letters show
    // which round's key was lost or misplaced.
    QString typed;
    char marker = 'a';
    for (const QString &chip : {QStringLiteral("规格 0"), QStringLiteral("待办 0"), QStringLiteral("文件")})
        for (const DoorClose &close : {escape(), clickOutside()}) {
            // The same checks run in each round, so a failure needs the chip and the close in its
            // output.
            SCOPED_TRACE(chip.toStdString() + " closed by " + close.name);
            QPointer<QWidget> control = named(root.get(), chip);
            ASSERT_TRUE(control);
            // Taken before the click, since newTaker finds what the chip opened by comparing
            // against this list.
            const QList<QPointer<QWidget>> before = shownTakers();
            click(control);
            // Checked while the panel or list may still be open: the click itself must leave the
            // focus in the message, not only the close.
            EXPECT_TRUE(waitUntil([&] { return keys.widget()->hasFocus(); })) << keyboardPlace();
            // May be null when the click brings up no new taker; the close is then aimed at the
            // root widget.
            QPointer<QWidget> taker = newTaker(before, 300);
            close.close(*this, taker ? taker.data() : root.get());
            // With no taker there is nothing to wait for. One that stays open ends the test, as it
            // could affect the later rounds.
            if (taker)
                ASSERT_TRUE(waitUntil([&] { return isGone(taker); })) << "still open";
            type(QString(QLatin1Char(marker)));
            typed += QLatin1Char(marker++);
            // before and after are the text on either side of the caret. With "Hello " and
            // "world", round two must read "Hello abworld"; "Hello worldab" would mean that the
            // caret had moved.
            EXPECT_TRUE(waitUntil([&] { return keys.text() == keys.before + typed + keys.after; }))
                << "the key went to " << keyboardPlace() << "; the message reads " << keys.text().toStdString();
            // A chip deleted in the meantime reads as null and passes, since it can't hold the
            // keys.
            EXPECT_FALSE(control && control->hasFocus());
        }
}

} // namespace
} // namespace tavrio::test::doors
