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
        {"employee_chat_more", &employeeChatMoreDoors},
        {"employee_turn", &employeeTurnDoors},
        {"done_calls", &doneCallsSheetDoors},
        {"employee_clip", &employeeClipDoors},
        {"employee_model", &employeeModelDoors},
        {"employee_spec", &employeeSpecDoors},
        {"employee_project", &employeeProjectDoors},
        {"work_path", &workPathDoors},
        {"employee_skill_push", &employeeSkillPushDoors},
        {"settings_panes", &settingsPaneDoors},
        {"file_management", &fileManagementDoors},
        {"space_pane", &spacePaneDoors},
        {"space_detail", &spaceDetailDoors},
        {"create_space", &createSpaceDialogDoors},
        {"space_page", &spaceCreatePageDoors},
        {"space_page_key", &spaceCreateKeyDoors},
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
        {"phone_work_trays", &phoneWorkTrayDoors},
        {"phone_todo_status", &phoneTodoStatusDoors},
    };
    return tables;
}

namespace {

// Why an opener of the sources is in no table of doors yet. Each names the
// page a table must build, or what keeps a door out of reach of these tests.
const QString kBlocking = QStringLiteral(
    "a blocking static dialog of Qt's: it runs an event loop of its own, which a door run from the test's turn "
    "cannot close; it should move to the app's file service");
const QString kAutomation = QStringLiteral("the screenshot automation's capture window: no page, no keys");
const QString kStartUp = QStringLiteral("the update notice as the app starts, before a page has the keys");
const QString kUnused = QStringLiteral("the kit's hover menu, which no page uses");
const QString kPairedDevice = QStringLiteral("a door of another device's files or details: needs a paired device");
const QString kNoPageOpens = QStringLiteral(
    "no page opens it this way: the project configuration is a route of its own (/mobile/ai/project-config) and "
    "nothing pushes it over a page; its tests call it");
const QString kFollowUp = QStringLiteral(
    "the notice that a saved sync configuration could not pack the space's data or start its sync: "
    "it needs the space's own database or sync queue to fail after the save, which nothing outside them makes");
const QString kMapImageBar = QStringLiteral(
    "the map's second tool bar of a picture: it shows only for a picture node that is not the selected one, and the "
    "tap that would show it selects that node, so no press reaches it (the picture node's own tool bar holds its ⓘ "
    "and ⋮, which the map table drives)");
const QString kSharePage = QStringLiteral("the note's share page, which the tables do not build yet");
const QString kTagPage = QStringLiteral("the tag page, which the tables do not build yet");
const QString kLinkSets = QStringLiteral("the link sets of the search, which the tables do not open yet");
const QString kEditorParts = QStringLiteral("an editor's door the note table does not open yet");
const QString kRepositories = QStringLiteral(
    "a repository's 编辑: the seeded space's id is no UUID, so its repository menu lists no repository");
const QString kOtherPages = QStringLiteral("a door the tables do not open yet");

// Openers no door of the tables drives yet, and why.
const std::map<QString, QString> &notDoors()
{
    static const std::map<QString, QString> exempt{
        {QStringLiteral("app/widgets/debug/screenshot/screenshot_service.cpp ScreenshotService::captureComponent › "
                        "ScreenshotDialog::showAndCapture"),
         kAutomation},
        {QStringLiteral("app/view/desktop/ai/employee/chat/chat_input_section.cpp ChatInputSection::pickFiles › "
                        "QFileDialog::getOpenFileNames"),
         kBlocking},
        {QStringLiteral("app/view/desktop/settings/appearance/appearance_settings_controller.cpp "
                        "AppearanceSettingsController::AppearanceSettingsController › QFileDialog::getOpenFileName"),
         kBlocking},
        {QStringLiteral("app/widgets/file/download_pick_file.cpp downloadPickFile › FileDialogService::saveFile"),
         kOtherPages},
        {QStringLiteral("editor/commons/util/file_choice.cpp qtDialogs › QFileDialog::getOpenFileNames"), kBlocking},
        {QStringLiteral("editor/commons/util/file_choice.cpp qtDialogs › QFileDialog::getSaveFileName"), kBlocking},
        {QStringLiteral("ui_kit/utils/link_opener.cpp LinkOpener::open › QMessageBox::question"), kBlocking},
        {QStringLiteral("app/view/desktop/doc/update_doc_dialog.cpp UpdateDocDialog::show › showDesktopDialog"),
         kRepositories},
        {QStringLiteral(
             "editor/block/table/table_toolbar.cpp TableToolBar::showAdjustTableDialog › showEditorCustomDropMenu"),
         kEditorParts},
        {QStringLiteral("editor/crdt/ys_edit_controller_link.cpp YsEditController::editFormula › FormulaWidget::ask"),
         kEditorParts},
        {QStringLiteral(
             "editor/toolbar/zolt_edit_mobile_toolbar.cpp MobileEditStrip::showHeadingMenu › showEditorDropMenu"),
         kEditorParts},
        {QStringLiteral("editor/widget/link_panel.cpp LinkBar::editLink › LinkDialog::ask"), kEditorParts},
        {QStringLiteral("editor/widget/mobile_toolbar_controller.cpp "
                        "ZoltEditMobileToolbarController::showBackgroundColorPicker › showEditorDropMenu"),
         kEditorParts},
        {QStringLiteral("editor/widget/mobile_toolbar_controller.cpp "
                        "ZoltEditMobileToolbarController::showTextColorPicker › showEditorDropMenu"),
         kEditorParts},
        {QStringLiteral("editor/widget/pryx_popup_tool.cpp PryxPopupTool::open › showPopupWindow"), kEditorParts},
        {QStringLiteral("app/view/desktop/search/link_card/link_note_popup.cpp showLinkNotePopup › showCustomDropMenu"),
         kLinkSets},
        {QStringLiteral(
             "app/view/desktop/search/link_card/zolt_link_card_frame.cpp ZoltLinkCardFrame::showMenu › showDropMenu"),
         kLinkSets},
        {QStringLiteral("app/view/desktop/search/link_set_detail/quick_create_note_view.cpp "
                        "QuickCreateNoteView::rebuild › ImageViewer::openFrom"),
         kLinkSets},
        {QStringLiteral("app/view/desktop/search/link_set_detail/quick_create_note_view.cpp QuickCreateNoteView::show "
                        "› showDesktopDialog"),
         kLinkSets},
        {QStringLiteral("app/view/desktop/search/link_set_detail/zolt_link_set_detail_view.cpp "
                        "ZoltLinkSetDetailView::showQuickCreateTask › showDesktopDialog"),
         kLinkSets},
        {QStringLiteral("app/view/desktop/search/link_set_list/create_edit_zolt_link_set_dialog.cpp "
                        "CreateEditZoltLinkSetDialog::show › showDesktopDialog"),
         kLinkSets},
        {QStringLiteral(
             "app/view/desktop/search/link_set_list/zolt_link_set_card.cpp ZoltLinkSetCard::openMenu › showDropMenu"),
         kLinkSets},
        {QStringLiteral(
             "app/view/desktop/search/link_set_list/zolt_link_set_view.cpp ZoltLinkSetView::show › showDesktopDialog"),
         kLinkSets},
        {QStringLiteral("mindmap/widgets/mind_map_widget.cpp MindMap::pressImageToolBar › popup"), kMapImageBar},
        {QStringLiteral("app/view/desktop/import_export/desktop_import_account_page.cpp DesktopImportAccountPage::show "
                        "› showDesktopDialog"),
         kOtherPages},
        {QStringLiteral("app/view/desktop/import_export/zip_export_controller.cpp "
                        "ZipExportController::selectPathAndExport › FileDialogService::saveFile"),
         kOtherPages},
        {QStringLiteral(
             "app/view/desktop/note/image_select_dialog.cpp ImageSelectDialog::pickFile › FileDialogService::openFile"),
         kOtherPages},
        {QStringLiteral("app/view/desktop/note/image_select_dialog.cpp ImageSelectDialog::show › showDesktopDialog"),
         kOtherPages},
        {QStringLiteral(
             "app/view/desktop/note/note_image_widget.cpp NoteImageWidget::NoteImageWidget › ImageViewer::show"),
         kOtherPages},
        {QStringLiteral("app/view/desktop/note/note_mixin.cpp NoteMixin::saveBytes › FileDialogService::saveFile"),
         kOtherPages},
        {QStringLiteral("app/view/desktop/note/note_menu_entries.cpp showNoteMenuAt › showMouseDropMenu"), kOtherPages},
        {QStringLiteral("app/view/desktop/note/small_note_edit_controller.cpp SmallNoteEditController::insertImage › "
                        "FileDialogService::openFile"),
         kOtherPages},
        {QStringLiteral("app/view/desktop/note/zolt_mobile_rich_content_view.cpp ZoltMobileRichContentView::bindEditor "
                        "› ImageViewer::openFrom"),
         kOtherPages},
        {QStringLiteral("app/view/desktop/search/tag_link_dialog.cpp TagLinkDialog::show › showDesktopDialog"),
         kOtherPages},
        {QStringLiteral("app/view/desktop/terminal/terminal_view.cpp TerminalView::selectDirectory › "
                        "FileDialogService::pickFolder"),
         kOtherPages},
        {QStringLiteral("app/view/desktop/terminal/terminal_view.cpp TerminalView::showMenu › showDropMenu"),
         kOtherPages},
        {QStringLiteral("app/view/desktop/user/account_dialog.cpp runAccountDialog › showDesktopDialog"), kOtherPages},
        {QStringLiteral("app/view/desktop/user/desktop_avatar_image_source.cpp DesktopAvatarImageSource::pick › "
                        "FileDialogService::openFile"),
         kOtherPages},
        {QStringLiteral("app/widgets/dialog/mobile_dialog.cpp MobileDialog::showDeleteConfirm › showDesktopDialog"),
         kOtherPages},
        {QStringLiteral("app/widgets/dialog/mobile_dialog.cpp MobileDialog::showTextInput › showDesktopDialog"),
         kOtherPages},
        {QStringLiteral("app/widgets/file/file_dialog_service.cpp run › open"), kOtherPages},
        {QStringLiteral("app/widgets/file_picker/file_picker_dialog.cpp FilePickerDialog::openNewFolderDialog › open"),
         kOtherPages},
        {QStringLiteral(
             "app/widgets/file_picker/file_picker_dialog.cpp FilePickerDialog::openNewFolderDialog › showOwnDialog"),
         kOtherPages},
        {QStringLiteral(
             "app/widgets/nav/window_drag_to_move_area.cpp WindowDragToMoveArea::openWindowMenu › showMouseDropMenu"),
         kOtherPages},
        {QStringLiteral(
             "app/widgets/status_bar/sync_file_info_dialog.cpp SyncFileInfoDialog::show › showDesktopDialog"),
         kOtherPages},
        {QStringLiteral(
             "app/view/desktop/settings/devices/device_list_view.cpp DeviceListView::showDetail › showDesktopDialog"),
         kPairedDevice},
        {QStringLiteral(
             "app/view/desktop/settings/devices/device_list_view.cpp DeviceListView::showRename › showDesktopDialog"),
         kPairedDevice},
        {QStringLiteral("app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.cpp "
                        "RemoteFileExplorerView::handleDownload › FileDialogService::saveFile"),
         kPairedDevice},
        {QStringLiteral("app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.cpp "
                        "RemoteFileExplorerView::handlePreview › showDesktopDialog"),
         kPairedDevice},
        {QStringLiteral("app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.cpp "
                        "RemoteFileExplorerView::handleUpload › FileDialogService::openFile"),
         kPairedDevice},
        {QStringLiteral("app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.cpp "
                        "RemoteFileExplorerView::show › showDesktopDialog"),
         kPairedDevice},
        {QStringLiteral("app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.cpp "
                        "RemoteFileExplorerView::showErrorDialog › showDesktopDialog"),
         kPairedDevice},
        {QStringLiteral("app/view/mobile/devices/file_explorer/mobile_file_saver.cpp MobileFileSaver::saveToLocal › "
                        "FileDialogService::saveFile"),
         kPairedDevice},
        {QStringLiteral("app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.cpp "
                        "MobileRemoteFileExplorerPage::handlePreview › showDesktopDialog"),
         kPairedDevice},
        {QStringLiteral("app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.cpp "
                        "MobileRemoteFileExplorerPage::handleUpload › FileDialogService::openFile"),
         kPairedDevice},
        {QStringLiteral("app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.cpp "
                        "MobileRemoteFileExplorerPage::showFileInfoDialog › showDesktopDialog"),
         kPairedDevice},
        {QStringLiteral("app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.cpp "
                        "MobileRemoteFileExplorerPage::showFileMenu › showDesktopDialog"),
         kPairedDevice},
        {QStringLiteral("app/view/mobile/devices/mobile_device_list_page.cpp "
                        "MobileDeviceListPage::showDeviceDetailSheet › showDesktopDialog"),
         kPairedDevice},
        {QStringLiteral("app/view/mobile/devices/mobile_name_dialog.cpp MobileNameDialog::show › showDesktopDialog"),
         kPairedDevice},
        {QStringLiteral("app/view/mobile/ai/employee/detail/project_config/mobile_project_config_page.cpp "
                        "MobileProjectConfigPage::open › MobileFullScreenHost::push"),
         kNoPageOpens},
        {QStringLiteral("app/view/desktop/settings/space/dialogs/server_config_dialog.cpp "
                        "ServerConfigDialog::showFollowUpAlert › showDesktopDialog"),
         kFollowUp},
        {QStringLiteral("app/view/desktop/note/note_share_controller.cpp NoteShareController::exportAsMarkdown › "
                        "FileDialogService::saveFile"),
         kSharePage},
        {QStringLiteral("app/view/desktop/note/note_share_controller.cpp NoteShareController::savePng › "
                        "FileDialogService::saveFile"),
         kSharePage},
        {QStringLiteral("app/view/desktop/note/note_share_view.cpp NoteShareView::bindContent › ImageViewer::openFrom"),
         kSharePage},
        {QStringLiteral("app/view/desktop/note/note_share_view.cpp NoteShareView::buildShareContent › showNoteMenu"),
         kSharePage},
        {QStringLiteral("app/startup/update_dialog_scheduler.cpp UpdateDialogScheduler::UpdateDialogScheduler › "
                        "UpdateDialog::show"),
         kStartUp},
        {QStringLiteral("app/view/desktop/tag/tag_card.cpp TagCard::openMenu › showDropMenu"), kTagPage},
        {QStringLiteral("app/view/desktop/tag/tag_card.cpp TagCard::openMenu › showMouseDropMenu"), kTagPage},
        {QStringLiteral("app/view/desktop/tag/tag_edit_dialog.cpp TagEditDialog::show › showDesktopDialog"), kTagPage},
        {QStringLiteral(
             "app/view/desktop/tag/tag_manage_page_desktop.cpp TagManagePageDesktop::show › showDesktopDialog"),
         kTagPage},
        {QStringLiteral("ui_kit/popup/hover_drop_down_menu.cpp HoverDropDownMenu::HoverDropDownMenu › open"), kUnused},
        {QStringLiteral("ui_kit/popup/hover_drop_down_menu.cpp HoverDropDownMenu::onHover › open"), kUnused},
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
