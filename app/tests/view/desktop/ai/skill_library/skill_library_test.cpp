/*
 * Drives the skill library's controller, list, detail and dialogs the way a user would, and checks
 * the outcome on screen and in the skill stores of two devices. Tests that need the page call
 * open() first; it gives list and detail one shared controller and returns after the first load.
 * Clicks then lead through dialogs to the controller, and results are read back from the last
 * toast, the widgets, the folders on disk and the stores. The controller's timers come from the
 * fixture and are moved by hand where delays matter, while work between devices is awaited with
 * real time limits.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/skill_shop/skill_shop_api.h"
#include "app/tests/fakes/fake_skill_shop.h"
#include "app/tests/view/desktop/ai/skill_library/skill_library_fixture.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_list_row.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_toggle.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/view/desktop/ai/skill_library/global_folder_skill_dialog.h"
#include "app/view/desktop/ai/skill_library/skill_card.h"
#include "app/view/desktop/ai/skill_library/skill_detail_content.h"
#include "app/view/desktop/ai/skill_library/skill_library_texts.h"
#include "app/view/desktop/ai/skill_library/skill_list_panel.h"
#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"
#include "app/view/desktop/ai/skill_library/skill_tab_view.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_dialog.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/service/global_skill_manager.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;
using base::test::wait;
namespace texts = skill_library_texts;

// Builds a record in memory; nothing is stored until a test hands it to createSkill. The caller
// picks the uuid, so a test can look the record up on either device without searching by name.
// With the defaults there is no config, and therefore nothing for configItems to list.
agent::GlobalSkillEntity skill(const QString &uuid, const QString &name, std::optional<QString> description = {},
                               const QString &type = QStringLiteral("folder"), std::optional<QString> config = {})
{
    agent::GlobalSkillEntity s;
    s.uuid = uuid;
    s.name = name;
    s.description = std::move(description);
    s.skillType = type;
    s.config = std::move(config);
    return s;
}

// These are static rules that need neither a device nor a window, hence a plain TEST without the
// fixture.
TEST(SkillLibraryRulesTest, RecordsConfigAndTimesReadAsTheTabShowsThem)
{
    // The creation time is an argument, so 42 can be compared exactly. The uuid is random, so its
    // version is checked instead of its value.
    const agent::GlobalSkillEntity fresh = SkillTabController::newFolderSkill(QStringLiteral("写作"), QString(),
                                                                              QStringLiteral("/s/写作"), 42);
    EXPECT_EQ(QUuid::fromString(fresh.uuid).version(), QUuid::Random);
    // Compared as text, not as parsed JSON: extra spaces, another key or an escaped 写作 would fail
    // here.
    EXPECT_EQ(fresh.config, QStringLiteral(R"({"folder_path":"/s/写作"})"));
    // description is an optional, and an optional without a value is unequal to QString(). An
    // empty description is therefore stored as an empty text, not left out.
    EXPECT_EQ(fresh.description, QString());
    EXPECT_EQ(fresh.skillType, QStringLiteral("folder"));
    EXPECT_EQ(fresh.enabled, 1);
    EXPECT_EQ(fresh.createTime, 42);
    // The same time 42 still gives another uuid, so skills made in the same millisecond stay
    // apart.
    EXPECT_NE(SkillTabController::newFolderSkill(QStringLiteral("a"), {}, {}, 42).uuid, fresh.uuid);

    // One config and the rows the detail must show for it, in order; no items means that the
    // config adds no rows.
    struct Case
    {
        const char *type;
        std::optional<QString> config;
        QList<std::pair<QString, QString>> items;
    };
    // An object without folder_path still gets its row, with an empty value, but broken JSON, an
    // array or a missing config gives none. For the config type the prompt row appears even
    // without a prompt, the parameters row appears when there are parameters, and the flag reads
    // as yes or no. Parameters are printed indented: {"a":1} becomes three lines with two blanks
    // before "a".
    const Case cases[] = {
        {"folder", QStringLiteral(R"({"folder_path":"/x/y"})"), {{texts::kSourcePath, QStringLiteral("/x/y")}}},
        {"folder", QStringLiteral(R"({"other":1})"), {{texts::kSourcePath, QString()}}},
        {"folder", QStringLiteral("not json"), {}},
        {"folder", QStringLiteral("[1,2]"), {}},
        {"folder", std::nullopt, {}},
        {"config",
         QStringLiteral(R"({"prompt":"总结","requires_permission":false})"),
         {{texts::kPrompt, QStringLiteral("总结")}, {texts::kRequiresPermission, texts::kNo}}},
        {"config",
         QStringLiteral(R"({"parameters":{"a":1},"requires_permission":true})"),
         {{texts::kPrompt, QString()},
          {texts::kParameters, QStringLiteral("{\n  \"a\": 1\n}")},
          {texts::kRequiresPermission, texts::kYes}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config.value_or(QStringLiteral("<none>")).toStdString());
        const auto s = skill(QStringLiteral("u"), QStringLiteral("n"), {}, QString::fromLatin1(c.type), c.config);
        EXPECT_EQ(SkillDetailContent::configItems(s), c.items);
    }
    // The time is built from local parts and formatted back as local time, so the result does not
    // depend on the machine's time zone. Single digits are padded: 7:8:9 reads 07:08:09.
    EXPECT_EQ(SkillDetailContent::formatTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)).toMSecsSinceEpoch()),
              QStringLiteral("2024-03-05 07:08:09"));
    for (const auto &[path, name] : {std::pair{"/a/b/", "b"}, {"C:\\s\\写作", "写作"}, {"//", ""}, {"", ""}})
        EXPECT_EQ(GlobalFolderSkillDialog::folderNameOf(QString::fromUtf8(path)), QString::fromUtf8(name));
}

// Adds the page to the device fixture. The window owns list and view through the splitter, so both
// pointers are valid from open() until the window is reset.
class SkillLibraryTest : public SkillLibraryLanTest
{
protected:
    // The order matters: list and view hold a plain pointer to the controller, so the window goes
    // first. The controller in turn was given the fixture's timers, so it goes before the base
    // class cleans up.
    void TearDown() override
    {
        window.reset();
        controller.reset();
        SkillLibraryLanTest::TearDown();
    }

    // The list and the detail side by side, as the team page shows them.
    void open(AIDeviceClient *client)
    {
        controller = std::make_unique<SkillTabController>(client, &timers);
        // Toasts go into the window, which therefore is no splitter itself.
        window = std::make_unique<QWidget>();
        auto *split = new QSplitter(window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(split);
        // Both panels get the same controller, which is how a selection or search made in one
        // reaches the other.
        list = new SkillListPanel(controller.get(), split);
        view = new SkillTabView(controller.get(), split);
        split->addWidget(list);
        split->addWidget(view);
        split->setSizes({300, 620});
        window->resize(920, 620);
        window->show();
        // Both conditions are needed: before the first load has begun isLoading() may be false as
        // well, and the test would start on a list that was never filled.
        ASSERT_TRUE(waitUntil([&] { return controller->loadCount() > 0 && !controller->isLoading(); }));
    }

    // Reads the device's store directly, past the controller, so a check tells what was written
    // and not what the page shows. Gives nullopt for a skill that is missing or deleted.
    std::optional<agent::GlobalSkillEntity> stored(const QString &on, const QString &uuid)
    {
        return wait(agent::GlobalSkillManagerImpl::getInstance(on).getSkill(uuid));
    }
    // For skills made through the dialog, whose random uuid the test can't know beforehand. The
    // first record with the name wins.
    std::optional<agent::GlobalSkillEntity> storedNamed(const QString &on, const QString &name)
    {
        for (const agent::GlobalSkillEntity &s : wait(agent::GlobalSkillManagerImpl::getInstance(on).getAllSkills()))
            if (s.name == name)
                return s;
        return std::nullopt;
    }

    // Opens the create dialog and browses an archive through "选择来源".
    QPointer<DesktopDialogHost> browseArchive(const QString &archive)
    {
        QTest::mouseClick(list->createButton(), Qt::LeftButton);
        QPointer<DesktopDialogHost> host = dialogWith(texts::kBrowse);
        // ASSERT_TRUE needs a function that returns void, so this helper records the failure with
        // EXPECT_TRUE and returns the null host; callers assert on it.
        EXPECT_TRUE(host);
        if (!host)
            return host;
        // Has to be set before the click, since the source choice opened by it leads on to the
        // file picker.
        files->next = archive;
        QTest::mouseClick(GlobalFolderSkillDialog::form(host)->browseButton(), Qt::LeftButton);
        // The choice is a second dialog on top of the create dialog, told apart by its archive
        // row. It appears a little after the click, hence the wait.
        DesktopDialogHost *choice = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (choice = dialogWith(texts::kSourceZip)) != nullptr; }));
        if (choice)
            for (auto *row : choice->findChildren<EmployeeDetailListRow *>())
                if (row->accessibleName() == texts::kSourceZip) {
                    // Return on a focused row picks it; the source choice test below checks the
                    // same for the folder row.
                    row->setFocus();
                    QTest::keyClick(row, Qt::Key_Return);
                }
        // Returns the create dialog, not the choice. Unpacking may still be running at this point,
        // so callers wait for the path field or for a toast.
        return host;
    }

    // Declared before the window: members are destroyed in reverse order, so even without TearDown
    // the widgets would go before their controller.
    std::unique_ptr<SkillTabController> controller;
    std::unique_ptr<QWidget> window;
    // Null until open() has run; the debounce test works with a controller alone and never touches
    // them.
    SkillListPanel *list = nullptr;
    SkillTabView *view = nullptr;
};

// One long story in which later steps rest on earlier ones: Writer is added, then translator makes
// two skills, Writer is switched off, edited, searched for and deleted, and one skill is left.
TEST_F(SkillLibraryTest, FolderAndArchiveSkillsAreAddedSwitchedEditedFoundAndDeletedAcrossDevices)
{
    open(adapter.get());
    ASSERT_TRUE(list->emptyState());
    EXPECT_EQ(list->emptyState()->titleText()->text(), texts::kEmptyTitle);
    EXPECT_EQ(list->emptyState()->subtitleText()->text(), texts::kEmptyText);
    EXPECT_EQ(view->emptyState()->titleText()->text(), texts::kSelectHint);
    for (DesktopIconButton *b : {list->refreshButton(), list->createButton(), list->shopButton()})
        EXPECT_FALSE(b->accessibleName().isEmpty());
    picture(*window, QStringLiteral("skill_library_empty"));

    // A typed path without browsing has no name yet.
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    QPointer<DesktopDialogHost> host = dialogWith(texts::kBrowse);
    ASSERT_TRUE(host);
    GlobalFolderSkillForm *form = GlobalFolderSkillDialog::form(host);
    // The name can't be typed. It comes from a picked folder or archive, which is why the typed
    // path below leads to the missing name toast.
    EXPECT_TRUE(form->nameField()->isReadOnly());
    QTest::keyClicks(form->pathField(), QStringLiteral("/typed/path"));
    QTest::mouseClick(GlobalFolderSkillDialog::primaryButton(host), Qt::LeftButton);
    EXPECT_EQ(Toast::lastMessage(), texts::kNameMissing);
    // A picked folder names the skill from its last part.
    const QString folder = scratch.filePath(QStringLiteral("Writer"));
    writeFile(folder + QStringLiteral("/SKILL.md"));
    // The slash at the end is there on purpose: the name must still be Writer and not empty.
    GlobalFolderSkillDialog::useFolder(form, folder + QLatin1Char('/'));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Writer"));
    // Clearing the path leaves the name in place, so the next press gets past the name check and
    // reaches the one for the path. Both refusals leave the dialog open, and the same form is
    // filled in further.
    form->pathField()->clear();
    QTest::mouseClick(GlobalFolderSkillDialog::primaryButton(host), Qt::LeftButton);
    EXPECT_EQ(Toast::lastMessage(), texts::kPathMissing);
    GlobalFolderSkillDialog::useFolder(form, folder);
    QTest::keyClicks(form->descriptionField(), QStringLiteral("Drafts LONG texts"));
    host->dialog()->adjustSize();
    picture(*host->dialog(), QStringLiteral("skill_library_dialog"));
    QTest::mouseClick(GlobalFolderSkillDialog::primaryButton(host), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == SkillTabController::kAdded; }));
    const std::optional<agent::GlobalSkillEntity> writer = storedNamed(a, QStringLiteral("Writer"));
    ASSERT_TRUE(writer);
    EXPECT_EQ(QUuid::fromString(writer->uuid).version(), QUuid::Random);
    // The path equals the folder without a slash, as the second useFolder call passed it.
    EXPECT_EQ(SkillTabController::folderPathOf(*writer), folder);
    EXPECT_EQ(writer->description, QStringLiteral("Drafts LONG texts"));
    // The other device gets the skill on its own time, so this is polled for up to ten seconds.
    ASSERT_TRUE(waitUntil([&] { return stored(b, writer->uuid).has_value(); }, 10000));

    // An archive made by zip becomes a folder of the skills folder at browse time.
    const QString source = scratch.filePath(QStringLiteral("src"));
    // This entry file has a heading but no name field, so the skill keeps the archive's name. The
    // weather test below covers an entry file that gives a name.
    writeFile(source + QStringLiteral("/SKILL.md"), "# 翻译");
    writeFile(source + QStringLiteral("/refs/guide.txt"), "g");
    const QString archive = scratch.filePath(QStringLiteral("translator.zip"));
    ASSERT_TRUE(zipTool(source, archive));
    host = browseArchive(archive);
    ASSERT_TRUE(host);
    form = GlobalFolderSkillDialog::form(host);
    const QString unpacked = QDir(skillsDir(a)).filePath(QStringLiteral("translator"));
    // The folder is already there before the dialog is confirmed. Its name is the archive's file
    // name without .zip, and refs/guide.txt sits directly below it with no src level in between.
    ASSERT_TRUE(waitUntil([&] { return form->pathField()->text() == unpacked; }));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("translator"));
    EXPECT_TRUE(QFileInfo::exists(unpacked + QStringLiteral("/refs/guide.txt")));
    QTest::mouseClick(GlobalFolderSkillDialog::primaryButton(host), Qt::LeftButton);
    // The toast can't tell when this add is done, because Writer's kAdded may still be the last
    // message. The count going from 1 to 2 can.
    ASSERT_TRUE(waitUntil([&] { return controller->skills().size() == 2 && !controller->isLoading(); }));
    const QString translator = storedNamed(a, QStringLiteral("translator"))->uuid;

    // Switching off shows 已禁用 and is not sent to b.
    controller->selectSkill(writer->uuid);
    ASSERT_TRUE(view->content());
    EXPECT_EQ(view->content()->stateText()->text(), texts::kEnabled);
    EXPECT_EQ(view->content()->value(texts::kSourcePath)->text(), folder);
    EXPECT_EQ(view->content()->value(texts::kIdLabel)->text(), writer->uuid);
    // The length stands in for the unknown time: a text like 2024-03-05 07:08:09 has 19
    // characters.
    EXPECT_EQ(view->content()->value(texts::kCreateTimeLabel)->text().size(), 19);
    QTest::mouseClick(view->content()->toggle(), Qt::LeftButton);
    // content() is asked anew on each poll and checked for null, so the wait does not rely on the
    // detail widget staying the same while the list reloads.
    ASSERT_TRUE(waitUntil([&] { return view->content() && view->content()->stateText()->text() == texts::kDisabled; }));
    EXPECT_FALSE(view->content()->toggle()->value());
    EXPECT_EQ(stored(a, writer->uuid)->enabled, 0);
    // There is no event to wait for when something must not happen, so b gets a fixed time in
    // which a wrongly sent change could arrive.
    settle(200);
    EXPECT_EQ(stored(b, writer->uuid)->enabled, 1);
    picture(*window, QStringLiteral("skill_library_details"));

    // Editing without changes still writes and is sent on.
    const qint64 before = stored(a, writer->uuid)->updateTime;
    // Lets the clock move on, because EXPECT_GT below needs an update time that is strictly later.
    settle(5);
    QTest::mouseClick(view->content()->editButton(), Qt::LeftButton);
    host = dialogWith(texts::kBrowse);
    ASSERT_TRUE(host);
    form = GlobalFolderSkillDialog::form(host);
    EXPECT_EQ(form->pathField()->text(), folder);
    EXPECT_EQ(GlobalFolderSkillDialog::primaryButton(host)->text(), texts::kSave);
    QTest::mouseClick(GlobalFolderSkillDialog::primaryButton(host), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == SkillTabController::kUpdated; }));
    EXPECT_GT(stored(a, writer->uuid)->updateTime, before);
    // The edit sends the whole record, so b now also learns of the switch-off that was held back
    // before: its enabled goes from 1 to 0 although the form changed nothing.
    ASSERT_TRUE(waitUntil([&] { return stored(b, writer->uuid)->enabled == 0; }, 10000));

    // Search: case-blind on name and description; the hidden selection stays in the detail.
    list->searchField()->controller()->setText(QStringLiteral("long"));
    // "long" is found in Writer's description, "Drafts LONG texts", and nowhere in translator. Its
    // card is built anew by the search and must still be marked as selected.
    ASSERT_EQ(list->cards().size(), 1);
    EXPECT_TRUE(list->cards().first()->isSelected());
    list->searchField()->controller()->setText(QStringLiteral("TRANS"));
    ASSERT_EQ(list->cards().size(), 1);
    EXPECT_EQ(list->cards().first()->skill().uuid, translator);
    EXPECT_EQ(view->content()->skill().uuid, writer->uuid);
    // Blanks are not trimmed and take part in the match.
    list->searchField()->controller()->setText(QStringLiteral("  long"));
    // The description has a single blank before LONG and the keyword has two, so nothing matches.
    // Were the keyword trimmed, Writer would be found.
    ASSERT_TRUE(list->emptyState());
    EXPECT_EQ(list->emptyState()->titleText()->text(), texts::kNoMatchTitle);
    EXPECT_EQ(list->emptyState()->subtitleText()->text(), texts::kNoMatchText);
    // The page's own search reaches the field.
    controller->setSearchKeyword(QStringLiteral("writer"));
    EXPECT_EQ(list->searchField()->controller()->text(), QStringLiteral("writer"));
    ASSERT_EQ(list->cards().size(), 1);
    // Clearing goes through the controller and must empty the field too, or the text shown would
    // no longer fit the two cards listed.
    controller->clearSearch();
    EXPECT_TRUE(list->searchField()->controller()->text().isEmpty());
    EXPECT_EQ(list->cards().size(), 2);

    // Delete through the confirmation; the detail asks for a pick, and b drops
    // the skill within a second, without a pull of its own.
    QTest::mouseClick(view->content()->deleteButton(), Qt::LeftButton);
    DesktopConfirmDialog *question = nullptr;
    // The question sits in a top-level host of its own, so it is looked for among the
    // application's windows. The first match is kept, and hosts with another kind of dialog are
    // passed over by the cast.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                question = question ? question : qobject_cast<DesktopConfirmDialog *>(host->dialog());
        return question != nullptr;
    }));
    // The sentence may be drawn by a QLabel or by a DesktopTextBlock, so either one counts.
    bool sawText = false;
    for (QLabel *label : question->findChildren<QLabel *>())
        sawText |= label->text() == texts::confirmDeleteText(QStringLiteral("Writer"));
    for (DesktopTextBlock *block : question->findChildren<DesktopTextBlock *>())
        sawText |= block->text() == texts::confirmDeleteText(QStringLiteral("Writer"));
    EXPECT_TRUE(sawText);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == SkillTabController::kDeleted; }));
    // Checked without a wait: when the toast appears, the list must already be without the skill.
    EXPECT_EQ(controller->skills().size(), 1);
    EXPECT_FALSE(stored(a, writer->uuid));
    EXPECT_EQ(view->emptyState()->titleText()->text(), texts::kSelectHint);
    // isVisibleTo asks whether the widget would show inside the view, whatever the state of the
    // window around it.
    EXPECT_TRUE(view->emptyState()->isVisibleTo(view));
    EXPECT_TRUE(waitUntil([&] { return !stored(b, writer->uuid); }, 1000));
}

TEST_F(SkillLibraryTest, AFolderPickedElsewhereIsListedAsTheModelKnowsItAndItsFilesReachTheOtherDevice)
{
    open(adapter.get());
    // Gives an empty array for a file that is not there yet, so it can be polled until the file
    // arrives.
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Outside the skills folder, and named otherwise by its entry file.
    const QString folder = scratch.filePath(QStringLiteral("wx-folder"));
    // The folder is called wx-folder and the entry file says weather-two. With two different names
    // the checks can tell which one was used.
    writeFile(folder + QStringLiteral("/SKILL.md"), "---\nname: weather-two\ndescription: 查天气\n---\n# 天气\n");
    writeFile(folder + QStringLiteral("/refs/cities.txt"), "北京");
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    QPointer<DesktopDialogHost> host = dialogWith(texts::kBrowse);
    ASSERT_TRUE(host);
    GlobalFolderSkillForm *form = GlobalFolderSkillDialog::form(host);
    GlobalFolderSkillDialog::useFolder(form, folder);
    // The name from the entry file comes in later than the folder's own name, so it is awaited.
    // Confirming earlier could store the skill as wx-folder.
    ASSERT_TRUE(waitUntil([&] { return form->nameField()->text() == QStringLiteral("weather-two"); }, 20000));
    EXPECT_EQ(form->pathField()->text(), folder);
    host->dialog()->adjustSize();
    picture(*host->dialog(), QStringLiteral("skill_library_dialog_entry_name"));
    QTest::mouseClick(GlobalFolderSkillDialog::primaryButton(host), Qt::LeftButton);
    // Adding includes copying the folder, hence the long limit. On failure the message shows which
    // other toast came instead.
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == SkillTabController::kAdded; }, 60000))
        << Toast::lastMessage().toStdString();
    ASSERT_EQ(list->cards().size(), 1);
    EXPECT_EQ(list->cards().first()->skill().name, QStringLiteral("weather-two"));
    controller->selectSkill(list->cards().first()->skill().uuid);
    picture(*window, QStringLiteral("skill_library_entry_name"));
    const std::optional<agent::GlobalSkillEntity> weather = storedNamed(a, QStringLiteral("weather-two"));
    ASSERT_TRUE(weather);
    EXPECT_EQ(SkillTabController::folderPathOf(*weather), folder) << "the source path is kept as picked";

    // The agents and the other devices look in the skills folder by the name:
    // the folder is copied there, and the other device has it at once.
    const QString here = QDir(skillsDir(a)).filePath(QStringLiteral("weather-two"));
    // Read without a wait, so the copy must be complete before the toast reports the skill as
    // added.
    EXPECT_EQ(read(here + QStringLiteral("/refs/cities.txt")), QByteArray("北京"));
    const QString there = QDir(skillsDir(b)).filePath(QStringLiteral("weather-two"));
    ASSERT_TRUE(waitUntil([&] { return read(there + QStringLiteral("/refs/cities.txt")) == "北京"; }, 60000));
    ASSERT_TRUE(waitUntil([&] { return stored(b, weather->uuid).has_value(); }, 60000));

    // A device without the folder gets it again when it connects, with no page open.
    ASSERT_TRUE(QDir(there).removeRecursively());
    disconnect(b);
    device(b);
    ASSERT_TRUE(waitUntil([&] { return read(there + QStringLiteral("/SKILL.md")).contains("weather-two"); }, 60000));
    EXPECT_EQ(read(there + QStringLiteral("/refs/cities.txt")), QByteArray("北京"));
}

TEST_F(SkillLibraryTest, ArchivesThatWouldLeaveTheSkillsFolderWriteNothing)
{
    open(adapter.get());
    // Taken from the skills folder, ../escape.txt would land in this parent. entryList sorts by
    // name by default, so the lists from before and after can be compared directly.
    const QString parent = QFileInfo(skillsDir(a)).path();
    const QStringList before = QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString evil = scratch.filePath(QStringLiteral("evil.zip"));
    // The ordinary entry comes first, so unpacking one entry after another would have written it
    // before meeting the second. The missing evil folder below shows that the archive is refused
    // as a whole.
    ASSERT_TRUE(pythonZip(evil, {{QStringLiteral("ok/SKILL.md"), "a"}, {QStringLiteral("../escape.txt"), "b"}}));
    QPointer<DesktopDialogHost> host = browseArchive(evil);
    ASSERT_TRUE(host);
    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == texts::kUnpackFailed; }));
    EXPECT_TRUE(GlobalFolderSkillDialog::form(host)->pathField()->text().isEmpty());
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(skillsDir(a)).filePath(QStringLiteral("evil"))));

    // Names that are only dots give nothing, without a toast of their own.
    for (const char *name : {"..zip", "...zip", ".zip"}) {
        // Without the .zip ending these names leave ".", ".." and nothing. As folder names they
        // would mean the skills folder itself or its parent, so there is no place to unpack to.
        SCOPED_TRACE(name);
        const QString dots = scratch.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(pythonZip(dots, {{QStringLiteral("SKILL.md"), "a"}}));
        // Empties the last message, which is still the one from the archive above. Otherwise the
        // check below could not tell whether this call showed a toast.
        Toast::show(nullptr, QString());
        EXPECT_FALSE(wait(controller->extractSkillZip(dots)));
        EXPECT_TRUE(Toast::lastMessage().isEmpty());
    }
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Uses the controller without a page, so the test calls onInit and onDispose itself. Delays pass
// when advanceMs says so, while settle and waitUntil give real time to events and calls between
// devices.
TEST_F(SkillLibraryTest, ChangesReloadOnceAfter300msAndADeviceComingOnlineIsPulledASecondLater)
{
    controller = std::make_unique<SkillTabController>(adapter.get(), &timers);
    // Started twice, disposed once: nothing listens any more.
    controller->onInit();
    controller->onInit();
    ASSERT_TRUE(waitUntil([&] { return controller->loadCount() > 0 && !controller->isLoading(); }));
    controller->onDispose();
    EXPECT_FALSE(controller->isSubscribed());
    // Were a second subscription left over from the double start, this change would start a reload
    // timer and the count below would not be 0.
    wait(agent::GlobalSkillManagerImpl::getInstance(a).createSkill(skill(QStringLiteral("g0"), QStringLiteral("X"))));
    settle(50);
    EXPECT_EQ(timers.singleShotCount(), 0);

    controller = std::make_unique<SkillTabController>(adapter.get(), &timers);
    controller->onInit();
    // The one skill is g0, made above while no controller was listening.
    ASSERT_TRUE(waitUntil([&] { return controller->skills().size() == 1 && !controller->isLoading(); }));
    const int loads = controller->loadCount();
    // The changes come at 0, 200 and 400 ms, and each one starts the 300 ms anew. The short settle
    // lets the event arrive before the clock moves.
    for (int i = 0; i < 3; ++i) {
        wait(agent::GlobalSkillManagerImpl::getInstance(a).createSkill(
            skill(QStringLiteral("burst-%1").arg(i), QStringLiteral("S%1").arg(i))));
        settle(20);
        timers.advanceMs(200);
    }
    EXPECT_EQ(timers.singleShotCount(), 1);
    // 200 ms have passed since the last change, so this makes 299 and nothing may load. One more
    // makes 300, and the three changes together cost a single load.
    timers.advanceMs(99);
    settle(50);
    EXPECT_EQ(controller->loadCount(), loads);
    timers.advanceMs(1);
    ASSERT_TRUE(waitUntil([&] { return controller->skills().size() == 4; }));
    EXPECT_EQ(controller->loadCount(), loads + 1);

    // Made on b while it was away: a's device pulls it as soon as b is back,
    // before the page's own pull.
    disconnect(b);
    // The next skill has to be made while b is away, so the test first waits until b is no longer
    // registered.
    ASSERT_TRUE(waitUntil([&] { return !registered(b); }, 10000));
    wait(agent::GlobalSkillManagerImpl::getInstance(b).createSkill(
        skill(QStringLiteral("only-b"), QStringLiteral("远程"))));
    device(b);
    ASSERT_TRUE(waitUntil([&] { return stored(a, QStringLiteral("only-b")).has_value(); }, 60000));
    // Beyond the 30 s a call to b waits when b left while it ran.
    ASSERT_TRUE(waitUntil([&] { return agent::DeviceClient::getInstance(a).dataSync().runningPulls() == 0; }, 90000));
    // The reload its event asks for and the page's own pull wait on their timers.
    ASSERT_TRUE(waitUntil([&] { return timers.singleShotCount() == 2; }, 60000));
    timers.advanceMs(300);
    ASSERT_TRUE(waitUntil([&] { return controller->skills().size() == 5 && !controller->isLoading(); }, 60000));
    // The page pulls too, a second after b came online: what b made since comes with it.
    wait(agent::GlobalSkillManagerImpl::getInstance(b).createSkill(
        skill(QStringLiteral("later-b"), QStringLiteral("远程二"))));
    // 300 + 699 = 999 ms since b came online, one short of the pull. The settle gives an early
    // pull real time to show itself.
    timers.advanceMs(699);
    settle(300);
    EXPECT_FALSE(stored(a, QStringLiteral("later-b")));
    timers.advanceMs(1);
    ASSERT_TRUE(waitUntil([&] { return stored(a, QStringLiteral("later-b")).has_value(); }, 60000));
    // Its change event reloads through the debounce.
    ASSERT_TRUE(waitUntil([&] { return timers.singleShotCount() == 1; }, 60000));
    timers.advanceMs(300);
    ASSERT_TRUE(waitUntil([&] { return controller->skills().size() == 6; }, 60000));
}

TEST_F(SkillLibraryTest, FailedChangesAreToldOnScreen)
{
    // A device whose agent storage never opened.
    DeviceClientAdapter ghost(QStringLiteral("ghost-device"));
    open(&ghost);
    // Kept as functions because a QCoro task starts running when its coroutine is called. This way
    // a change begins inside the loop, after the console has been cleared.
    const std::pair<std::function<QCoro::Task<void>()>, QString> cases[] = {
        {[&] { return controller->addFolderSkill(QStringLiteral("n"), QString(), QStringLiteral("/p")); },
         SkillTabController::kAddFailedPrefix},
        {[&] { return controller->deleteSkill(QStringLiteral("g")); }, SkillTabController::kDeleteFailedPrefix},
        {[&] { return controller->toggleSkill(QStringLiteral("g"), false); }, SkillTabController::kToggleFailedPrefix},
    };
    for (const auto &[run, prefix] : cases) {
        SCOPED_TRACE(prefix.toStdString());
        console.clear();
        wait(run());
        EXPECT_TRUE(Toast::lastMessage().startsWith(prefix)) << Toast::lastMessage().toStdString();
        // Longer than the prefix, so the toast also carries a reason. The same full text must
        // reach the console.
        EXPECT_GT(Toast::lastMessage().size(), prefix.size());
        EXPECT_TRUE(console.contains(Toast::lastMessage()));
    }
    EXPECT_TRUE(controller->skills().isEmpty());
    // An archive with no device skills folder is refused, not unpacked somewhere relative.
    const QString archive = scratch.filePath(QStringLiteral("ok.zip"));
    ASSERT_TRUE(pythonZip(archive, {{QStringLiteral("SKILL.md"), "a"}}));
    EXPECT_FALSE(wait(controller->extractSkillZip(archive)));
    EXPECT_TRUE(Toast::lastMessage().startsWith(SkillTabController::kUnzipFailedPrefix));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("skills"))));
}

TEST_F(SkillLibraryTest, TheShopOpensFromTheListAndTheLibraryReloadsWhenItCloses)
{
    FakeSkillShop shop;
    shop.skills << FakeSkillShop::skill(1, QStringLiteral("商店技能"), QStringLiteral("a.zip"), {});
    // Written before the page and the shop are opened, so the shop's requests go to the fake
    // server.
    ConfigServiceImpl::instance().writeConfig(SkillShopApi::kBaseUrlKey, shop.apiBase());
    open(adapter.get());
    const int loads = controller->loadCount();
    QTest::mouseClick(list->shopButton(), Qt::LeftButton);
    QPointer<DesktopDialogHost> host;
    // bodyOf tells the shop's host from other open dialogs, giving null for those.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible() && SkillShopDialog::bodyOf(h))
                host = h;
        return bool(host);
    }));
    // Opening the shop must not reload the library. The baseline is taken before the click, so the
    // one extra load below can come from closing alone.
    EXPECT_EQ(controller->loadCount(), loads);
    host->dismiss();
    ASSERT_TRUE(waitUntil([&] { return controller->loadCount() == loads + 1 && !controller->isLoading(); }));
}

TEST_F(SkillLibraryTest, TheSourceChoiceOffersFolderThenArchive)
{
    QWidget context;
    context.resize(600, 400);
    context.show();
    // This builds the dialog without showing it, so the test opens it itself and can read the
    // result that browsing would otherwise use up.
    QPointer<DesktopDialogHost> host = GlobalFolderSkillDialog::createSourceChoice(&context);
    host->open();
    settle(20);
    host->dialog()->adjustSize();
    picture(*host->dialog(), QStringLiteral("skill_library_source_choice"));
    const auto rows = host->dialog()->findChildren<EmployeeDetailListRow *>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->accessibleName(), texts::kSourceFolder);
    EXPECT_EQ(rows[1]->accessibleName(), texts::kSourceZip);
    rows[0]->setFocus();
    QTest::keyClick(rows[0], Qt::Key_Return);
    // Asks whether there is a result at all, which matters because the value itself is 0, the
    // index of the folder row. It is there right after the key press, without a wait.
    ASSERT_TRUE(host->result());
    EXPECT_EQ(host->result()->toInt(), 0);
    // If the host is already gone, the QPointer is null and the delete does nothing.
    delete host;
}

} // namespace
} // namespace tavrio::test
