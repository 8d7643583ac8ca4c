/*
 * Drives the mobile project pages (configuration, list, create and detail) with clicks and keys,
 * then checks the result in the project stores of two devices, a and b, that sync over a loopback
 * LAN. Pages opened through a coroutine put their answer into a shared slot, which the tests poll
 * while they work the page. Saving, loading and syncing are asynchronous, so most steps wait for a
 * condition before reading a store or a card. The list's debounce runs on the fixture's
 * hand-driven timers and moves when a test advances them. The last test reaches the same pages
 * through the global router and page history.
 */
#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_editable_text.h"
#include "app/view/mobile/ai/employee/detail/project_config/mobile_project_config_page.h"
#include "app/view/mobile/main/mobile_ai_team_controller.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/project/mobile_project_card.h"
#include "app/view/mobile/project/mobile_project_create_page.h"
#include "app/view/mobile/project/mobile_project_detail_page.h"
#include "app/view/mobile/project/mobile_project_list_page.h"
#include "app/view/mobile/project/mobile_project_texts.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/service/project_manager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;
using base::test::wait;
using Config = MobileProjectConfigPage;
using Field = agent_project_form::Field;
namespace texts = mobile_project_texts;

using ConfigOutcome = std::shared_ptr<std::optional<std::optional<MobileProjectConfigResult>>>;

// Runs until the page suspends it, then lets the test go on; the caller drops the task and polls
// `out`. The slot has two layers: the outer optional stays empty until the page has answered, and
// the inner one is empty when the user went back without choosing. `out` is taken by value, so the
// coroutine keeps the slot alive by itself.
QCoro::Task<void> openConfig(QWidget *context, std::optional<QString> current, ConfigOutcome out)
{
    auto result = co_await Config::open(context, std::move(current));
    out->emplace(std::move(result));
}

// The same pattern for the create page: an empty slot means it is still open, and false means it
// was left without creating.
QCoro::Task<void> openCreate(QWidget *context, std::shared_ptr<std::optional<bool>> out)
{
    const bool created = co_await MobileProjectCreatePage::open(context);
    out->emplace(created);
}

// The first shown button under `root` that answers to `name`.
QAbstractButton *button(const QWidget *root, const QString &name)
{
    // Matches the accessible name or the text and skips buttons hidden somewhere below the window,
    // such as those on another page of a stack. Tests also use the null result to show that a card
    // does not offer an action.
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if ((b->accessibleName() == name || b->text() == name) && b->isVisibleTo(root->window()))
            return b;
    return nullptr;
}

// Typing as keys; Chinese characters arrive as text-only key events, as an input method sends them.
void type(QWidget *widget, const QString &text)
{
    // The keys go straight to the given widget, whether or not it has the focus, and the focus
    // does not move. Text already in the field is not cleared first.
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The assertion leaves this helper, not the calling test: a null widget is recorded as a failure
// and the caller runs on with its next line.
void tap(QWidget *widget)
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Searches the whole application, so a sheet is found whatever its parent is. allWidgets()
// promises no order, so the answer is definite while a single sheet is showing.
MobileActionSheet *openSheet()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *sheet = qobject_cast<MobileActionSheet *>(w); sheet && sheet->isVisible())
            return sheet;
    return nullptr;
}

// Null both when no sheet is open and when the open one lacks the row, so it can be polled while
// one sheet gives way to the next.
MobileActionSheetRow *sheetRow(const QString &title)
{
    MobileActionSheet *sheet = openSheet();
    if (!sheet)
        return nullptr;
    for (MobileActionSheetRow *row : sheet->rows())
        if (row->accessibleName() == title || row->text() == title)
            return row;
    return nullptr;
}

// Returns a visible dialog host, or null when there is none; with several showing, the order of
// allWidgets() decides which.
DesktopDialogHost *topDialog()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

// Two devices on a loopback LAN host; the pages run on device a in a phone-sized window.
class MobileProjectPagesTest : public EmployeeLanTest
{
protected:
    void SetUp() override
    {
        EmployeeLanTest::SetUp();
        // A directory set from outside is kept. Otherwise the variable is pointed at a folder
        // under the system's temp path, and it stays set for later tests in the same process.
        if (qEnvironmentVariableIsEmpty("TAVRIO_SCREENS_DIR"))
            qputenv("TAVRIO_SCREENS_DIR",
                    QDir::temp().filePath(QStringLiteral("tavrio-mobile-project-pictures")).toUtf8());
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        // place() and the route test add their pages to this layout, so it must exist before the
        // first page. Without margins a page spans the full 390 pixels.
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        window->show();
    }

    void TearDown() override
    {
        // Dismisses at most one host per pass, so up to four dialogs left open by a failed test
        // are closed.
        for (int i = 0; i < 4; ++i)
            if (DesktopDialogHost *host = topDialog())
                host->dismiss();
        // Pending work of the dismissed dialogs runs while the window still exists. The window and
        // its pages then go before the base fixture's TearDown, because the pages use the
        // fixture's adapter and timers.
        settle(20);
        window.reset();
        settle(20);
        EmployeeLanTest::TearDown();
    }

    // The layout makes the window the page's parent, so the window deletes it unless a test
    // deletes it earlier. The pointer is handed back so that a page can be built and stored in one
    // expression.
    template <typename P>
    P *place(P *page)
    {
        window->layout()->addWidget(page);
        page->show();
        return page;
    }

    // Laying out a parent can post new layout requests for its children, so several rounds are run
    // before the picture is taken. "config_empty" with dark set is saved as
    // mobile_project_config_empty_dark.
    void picture(const QString &name, bool dark)
    {
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        const QString full = QStringLiteral("mobile_project_") + name
                             + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), full)) << full.toStdString();
    }

    // Reads the store of the device `on` directly, so the checks do not rely on what a page shows.
    QList<agent::ProjectEntity> storedProjects(const QString &on)
    {
        return wait(agent::ProjectManagerImpl::getInstance(on).getAllProjects());
    }

    // Empty when that device has no such row. Tests that dereference the result have first seen
    // the row there.
    std::optional<agent::ProjectEntity> storedProject(const QString &on, const QString &uuid)
    {
        return wait(agent::ProjectManagerImpl::getInstance(on).getProject(uuid));
    }

    // The opening coroutine does not hand out its page, so it is looked up by type. Null means
    // that the page is gone, which the tests wait for before opening another one.
    Config *configPage() const { return window->findChild<Config *>(); }

    std::unique_ptr<QWidget> window;
};

// One project is created, edited, chosen, made current and deleted here; the later blocks depend
// on `created` and on it being the one stored project.
TEST_F(MobileProjectPagesTest, TheConfigurationPageAddsEditsClearsAndAnswersTheChoice)
{
    // Empty, in both themes; back answers nothing.
    for (bool dark : {false, true}) {
        useTheme(dark);
        auto out = std::make_shared<std::optional<std::optional<MobileProjectConfigResult>>>();
        openConfig(window.get(), std::nullopt, out);
        ASSERT_TRUE(waitUntil([&] { return configPage() && !configPage()->controller()->isLoading(); }));
        EXPECT_EQ(configPage()->body()->currentWidget(), configPage()->emptyState());
        picture(QStringLiteral("config_empty"), dark);
        tap(configPage()->bar()->backButton());
        ASSERT_TRUE(waitUntil([&] { return out->has_value(); }));
        // The outer value is there and the inner one is not: the page has answered, without a
        // choice.
        EXPECT_FALSE(out->value().has_value());
        // The next round finds its page by type, so this one must have gone first.
        ASSERT_TRUE(waitUntil([&] { return !configPage(); }));
    }
    useTheme(false);

    auto out = std::make_shared<std::optional<std::optional<MobileProjectConfigResult>>>();
    openConfig(window.get(), std::nullopt, out);
    ASSERT_TRUE(waitUntil([&] { return configPage() && !configPage()->controller()->isLoading(); }));
    // The page closes itself once a choice is made, and the QPointer then turns null instead of
    // dangling.
    QPointer<Config> page = configPage();
    tap(page->emptyCreateButton());
    EXPECT_EQ(page->bar()->titleText()->text(), Config::kCreateTitle);
    EXPECT_FALSE(page->addButton()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return page->nameField()->hasFocus(); }));

    // A name of blanks is refused and the form stays.
    type(page->nameField(), QStringLiteral("   "));
    tap(page->saveButton());
    EXPECT_EQ(Toast::lastMessage(), MobileProjectConfigController::kEnterName);
    EXPECT_TRUE(page->controller()->isEditing());
    EXPECT_TRUE(storedProjects(a).isEmpty());

    tap(page->nameField());
    type(page->nameField(), QStringLiteral("Alpha 项目 "));
    // Tab walks the form.
    QTest::keyClick(page->nameField(), Qt::Key_Tab);
    EXPECT_TRUE(page->descriptionField()->hasFocus());
    type(page->descriptionField(), QStringLiteral("周报"));
    QTest::keyClick(page->descriptionField(), Qt::Key_Tab);
    EXPECT_TRUE(page->workPathField()->hasFocus());
    type(page->workPathField(), QStringLiteral("/srv/alpha"));
    // Typed without moving the focus, which is still in the work path field.
    type(page->gitUrlField(), QStringLiteral("https://git.example/a.git"));
    picture(QStringLiteral("config_form"), false);
    tap(page->saveButton());
    // The form closes after a successful save, so the toast and the store are read after that.
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->isEditing(); }));
    EXPECT_EQ(Toast::lastMessage(), MobileProjectConfigController::kSaved);
    const QList<agent::ProjectEntity> rows = storedProjects(a);
    ASSERT_EQ(rows.size(), 1);
    const agent::ProjectEntity created = rows.first();
    // Typed as "Alpha 项目 " into the field that had just held blanks, and stored without blanks at
    // either end.
    EXPECT_EQ(created.title, QStringLiteral("Alpha 项目"));
    // The test enters no space on the form; the page supplies it.
    EXPECT_EQ(created.spaceId, QStringLiteral("sp"));
    EXPECT_EQ(created.workPath, QStringLiteral("/srv/alpha"));
    ASSERT_TRUE(waitUntil([&] { return storedProject(b, created.uuid).has_value(); }, 10000));

    // Nothing current: the no-project card is, and only projects offer "选择".
    ASSERT_TRUE(waitUntil([&] { return page->cards().size() == 2 && !page->controller()->isLoading(); }));
    // Card 0 is the no-project card and card 1 the project, so one stored project gives two cards.
    EXPECT_FALSE(button(page->cards()[0], Config::kChoose));
    EXPECT_TRUE(button(page->cards()[1], Config::kChoose));
    picture(QStringLiteral("config_list"), false);

    // Editing: the emptied work path and Git URL are cleared on both devices.
    tap(button(page->cards()[1], Config::kEdit));
    EXPECT_EQ(page->bar()->titleText()->text(), Config::kEditTitle);
    EXPECT_EQ(page->workPathField()->text(), QStringLiteral("/srv/alpha"));
    for (QLineEdit *field : {page->workPathField(), page->gitUrlField()}) {
        // The field's own clear button, shown while it holds text.
        QToolButton *clear = nullptr;
        // The clear button has no accessor, so it is found by the object name that Qt gives its
        // action internally. If Qt renames that action, the assertion below fails.
        for (QToolButton *b : field->findChildren<QToolButton *>())
            if (b->isVisibleTo(field) && b->defaultAction()
                && b->defaultAction()->objectName() == QStringLiteral("_q_qlineeditclearaction"))
                clear = b;
        ASSERT_TRUE(clear);
        tap(clear);
        EXPECT_TRUE(field->text().isEmpty());
    }
    tap(page->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->isEditing(); }));
    EXPECT_EQ(Toast::lastMessage(), MobileProjectConfigController::kSaved);
    const std::optional<agent::ProjectEntity> edited = storedProject(a, created.uuid);
    ASSERT_TRUE(edited);
    // An emptied field is stored as no value, not as an empty string, while the untouched
    // description below keeps its text.
    EXPECT_FALSE(edited->workPath);
    EXPECT_FALSE(edited->gitUrl);
    EXPECT_EQ(edited->description, QStringLiteral("周报"));
    // Dereferencing is possible because the row was already seen on b above.
    ASSERT_TRUE(waitUntil([&] { return !storedProject(b, created.uuid)->workPath.has_value(); }, 10000));

    // "选择" answers the project.
    ASSERT_TRUE(waitUntil([&] { return page->cards().size() == 2 && !page->controller()->isLoading(); }));
    // The cards are fetched again after the reload that follows a save; pointers taken earlier may
    // belong to replaced cards.
    tap(button(page->cards()[1], Config::kChoose));
    ASSERT_TRUE(waitUntil([&] { return out->has_value(); }));
    ASSERT_TRUE(out->value().has_value());
    // The answer is a variant, holding either a project or NoProjectResult.
    ASSERT_TRUE(std::holds_alternative<agent::ProjectEntity>(*out->value()));
    EXPECT_EQ(std::get<agent::ProjectEntity>(*out->value()).uuid, created.uuid);
    ASSERT_TRUE(waitUntil([&] { return !configPage(); }));

    // With that project current the no-project card offers "选择", and a tap on it answers no project.
    for (bool dark : {false, true}) {
        useTheme(dark);
        out = std::make_shared<std::optional<std::optional<MobileProjectConfigResult>>>();
        openConfig(window.get(), created.uuid, out);
        ASSERT_TRUE(waitUntil([&] { return configPage() && configPage()->cards().size() == 2; }));
        page = configPage();
        EXPECT_TRUE(button(page->cards()[0], Config::kChoose));
        EXPECT_FALSE(button(page->cards()[1], Config::kChoose));
        picture(QStringLiteral("config_current"), dark);
        // The light form was pictured earlier, so this round adds the dark one. "Beta" is typed
        // but left unsaved, which keeps the count at the two cards that the next block waits for.
        if (dark) {
            tap(page->addButton());
            type(page->nameField(), QStringLiteral("Beta"));
            type(page->workPathField(), QStringLiteral("/srv/beta"));
            picture(QStringLiteral("config_form"), true);
            // Back leaves the form first, then the page.
            tap(page->bar()->backButton());
            EXPECT_FALSE(page->controller()->isEditing());
        }
        tap(page->cards()[0]);
        ASSERT_TRUE(waitUntil([&] { return out->has_value(); }));
        ASSERT_TRUE(out->value().has_value());
        // Choosing no project is an answer with a value, unlike going back, which leaves the inner
        // optional empty.
        EXPECT_TRUE(std::holds_alternative<NoProjectResult>(*out->value()));
        ASSERT_TRUE(waitUntil([&] { return !configPage(); }));
    }
    useTheme(false);

    // Deleting after the confirmation; the other device loses it too.
    out = std::make_shared<std::optional<std::optional<MobileProjectConfigResult>>>();
    openConfig(window.get(), created.uuid, out);
    ASSERT_TRUE(waitUntil([&] { return configPage() && configPage()->cards().size() == 2; }));
    page = configPage();
    tap(button(page->cards()[1], Config::kDelete));
    ASSERT_TRUE(waitUntil([&] { return topDialog() != nullptr; }));
    bool sawText = false;
    for (QLabel *label : topDialog()->findChildren<QLabel *>())
        sawText |= label->text() == Config::deleteText(QStringLiteral("Alpha 项目"));
    EXPECT_TRUE(sawText);
    // The search starts at the dialog, so it finds the dialog's button and not the one with the
    // same label on the card.
    tap(button(topDialog(), Config::kDelete));
    // With the last project gone the page shows its empty state, not a lone no-project card.
    ASSERT_TRUE(waitUntil([&] { return page->body()->currentWidget() == page->emptyState(); }));
    EXPECT_EQ(Toast::lastMessage(), MobileProjectConfigController::kDeleted);
    EXPECT_FALSE(storedProject(a, created.uuid));
    ASSERT_TRUE(waitUntil([&] { return !storedProject(b, created.uuid).has_value(); }, 10000));
}

// The blocks build on each other: `created` is edited and deleted through the detail page,
// `described` through the list's sheets, and the project made on b arrives in the emptied list.
TEST_F(MobileProjectPagesTest, TheListCreatesOpensEditsAndDeletesAndPullsAnotherDevicesProjects)
{
    QPointer<MobileProjectListPage> list;
    // Replaces the list with a freshly loaded one. On the first call the pointer is null, and
    // deleting null does nothing. The last call decides the theme that the following steps run in.
    const auto openList = [&](bool dark) {
        useTheme(dark);
        delete list.data();
        list = place(new MobileProjectListPage(new MobileProjectListController(adapter.get(), &timers)));
        ASSERT_TRUE(waitUntil([&] { return !list->controller()->isLoading(); }));
    };
    for (bool dark : {true, false}) {
        openList(dark);
        // The empty state sits inside a wrapper, and that wrapper is the page of the stack.
        ASSERT_EQ(list->body()->currentWidget(), list->emptyState()->parentWidget());
        picture(QStringLiteral("list_empty"), dark);
    }

    // The floating button opens the create page; back answers false and stores nothing.
    tap(list->createButton());
    ASSERT_TRUE(waitUntil([&] { return window->findChild<MobileProjectCreatePage *>() != nullptr; }));
    QPointer<MobileProjectCreatePage> create = window->findChild<MobileProjectCreatePage *>();
    tap(create->bar()->backButton());
    // The QPointer turns null when the page is deleted, so this waits for its real end and not
    // just for it to be hidden.
    ASSERT_TRUE(waitUntil([&] { return !create; }));
    EXPECT_TRUE(storedProjects(a).isEmpty());

    tap(list->createButton());
    ASSERT_TRUE(waitUntil([&] { return window->findChild<MobileProjectCreatePage *>() != nullptr; }));
    create = window->findChild<MobileProjectCreatePage *>();
    ASSERT_TRUE(waitUntil([&] { return create->nameField()->hasFocus(); }));
    tap(create->createButton());
    EXPECT_EQ(Toast::lastMessage(), texts::kEnterName);
    EXPECT_TRUE(create);
    tap(create->nameField());
    type(create->nameField(), QStringLiteral("  Beta 项目  "));
    type(create->descriptionField(), QStringLiteral("   "));
    // Typing into the description did not move the focus, so Tab still starts from the name field.
    QTest::keyClick(create->nameField(), Qt::Key_Tab);
    EXPECT_TRUE(create->descriptionField()->hasFocus());
    QTest::keyClick(create->descriptionField(), Qt::Key_Tab);
    EXPECT_TRUE(create->workPathField()->hasFocus());
    type(create->workPathField(), QStringLiteral("/srv/beta"));
    type(create->gitUrlField(), QStringLiteral("https://git.example/b.git"));
    picture(QStringLiteral("create"), false);
    tap(create->createButton());
    ASSERT_TRUE(waitUntil([&] { return !create; }));
    EXPECT_EQ(Toast::lastMessage(), texts::kCreated);
    ASSERT_TRUE(waitUntil([&] { return list->cards().size() == 1 && !list->controller()->isLoading(); }));
    const QList<agent::ProjectEntity> rows = storedProjects(a);
    ASSERT_EQ(rows.size(), 1);
    const agent::ProjectEntity created = rows.first();
    EXPECT_EQ(created.title, QStringLiteral("Beta 项目"));
    // The description was typed as three blanks, which are stored as no value.
    EXPECT_FALSE(created.description);
    // A new project gets one time for both fields.
    EXPECT_EQ(created.audit.createTime, created.audit.updateTime);
    ASSERT_TRUE(waitUntil([&] { return storedProject(b, created.uuid).has_value(); }, 10000));
    // Holds because the project was stored moments ago.
    EXPECT_EQ(list->cards().first()->timeText()->text(), QStringLiteral("刚刚"));
    // Without a description the card has no label for it at all.
    EXPECT_FALSE(list->cards().first()->descriptionText());

    // The create page in dark, over the list.
    useTheme(true);
    auto createdDark = std::make_shared<std::optional<bool>>();
    openCreate(window.get(), createdDark);
    // No wait is needed: the coroutine runs up to its first suspension inside the call, and the
    // page exists by then.
    create = window->findChild<MobileProjectCreatePage *>();
    ASSERT_TRUE(create);
    type(create->nameField(), QStringLiteral("Gamma"));
    picture(QStringLiteral("create"), true);
    tap(create->bar()->backButton());
    ASSERT_TRUE(waitUntil([&] { return createdDark->has_value(); }));
    // The first star opens the shared pointer and the second the optional, leaving the page's
    // answer: false, so "Gamma" was not created.
    EXPECT_FALSE(**createdDark);

    // A project with a description, stored elsewhere, joins after the debounce.
    agent::ProjectEntity described = created;
    // A copy of `created` under its own uuid, in upper case on purpose for the checks on
    // lower-casing below.
    described.uuid = QStringLiteral("7F1C0C1E-0000-4000-8000-0000000000AA");
    described.title = QStringLiteral("带说明的项目");
    described.description = QStringLiteral("这是一段比较长的项目说明，用来看两行之后的省略号是否正确显示在卡片上");
    wait(agent::ProjectManagerImpl::getInstance(a).saveProject(described));
    ASSERT_TRUE(waitUntil([&] { return timers.singleShotCount() == 1; }));
    // The wait above makes sure the debounce is already running; advancing the time before it had
    // started would not fire it.
    timers.advanceMs(300);
    ASSERT_TRUE(waitUntil([&] { return list->cards().size() == 2 && !list->controller()->isLoading(); }));
    for (bool dark : {false, true}) {
        openList(dark);
        ASSERT_EQ(list->cards().size(), 2);
        picture(QStringLiteral("list"), dark);
    }
    useTheme(false);
    openList(false);
    // The upper-case uuid shows lower-cased.
    MobileProjectCard *describedCard = nullptr;
    // Looked up by title, so the test does not depend on the order of the cards.
    for (MobileProjectCard *card : list->cards())
        if (card->project().title == described.title)
            describedCard = card;
    ASSERT_TRUE(describedCard);
    // 7F1C0C1E-…-0000000000AA is stored, 7f1c0c1e-…-0000000000aa is shown.
    EXPECT_EQ(describedCard->project().uuid, described.uuid.toLower());
    ASSERT_TRUE(describedCard->descriptionText());

    // The detail page: inline edits store what changed, and only that.
    QPointer<MobileProjectDetailPage> detail;
    // Light comes last, so the page that stays for the edits below is the light one.
    for (bool dark : {true, false}) {
        useTheme(dark);
        delete detail.data();
        detail = place(new MobileProjectDetailPage(new MobileProjectDetailController(created.uuid, adapter.get())));
        // List and detail share the window's vertical layout; hiding the list gives the detail
        // page the full height.
        list->hide();
        ASSERT_TRUE(waitUntil([&] { return detail->controller()->project().has_value(); }));
        EXPECT_EQ(detail->bar()->titleText()->text(), QStringLiteral("Beta 项目"));
        picture(QStringLiteral("detail"), dark);
    }
    // Opens the inline control, replaces its text and ends the edit with Return. The editor is
    // either a line edit or a plain text area. Backspace removes the selected text first, so an
    // empty `text` really submits an empty field.
    const auto edit = [&](Field field, const QString &text) {
        InlineEditableText *control = detail->field(field);
        tap(control);
        ASSERT_TRUE(control->isEditing());
        if (auto *line = qobject_cast<QLineEdit *>(control->editor())) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            type(line, text);
        } else {
            auto *area = qobject_cast<QPlainTextEdit *>(control->editor());
            area->selectAll();
            QTest::keyClick(area, Qt::Key_Backspace);
            type(area, text);
        }
        QTest::keyClick(control->editor(), Qt::Key_Return);
    };
    Toast::show(nullptr, QStringLiteral("-"));
    // An emptied title is not stored. The "-" set above acts as a marker: if it is still the last
    // toast, no message was shown.
    edit(Field::title, QString());
    // That nothing happens cannot be polled for, so a wrong save is given some time to show itself
    // before the checks.
    settle(100);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("-"));
    EXPECT_EQ(storedProject(a, created.uuid)->title, QStringLiteral("Beta 项目"));
    edit(Field::description, QStringLiteral(" 新的说明 "));
    ASSERT_TRUE(waitUntil([&] { return storedProject(a, created.uuid)->description == QStringLiteral("新的说明"); }));
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == texts::kSaved; }));
    Toast::show(nullptr, QStringLiteral("-"));
    // The marker was set again because the previous edit left the same "saved" text, which would
    // satisfy the wait below at once.
    edit(Field::description, QString());
    ASSERT_TRUE(waitUntil([&] { return !storedProject(a, created.uuid)->description.has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == texts::kSaved; }));
    ASSERT_TRUE(waitUntil([&] { return !storedProject(b, created.uuid)->description.has_value(); }, 10000));
    // Editing the description twice left the other fields of the row alone.
    EXPECT_EQ(storedProject(a, created.uuid)->gitUrl, QStringLiteral("https://git.example/b.git"));

    tap(detail->idRow());
    EXPECT_EQ(QApplication::clipboard()->text(), created.uuid);
    EXPECT_EQ(Toast::lastMessage(), texts::kCopied);

    // Deleting from the detail page, after its dialog, on both devices.
    tap(detail->deleteButton());
    ASSERT_TRUE(waitUntil([&] { return topDialog() != nullptr; }));
    auto *confirm = qobject_cast<DesktopConfirmDialog *>(topDialog()->dialog());
    ASSERT_TRUE(confirm);
    bool sawText = false;
    for (QWidget *w : confirm->findChildren<QWidget *>())
        if (auto *label = qobject_cast<QLabel *>(w))
            sawText |= label->text() == texts::dialogDeleteText(QStringLiteral("Beta 项目"));
    EXPECT_TRUE(sawText);
    tap(confirm->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == texts::kDeleted; }));
    EXPECT_FALSE(storedProject(a, created.uuid));
    ASSERT_TRUE(waitUntil([&] { return !storedProject(b, created.uuid).has_value(); }, 10000));
    delete detail.data();
    detail = place(new MobileProjectDetailPage(new MobileProjectDetailController(created.uuid, adapter.get())));
    // Waits for the end of loading and not for a project, since the deleted uuid yields none.
    ASSERT_TRUE(waitUntil([&] { return !detail->controller()->isLoading(); }));
    EXPECT_EQ(detail->body()->currentWidget(), detail->notFound());
    delete detail.data();

    // Stored under an upper-case uuid: shown and copied lower-cased, edited in place, not copied to a new row.
    detail = place(new MobileProjectDetailPage(
        new MobileProjectDetailController(list->controller()->storedUuid(described.uuid.toLower()), adapter.get())));
    // The list's controller turned the lower-case form back into the stored spelling, and the
    // detail page was opened with that.
    ASSERT_TRUE(waitUntil([&] { return detail->controller()->project().has_value(); }));
    EXPECT_EQ(detail->metaValue(texts::kIdLabel)->text(), described.uuid.toLower());
    tap(detail->idRow());
    EXPECT_EQ(QApplication::clipboard()->text(), described.uuid.toLower());
    edit(Field::workPath, QStringLiteral("/srv/upper"));
    ASSERT_TRUE(waitUntil([&] { return storedProject(a, described.uuid)->workPath == QStringLiteral("/srv/upper"); }));
    // `created` is already deleted, so one row is right; saving under the lower-case uuid would
    // have added a second.
    EXPECT_EQ(storedProjects(a).size(), 1);
    delete detail.data();
    list->show();

    // Held card: the actions sheet, then its confirmation sheet.
    ASSERT_TRUE(waitUntil([&] { return timers.singleShotCount() >= 1; }));
    // The changes made while the list was hidden have started its debounce; at least one timer is
    // expected because there were several changes.
    timers.advanceMs(300);
    ASSERT_TRUE(waitUntil([&] { return list->cards().size() == 1 && !list->controller()->isLoading(); }));
    MobileProjectCard *card = list->cards().first();
    // The button stays down until the sheet is up. Releasing at once would be an ordinary tap,
    // which opens the project instead.
    QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(waitUntil([&] { return openSheet() != nullptr; }));
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(sheetRow(texts::kOpen));
    tap(sheetRow(texts::kDeleteProject));
    // The actions sheet gives way to the confirmation, so the row is polled for until the second
    // sheet shows it.
    ASSERT_TRUE(waitUntil([&] { return sheetRow(texts::kConfirmDelete) != nullptr; }));
    tap(sheetRow(texts::kConfirmDelete));
    ASSERT_TRUE(waitUntil([&] { return list->body()->currentWidget() == list->emptyState()->parentWidget(); }));
    EXPECT_FALSE(storedProject(a, described.uuid));
    ASSERT_TRUE(waitUntil([&] { return !storedProject(b, described.uuid).has_value(); }, 10000));

    // Made on b while it was away: a's device pulls it as soon as b is back,
    // page or not, and its data-sync event reloads the list through the debounce.
    disconnect(b);
    // The host must have dropped b before the save below, so that the project is really made while
    // b is away.
    ASSERT_TRUE(waitUntil([&] { return !registered(b); }, 10000));
    // Reuses the fields of the deleted `created` under a new uuid, which makes it a separate
    // project.
    agent::ProjectEntity remote = created;
    remote.uuid = QStringLiteral("remote-only");
    remote.title = QStringLiteral("远程项目");
    wait(agent::ProjectManagerImpl::getInstance(b).saveProject(remote));
    device(b);
    ASSERT_TRUE(waitUntil([&] { return storedProject(a, remote.uuid).has_value(); }, 60000));
    // Beyond the 30 s a call to b waits when b left while it ran.
    ASSERT_TRUE(waitUntil([&] { return agent::DeviceClient::getInstance(a).dataSync().runningPulls() == 0; }, 90000));
    ASSERT_TRUE(waitUntil(
        [&] {
            // The sync event arrives at an unknown moment, so the time is advanced on every poll;
            // a debounce started between two polls runs out on a later one.
            timers.advanceMs(300);
            return list->cards().size() == 1 && !list->controller()->isLoading();
        },
        60000));
    EXPECT_EQ(list->cards().first()->project().title, QStringLiteral("远程项目"));
}

TEST_F(MobileProjectPagesTest, TheHubsEntryAndTheCardsReachThePagesThroughTheRoutes)
{
    // Router and page history are shared by the whole process, so they are reset here and again at
    // the end to keep this test's routes apart from others.
    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
    Routes::webRouter().setSpaceProvider([] { return std::optional<QString>(QStringLiteral("sp")); });
    // The navigator is in place before the first route is set below, so that route already reaches
    // the router.
    GlobalRouteHistoryService::instance().setNavigator(&Routes::webRouter());
    window->layout()->addWidget(Routes::webRouter().view());
    const agent::ProjectEntity stored = agent_project_form::newProject(QStringLiteral("路由项目"), QString(), QString(),
                                                                       QString(), QStringLiteral("sp"), 1000);
    wait(agent::ProjectManagerImpl::getInstance(a).saveProject(stored));

    GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/mobile"));
    MobileAiTeamController hub;
    hub.navigateToProjects(window.get());
    // The route change takes effect within the call, so the current page is read without waiting;
    // its cards still load afterwards.
    QPointer<MobileProjectListPage> list = qobject_cast<MobileProjectListPage *>(Routes::webRouter().currentPage());
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->cards().size() == 1 && !list->controller()->isLoading(); }));
    tap(list->cards().first());
    auto *detail = qobject_cast<MobileProjectDetailPage *>(Routes::webRouter().currentPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->controller()->projectUuid(), stored.uuid);
    ASSERT_TRUE(waitUntil([&] { return detail->controller()->project().has_value(); }));
    tap(detail->bar()->backButton());
    EXPECT_TRUE(qobject_cast<MobileProjectListPage *>(Routes::webRouter().currentPage()));

    GlobalRouteHistoryService::instance().push(
        window.get(),
        NavigationHelper::createPageItem(QStringLiteral("/mobile/ai/project-config"),
                                         QVariantMap{{QStringLiteral("currentProjectUuid"), stored.uuid}}));
    // The uuid given as a route argument takes the place of the `current` argument that the first
    // test passes to open().
    auto *config = qobject_cast<Config *>(Routes::webRouter().currentPage());
    ASSERT_TRUE(config);
    EXPECT_EQ(config->controller()->currentProjectUuid(), stored.uuid);
    ASSERT_TRUE(waitUntil([&] { return config->cards().size() == 2; }));
    // The current project does not offer "选择", which shows that the argument also reached the
    // cards.
    EXPECT_FALSE(button(config->cards()[1], Config::kChoose));
    // A routed page leaves through the page history.
    tap(config->bar()->backButton());
    EXPECT_TRUE(qobject_cast<MobileProjectListPage *>(Routes::webRouter().currentPage()));

    // The history lets go of the router before the router is reset. The view is also taken out of
    // the window, which would otherwise delete it as a child in TearDown.
    GlobalRouteHistoryService::instance().setNavigator(nullptr);
    Routes::webRouter().view()->setParent(nullptr);
    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
}

} // namespace
} // namespace tavrio::test
