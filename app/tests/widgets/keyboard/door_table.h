#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace tavrio::test::doors {

class AppDoorsTest;

// One way to close what a door opened.
struct DoorClose
{
    const char *name;
    std::function<void(AppDoorsTest &, QWidget *taker)> close;
};

// A control of a page that opens a menu, popup or dialog, as a person uses it.
struct Door
{
    // Names its picture: "chat_project_chip".
    const char *id;
    // The places of the sources it opens through, as the source scan names them.
    QStringList openers;
    // Opens it as a person does and gives the control pressed, or none when keys opened it.
    std::function<QWidget *(AppDoorsTest &)> open;
    // How it closes; none: Escape, its cancel and a click outside, as its kind allows.
    std::vector<DoorClose> closes;
    // Goes where the control is (a pane, a tab) before the keys are read.
    std::function<void(AppDoorsTest &)> prepare;
    // Its control is a part of the editor a press selects (a picture): the
    // keys go back to the editor, at the caret that press put there.
    bool caretMoves = false;
    // Opened by a right click on a row or a tab, which takes the click's
    // keyboard for its own arrows; the press gives it back as a button does.
    bool rightClick = false;
};

using DoorTable = std::vector<Door>;

// Every table of doors, for the test that finds the openers of the sources in them.
struct NamedDoorTable
{
    const char *page;
    const DoorTable &(*doors)();
};
const std::vector<NamedDoorTable> &everyDoorTable();

// The tables, each beside the test that drives it.
const DoorTable &chatComposerDoors();
const DoorTable &settingsWindowDoors();
const DoorTable &notePageDoors();
const DoorTable &searchDialogDoors();
const DoorTable &importDialogDoors();
const DoorTable &taskListDoors();
const DoorTable &taskIssueDoors();
const DoorTable &taskLinkDoors();
const DoorTable &taskProgressDoors();
const DoorTable &taskDetailDoors();
const DoorTable &taskFileDoors();
const DoorTable &mobileSearchDoors();
const DoorTable &docPageDoors();
const DoorTable &aiTeamDoors();
const DoorTable &employeeInfoDoors();
const DoorTable &employeeChatDoors();
const DoorTable &skillShopDoors();
const DoorTable &skillFormDoors();
const DoorTable &employeeSkillFormDoors();
const DoorTable &mapPageDoors();
const DoorTable &todoListDoors();
const DoorTable &taskTimerDoors();
const DoorTable &editorPartDoors();
const DoorTable &appearanceFileDoors();
const DoorTable &tagDoors();
const DoorTable &linkSetDoors();
const DoorTable &otherPageDoors();
const DoorTable &shareDoors();
const DoorTable &phonePartDoors();
const DoorTable &deviceDoors();
const DoorTable &employeeChatMoreDoors();
const DoorTable &employeeTurnDoors();
const DoorTable &doneCallsSheetDoors();
const DoorTable &employeeClipDoors();
const DoorTable &employeeModelDoors();
const DoorTable &employeeSpecDoors();
const DoorTable &employeeProjectDoors();
const DoorTable &workPathDoors();
const DoorTable &employeeSkillPushDoors();
const DoorTable &settingsPaneDoors();
const DoorTable &fileManagementDoors();
const DoorTable &spacePaneDoors();
const DoorTable &spaceDetailDoors();
const DoorTable &createSpaceDialogDoors();
const DoorTable &spaceCreatePageDoors();
const DoorTable &spaceCreateKeyDoors();
// The phone's tables.
const DoorTable &phoneSettingsDoors();
const DoorTable &phoneLogDoors();
const DoorTable &phoneThemeDoors();
const DoorTable &phoneThemeSheetDoors();
const DoorTable &phoneAboutDoors();
const DoorTable &phoneTaskTabDoors();
const DoorTable &phoneTaskDetailDoors();
const DoorTable &phoneTaskProgressDoors();
const DoorTable &phoneTaskTimerDoors();
const DoorTable &phoneNoteDetailDoors();
const DoorTable &phoneNoteTabDoors();
const DoorTable &phoneNoteHistoryDoors();
const DoorTable &phoneNoteExportDoors();
const DoorTable &phoneSpaceKeyDoors();
const DoorTable &phoneSpaceListDoors();
const DoorTable &phoneSpaceDetailDoors();
const DoorTable &phoneImportDoors();
const DoorTable &phoneDocTabDoors();
const DoorTable &phoneDocRepositoryDoors();
const DoorTable &phoneUserDoors();
const DoorTable &phoneChatDoors();
const DoorTable &phoneChatPendingDoors();
const DoorTable &phoneEmployeeListDoors();
const DoorTable &phoneEmployeeConfigDoors();
const DoorTable &phoneEmployeePermissionDoors();
const DoorTable &phoneGlobalSkillDoors();
const DoorTable &phoneEmployeeSkillDoors();
const DoorTable &phoneTodoDoors();
const DoorTable &phoneProjectDoors();
const DoorTable &phoneMessageDoors();
const DoorTable &phoneStdioQuestionDoors();
const DoorTable &phoneWorkTrayDoors();
const DoorTable &phoneTodoStatusDoors();

} // namespace tavrio::test::doors
