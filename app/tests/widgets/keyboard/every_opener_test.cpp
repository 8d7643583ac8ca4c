#include "app/tests/widgets/keyboard/door_table.h"
#include "app/tests/widgets/keyboard/source_scan.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tavrio::test::doors {

const std::vector<NamedDoorTable> &everyDoorTable()
{
    static const std::vector<NamedDoorTable> tables{
        {"chat", &chatComposerDoors},
        {"settings", &settingsWindowDoors},
        {"note", &notePageDoors},
        {"search", &searchDialogDoors},
        {"import", &importDialogDoors},
        {"tasks", &taskListDoors},
        {"task_issues", &taskIssueDoors},
        {"task_links", &taskLinkDoors},
        {"task_progress", &taskProgressDoors},
        {"task_detail", &taskDetailDoors},
        {"task_files", &taskFileDoors},
        {"phone_search", &mobileSearchDoors},
        {"doc", &docPageDoors},
        {"ai_team", &aiTeamDoors},
        {"employee_info", &employeeInfoDoors},
        {"employee_chat", &employeeChatDoors},
        {"skill_shop", &skillShopDoors},
        {"skill_form", &skillFormDoors},
        {"employee_skill_form", &employeeSkillFormDoors},
        {"map", &mapPageDoors},
        {"todo", &todoListDoors},
        {"task_timer", &taskTimerDoors},
        {"editor_parts", &editorPartDoors},
        {"appearance_files", &appearanceFileDoors},
        {"tags", &tagDoors},
        {"link_sets", &linkSetDoors},
        {"other_pages", &otherPageDoors},
        {"share", &shareDoors},
        {"phone_parts", &phonePartDoors},
        {"devices", &deviceDoors},
        {"phone_settings", &phoneSettingsDoors},
        {"phone_logs", &phoneLogDoors},
        {"phone_theme", &phoneThemeDoors},
        {"phone_theme_sheet", &phoneThemeSheetDoors},
        {"phone_about", &phoneAboutDoors},
        {"phone_task_tab", &phoneTaskTabDoors},
        {"phone_task_detail", &phoneTaskDetailDoors},
        {"phone_task_progress", &phoneTaskProgressDoors},
        {"phone_task_timer", &phoneTaskTimerDoors},
        {"phone_note", &phoneNoteDetailDoors},
        {"phone_note_tab", &phoneNoteTabDoors},
        {"phone_note_history", &phoneNoteHistoryDoors},
        {"phone_note_export", &phoneNoteExportDoors},
        {"phone_space_key", &phoneSpaceKeyDoors},
        {"phone_space_list", &phoneSpaceListDoors},
        {"phone_space_detail", &phoneSpaceDetailDoors},
        {"phone_import", &phoneImportDoors},
        {"phone_doc_tab", &phoneDocTabDoors},
        {"phone_doc_repository", &phoneDocRepositoryDoors},
        {"phone_user", &phoneUserDoors},
        {"phone_chat", &phoneChatDoors},
        {"phone_chat_pending", &phoneChatPendingDoors},
        {"phone_employees", &phoneEmployeeListDoors},
        {"phone_employee_config", &phoneEmployeeConfigDoors},
        {"phone_employee_permissions", &phoneEmployeePermissionDoors},
        {"phone_global_skill", &phoneGlobalSkillDoors},
        {"phone_employee_skill", &phoneEmployeeSkillDoors},
        {"phone_todo", &phoneTodoDoors},
        {"phone_projects", &phoneProjectDoors},
        {"phone_chat_message", &phoneMessageDoors},
        {"phone_chat_stdio", &phoneStdioQuestionDoors},
    };
    return tables;
}

namespace {

// Why an opener of the sources is in no table of doors yet. Each names the
// page a table must build, or what keeps a door out of reach of these tests.
const QString kAutomation = QStringLiteral("the screenshot automation's capture window: no page, no keys");
const QString kNoPageOpens = QStringLiteral(
    "no page opens it this way: the project configuration is a route of its own (/mobile/ai/project-config) and "
    "nothing pushes it over a page; its tests call it");
const QString kAiPages = QStringLiteral(
    "an AI door the tables do not open yet: it needs what an agent's turn leaves (a file, a tool call, a permission "
    "request, token usage, a spec or todo record) or a phone chat's tool sheet");
const QString kEmployeeDetail = QStringLiteral(
    "driven, it fails on a busy machine: in 员工详情 Tab goes from 配置 past 技能, MCP and 权限 and stays once on "
    "更换设备 while the tabs build again; to mend in the employee tabs");
const QString kNoEntry = QStringLiteral("no control opens it: the chat header's menu has no entry for the analysis");
const QString kReplyViewer = QStringLiteral(
    "driven, it fails: 查看全部 takes the click's keyboard and the reply's text blocks take Tab one by one, "
    "nameless; the reply's view is the chat's own work");
const QString kSettingsPanes = QStringLiteral(
    "a settings pane's door the settings table does not open yet: it needs a stored file, an AI configuration, "
    "a published update or the LAN host's storage");
const QString kMapImageBar = QStringLiteral(
    "the map's second tool bar of a picture: it shows only for a picture node that is not the selected one, and the "
    "tap that would show it selects that node, so no press reaches it (the picture node's own tool bar holds its ⓘ "
    "and ⋮, which the map table drives)");
const QString kNoThumbnail = QStringLiteral(
    "no page builds it: a note picture's thumbnail whose tap opens the viewer; the link set's note card shows the "
    "note's text and tags and no thumbnail, and only the widget's own test makes one");

// Openers no door of the tables drives yet, and why.
const std::map<QString, QString> &notDoors()
{
    static const std::map<QString, QString> exempt{
        {QStringLiteral("app/view/desktop/ai/employee/chat/chat_input_section.cpp ChatInputSection::tapSendFile › "
                        "PendingFilesPopup::show"),
         kAiPages},
        {QStringLiteral("app/view/desktop/ai/employee/chat/employee_chat_header.cpp "
                        "EmployeeChatHeader::showEmployeeDetail › open"),
         kEmployeeDetail},
        {QStringLiteral("app/view/desktop/ai/employee/chat_tools/message_analysis_dialog.cpp "
                        "MessageAnalysisDialog::show › showDesktopDialog"),
         kNoEntry},
        {QStringLiteral("app/view/desktop/ai/employee/employee_tab/skill/skill_push_progress_dialog.cpp "
                        "SkillPushProgress::open › open"),
         kAiPages},
        {QStringLiteral("app/view/desktop/ai/employee/message_tab/detail_panel/detail_menu.cpp show › showDropMenu"),
         kAiPages},
        {QStringLiteral("app/view/desktop/ai/employee/message_tab/detail_panel/spec_full_content_dialog.cpp show › "
                        "showDesktopDialog"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/chat_message_bubble/full_content_dialog.cpp "
                        "FullContentDialog::showFullContentDialog › showDesktopDialog"),
         kReplyViewer},
        {QStringLiteral("app/widgets/ai/file_message/file_action_handlers.cpp FileActionHandlers::openReader › "
                        "ImagePreviewDialog::show"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/file_message/file_action_handlers.cpp FileActionHandlers::saveToLocal › "
                        "FileDialogService::saveFile"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/file_message/file_action_menu.cpp FileActionMenu::show › showPopupWindow"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/file_message/file_message_card.cpp FileMessageCard::showImagePreview › "
                        "ImagePreviewDialog::show"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/file_message/markdown_reader_page.cpp MarkdownReaderPage::showAsDialog › "
                        "showDesktopDialog"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/file_message/video_message_card.cpp VideoMessageCard::onPlay › "
                        "FullscreenVideoDialog::open"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/file_message/video_message_card.cpp VideoMessageCard::saveToLocal › "
                        "FileDialogService::saveFile"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/function_result_renderers/result_text_dialog.cpp ResultTextDialog::open › "
                        "showDesktopDialog"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/permission/custom_permission_rule_dialog.cpp CustomPermissionRuleDialog::show "
                        "› showDesktopDialog"),
         kAiPages},
        {QStringLiteral(
             "app/widgets/ai/permission/permission_detail_sheet.cpp PermissionDetailSheet::show › showDesktopDialog"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/permission/permission_request_card.cpp PermissionRequestCard::openMenu › "
                        "showCustomDropMenu"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/selectors/dialog_project_selector_prompts.cpp "
                        "DialogProjectSelectorPrompts::askWorkPath › open"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/selectors/dialog_project_selector_prompts.cpp "
                        "DialogProjectSelectorPrompts::pickFolder › FilePickerService::pickDirectory"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/selectors/model_selector_view.cpp ModelSelectorView::showMenu › showDropMenu"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/token_usage_badge/token_usage_badge.cpp TokenUsageBadge::showDetailPopup › "
                        "showMouseDropMenu"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/tool_calls_panel/tool_call_detail_sheet.cpp ToolCallDetailSheet::show › "
                        "showDesktopDialog"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/tool_calls_panel/tool_calls_panel.cpp ToolCallsPanel::showMobileBottomSheet › "
                        "showDesktopDialog"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/work_popups/file_operations_bottom_sheet_button.cpp "
                        "FileOperationsBottomSheetButton::showBottomSheet › showDesktopDialog"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/work_popups/spec_bottom_sheet_button.cpp "
                        "SpecBottomSheetButton::showBottomSheet › showDesktopDialog"),
         kAiPages},
        {QStringLiteral("app/widgets/ai/work_popups/status_views.cpp showStatusPicker › showDesktopDialog"), kAiPages},
        {QStringLiteral("app/widgets/ai/work_popups/todo_bottom_sheet_button.cpp "
                        "TodoBottomSheetButton::showBottomSheet › showDesktopDialog"),
         kAiPages},
        {QStringLiteral("app/widgets/debug/screenshot/screenshot_service.cpp ScreenshotService::captureComponent › "
                        "ScreenshotDialog::showAndCapture"),
         kAutomation},
        {QStringLiteral("mindmap/widgets/mind_map_widget.cpp MindMap::pressImageToolBar › popup"), kMapImageBar},
        {QStringLiteral(
             "app/view/desktop/note/note_image_widget.cpp NoteImageWidget::NoteImageWidget › ImageViewer::show"),
         kNoThumbnail},
        {QStringLiteral("app/view/mobile/ai/employee/detail/project_config/mobile_project_config_page.cpp "
                        "MobileProjectConfigPage::open › MobileFullScreenHost::push"),
         kNoPageOpens},
        {QStringLiteral("app/view/desktop/settings/about/about_settings_controller.cpp "
                        "AboutSettingsController::checkUpdate › UpdateDialog::show"),
         kSettingsPanes},
        {QStringLiteral(
             "app/view/desktop/settings/ai/dialogs/ai_config_dialog.cpp AIConfigDialog::showEdit › showDesktopDialog"),
         kSettingsPanes},
        {QStringLiteral("app/view/desktop/settings/files/file_management_view.cpp previewImage › showDesktopDialog"),
         kSettingsPanes},
        {QStringLiteral("app/view/desktop/settings/files/file_management_view.cpp showReferences › showDesktopDialog"),
         kSettingsPanes},
        {QStringLiteral("app/view/desktop/settings/files/widgets/file_card.cpp FileCard::FileCard › popup"),
         kSettingsPanes},
        {QStringLiteral("app/view/desktop/settings/lan/lan_settings_controller.cpp "
                        "LanSettingsController::pickStorageDir › FileDialogService::pickFolder"),
         kSettingsPanes},
        {QStringLiteral("app/view/desktop/settings/space/dialogs/create_space_dialog_controller.cpp "
                        "CreateSpaceDialogController::selectFolder › FilePickerService::pickDirectory"),
         kSettingsPanes},
        {QStringLiteral("app/view/desktop/settings/space/dialogs/server_config_dialog.cpp "
                        "ServerConfigDialog::showFollowUpAlert › showDesktopDialog"),
         kSettingsPanes},
        {QStringLiteral("app/view/desktop/settings/space/dialogs/space_detail_dialog.cpp SpaceDetailDialog::show › "
                        "showDesktopDialog"),
         kSettingsPanes},
        {QStringLiteral("app/view/desktop/settings/space/pages/desktop_space_create_controller.cpp "
                        "DesktopSpaceCreateController::selectFolder › FilePickerService::pickDirectory"),
         kSettingsPanes},
        {QStringLiteral("app/view/desktop/settings/space/pane/space_alerts.cpp ask › showDesktopDialog"),
         kSettingsPanes},
        {QStringLiteral(
             "app/view/desktop/settings/space/wizard/key_config_dialog.cpp KeyConfigDialog::show › showDesktopDialog"),
         kSettingsPanes},
        {QStringLiteral(
             "app/view/desktop/settings/space/wizard/key_dialogs.cpp ImportKeyDialog::show › showDesktopDialog"),
         kSettingsPanes},
        {QStringLiteral(
             "app/view/desktop/settings/space/wizard/key_dialogs.cpp KeyHelpDialog::show › showDesktopDialog"),
         kSettingsPanes},
    };
    return exempt;
}

// An opener added to the sources and driven by no door fails here: a table
// must open it from its page with the keys in the page's editor or field, or
// say why no door reaches it yet.
TEST(EveryOpener, IsDrivenByADoorOfAPage)
{
    std::set<QString> driven;
    for (const NamedDoorTable &table : everyDoorTable())
        for (const Door &door : table.doors())
            for (const QString &opener : door.openers)
                driven.insert(opener);
    const std::vector<Opener> found = openersInTheSources();
    ASSERT_GE(found.size(), 100u) << "the sources were not read from TAVRIO_SOURCE_DIR="
                                  << qEnvironmentVariable("TAVRIO_SOURCE_DIR").toStdString();
    std::set<QString> inTheSources;
    for (const Opener &opener : found) {
        inTheSources.insert(opener.key());
        EXPECT_TRUE(driven.count(opener.key()) || notDoors().count(opener.key()))
            << opener.key().toStdString() << " (line " << opener.line << ") shows a window no door of the tables opens";
    }
    for (const QString &key : driven) {
        EXPECT_TRUE(inTheSources.count(key)) << key.toStdString() << " is in a door but no longer in the sources";
        EXPECT_FALSE(notDoors().count(key)) << key.toStdString() << " is driven by a door and still exempt";
    }
    for (const auto &[key, why] : notDoors())
        EXPECT_TRUE(inTheSources.count(key)) << key.toStdString() << " is exempt but no longer in the sources";
}

} // namespace
} // namespace tavrio::test::doors
