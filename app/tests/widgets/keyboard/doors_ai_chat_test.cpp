#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_device_client.h"
#include "app/tests/widgets/ai/file_message/media_clips.h"
#include "app/tests/widgets/keyboard/ai_doors_fixture.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_header.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/pending_files_popup.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_item_row.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/file_message/file_message_card.h"
#include "app/widgets/ai/permission/permission_request_card.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_timeline_item.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/entities/todo_entities.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/project_manager.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include "ui_kit/tests/gallery.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QWheelEvent>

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
        QPointer<QWidget> more = pressNamed(QStringLiteral("更多操作"), {QStringLiteral("员工详情")}, true)(t);
        // Once it has read the employee, its tabs shown.
        EXPECT_TRUE(waitUntil([] { return named(shownDialog(), QStringLiteral("更换设备"), 0) != nullptr; }));
        return more.data();
         },
         // A frame of the employee's tabs with no button of its own to close it.
         {escape(), clickOutside()}},
        {"message_analysis",
         {opener("app/view/desktop/ai/employee/chat_tools/message_analysis_dialog.cpp",
                 "MessageAnalysisDialog::show › showDesktopDialog")},
         // No entry of the header's menu carries the value "analyze": its
         // handler, the one the menu's entries run, takes it from code alone.
         [](AppDoorsTest &t) -> QWidget * {
             auto *header = t.root->findChild<EmployeeChatHeader *>();
             EXPECT_TRUE(header);
             if (header)
                 header->handleMenuValue(QStringLiteral("analyze"));
             return nullptr;
         }},
        {"full_reply",
         {opener("app/widgets/ai/chat_message_bubble/full_content_dialog.cpp",
                 "FullContentDialog::showFullContentDialog › showDesktopDialog")},
         pressNamed(QStringLiteral("阅读全文"))},
        };
    return doors;
}

namespace {

// The widget of the chat's message list of type T whose object name is
// `name`, shown whole: the list scrolled to its end, then up by the wheel as
// a person looks for it.
template <typename T = QWidget>
T *inThread(AppDoorsTest &t, const QString &name)
{
    auto *stack = t.root->findChild<DesktopEmployeeChatStack *>();
    if (!stack)
        return nullptr;
    QWidget *list = stack->chatView()->list()->viewport();
    stack->chatView()->scrollToEnd();
    const auto whole = [&]() -> T * {
        for (T *w : stack->findChildren<T *>(name))
            if (w->isVisible()
                && QRect(w->mapTo(list, QPoint()), w->size()).intersected(list->rect())
                       == QRect(w->mapTo(list, QPoint()), w->size()))
                return w;
        return nullptr;
    };
    T *found = nullptr;
    // Once the list is laid out at its end.
    waitUntil([&] { return !stack->findChildren<T *>(name).isEmpty(); }, 3000);
    for (int step = 0; step < 40 && !waitUntil([&] { return (found = whole()) != nullptr; }, 150); ++step) {
        const QPoint at = list->rect().center();
        QWheelEvent wheel(at, list->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
    }
    return found;
}

// A press on the control read as `control` in the seeded file card `card`,
// then on each entry of `entries` in the menu it opens.
std::function<QWidget *(AppDoorsTest &)> inFileCard(const char *card, const QString &control, QStringList entries = {})
{
    return [card, control, entries](AppDoorsTest &t) -> QWidget * {
        QWidget *box = inThread(t, QStringLiteral("fileCard_") + QString::fromLatin1(card));
        QPointer<QWidget> pressed = named(box, control);
        click(pressed);
        if (!entries.isEmpty())
            choose(entries);
        return pressed.data();
    };
}

// The entry of the turn's done calls in the thread, "已完成1个操作".
QWidget *pressTheDoneCalls(AppDoorsTest &t)
{
    auto *panel = inThread<ToolCallsPanel>(t, QStringLiteral("completedActionPanel"));
    QPointer<QWidget> entry = panel ? panel->findChild<QAbstractButton *>() : nullptr;
    click(entry);
    return entry.data();
}

// A viewer over the whole window: a press on its backdrop beside the picture.
DoorClose backdrop()
{
    return {"a click beside the picture", [](AppDoorsTest &, QWidget *taker) { click(taker, QPoint(8, 8)); }};
}

std::vector<DoorClose> viewerCloses()
{
    return {escape(), cancel(QStringLiteral("关闭")), backdrop()};
}

} // namespace

// The doors of what a turn left in the chat: its files, its tool call and
// its token figures, and the files waiting to be sent; the keys in the message.
const DoorTable &employeeTurnDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"image_preview",
         {opener("app/widgets/ai/file_message/file_message_card.cpp",
                 "FileMessageCard::showImagePreview › ImagePreviewDialog::show")},
         inFileCard("f-image", QStringLiteral("查看大图")),
         viewerCloses()},
        {"file_menu",
         {opener("app/widgets/ai/file_message/file_action_menu.cpp", "FileActionMenu::show › showPopupWindow")},
         inFileCard("f-image", QStringLiteral("更多操作"))},
        {"image_read",
         {opener("app/widgets/ai/file_message/file_action_handlers.cpp",
                 "FileActionHandlers::openReader › ImagePreviewDialog::show")},
         inFileCard("f-image", QStringLiteral("更多操作"), {QStringLiteral("阅读文件")}),
         viewerCloses()},
        {"markdown_read",
         {opener("app/widgets/ai/file_message/markdown_reader_page.cpp",
                 "MarkdownReaderPage::showAsDialog › showDesktopDialog")},
         inFileCard("f-markdown", QStringLiteral("更多操作"), {QStringLiteral("阅读文件")})},
        {"file_save",
         {opener("app/widgets/ai/file_message/file_action_handlers.cpp",
                 "FileActionHandlers::saveToLocal › FileDialogService::saveFile")},
         inFileCard("f-markdown", QStringLiteral("更多操作"), {QStringLiteral("保存到本地")})},
        {"done_calls",
         {opener("app/widgets/ai/tool_calls_panel/tool_calls_panel.cpp",
                 "ToolCallsPanel::showMobileBottomSheet › showDesktopDialog")},
         pressTheDoneCalls},
        {"full_output",
         {opener("app/widgets/ai/function_result_renderers/result_text_dialog.cpp",
                 "ResultTextDialog::open › showDesktopDialog")},
         [](AppDoorsTest &t) -> QWidget * {
             QPointer<QWidget> link = inThread(t, QStringLiteral("fullViewLink"));
             click(link);
             return link.data();
         }},
        {"token_usage",
         {opener("app/widgets/ai/token_usage_badge/token_usage_badge.cpp",
                 "TokenUsageBadge::showDetailPopup › showMouseDropMenu")},
         [](AppDoorsTest &t) -> QWidget * {
             QPointer<QWidget> badge;
             EXPECT_TRUE(waitUntil([&] {
                 badge = t.root->findChild<QWidget *>(QStringLiteral("headerTokenBadge"));
                 return badge && badge->isVisible();
             }));
             click(badge);
             return badge.data();
         }},
        {"pending_files",
         {opener("app/view/desktop/ai/employee/chat/chat_input_section.cpp",
                 "ChatInputSection::tapSendFile › PendingFilesPopup::show")},
         ai_doors::pressNamed(QStringLiteral("已选择 1 个文件，点击查看"))},
    };
    return doors;
}

// In the open sheet of the turn's done calls.
const DoorTable &doneCallsSheetDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"call_detail",
         {opener("app/widgets/ai/tool_calls_panel/tool_call_detail_sheet.cpp",
                 "ToolCallDetailSheet::show › showDesktopDialog")},
         [](AppDoorsTest &) -> QWidget * {
             QPointer<QWidget> card;
             EXPECT_TRUE(waitUntil([&] {
                 if (DesktopDialogHost *sheet = shownDialog())
                     for (auto *c : sheet->findChildren<ToolCallTimelineCard *>())
                         if (c->isVisible())
                             card = c;
                 return card != nullptr;
             }));
             click(card);
             return card.data();
         }},
    };
    return doors;
}

// The clip the turn sent, where ffmpeg could make one.
const DoorTable &employeeClipDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"clip_play",
         {opener("app/widgets/ai/file_message/video_message_card.cpp",
                 "VideoMessageCard::onPlay › FullscreenVideoDialog::open")},
         inFileCard("f-clip", QStringLiteral("播放视频")),
         // Over the whole window: a press on it shows or hides its controls.
         {escape(), cancel(QStringLiteral("关闭"))}},
        {"clip_save",
         {opener("app/widgets/ai/file_message/video_message_card.cpp",
                 "VideoMessageCard::saveToLocal › FileDialogService::saveFile")},
         inFileCard("f-clip", QStringLiteral("保存到本地"))},
    };
    return doors;
}

namespace {

// The chat over what one turn left in the store: a command the model ran
// and its long output, the token figures of its answer, a picture, a
// Markdown file and a clip it sent.
class AiTurnDoorsTest : public ai_doors::AiDoorsTest
{
protected:
    void SetUp() override
    {
        ai_doors::AiDoorsTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(files.isValid());
        const QString folder = files.path();
        QImage picture(240, 160, QImage::Format_RGB32);
        picture.fill(QColor(0x2E, 0x7D, 0x6B));
        ASSERT_TRUE(picture.save(folder + QStringLiteral("/图表.png")));
        QFile markdown(folder + QStringLiteral("/说明.md"));
        ASSERT_TRUE(markdown.open(QIODevice::WriteOnly));
        markdown.write("# 说明\n\n本周完成了三项工作。\n");
        markdown.close();
        const QString employee = QStringLiteral("emp-1");
        agent::ToolCall call;
        call.id = QStringLiteral("c1");
        call.name = QStringLiteral("bash");
        call.arguments = base::Json{{"command", "make check"}};
        agent::ChatMessage ask = agent::ChatMessage::assistant(
            QStringLiteral("m-3"), employee, QStringLiteral("我先运行检查。"), QList<agent::ToolCall>{call});
        ask.inputTokens = 1200;
        ask.outputTokens = 340;
        QStringList lines;
        for (int i = 1; i <= 14; ++i)
            lines << QStringLiteral("检查 %1 通过").arg(i);
        agent::ChatMessage result;
        result.id = QStringLiteral("m-4");
        result.employeeId = employee;
        result.role = agent::MessageRole::tool;
        result.type = QStringLiteral("text");
        result.toolCallId = QStringLiteral("c1");
        result.toolName = QStringLiteral("bash");
        result.content = base::jsonToString(
            base::Json{{"command", "make check"}, {"exitCode", 0}, {"stdout", lines.join(u'\n').toStdString()}});
        result.createdAt = base::DateTime::now();
        // A result whose call is no longer in the store (cut from an older
        // page) shows as a card of its own, its long output behind 查看完整输出.
        agent::ChatMessage orphan = result;
        orphan.id = QStringLiteral("m-9");
        orphan.toolCallId = QStringLiteral("c0");
        QList<agent::ChatMessage> rows{
            ask, result, sent(folder, "f-image", QStringLiteral("图表.png"), QStringLiteral("image/png")),
            sent(folder, "f-markdown", QStringLiteral("说明.md"), QStringLiteral("text/markdown")), orphan};

        store(rows, 3);
    }

    void store(QList<agent::ChatMessage> rows, int seq)
    {
        const QString device = this->device->deviceId();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            rows[i].seq = seq + i;
            rows[i].deviceId = device;
            rows[i].isRead = true;
        }
        base::test::wait(agent::MessageStoreServiceImpl::getInstance(device).addMessages(device, rows));
    }

    static agent::ChatMessage sent(const QString &folder, const char *id, const QString &name, const QString &mime)
    {
        agent::ChatMessage::FileFacts facts;
        facts.fileId = QString::fromLatin1(id);
        facts.fileName = name;
        facts.filePath = folder + u'/' + name;
        facts.fileSize = QFileInfo(facts.filePath).size();
        facts.mimeType = mime;
        return agent::ChatMessage::file(QString::fromLatin1(id), QStringLiteral("emp-1"), agent::MessageRole::assistant,
                                        facts);
    }

    QTemporaryDir files;
};

TEST_F(AiTurnDoorsTest, TheTurnsDoorsGiveTheKeysBackToTheMessage)
{
    ChatInputEditor *composer = openChat();
    ASSERT_TRUE(composer);
    ASSERT_TRUE(inThread(*this, QStringLiteral("fileCard_f-markdown")));
    // A file chosen to go with the next message, waiting beside the composer.
    auto *stack = root->findChild<DesktopEmployeeChatStack *>();
    ASSERT_TRUE(stack && stack->controller());
    base::test::wait(stack->controller()->addPendingFile(files.filePath(QStringLiteral("说明.md"))));
    ASSERT_EQ(stack->controller()->pendingFileCount(), 1);
    const KeysPlace keys = editorKeys([composer] { return composer->surface(); },
                                      [composer] { return composer->editController(); });
    ASSERT_TRUE(keys.widget);
    runDoors(employeeTurnDoors(), keys, QStringLiteral("employee_turn"));
}

// The done calls' sheet open over the chat: a call's card opens its detail,
// and closed any way the keys are back in the sheet.
TEST_F(AiTurnDoorsTest, TheDoneCallsSheetsDoorsKeepTheKeysInIt)
{
    ASSERT_TRUE(openChat());
    const QList<QPointer<QWidget>> before = shownTakers();
    ASSERT_TRUE(pressTheDoneCalls(*this));
    ASSERT_TRUE(newTaker(before));
    runDoors(doneCallsSheetDoors(), {}, QStringLiteral("done_calls"));
}

TEST_F(AiTurnDoorsTest, TheClipsDoorsGiveTheKeysBackToTheMessage)
{
    const QString clip = haveFfmpeg() ? makeClip(files.path(), QStringLiteral("演示.mp4"), 2, 160, 90) : QString();
    if (clip.isEmpty())
        GTEST_SKIP() << "no ffmpeg to make a clip with";
    store({sent(files.path(), "f-clip", QStringLiteral("演示.mp4"), QStringLiteral("video/mp4"))}, 20);
    ChatInputEditor *composer = openChat();
    ASSERT_TRUE(composer);
    ASSERT_TRUE(inThread(*this, QStringLiteral("fileCard_f-clip")));
    const KeysPlace keys = editorKeys([composer] { return composer->surface(); },
                                      [composer] { return composer->editController(); });
    ASSERT_TRUE(keys.widget);
    runDoors(employeeClipDoors(), keys, QStringLiteral("employee_clip"));
}

} // namespace

namespace {

// A press on the control `name` of the card asking to run the command.
std::function<QWidget *(AppDoorsTest &)> onTheCard(const QString &name, QStringList entries = {})
{
    return [name, entries](AppDoorsTest &t) -> QWidget * {
        PermissionRequestCard *card = inThread<PermissionRequestCard>(t, QString());
        QPointer<QWidget> pressed = named(card, name);
        click(pressed);
        if (!entries.isEmpty())
            choose(entries);
        return pressed.data();
    };
}

} // namespace

// A chat whose employee has a model: the card of a command the model wants
// to run, waiting for the person, and the composer's model chip.
const DoorTable &employeeModelDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"permission_menu",
         {opener("app/widgets/ai/permission/permission_request_card.cpp",
                 "PermissionRequestCard::openMenu › showCustomDropMenu")},
         onTheCard(QStringLiteral("允许一次"))},
        {"permission_detail",
         {opener("app/widgets/ai/permission/permission_detail_sheet.cpp",
                 "PermissionDetailSheet::show › showDesktopDialog")},
         onTheCard(QStringLiteral("详情"))},
        {"permission_custom_rule",
         {opener("app/widgets/ai/permission/custom_permission_rule_dialog.cpp",
                 "CustomPermissionRuleDialog::show › showDesktopDialog")},
         onTheCard(QStringLiteral("允许一次"), {QStringLiteral("自定义规则...")})},
        {"model_menu",
         {opener("app/widgets/ai/selectors/model_selector_view.cpp", "ModelSelectorView::showMenu › showDropMenu")},
         [](AppDoorsTest &t) -> QWidget * {
             QPointer<QWidget> chip;
             EXPECT_TRUE(waitUntil([&] {
                 auto *stack = t.root->findChild<DesktopEmployeeChatStack *>();
                 chip = stack ? stack->inputSection()->findChild<QWidget *>(QStringLiteral("modelSelectorView"))
                              : nullptr;
                 // Once it has read the space's configurations.
                 return chip && chip->isVisible() && !chip->accessibleName().isEmpty();
             }));
             click(chip);
             return chip.data();
         }},
    };
    return doors;
}

namespace {

// The panel beside the chat: the spec's row of its list, or its detail.
SpecItemRow *specRow(AppDoorsTest &t)
{
    // Once the panel has slid in: the row's far end, where its ⋮ is, shows.
    SpecItemRow *row = nullptr;
    waitUntil([&] {
        row = nullptr;
        for (auto *r : t.root->findChildren<SpecItemRow *>()) {
            QWidget *window = r->window();
            QWidget *end = r->isVisible() ? window->childAt(r->mapTo(window, QPoint(r->width() - 12, r->height() / 2)))
                                          : nullptr;
            if (end && (end == r || r->isAncestorOf(end)))
                row = r;
        }
        return row != nullptr;
    });
    return row;
}

} // namespace

// The spec the employee keeps, in the panel beside the chat that 规格 opens.
const DoorTable &employeeSpecDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"spec_row_menu",
         {opener("app/view/desktop/ai/employee/message_tab/detail_panel/detail_menu.cpp", "show › showDropMenu")},
         [](AppDoorsTest &t) -> QWidget * {
             SpecItemRow *row = specRow(t);
             if (!row)
                 return nullptr;
             // Its ⋮ shows while the pointer is over the row.
             QWidget *window = row->window();
             QTest::mouseMove(window->windowHandle(), row->mapTo(window, row->rect().center()));
             QPointer<QWidget> more = named(row, SpecItemRow::kMenuName);
             click(more);

             return more.data();
         }},
        {"spec_full_content",
         {opener("app/view/desktop/ai/employee/message_tab/detail_panel/spec_full_content_dialog.cpp",
                 "show › showDesktopDialog")},
         [](AppDoorsTest &t) -> QWidget * {
             // The spec's own, not a reply's of the thread.
             QPointer<QWidget> read = named(named(t.root.get(), QStringLiteral("规格详情")),
                                            QStringLiteral("阅读全文"));
             click(read);
             return read.data();
         },
         {},
         [](AppDoorsTest &t) {
        // The spec's detail, opened from its row, holds it.
        if (named(t.root.get(), QStringLiteral("规格详情"), 0))
            return;
        SpecItemRow *row = specRow(t);
        ASSERT_TRUE(row);
        click(row, QPoint(60, row->height() / 2));
        ASSERT_TRUE(named(t.root.get(), QStringLiteral("规格详情")));
         }},
        };
    return doors;
}

namespace {

class AiSpecDoorsTest : public ai_doors::AiDoorsTest
{
protected:
    void SetUp() override
    {
        ai_doors::AiDoorsTest::SetUp();
        if (HasFatalFailure())
            return;
        agent::SpecItemEntity spec;
        spec.id = QStringLiteral("s1");
        spec.employeeId = QStringLiteral("emp-1");
        spec.title = QStringLiteral("登录流程");
        spec.content = QStringLiteral("## 目标\n\n用户用邮箱登录。\n\n- 输入邮箱\n- 输入密码");
        spec.status = QStringLiteral("in_progress");
        spec.createTime = spec.updateTime = QDateTime::currentMSecsSinceEpoch();
        base::test::wait(agent::SpecStore(agent::DatabaseManager::getInstance(device->deviceId())).save(spec));
    }
};

// 规格 1 opens the panel with the employee's spec: its row's menu and its
// full text, closed any way, give the keys back to the message.
TEST_F(AiSpecDoorsTest, TheSpecPanelsDoorsGiveTheKeysBackToTheMessage)
{
    ChatInputEditor *composer = openChat();
    ASSERT_TRUE(composer);
    click(named(root.get(), QStringLiteral("规格 1"), 20000));
    ASSERT_TRUE(specRow(*this));
    const KeysPlace keys = editorKeys([composer] { return composer->surface(); },
                                      [composer] { return composer->editController(); });
    ASSERT_TRUE(keys.widget);
    runDoors(employeeSpecDoors(), keys, QStringLiteral("employee_spec"));
}

} // namespace

// A project chosen in 选择项目 that has no work path on this device asks for one.
const DoorTable &employeeProjectDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"work_path",
         {opener("app/widgets/ai/selectors/dialog_project_selector_prompts.cpp",
                 "DialogProjectSelectorPrompts::askWorkPath › open")},
         [](AppDoorsTest &t) -> QWidget * {
             QPointer<QWidget> chip = t.root->findChild<QWidget *>(QStringLiteral("projectSelectorView"));
             // A press while it reads the projects, its ring turning, opens nothing.
             EXPECT_TRUE(waitUntil(
                 [&] {
            auto *ring = chip ? chip->findChild<ToolCallSpinner *>() : nullptr;
            return ring && !ring->isVisible();
                 },
                 20000));
             click(chip);
             QPointer<DesktopDialogHost> picker;
             EXPECT_TRUE(waitUntil([&] { return (picker = shownDialog()) != nullptr; }));
             click(named(picker, QStringLiteral("周报项目")));
             return chip.data();
         }},
    };
    return doors;
}

// In the open 工作路径 dialog, the keys in its path.
const DoorTable &workPathDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"work_path_folder",
         {opener("app/widgets/ai/selectors/dialog_project_selector_prompts.cpp",
                 "DialogProjectSelectorPrompts::pickFolder › FilePickerService::pickDirectory")},
         [](AppDoorsTest &) -> QWidget * {
             QPointer<QWidget> browse = namedAnywhere(QStringLiteral("浏览..."));
             click(browse);
             return browse.data();
         }},
    };
    return doors;
}

namespace {

class AiProjectDoorsTest : public ai_doors::AiDoorsTest
{
protected:
    void SetUp() override
    {
        ai_doors::AiDoorsTest::SetUp();
        if (HasFatalFailure())
            return;
        agent::ProjectEntity project;
        project.uuid = QStringLiteral("p-1");
        project.title = QStringLiteral("周报项目");
        project.description = QStringLiteral("每周的工作总结");
        base::test::wait(agent::ProjectManagerImpl::getInstance(device->deviceId()).createProject(project));
    }
};

// 选择项目, a project without a work path here: the dialog asking for one,
// closed any way, gives the keys back to the message.
TEST_F(AiProjectDoorsTest, TheWorkPathQuestionGivesTheKeysBackToTheMessage)
{
    ChatInputEditor *composer = openChat();
    ASSERT_TRUE(composer);
    const KeysPlace keys = editorKeys([composer] { return composer->surface(); },
                                      [composer] { return composer->editController(); });
    ASSERT_TRUE(keys.widget);
    runDoors(employeeProjectDoors(), keys, QStringLiteral("employee_project"));
}

// The 工作路径 dialog's 浏览... opens the folder picker; closed any way, the
// keys go back to the path.
TEST_F(AiProjectDoorsTest, TheWorkPathDialogsPickerGivesTheKeysBackToItsPath)
{
    ASSERT_TRUE(openChat());
    const QList<QPointer<QWidget>> before = shownTakers();
    employeeProjectDoors().front().open(*this);
    QWidget *dialog = newTaker(before);
    ASSERT_TRUE(dialog);
    QLineEdit *path = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (path = qobject_cast<QLineEdit *>(named(dialog, QStringLiteral("工作路径"), 0))); }));
    runDoors(workPathDoors(), lineEditKeys(path), QStringLiteral("work_path"));
}

} // namespace

// An employee's 技能 tab: global skills added to it report their push.
const DoorTable &employeeSkillPushDoors()
{
    using namespace ai_doors;
    static const DoorTable doors{
        {"skill_push",
         {opener("app/view/desktop/ai/employee/employee_tab/skill/skill_push_progress_dialog.cpp",
                 "SkillPushProgress::open › open")},
         [](AppDoorsTest &t) -> QWidget * {
             // The first global skill the employee has not got yet, added.
             // The tab is read again as the skills load: its 添加技能 may go while the picker is open.
             QPointer<QWidget> add = pressNamed(QStringLiteral("添加技能"), {QStringLiteral("从全局技能库选择")})(t);
             QPointer<DesktopDialogHost> picker;
             QWidget *box = nullptr;
             EXPECT_TRUE(waitUntil([&] {
                 picker = shownDialog();
                 box = nullptr;
                 for (auto *b : picker ? picker->findChildren<QCheckBox *>() : QList<QCheckBox *>())
                     if (b->isVisible() && !box)
                         box = b;
                 return box != nullptr;
             })) <<
                 [&] {
            std::string seen;
            for (auto *w : picker ? picker->findChildren<QWidget *>() : QList<QWidget *>())
                if (w->isVisible() && !w->accessibleName().isEmpty())
                    seen += " [" + w->accessibleName().toStdString() + "]";
            return (picker ? std::string(picker->metaObject()->className()) : std::string("no dialog")) + seen;
             }();
             click(box);
             click(named(picker, QStringLiteral("确认添加")));
             return add.data();
         },
         // It has no 取消: its 完成 shows once the push ended.
         {escape(), cancel(QStringLiteral("完成")), clickOutside()},
         goTo(QStringLiteral("技能"))},
    };
    return doors;
}

namespace {

class AiSkillPushDoorsTest : public ai_doors::AiDoorsTest
{
protected:
    void SetUp() override
    {
        ai_doors::AiDoorsTest::SetUp();
        if (HasFatalFailure())
            return;
        // One for each way it closes and one more: an added skill leaves the picker.
        for (const QString &name :
             {QStringLiteral("周报"), QStringLiteral("月报"), QStringLiteral("日报"), QStringLiteral("年报")}) {
            agent::GlobalSkillEntity skill;
            skill.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            skill.name = name + QStringLiteral("技能");
            skill.description = QStringLiteral("写") + name;
            skill.config = QStringLiteral("{}");
            base::test::wait(agent::GlobalSkillManagerImpl::getInstance(device->deviceId()).createSkill(skill));
        }
    }
};

TEST_F(AiSkillPushDoorsTest, TheSkillPushGivesTheKeysBack)
{
    openApp(QStringLiteral("/ai/employee"));
    click(named(root.get(), kEmployee, 20000));
    ASSERT_TRUE(named(root.get(), QStringLiteral("更换设备"), 20000));
    runDoors(employeeSkillPushDoors(), {}, QStringLiteral("employee_skill_push"));
}

using agent::test::FakeLlmServer;

// The employee on the loopback fake model, whose first answer asks to run a
// command: the turn waits on the person's answer to its permission card.
class AiPermissionDoorsTest : public ai_doors::AiDoorsTest
{
protected:
    void SetUp() override
    {
        ai_doors::AiDoorsTest::SetUp();
        AIConfigInfo config;
        config.uuid = QStringLiteral("cfg-1");
        config.name = QStringLiteral("周报模型");
        config.apiKey = QStringLiteral("sk-test");
        config.baseUrl = server.baseUrl();
        config.model = QStringLiteral("m1");
        config.isSelected = true;
        base::test::wait(AIConfigService::instance(spaceId).saveConfig(config));
    }
    void describeEmployee(agent::AiEmployeeEntity &employee) override
    {
        employee.provider = QStringLiteral("openai");
        employee.model = QStringLiteral("m1");
        employee.apiKey = QStringLiteral("sk-test");
        employee.apiBaseUrl = server.baseUrl();
    }

    FakeLlmServer server{[](const FakeLlmServer::Request &) {
        return FakeLlmServer::Reply{
            200,
            FakeLlmServer::sse(
                {R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_1","type":"function","function":{"name":"command_execute","arguments":"{\"command\":\"make check\"}"}}]}}]})",
                 R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
    }};
};

// The message sent, the model asks to run a command: the card's menu, its
// details and its custom rule, closed any way, give the keys back to the
// message being written next, and the command never runs.
TEST_F(AiPermissionDoorsTest, ThePermissionCardsDoorsGiveTheKeysBackToTheMessage)
{
    ChatInputEditor *composer = openChat();
    ASSERT_TRUE(composer);
    click(composer->surface());
    ASSERT_TRUE(waitUntil([&] { return composer->surface()->hasFocus(); }));
    type(QStringLiteral("check"));
    press(Qt::Key_Return);
    ASSERT_TRUE(inThread<PermissionRequestCard>(*this, QString())) << "no permission card";
    const KeysPlace keys = editorKeys([composer] { return composer->surface(); },
                                      [composer] { return composer->editController(); });
    ASSERT_TRUE(keys.widget);
    runDoors(employeeModelDoors(), keys, QStringLiteral("employee_model"));
    EXPECT_EQ(server.requests.size(), 1) << "the command ran and the model was asked again";
}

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
    // Nor once it has shown whole: no ring left behind draws over the description.
    waitWhole(dialog);
    int rings = 0;
    for (ProgressRing *ring : dialog->findChildren<ProgressRing *>())
        rings += ring->isVisible();
    EXPECT_EQ(rings, 0) << "a loading ring draws over the list";
    EXPECT_TRUE(dialog->window()->grab().save(ui_kit::test::galleryPath(QStringLiteral("door_device_switch_loaded"))));
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return isGone(dialog); }));
}

} // namespace
} // namespace tavrio::test::doors
