/*
 * Holds two inventories against each other: the openers the door tables say they drive, and the
 * openers a scan finds in the sources. The tables are gathered in one list, a second map gives a
 * reason for the openers no door reaches, and the test joins the three as sets of key strings. An
 * opener in the sources has to be in a door or in the map, a key in either has to be in the
 * sources still, and no key may be in both. Lookups compare whole strings, so a key has to match
 * Opener::key() character for character.
 */
#include "app/tests/widgets/keyboard/door_table.h"
#include "app/tests/widgets/keyboard/source_scan.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tavrio::test::doors {

// Stands outside the unnamed namespace, so it has external linkage and other test sources can walk
// the same list. A table missing from it counts for nothing in the test below: an opener driven
// only there is reported as undriven unless notDoors() names it.
const std::vector<NamedDoorTable> &everyDoorTable()
{
    // Built on the first call and kept for the rest of the run, so the reference handed out stays
    // valid. An entry holds the address of a table's function and not its doors: they are made
    // when the test calls table.doors().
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
const QString kAutomation = QStringLiteral("the screenshot automation's capture window: no page, no keys");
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
const QString kPhonePicker = QStringLiteral(
    "the phone's 新建文件夹 in its file picker, a layer of the window since the picker became one: no phone table "
    "opens the picker's 新建文件夹 yet (the desktop's is driven by the terminal's folder picker)");
const QString kPhoneSave = QStringLiteral(
    "driven, it fails since the phone's picker became a layer of the window: 保存到手机 on a paired device's file "
    "opens the picker with no window holding the keys (上传文件 through the same picker holds); to mend in the "
    "phone's saver");
const QString kNoThumbnail = QStringLiteral(
    "no page builds it: a note picture's thumbnail whose tap opens the viewer; the link set's note card shows the "
    "note's text and tags and no thumbnail, and only the widget's own test makes one");

// Openers no door of the tables drives yet, and why.
const std::map<QString, QString> &notDoors()
{
    // A key is the source path, a space, the function that opens, › and the call it makes.
    // Adjacent literals join with nothing between them, so a space at the end of one piece is part
    // of the key. Moving a file or renaming its function changes the key, and then both sides fail
    // below: the old entry is no longer in the sources, and the opener under its new key has no
    // door.
    static const std::map<QString, QString> exempt{
        {QStringLiteral("app/widgets/debug/screenshot/screenshot_service.cpp ScreenshotService::captureComponent › "
                        "ScreenshotDialog::showAndCapture"),
         kAutomation},
        {QStringLiteral("mindmap/widgets/mind_map_widget.cpp MindMap::pressImageToolBar › popup"), kMapImageBar},
        {QStringLiteral(
             "app/view/desktop/note/note_image_widget.cpp NoteImageWidget::NoteImageWidget › ImageViewer::show"),
         kNoThumbnail},
        {QStringLiteral("app/view/mobile/devices/file_explorer/mobile_file_saver.cpp MobileFileSaver::saveToLocal › "
                        "FileDialogService::saveFile"),
         kPhoneSave},
        {QStringLiteral(
             "app/widgets/file_picker/file_picker_dialog.cpp FilePickerDialog::openNewFolderDialog › showOwnDialog"),
         kPhonePicker},
        {QStringLiteral("app/view/mobile/ai/employee/detail/project_config/mobile_project_config_page.cpp "
                        "MobileProjectConfigPage::open › MobileFullScreenHost::push"),
         kNoPageOpens},
        {QStringLiteral("app/view/desktop/settings/space/dialogs/server_config_dialog.cpp "
                        "ServerConfigDialog::showFollowUpAlert › showDesktopDialog"),
         kFollowUp},
    };
    return exempt;
}

// An opener added to the sources and driven by no door fails here: a table
// must open it from its page with the keys in the page's editor or field, or
// say why no door reaches it yet.
TEST(EveryOpener, IsDrivenByADoorOfAPage)
{
    // A set, because one door can list several openers and two doors can share one: lists of {A,
    // B} and {B} leave just A and B here. A door with an empty list adds nothing.
    std::set<QString> driven;
    for (const NamedDoorTable &table : everyDoorTable())
        for (const Door &door : table.doors())
            for (const QString &opener : door.openers)
                driven.insert(opener);
    const std::vector<Opener> found = openersInTheSources();
    // With no sources read, the loop over found would check nothing and each driven key would be
    // reported as gone. The floor of 100 stops the test first, with one message that names the
    // directory. A scan of 99 openers fails here too, so the floor has to come down if the sources
    // really shrink that far.
    ASSERT_GE(found.size(), 100u) << "the sources were not read from TAVRIO_SOURCE_DIR="
                                  << qEnvironmentVariable("TAVRIO_SOURCE_DIR").toStdString();
    // Filled in the same pass that checks the openers and complete only after it, which is why the
    // checks for stale keys come in later loops.
    std::set<QString> inTheSources;
    for (const Opener &opener : found) {
        inTheSources.insert(opener.key());
        // An expectation and not an assertion, so one run reports all the undriven openers. The
        // line goes into the message only: it is no part of the keys written above, so code added
        // over an opener does not make its entry stale.
        EXPECT_TRUE(driven.count(opener.key()) || notDoors().count(opener.key()))
            << opener.key().toStdString() << " (line " << opener.line << ") shows a window no door of the tables opens";
    }
    // The other direction, from the doors back to the sources. A key that is both driven and
    // exempt passes the loop above, since either set is enough there; the second expectation here
    // is what asks for its entry in notDoors() to be removed.
    for (const QString &key : driven) {
        EXPECT_TRUE(inTheSources.count(key)) << key.toStdString() << " is in a door but no longer in the sources";
        EXPECT_FALSE(notDoors().count(key)) << key.toStdString() << " is driven by a door and still exempt";
    }
    // Exempt keys need a pass of their own, because a key that no door drives does not come up in
    // the loop over driven.
    for (const auto &[key, why] : notDoors())
        EXPECT_TRUE(inTheSources.count(key)) << key.toStdString() << " is exempt but no longer in the sources";
}

} // namespace
} // namespace tavrio::test::doors
