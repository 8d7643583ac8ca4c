/*
 * Drives the skill tab, its folder dialog and the source choice as a user would, by clicks, typed
 * text and keys. ScriptedDevice serves as the store: a test plants records in its `skills` list
 * and reads the saved ones back from it. Loads and saves finish in the event loop, so each step
 * waits for the controller, the store or the toast, and then lets layout and deletions settle
 * before it looks up widgets. The fixture's tests run in both themes and save pictures named for
 * the theme.
 */
#include "app/tests/view/desktop/ai/employee/employee_tab/permission/employee_tab_device_fixture.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_view.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_choice_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_tile.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_list_row.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_toggle.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrio;
namespace text = employee_skill_text;

namespace {

// Finds a dialog that a click has opened, where no call returns its host. It takes the first
// visible one, so an earlier dialog has to be closed before this is used; with none open it gives
// nullptr.
DesktopDialogHost *openHost()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // processEvents alone does not carry out deleteLater calls made at this loop level, so
        // they are sent explicitly. The rounds repeat because a deletion or a layout can post
        // further events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

agent::AiEmployeeSkillEntity skill(const QString &id, const QString &name, const QString &type,
                                   std::optional<QString> description, int enabled = 1)
{
    agent::AiEmployeeSkillEntity s;
    s.uuid = id;
    s.employeeId = QStringLiteral("emp-1");
    s.name = name;
    s.description = std::move(description);
    s.skillType = type;
    // The name is spliced into the JSON unescaped, so it must hold no quotes or backslashes. For
    // the name `fs` the path is /home/me/skills/fs, and records of every type get such a config.
    s.config = QStringLiteral(R"({"folder_path":"/home/me/skills/)") + name + QStringLiteral(R"("})");
    s.enabled = enabled;
    return s;
}

class SkillViewTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        // ScriptedDevice fails its stores unless told otherwise; the dialogs and the delete button
        // need them to succeed.
        device.failure.reset();
        AIDeviceClient::setFactory([this](const QString &) { return &device; });
        employee.uuid = QStringLiteral("emp-1");
    }
    void TearDown() override
    {
        AIDeviceClient::setFactory({});
        base::setConsoleSinkForTesting({});
    }
    QString suffix() const { return GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"); }

    // Set up from the parameter, where true means dark, before SetUp and the test body run, so the
    // widgets are created under the right theme. It is declared first and so goes last.
    test::ScopedKitTheme theme{GetParam()};
    test::ScriptedDevice device;
    agent::AiEmployeeEntity employee;
};

TEST(SkillTileTest, TypeTable)
{
    const std::tuple<QString, QString, QString, EmployeeBadgeTone> rows[] = {
        {"folder", "folder_open", text::kFolderBadge, EmployeeBadgeTone::folder},
        {"mcp", "hub", text::kMcpBadge, EmployeeBadgeTone::primary},
        {"global", "auto_awesome", text::kGlobalBadge, EmployeeBadgeTone::primary},
    };
    // typeInfo is static, so the table needs neither a device nor a theme and the test stands
    // outside the fixture.
    for (const auto &[type, icon, label, tone] : rows) {
        const SkillTypeInfo info = SkillTile::typeInfo(type);
        EXPECT_EQ(info.icon, icon);
        EXPECT_EQ(info.label, label);
        EXPECT_EQ(info.tone, tone);
    }
}

TEST_P(SkillViewTest, RowsShowTypeAndStateAndOnlyMcpSkillsGiveTheEmptyState)
{
    // One record of each type. The MCP one is left out of the tab, which is why two rows and the
    // count 2 are expected from three records.
    device.skills = {skill("a", "网页摘要", "folder", QStringLiteral("把网页整理成要点")),
                     skill("b", "代码审查", "global", std::nullopt, 0), skill("c", "fs", "mcp", std::nullopt)};
    auto *controller = new EmployeeSkillController(employee);
    EmployeeSkillView view(controller);
    view.resize(640, 420);
    // Waits for the end of loading as well as for the size, so the rows are checked after the load
    // is over.
    ASSERT_TRUE(test::waitUntil([&] { return controller->skills.size() == 2 && !controller->isLoading(); }));
    settle();
    EXPECT_EQ(view.findChild<DesktopTextBlock *>(QStringLiteral("skillCount"))->text(), QStringLiteral("2 个技能"));
    const auto tiles = view.findChildren<SkillTile *>();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->row()->titleText()->text(), QStringLiteral("网页摘要"));
    EXPECT_TRUE(tiles[0]->toggle()->value());
    // The second record was built with `enabled` 0.
    EXPECT_FALSE(tiles[1]->toggle()->value());
    EXPECT_EQ(tiles[1]->deleteButton()->toolTip(), text::kDelete);
    EXPECT_TRUE(test::saveGalleryPng(view, QStringLiteral("employee_skill_tab") + suffix()));

    // Delete at the click, without confirmation.
    tiles[1]->deleteButton()->click();
    // The click returns before the delete has finished, so its effect is awaited in the event
    // loop.
    ASSERT_TRUE(test::waitUntil([&] { return controller->skills.size() == 1 && !controller->isLoading(); }));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::kDeleted);

    device.skills = {skill("c", "fs", "mcp", std::nullopt)};
    // A second view, so the delete's toast stays off the picture.
    auto *fresh = new EmployeeSkillController(employee);
    EmployeeSkillView emptyView(fresh);
    emptyView.resize(640, 420);
    ASSERT_TRUE(test::waitUntil([&] { return !fresh->isLoading(); }));
    settle();
    EXPECT_TRUE(fresh->skills.isEmpty());
    EXPECT_TRUE(emptyView.findChild<QAbstractButton *>(QStringLiteral("skillEmptyAdd")));
    EXPECT_TRUE(test::saveGalleryPng(emptyView, QStringLiteral("employee_skill_empty") + suffix()));
    // Assigning device.skills notifies nobody, so the first view still shows its old row. This
    // makes it read again, and so tests the change from a filled list to the empty state, which a
    // fresh view does not.
    controller->refreshData();
    ASSERT_TRUE(test::waitUntil([&] { return controller->skills.isEmpty() && !controller->isLoading(); }));
    settle();
    EXPECT_TRUE(view.findChild<QAbstractButton *>(QStringLiteral("skillEmptyAdd")));
}

TEST_P(SkillViewTest, TheDialogChecksItsFieldsAndAddsOrEdits)
{
    auto *controller = new EmployeeSkillController(employee);
    EmployeeSkillView view(controller);
    view.resize(600, 600);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !controller->isLoading(); }));
    DesktopDialogHost *host = view.showFolderSkillDialog(std::nullopt);
    ASSERT_TRUE(host);
    // A QPointer, because the form belongs to the dialog and becomes null here when the dialog is
    // destroyed.
    QPointer<FolderSkillForm> form = FolderSkillDialog::form(host);
    EXPECT_EQ(form->hintLabel()->text(), text::kNeedsEntry);
    Toast::show(nullptr, QString());
    // The save checks the name first, then the path, then the entry file, and stops at the first
    // that fails. The steps below fill them in that order, so each click gets the next message.
    FolderSkillDialog::primaryButton(host)->click();
    EXPECT_EQ(Toast::lastMessage(), text::kNameMissing);
    form->nameField()->setText(QStringLiteral(" 摘要 "));
    FolderSkillDialog::primaryButton(host)->click();
    EXPECT_EQ(Toast::lastMessage(), text::kPathMissing);

    // A browsed folder without SKILL.md blocks the save and shows the warning.
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("yaml-only"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(dir.filePath("yaml-only/skill.yaml")).open(QIODevice::WriteOnly);
    base::test::wait(FolderSkillDialog::useFolder(form, controller, dir.filePath("yaml-only")));
    // Browsing replaces the typed name with the folder's.
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("yaml-only"));
    EXPECT_EQ(form->hasEntryFile(), false);
    EXPECT_EQ(form->hintLabel()->text(), text::kEntryMissingHint);
    // The hint text has changed, so the dialog is fitted to its content again before the picture
    // is taken.
    host->dialog()->adjustSize();
    EXPECT_TRUE(test::saveGalleryPng(*host->dialog(), QStringLiteral("employee_skill_dialog_missing") + suffix()));
    FolderSkillDialog::primaryButton(host)->click();
    EXPECT_EQ(Toast::lastMessage(), text::kEntryMissing);

    // A typed path after a good check is saved as typed.
    QDir().mkpath(dir.filePath("good"));
    // An empty file is enough: the check asks for its presence, not for its content.
    QFile(dir.filePath("good/SKILL.md")).open(QIODevice::WriteOnly);
    base::test::wait(FolderSkillDialog::useFolder(form, controller, dir.filePath("good")));
    EXPECT_EQ(form->hasEntryFile(), true);
    form->descriptionField()->setPlainText(QStringLiteral("  写摘要 "));
    host->dialog()->adjustSize();
    EXPECT_TRUE(test::saveGalleryPng(*host->dialog(), QStringLiteral("employee_skill_dialog") + suffix()));
    FolderSkillDialog::primaryButton(host)->click();
    ASSERT_TRUE(test::waitUntil([&] { return device.skills.size() == 1; }));
    EXPECT_EQ(device.skills[0].name, QStringLiteral("good"));
    // The spaces around the typed text are trimmed before the store.
    EXPECT_EQ(device.skills[0].description, QStringLiteral("写摘要"));
    // The record is stored before the success toast appears, so the toast needs its own wait.
    // settle() then lets the dialog go and the new row appear, which the edit step relies on.
    ASSERT_TRUE(test::waitUntil([] { return Toast::lastMessage() == EmployeeSkillController::kAdded; }));
    settle();

    // Editing: stored values, unchecked folder warning, blank description kept.
    auto *tile = view.findChild<SkillTile *>();
    ASSERT_TRUE(tile);
    tile->editButton()->click();
    // The click opens the dialog itself and returns nothing, so the host has to be looked up.
    host = openHost();
    ASSERT_TRUE(host);
    form = FolderSkillDialog::form(host);
    EXPECT_EQ(form->pathField()->text(), dir.filePath("good"));
    EXPECT_TRUE(form->selected());
    EXPECT_FALSE(form->hasEntryFile());
    form->descriptionField()->clear();
    // Typed and not browsed, so no folder check runs for it; the save is accepted although nothing
    // has looked at that path.
    form->pathField()->setText(QStringLiteral("/typed/path"));
    FolderSkillDialog::primaryButton(host)->click();
    ASSERT_TRUE(test::waitUntil([] { return Toast::lastMessage() == EmployeeSkillController::kUpdated; }));
    // The field was cleared above, and a blank description leaves the stored one in place.
    EXPECT_EQ(device.skills[0].description, QStringLiteral("写摘要"));
    EXPECT_EQ(EmployeeSkillController::folderPathOf(device.skills[0]), QStringLiteral("/typed/path"));
}

TEST_P(SkillViewTest, APickedFolderIsNamedAsTheModelKnowsTheSkill)
{
    auto *controller = new EmployeeSkillController(employee);
    EmployeeSkillView view(controller);
    view.resize(600, 600);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !controller->isLoading(); }));
    DesktopDialogHost *host = view.showFolderSkillDialog(std::nullopt);
    ASSERT_TRUE(host);
    QPointer<FolderSkillForm> form = FolderSkillDialog::form(host);
    QTemporaryDir dir;
    struct Case
    {
        const char *folder;
        QByteArray entry;
        const char *name;
    };
    // The name in the front matter wins where it can be used: wx-folder becomes weather-two.
    // Without front matter, with a slash in the name or with YAML that does not parse, the
    // folder's own name is used, and the entry file still counts as present.
    const Case cases[] = {
        {"wx-folder", "---\nname: weather-two\ndescription: 查天气\n---\n# 天气\n", "weather-two"},
        {"plain", "# 只有标题\n", "plain"},
        // A name that could not name its folder in the skills folder keeps the folder's.
        {"sub-named", "---\nname: a/b\n---\n", "sub-named"},
        {"bad-yaml", "---\nname: [unclosed\n---\n", "bad-yaml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = dir.filePath(QString::fromLatin1(c.folder));
        QDir().mkpath(folder);
        QFile entry(folder + QStringLiteral("/SKILL.md"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(c.entry);
        // Closed before the check, so that the written bytes are on disk when useFolder reads
        // them.
        entry.close();
        // The same form serves all cases, so each pick must also overwrite the name that the
        // previous one left.
        base::test::wait(FolderSkillDialog::useFolder(form, controller, folder));
        EXPECT_EQ(form->nameField()->text(), QString::fromLatin1(c.name));
        EXPECT_EQ(form->hasEntryFile(), true);
    }
    // The loop ended on bad-yaml, so the first folder is picked again to see its front matter name
    // through to the store.
    base::test::wait(FolderSkillDialog::useFolder(form, controller, dir.filePath("wx-folder")));
    host->dialog()->adjustSize();
    EXPECT_TRUE(test::saveGalleryPng(*host->dialog(), QStringLiteral("employee_skill_dialog_entry_name") + suffix()));
    FolderSkillDialog::primaryButton(host)->click();
    ASSERT_TRUE(test::waitUntil([&] { return device.skills.size() == 1; }));
    EXPECT_EQ(device.skills[0].name, QStringLiteral("weather-two"));
}

TEST_P(SkillViewTest, TheSourceChoiceClosesWithTheRowClicked)
{
    QWidget context;
    context.resize(600, 400);
    context.show();
    // Colours are given as functions of the layout tokens, so each theme supplies its own.
    const QList<SkillChoice> choices{{text::kSourceFolder, text::kSourceFolderText, QStringLiteral("folder"),
                                      [](const DesktopLayoutTokens &t) { return t.amberColor(); }},
                                     {text::kSourceZip, text::kSourceZipText, QStringLiteral("archive"),
                                      [](const DesktopLayoutTokens &t) { return t.blueColor(); }}};
    QPointer<DesktopDialogHost> host = SkillChoiceDialog::create(&context, text::kSourceTitle, QStringLiteral("folder"),
                                                                 choices);
    // Does not block, so the test can act on the rows while the dialog is open.
    host->open();
    settle();
    host->dialog()->adjustSize();
    EXPECT_TRUE(test::saveGalleryPng(*host->dialog(), QStringLiteral("employee_skill_source") + suffix()));
    const auto rows = host->dialog()->findChildren<EmployeeDetailListRow *>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1]->isClickable());
    EXPECT_EQ(rows[1]->accessibleName(), text::kSourceZip);
    // Assistive tools see each row as a button named by its title that they can press.
    for (EmployeeDetailListRow *row : rows) {
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(row);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->role(), QAccessible::Button);
        EXPECT_EQ(item->text(QAccessible::Name), row->accessibleName());
        ASSERT_TRUE(item->actionInterface());
        EXPECT_TRUE(item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // Presses the row the way an assistive tool does, without any mouse event. The result is set
    // during the call, so it is read at once with no wait.
    QAccessible::queryAccessibleInterface(rows[0])->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(host->result());
    // The result is the row's index in `choices`: 0 for the folder, 1 for the archive.
    EXPECT_EQ(host->result()->toInt(), 0);
    // The host outlives its closing so that the result can be read; the caller deletes it. The
    // second round needs a new one, as this one already holds a result.
    delete host;

    host = SkillChoiceDialog::create(&context, text::kSourceTitle, QStringLiteral("folder"), choices);
    host->open();
    settle();
    const auto again = host->dialog()->findChildren<EmployeeDetailListRow *>();
    ASSERT_EQ(again.size(), 2);
    again[1]->setFocus();
    // The keyboard way to choose: Return on the focused second row must act like a click and give
    // index 1.
    QTest::keyClick(again[1], Qt::Key_Return);
    ASSERT_TRUE(host->result());
    EXPECT_EQ(host->result()->toInt(), 1);
    delete host;
}

// Bool() yields false and true, so each TEST_P runs once light and once dark, and the suffix keeps
// their pictures apart.
INSTANTIATE_TEST_SUITE_P(Themes, SkillViewTest, ::testing::Bool());

} // namespace
