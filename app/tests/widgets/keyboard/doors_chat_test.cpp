/*
 * Opens doors from the chat composer's bar, meaning controls that bring up a dialog or menu, and
 * hands them to the shared runner with the composer's place for keys. A table entry pairs an id
 * and the source place of the opening with a lambda that presses the control and returns it. The
 * test opens the chat page first and waits until the composer has a visible surface, because the
 * key place is built from that surface and its edit controller.
 */
#include "app/service/ai/ai_config_service.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "editor/block/element/pryx_element.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QTest>

namespace tavrio::test::doors {

namespace {

// Polls until a descendant with this object name is visible. After a timeout the last candidate
// found is returned, so the result is null if there was none and a hidden widget if it had not
// shown yet.
QWidget *byObjectName(QWidget *in, const QString &name)
{
    QWidget *found = nullptr;
    waitUntil([&] {
        found = in->findChild<QWidget *>(name);
        return found && found->isVisible();
    });
    return found;
}

} // namespace

const DoorTable &chatComposerDoors()
{
    static const DoorTable doors{
        {"project_chip",
         {QStringLiteral(
             "app/widgets/ai/selectors/project_picker_dialog.cpp ProjectPickerDialog::show › showDesktopDialog")},
         [](AppDoorsTest &t) {
        // A QPointer turns null if the click destroys the chip, so the value returned cannot
        // dangle.
        QPointer<QWidget> chip = byObjectName(t.root.get(), QStringLiteral("projectSelectorView"));
        click(chip);
        return chip.data();
         }},
        {"session_menu",
         {QStringLiteral("app/view/desktop/ai/chat/chat_session_selector.cpp ChatSessionSelector::openMenu › show")},
         [](AppDoorsTest &t) {
        // The name includes the title of the current session, so this lookup relies on the page
        // showing a new conversation.
        QPointer<QWidget> selector = named(t.root.get(), QStringLiteral("当前会话: 新对话"));
        click(selector);
        return selector.data();
         },
         {escape(), clickOutside()}},
        {"model_chip_unconfigured",
         {QStringLiteral("app/view/desktop/settings/settings_view.cpp SettingsView::show › showDesktopDialog")},
         [](AppDoorsTest &t) {
        // Named once it has read the configurations, again after each visit of settings.
        QPointer<QWidget> chip = named(t.root.get(), QStringLiteral("未配置"));
        click(chip);
        return chip.data();
         }},
        };
    return doors;
}

namespace {

class ChatDoorsTest : public AppDoorsTest
{
};

// Typing in the AI 助手's 消息输入框, then each chip of its bar: the keys
// typed after any close go on at the caret.
TEST_F(ChatDoorsTest, TheComposersChipsGiveTheKeysBackToTheMessage)
{
    openApp(QStringLiteral("/ai/chat"));
    ChatInputEditor *composer = nullptr;
    // The view is looked up again on each poll, since the page may still be building when the
    // first one runs. The surface is tested for null before its visibility is read.
    ASSERT_TRUE(waitUntil([&] {
        auto *view = root->findChild<ChatSessionView *>();
        composer = view ? view->editor() : nullptr;
        return composer && composer->isReady() && composer->surface() && composer->surface()->isVisible();
    }));
    // Surface and controller are passed as functions, so they are read from the composer at the
    // time of use. The composer itself is captured as a plain pointer and has to outlive the run.
    const KeysPlace keys = editorKeys([composer] { return composer->surface(); },
                                      [composer] { return composer->editController(); });
    ASSERT_TRUE(keys.widget);
    runDoors(chatComposerDoors(), keys, QStringLiteral("chat"));
}

} // namespace
} // namespace tavrio::test::doors
