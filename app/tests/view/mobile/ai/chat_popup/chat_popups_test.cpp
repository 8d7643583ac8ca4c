/*
 * Drives the mobile chat's popups as real widgets: a test opens one over a phone-sized window,
 * finds it among the application's top-level widgets, operates it, and checks the chat, the stored
 * data and the callbacks. The fixture joins a real chat controller and a real model selector with
 * a fake project source whose loading the test releases by hand. Popups close first and run their
 * action afterwards, so the tests wait for the close and then, separately, for the effect. Many
 * tests loop over both themes and save a picture in each.
 */
#include "app/service/ai/ai_config_service.h"
#include "app/service/employee_chat/chat_selectors.h"
#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"
#include "app/tests/widgets/ai/chat_input/project_selector_fakes.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/chat_tools/device_switch_dialog.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_row.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_sheet.h"
#include "app/view/mobile/ai/chat/popup/chat_popups.h"
#include "app/view/mobile/ai/chat/popup/chat_tools_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/clear_session_dialog_view.h"
#include "app/view/mobile/ai/chat/popup/device_switch_dialog_view.h"
#include "app/view/mobile/ai/chat/popup/model_selector_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/more_actions_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/pending_file_row.h"
#include "app/view/mobile/ai/chat/popup/pending_files_sheet_view.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/ai/selectors/space_model_selector_peers.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace tavrio::test {

// The chat keeps its waiting files private; the popups only read and remove
// them, so the tests lay rows in directly (an explicit instantiation may name
// a private member).
PendingFileList &pendingListOf(mobile::ChatViewController &chat);
// The friend function gets its body when the template is instantiated, with the member pointer
// baked in as the template argument. The declaration above is needed too: a friend defined inside
// a class is not found by an ordinary call until it is also declared outside. One instantiation
// per function is the limit, as a second would define the same function again.
template <PendingFileList mobile::ChatViewController::*Member>
struct PendingListAccess
{
    friend PendingFileList &pendingListOf(mobile::ChatViewController &chat) { return chat.*Member; }
};
template struct PendingListAccess<&mobile::ChatViewController::_pendingFiles>;

// The second step of the same technique: the first reaches the list object inside the chat, this
// one the rows inside that object.
QList<QVariantMap> &filesOf(PendingFileList &list);
template <QList<QVariantMap> PendingFileList::*Member>
struct FilesAccess
{
    friend QList<QVariantMap> &filesOf(PendingFileList &list) { return list.*Member; }
};
template struct FilesAccess<&PendingFileList::_files>;

// Returns the chat's own rows by reference. Writing through it raises no signal, so an open popup
// learns of the change only if the caller emits pendingFilesChanged, as setFiles does.
QList<QVariantMap> &pendingFilesOf(mobile::ChatViewController &chat)
{
    return filesOf(pendingListOf(chat));
}

namespace {

using agent::test::waitUntil;
using base::test::wait;

// Lets timers and queued work run for a while, then flushes layout requests. It does so three
// times because laying out a child can post a new request for its parent, and clicks and pictures
// need final geometry.
void settleUi(int ms = 40)
{
    agent::test::settle(ms);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// A missing name or size leaves its key out of the map instead of storing an empty value. That is
// how the tests reach the fallbacks 未知文件 and 0 B.
QVariantMap file(const QString &id, std::optional<QString> name, std::optional<qint64> size)
{
    QVariantMap map{{QStringLiteral("fileId"), id}};
    if (name)
        map.insert(QStringLiteral("fileName"), *name);
    if (size)
        map.insert(QStringLiteral("fileSize"), *size);
    return map;
}

// The popups over a 390 × 844 window on device a of a loopback LAN; the
// current space "sp" stands for this device. The chat's model selector reads
// the space's real configurations; its project selector loads behind a gate.
class ChatPopupsTest : public EmployeeLanTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the chat built below needs its adapter. The selector
        // factories are installed before the chat exists, so it gets these selectors whenever it
        // asks for them.
        EmployeeLanTest::SetUp();
        ChatSelectorFactory::install(
            [](const QString &employeeId, bool simplified) -> std::unique_ptr<ChatModelSelector> {
                return std::make_unique<ModelSelectorController>(std::make_unique<SpaceModelSelectorPeers>(),
                                                                 employeeId, true, simplified);
            },
            [this](const QString &employeeId) -> std::unique_ptr<ChatProjectSelector> {
                // The project list hangs until the gate fires, which keeps the loading state on
                // screen for as long as a test needs it. The controller takes ownership of the
                // peers; the fixture keeps a plain pointer to steer them, and it stays null until
                // this factory has run.
                auto peers = std::make_unique<FakeProjectPeers>();
                peers->listHangs = true;
                projectPeers = peers.get();
                return std::make_unique<ProjectSelectorController>(std::move(peers), std::make_unique<FakePrompts>(),
                                                                   employeeId);
            });
        window.resize(390, 844);
        window.show();
        chat = std::make_unique<mobile::ChatViewController>(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                            adapter.get());
    }

    void TearDown() override
    {
        // Popups still open are dismissed before the chat is destroyed. Firing the gate next lets
        // a hanging project load finish while the controller that started it still exists;
        // destroying the chat first would leave that load suspended. The settling between the
        // steps gives each one time to end.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                host->dismiss();
        settleUi();
        if (projectPeers)
            projectPeers->gate.fire();
        settleUi();
        chat.reset();
        settleUi();
        // The project factory captured this fixture, so it must not stay installed once the
        // fixture is gone.
        ChatSelectorFactory::install({}, {});
        // Device requests still on their way (a selection spreading, a sync after
        // connecting) finish their database jobs before the databases go.
        for (const QString &id : {a, b})
            disconnect(id);
        settleUi(400);
        EmployeeLanTest::TearDown();
    }

    // The shown popup whose view is a V.
    template <class V>
    V *shown() const
    {
        // Hidden hosts are skipped, so a popup that has been dismissed but not yet deleted counts
        // as closed. A visible host with another kind of view is passed over, and null means that
        // no such popup is showing.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                if (auto *view = qobject_cast<V *>(host->dialog()))
                    return view;
        return nullptr;
    }

    template <class V>
    bool closed() const
    {
        // Closing may take a few turns of the event loop, so this polls for up to five seconds. It
        // returns false on timeout; callers assert on it.
        return waitUntil([&] { return shown<V>() == nullptr; }, 5000);
    }

    void picture(QWidget *view, const QString &name, bool dark)
    {
        // The longer settling lets the popup reach its final look before the picture is taken.
        // Names are built from parts: "tools_sheet" in the dark theme becomes
        // mobile_chat_tools_sheet_dark.
        settleUi(120);
        EXPECT_TRUE(ui_kit::test::saveGallery(view, QStringLiteral("mobile_chat_") + name
                                                        + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
    }

    void setFiles(const QList<QVariantMap> &files)
    {
        // The rows are replaced before the signal goes out, because listeners read the list when
        // they hear it.
        pendingFilesOf(*chat) = files;
        Q_EMIT chat->pendingFilesChanged();
    }

    static void tap(QWidget *widget)
    {
        // A null widget is recorded as a failure and ends only this helper; the calling test runs
        // on. Callers that need the widget later assert on it themselves.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    QWidget window;
    std::unique_ptr<mobile::ChatViewController> chat;
    FakeProjectPeers *projectPeers = nullptr;
};

// Finds a row by its visible title, so a test does not depend on the order of the configurations.
// Returns null when no title matches, which tap reports as a failure.
ChatPopupRow *option(mobile::ModelSelectorSheetView *sheet, const QString &title)
{
    for (ChatPopupRow *row : sheet->options())
        if (row->look().title == title)
            return row;
    return nullptr;
}

// What the page's actions saw: each records its name and whether the popup
// that ran it was already gone.
struct Actions
{
    QStringList ran;
    std::function<bool()> popupShown;

    // The returned callback keeps a copy of the name but points back to this object, so an Actions
    // must outlive the popups that hold its callbacks. If the popup were still showing when
    // "pending" ran, the entry would read "pending:open" and the comparison with "pending" would
    // fail.
    std::function<void()> record(const QString &name)
    {
        return [this, name] { ran << name + (popupShown && popupShown() ? QStringLiteral(":open") : QString()); };
    }
};

TEST_F(ChatPopupsTest, ToolsSheetShowsTheChatsStateAndHandsOverOnceClosed)
{
    Actions actions;
    actions.popupShown = [this] { return shown<mobile::ChatToolsSheetView>() != nullptr; };
    const mobile::ChatToolsSheetActions handed{
        actions.record(QStringLiteral("model")), actions.record(QStringLiteral("project")),
        actions.record(QStringLiteral("pending")), actions.record(QStringLiteral("pick"))};

    mobile::showChatToolsSheet(&window, chat.get(), handed);
    auto *sheet = shown<mobile::ChatToolsSheetView>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->trayRow(), nullptr) << "no trays without an agent proxy";
    // The gate has not fired yet, so the project entry is still loading, while the model and file
    // entries already show their final texts for an empty chat.
    EXPECT_EQ(sheet->projectRow()->look().value, "加载项目中");
    EXPECT_TRUE(sheet->projectRow()->look().loading);
    EXPECT_EQ(sheet->modelRow()->look().value, "未选择");
    EXPECT_EQ(sheet->filesRow()->look().value, "添加文件");
    EXPECT_FALSE(sheet->filesRow()->look().flags.selected);

    // Taps on the loading project entry do nothing.
    tap(sheet->projectRow());
    // Nothing should happen, so there is nothing to wait for. The fixed pause gives a wrongly
    // started action time to show up before the list is checked.
    settleUi(100);
    EXPECT_TRUE(actions.ran.isEmpty());
    ASSERT_EQ(shown<mobile::ChatToolsSheetView>(), sheet);

    // Files arriving while the sheet is open show at once, highlighted.
    setFiles({file(QStringLiteral("f1"), QStringLiteral("a.txt"), 10), file(QStringLiteral("f2"), std::nullopt, {})});
    // No waiting here: the sheet must have updated its row by the time the signal's emit returns.
    // The second file has neither name nor size and still counts.
    EXPECT_EQ(sheet->filesRow()->look().value, "2 个待发送");
    EXPECT_TRUE(sheet->filesRow()->look().flags.selected);
    EXPECT_EQ(sheet->filesRow()->colours().title, MobileKitStyle::current().primary);

    projectPeers->gate.fire();
    // The fake has no project chosen, so the end of the load changes the text from 加载项目中 to 未选择项目.
    ASSERT_TRUE(waitUntil([&] { return !sheet->projectRow()->look().loading; }, 8000));
    EXPECT_EQ(sheet->projectRow()->look().value, "未选择项目");

    // With files waiting, 附件 opens the pending-files sheet, after the tools sheet closed.
    tap(sheet->filesRow());
    ASSERT_TRUE(closed<mobile::ChatToolsSheetView>());
    // The close and the action are two events. The sheet can already be gone while its action is
    // still queued, so checking the list right after the close could find it empty.
    ASSERT_TRUE(waitUntil([&] { return !actions.ran.isEmpty(); }));
    EXPECT_EQ(actions.ran, QStringList{"pending"});

    // Without files it goes straight to the file picker; the project entry is tappable once loaded.
    const std::pair<std::function<QWidget *(mobile::ChatToolsSheetView *)>, QString> taps[] = {
        {[](auto *s) { return s->filesRow(); }, QStringLiteral("pick")},
        {[](auto *s) { return s->projectRow(); }, QStringLiteral("project")},
        {[](auto *s) { return s->modelRow(); }, QStringLiteral("model")},
    };
    setFiles({});
    // Every round opens a new sheet, so the table holds functions that fetch a row from the sheet
    // just opened; a stored row pointer would belong to an earlier one. Clearing the record first
    // keeps the previous round's action from satisfying the wait.
    for (const auto &[row, expected] : taps) {
        actions.ran.clear();
        mobile::showChatToolsSheet(&window, chat.get(), handed);
        sheet = shown<mobile::ChatToolsSheetView>();
        ASSERT_TRUE(sheet);
        // Needed for the project row, which ignores taps while it loads.
        ASSERT_TRUE(waitUntil([&] { return !sheet->projectRow()->look().loading; }, 8000));
        tap(row(sheet));
        ASSERT_TRUE(closed<mobile::ChatToolsSheetView>()) << expected.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !actions.ran.isEmpty(); }));
        EXPECT_EQ(actions.ran, QStringList{expected});
    }
}

TEST_F(ChatPopupsTest, AFailedProjectLoadEndsTheLoadingQuietly)
{
    (void)chat->projectSelectorController();
    // Asking for the selector ran the factory, so the fake exists before any sheet does. That
    // leaves room to set it to fail at once instead of hanging; after the sheet has opened, the
    // load would already be under way with the old settings.
    ASSERT_TRUE(projectPeers);
    projectPeers->listHangs = false;
    projectPeers->agentFails = true;
    int picks = 0;
    // Only the second action, the project one, is set; the others are empty functions and are not
    // triggered here.
    mobile::showChatToolsSheet(&window, chat.get(), {{}, [&] { ++picks; }, {}, {}});
    auto *sheet = shown<mobile::ChatToolsSheetView>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return !sheet->projectRow()->look().loading; }, 8000));
    EXPECT_EQ(sheet->projectRow()->look().value, "未选择项目");
    // Quietly means that no toast appears: the row falls back to 未选择项目 and takes taps again, so
    // the user can still pick a project.
    EXPECT_TRUE(projectPeers->toasts.isEmpty());
    tap(sheet->projectRow());
    ASSERT_TRUE(closed<mobile::ChatToolsSheetView>());
    EXPECT_TRUE(waitUntil([&] { return picks == 1; })) << "the project entry is tappable again";
}

TEST_F(ChatPopupsTest, ToolsSheetWithAnAgentAddsTheTraysAndItsPictures)
{
    storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("写作助手"));
    // The employee is stored on device a first, and the proxy is then requested for that same
    // employee and device. With a proxy in the chat the sheet gains its tray row, which the test
    // without one expects to be null.
    chat->agentProxy = wait(adapter->getOrCreateAgentProxy(QStringLiteral("emp-1"), a, std::nullopt));
    ASSERT_TRUE(chat->agentProxy);
    for (bool dark : {false, true}) {
        useTheme(dark);
        // The light round has no files and the dark one has two, so the two pictures show both
        // forms of the file entry.
        setFiles(dark ? QList<QVariantMap>{file(QStringLiteral("f1"), QStringLiteral("报告.pdf"), 2048),
                                           file(QStringLiteral("f2"), QStringLiteral("b.png"), 10)}
                      : QList<QVariantMap>{});
        mobile::showChatToolsSheet(&window, chat.get(), {});
        auto *sheet = shown<mobile::ChatToolsSheetView>();
        ASSERT_TRUE(sheet);
        // Opening the sheet has made the chat ask for its project selector, so the fake is there
        // by now. Releasing the load here keeps the loading state out of the pictures.
        projectPeers->gate.fire();
        ASSERT_TRUE(waitUntil([&] { return !sheet->projectRow()->look().loading; }, 8000));
        ASSERT_TRUE(sheet->trayRow());
        EXPECT_EQ(sheet->trayRow()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
        // The expected text is taken from the chat, not fixed: a missing configuration and one
        // with an empty model both read 未选择, and any other shows its model name.
        const std::optional<AIProviderConfig> config = chat->getAgentProviderConfig();
        if (!config || config->model.isEmpty())
            EXPECT_EQ(sheet->modelRow()->look().value, "未选择");
        else
            EXPECT_EQ(sheet->modelRow()->look().value, config->model);
        picture(sheet, QStringLiteral("tools_sheet"), dark);
        chat_popup_route::pop(sheet);
        ASSERT_TRUE(closed<mobile::ChatToolsSheetView>());
    }
}

TEST_F(ChatPopupsTest, ModelSheetListsTheSpacesConfigurationsAndSwitchesWithOneTap)
{
    AIConfigService &configs = AIConfigService::instance(QStringLiteral("sp"));
    AIConfigInfo first;
    first.uuid = QStringLiteral("c1");
    first.name = QStringLiteral("工作");
    first.type = AIProviderType::openai;
    first.apiKey = QStringLiteral("k1");
    AIConfigInfo second;
    second.uuid = QStringLiteral("c2");
    second.name = QStringLiteral("Claude");
    second.type = AIProviderType::anthropic;
    second.model = QStringLiteral("claude-x");
    second.apiKey = QStringLiteral("k2");
    // The order matters: both configurations are stored before c1 is selected, and the selector
    // loads last so that it sees the final state. The sheet opened below then has its rows from
    // the start.
    wait(configs.saveConfig(first));
    wait(configs.saveConfig(second));
    wait(configs.selectConfig(QStringLiteral("c1")));
    // The chat exposes only the selector's interface; the cast gives access to loadConfigs and
    // holds because the fixture's factory builds this very type.
    auto *selector = dynamic_cast<ModelSelectorController *>(&chat->modelSelectorController());
    ASSERT_TRUE(selector);
    wait(selector->loadConfigs());
    ASSERT_EQ(selector->selectedUuid().value_or(QString()), "c1");

    int managed = 0;
    bool managedAfterClose = false;
    for (bool dark : {false, true}) {
        useTheme(dark);
        // The callback notes whether the sheet was already gone when it ran, since this can't be
        // found out afterwards.
        mobile::showModelSelectorSheet(&window, chat.get(), [&] {
            ++managed;
            managedAfterClose = shown<mobile::ModelSelectorSheetView>() == nullptr;
        });
        auto *sheet = shown<mobile::ModelSelectorSheetView>();
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->options().size(), 2);
        EXPECT_EQ(sheet->options()[0]->look().title, "工作");
        EXPECT_EQ(sheet->options()[0]->look().value, "OpenAI - 未指定");
        EXPECT_TRUE(sheet->options()[0]->look().flags.selected);
        EXPECT_EQ(sheet->options()[0]->look().trailing, ChatPopupRow::Trailing::check);
        EXPECT_EQ(sheet->options()[1]->look().value, "Anthropic - claude-x");
        EXPECT_EQ(sheet->options()[1]->look().trailing, ChatPopupRow::Trailing::emptyCircle);
        EXPECT_EQ(sheet->manageRow()->look().title, "管理AI配置");
        picture(sheet, QStringLiteral("model_sheet"), dark);
        // The two rounds end differently. The light one taps 管理AI配置, which closes its sheet, while
        // the dark one reloads and leaves its sheet open for the switching step after the loop.
        if (dark) {
            // A reload that ends while the sheet is open shows at once.
            AIConfigInfo third;
            third.uuid = QStringLiteral("c3");
            third.name = QStringLiteral("本地");
            third.type = AIProviderType::ollama;
            third.baseUrl = QStringLiteral("http://127.0.0.1:11434");
            wait(configs.saveConfig(third));
            wait(selector->loadConfigs());
            // The count is checked straight after the reload, without polling: the sheet has to
            // follow the selector at once. The title lookup below then finds the new row wherever
            // it was placed.
            ASSERT_EQ(sheet->options().size(), 3);
            ChatPopupRow *local = option(sheet, QStringLiteral("本地"));
            ASSERT_TRUE(local);
            EXPECT_EQ(local->look().value, "Ollama - 未指定");
            EXPECT_EQ(local->look().icon, "computer");
        }
        if (!dark) {
            tap(sheet->manageRow());
            ASSERT_TRUE(closed<mobile::ModelSelectorSheetView>());
            ASSERT_TRUE(waitUntil([&] { return managed == 1; }));
            EXPECT_TRUE(managedAfterClose);
        }
    }

    // A tap closes the sheet, then the selector switches.
    auto *sheet = shown<mobile::ModelSelectorSheetView>();
    ASSERT_TRUE(sheet);
    tap(option(sheet, QStringLiteral("Claude")));
    ASSERT_TRUE(closed<mobile::ModelSelectorSheetView>());
    ASSERT_TRUE(waitUntil([&] { return selector->selectedUuid().value_or(QString()) == "c2"; }, 8000));
    // The selected id can change before the selector has finished its work, so the end of loading
    // is awaited on its own.
    ASSERT_TRUE(waitUntil([&] { return !selector->isLoading(); }, 8000));
    // The space's selection follows once the selector has stored it.
    EXPECT_TRUE(waitUntil(
        [&] {
        // Asks the service instead of the selector, so this proves that the choice reached the
        // space's stored state. Each poll makes a fresh request and looks for claude-x, the model
        // of c2.
        const std::optional<AIProviderConfig> current = wait(configs.getCurrentConfig());
        return current && current->model == "claude-x";
        },
        8000));
}

TEST_F(ChatPopupsTest, PendingFilesSheetRemovesClearsAndAddsThenCloses)
{
    int picks = 0;
    bool pickedAfterClose = false;
    const auto pick = [&] {
        ++picks;
        pickedAfterClose = shown<mobile::PendingFilesSheetView>() == nullptr;
    };
    // Three different shapes: a long name just under one kilobyte, a file without name or size,
    // and one of exactly 1048576 bytes, the first value shown in megabytes.
    const QList<QVariantMap> three{
        file(QStringLiteral("f1"), QStringLiteral("年度总结报告-最终版本-修订稿.docx"), 1023),
        file(QStringLiteral("f2"), std::nullopt, std::nullopt),
        file(QStringLiteral("f3"), QStringLiteral("照片.jpg"), 1048576)};
    for (bool dark : {false, true}) {
        useTheme(dark);
        setFiles(three);
        mobile::showPendingFilesSheet(&window, chat.get(), pick);
        auto *sheet = shown<mobile::PendingFilesSheetView>();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->sheet()->title(), "3个待发送文件");
        ASSERT_EQ(sheet->rows().size(), 3);
        EXPECT_EQ(sheet->rows()[0]->sizeText(), "1023 B");
        EXPECT_EQ(sheet->rows()[1]->name(), "未知文件");
        EXPECT_EQ(sheet->rows()[1]->sizeText(), "0 B");
        EXPECT_EQ(sheet->rows()[2]->sizeText(), "1.0 MB");
        EXPECT_EQ(sheet->rows()[0]->removeButton()->toolTip(), "移除");
        picture(sheet, QStringLiteral("pending_files_sheet"), dark);
        // Closing the sheet this way changes nothing in the chat, so all three files are still
        // there when the sheet is opened again after the loop.
        chat_popup_route::pop(sheet);
        ASSERT_TRUE(closed<mobile::PendingFilesSheetView>());
    }

    // Removing rows one by one; the last one closes the sheet.
    mobile::showPendingFilesSheet(&window, chat.get(), pick);
    auto *sheet = shown<mobile::PendingFilesSheetView>();
    ASSERT_TRUE(sheet);
    // Takes the middle row: f1, f2, f3 becomes f1, f3. Removing an end row would not show as
    // clearly that the button is tied to its own file.
    tap(sheet->rows()[1]->removeButton());
    settleUi();
    ASSERT_EQ(chat->pendingFiles().size(), 2);
    EXPECT_EQ(chat->pendingFiles()[1].value(QStringLiteral("fileId")), "f3");
    ASSERT_EQ(sheet->rows().size(), 2);
    EXPECT_EQ(sheet->sheet()->title(), "2个待发送文件");
    // Rows are fetched from the sheet again after each removal, since the list has changed. This
    // removes f1; f3 is left and the sheet has to stay open until that one goes too.
    tap(sheet->rows()[0]->removeButton());
    settleUi();
    ASSERT_EQ(shown<mobile::PendingFilesSheetView>(), sheet);
    tap(sheet->rows()[0]->removeButton());
    // The list is empty as soon as the click returns; only the closing of the sheet needs waiting
    // for.
    EXPECT_TRUE(chat->pendingFiles().isEmpty());
    ASSERT_TRUE(closed<mobile::PendingFilesSheetView>());

    // 清空全部 empties the chat's list and closes.
    setFiles(three);
    mobile::showPendingFilesSheet(&window, chat.get(), pick);
    sheet = shown<mobile::PendingFilesSheetView>();
    ASSERT_TRUE(sheet);
    tap(sheet->clearButton());
    EXPECT_TRUE(chat->pendingFiles().isEmpty());
    ASSERT_TRUE(closed<mobile::PendingFilesSheetView>());
    // Popping, removing and clearing have all closed the sheet by now, and none of them may start
    // the file picker.
    EXPECT_EQ(picks, 0);

    // 添加文件 closes first, then picks; the list stays.
    setFiles(three);
    mobile::showPendingFilesSheet(&window, chat.get(), pick);
    sheet = shown<mobile::PendingFilesSheetView>();
    ASSERT_TRUE(sheet);
    tap(sheet->addButton());
    ASSERT_TRUE(closed<mobile::PendingFilesSheetView>());
    ASSERT_TRUE(waitUntil([&] { return picks == 1; }));
    EXPECT_TRUE(pickedAfterClose);
    EXPECT_EQ(chat->pendingFiles().size(), 3);
}

TEST_F(ChatPopupsTest, MoreActionsStopOnlyWhileTheChatStreams)
{
    Actions actions;
    actions.popupShown = [this] { return shown<mobile::MoreActionsSheetView>() != nullptr; };
    const mobile::MoreActionsSheetActions handed{
        actions.record(QStringLiteral("detail")), actions.record(QStringLiteral("stop")),
        actions.record(QStringLiteral("switch")), actions.record(QStringLiteral("model")),
        actions.record(QStringLiteral("clear"))};
    const QStringList labels{"员工详情", "中断任务", "切换设备", "AI模型配置", "清空会话"};

    for (bool dark : {false, true}) {
        useTheme(dark);
        // Without a snapshot the chat counts as idle. The second half of the test sets one that is
        // streaming.
        chat->agentStateSnapshot.reset();
        mobile::showMoreActionsSheet(&window, chat.get(), handed);
        auto *sheet = shown<mobile::MoreActionsSheetView>();
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->rows().size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(sheet->rows()[i]->accessibleName(), labels[i]);
        ChatPopupRow *stop = sheet->rows()[1];
        EXPECT_FALSE(stop->isEnabled()) << "idle: nothing to stop";
        // The faded colour also outranks the red this row has while streaming, the same precedence
        // the style tests check for disabled items.
        EXPECT_EQ(stop->colours().title, MobileKitStyle::withOpacity(MobileKitStyle::current().onSurfaceVariant, 0.55));
        EXPECT_EQ(sheet->rows()[4]->colours().title, MobileKitStyle::current().error) << "清空会话 reads red";
        // The click goes to a disabled row, so the pause and the empty record below show that it
        // neither ran an action nor closed the sheet.
        tap(stop);
        settleUi(100);
        EXPECT_TRUE(actions.ran.isEmpty());
        // Tab walks the live rows and passes over the faded one.
        sheet->rows()[0]->setFocus(Qt::TabFocusReason);
        // The key goes to whichever widget really holds the focus. From row 0 it has to land on
        // row 2, because row 1 is disabled.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), sheet->rows()[2]);
        ASSERT_EQ(shown<mobile::MoreActionsSheetView>(), sheet);
        picture(sheet, QStringLiteral("more_actions_sheet"), dark);
        chat_popup_route::pop(sheet);
        ASSERT_TRUE(closed<mobile::MoreActionsSheetView>());
    }

    // Streaming: 中断任务 is live and red; every row runs its action once the sheet is gone.
    agent::AgentStateSnapshot streaming;
    streaming.status = agent::AgentStatus::streaming;
    streaming.isStreaming = true;
    chat->agentStateSnapshot = streaming;
    // The names follow the order of both the rows and the actions handed over, so index i ties a
    // tapped row to the one action it may run.
    const QStringList expected{"detail", "stop", "switch", "model", "clear"};
    for (int i = 0; i < 5; ++i) {
        actions.ran.clear();
        mobile::showMoreActionsSheet(&window, chat.get(), handed);
        auto *sheet = shown<mobile::MoreActionsSheetView>();
        ASSERT_TRUE(sheet);
        if (i == 1) {
            EXPECT_TRUE(sheet->rows()[1]->isEnabled());
            EXPECT_EQ(sheet->rows()[1]->colours().icon, MobileKitStyle::current().error);
        }
        tap(sheet->rows()[i]);
        ASSERT_TRUE(closed<mobile::MoreActionsSheetView>());
        ASSERT_TRUE(waitUntil([&] { return !actions.ran.isEmpty(); }));
        EXPECT_EQ(actions.ran, QStringList{expected[i]});
    }
}

TEST_F(ChatPopupsTest, ClearSessionCancelKeepsTheChatAndConfirmClearsIt)
{
    // One message is enough to tell the outcomes apart: it must survive a cancel and be gone after
    // a confirmation.
    chat->messages = {ChatMessage::user(QStringLiteral("你好"))};

    for (bool dark : {false, true}) {
        useTheme(dark);
        std::optional<bool> result;
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await mobile::showClearSessionDialog(&window, chat.get());
        };
        // The coroutine runs until it waits for the answer and then returns here with the dialog
        // open. It writes into result through a reference, so each round waits for the answer
        // before result leaves its scope. The optional separates "not answered yet" from an answer
        // of false.
        run();
        auto *dialog = shown<mobile::ClearSessionDialogView>();
        ASSERT_TRUE(dialog);
        picture(dialog, QStringLiteral("clear_session_dialog"), dark);
        tap(dialog->cancelButton());
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(*result);
        EXPECT_EQ(chat->messages.size(), 1) << "cancel leaves the chat untouched";
    }

    std::optional<bool> result;
    auto run = [&]() -> QCoro::Task<void> { result = co_await mobile::showClearSessionDialog(&window, chat.get()); };
    run();
    auto *dialog = shown<mobile::ClearSessionDialogView>();
    ASSERT_TRUE(dialog);
    // Cleared just before the tap, so the message found below can only come from this
    // confirmation.
    console.clear();
    tap(dialog->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
    EXPECT_TRUE(*result);
    EXPECT_TRUE(chat->messages.isEmpty());
    EXPECT_TRUE(console.join('\n').contains(QStringLiteral("会话已清空"))) << console.join('\n').toStdString();

    // The chat gone before the confirmation: logged, and the dialog stays for a retry or a cancel.
    result.reset();
    run();
    dialog = shown<mobile::ClearSessionDialogView>();
    ASSERT_TRUE(dialog);
    // The chat is destroyed while its dialog is still open. The dialog has to notice this by
    // itself when confirmed, and the waiting coroutine must not receive an answer from the failed
    // attempt.
    chat.reset();
    console.clear();
    tap(dialog->confirmButton());
    settleUi(100);
    EXPECT_EQ(shown<mobile::ClearSessionDialogView>(), dialog);
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(console.join('\n').contains(QStringLiteral("清空会话失败"))) << console.join('\n').toStdString();
    // The dialog is still usable after the failure: a cancel closes it and gives the coroutine its
    // answer, false.
    tap(dialog->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
}

TEST_F(ChatPopupsTest, DeviceSwitchMarksTheCurrentDeviceAndMovesTheEmployee)
{
    agent::AiEmployeeEntity employee = storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("写作助手"));
    // Changes only the copy handed to the dialog; the record stored on a still names a. The mark
    // therefore follows the entity passed in, and the unchanged record later shows that tapping
    // the current device moved nothing.
    employee.currentDeviceId = QStringLiteral("sp");
    for (bool dark : {false, true}) {
        useTheme(dark);
        mobile::showDeviceSwitchDialog(&window, employee, {});
        auto *dialog = shown<mobile::DeviceSwitchDialogView>();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitUntil([&] { return !dialog->controller()->isLoading(); }, 10000));
        ASSERT_EQ(dialog->options().size(), 3) << "本机, then a and b";
        ChatPopupRow *local = dialog->options()[0];
        EXPECT_EQ(local->look().title, "本机");
        EXPECT_TRUE(local->look().flags.selected);
        EXPECT_EQ(local->look().trailing, ChatPopupRow::Trailing::check);
        // The current device can't be reached with the keyboard either, which matches its ignoring
        // of taps.
        EXPECT_EQ(local->focusPolicy(), Qt::NoFocus);
        // Rows are found by object name, "device:" plus the id, so the order in which the LAN
        // reports a and b does not matter.
        for (const agent::LanDeviceInfo &device : dialog->controller()->otherDevices())
            EXPECT_TRUE(dialog->findChild<ChatPopupRow *>(QStringLiteral("device:") + device.id)->look().title
                        == DeviceSwitchDialog::deviceLabel(device));
        picture(dialog, QStringLiteral("device_switch_dialog"), dark);
        // The current device takes no tap.
        tap(local);
        settleUi(200);
        ASSERT_EQ(shown<mobile::DeviceSwitchDialogView>(), dialog);
        EXPECT_EQ(stored(a, QStringLiteral("emp-1"))->currentDeviceId, a);
        tap(dialog->cancelButton());
        ASSERT_TRUE(closed<mobile::DeviceSwitchDialogView>());
    }

    // A real switch to b: stored here and copied there, the chat re-initialised after the dialog went.
    employee.currentDeviceId = a;
    int after = 0;
    bool afterClose = false;
    mobile::showDeviceSwitchDialog(&window, employee, [&]() -> QCoro::Task<void> {
        ++after;
        afterClose = shown<mobile::DeviceSwitchDialogView>() == nullptr;
        co_return;
    });
    auto *dialog = shown<mobile::DeviceSwitchDialogView>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([&] { return !dialog->controller()->isLoading(); }, 10000));
    // The employee is now on a, so the mark moves from 本机 to the row of a.
    EXPECT_FALSE(dialog->options()[0]->look().flags.selected);
    ChatPopupRow *onA = dialog->findChild<ChatPopupRow *>(QStringLiteral("device:") + a);
    ChatPopupRow *onB = dialog->findChild<ChatPopupRow *>(QStringLiteral("device:") + b);
    ASSERT_TRUE(onA && onB);
    EXPECT_TRUE(onA->look().flags.selected);
    onB->setFocus();
    // Uses the space bar instead of a click, so this switch also covers operating a row from the
    // keyboard.
    QTest::keyClick(onB, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return after == 1; }, 15000));
    EXPECT_TRUE(afterClose);
    EXPECT_EQ(stored(a, QStringLiteral("emp-1"))->currentDeviceId, b);
    // Both ids in the record held by a must move to b. The copy on b travels over the network and
    // arrives later, so it is polled for.
    EXPECT_EQ(stored(a, QStringLiteral("emp-1"))->deviceId, b);
    EXPECT_TRUE(waitUntil([&] { return stored(b, QStringLiteral("emp-1")).has_value(); }, 10000));

    // Closed while the switch runs: the switch stays, the chat is not re-initialised.
    employee.currentDeviceId = b;
    mobile::showDeviceSwitchDialog(&window, employee, [&]() -> QCoro::Task<void> {
        ++after;
        co_return;
    });
    dialog = shown<mobile::DeviceSwitchDialogView>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([&] { return !dialog->controller()->isLoading(); }, 10000));
    tap(dialog->findChild<ChatPopupRow *>(QStringLiteral("device:") + a));
    // There is no waiting between the two taps, so the cancel arrives while the switch is still
    // under way.
    tap(dialog->cancelButton());
    ASSERT_TRUE(closed<mobile::DeviceSwitchDialogView>());
    ASSERT_TRUE(waitUntil([&] { return stored(a, QStringLiteral("emp-1"))->currentDeviceId == a; }, 10000));
    // Gives a callback that should not run time to show itself. The count stays at 1, from the
    // earlier completed switch, although the employee did move back to a.
    settleUi(300);
    EXPECT_EQ(after, 1);
}

TEST_F(ChatPopupsTest, DeviceSwitchListsThisDeviceOnceAndOffersItAloneWithoutPeers)
{
    const agent::AiEmployeeEntity employee = storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("写作助手"));
    {
        // This device is a, which the LAN lists too.
        auto *view = new mobile::DeviceSwitchDialogView(
            new mobile::DeviceSwitchDialogController(employee, {}, adapter.get(), a));
        // The dialog is built by hand because showDeviceSwitchDialog is not given an id for this
        // device, while the controller takes one as its last argument. With a as this device, its
        // LAN entry is folded into 本机, which leaves two rows: 本机, and b.
        QPointer<DesktopDialogHost> host = new DesktopDialogHost(&window, view);
        host->open();
        ASSERT_TRUE(waitUntil([&] { return !view->controller()->isLoading(); }, 10000));
        ASSERT_EQ(view->options().size(), 2);
        EXPECT_EQ(view->options()[0]->look().title, "本机");
        EXPECT_TRUE(view->options()[0]->look().flags.selected);
        EXPECT_EQ(view->options()[1]->objectName(), "device:" + b);
        // The guarded pointer turns null if the host is destroyed earlier, and deleting null does
        // nothing.
        delete host;
    }
    // With a off the LAN, b can no longer be seen from here, so only 本机 remains and the box
    // 未发现其他在线设备 appears.
    disconnect(a);
    mobile::showDeviceSwitchDialog(&window, employee, {});
    auto *dialog = shown<mobile::DeviceSwitchDialogView>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([&] { return !dialog->controller()->isLoading(); }, 10000));
    ASSERT_EQ(dialog->options().size(), 1);
    ASSERT_TRUE(dialog->noneBox());
    EXPECT_EQ(dialog->noneBox()->accessibleName(), "未发现其他在线设备");
    picture(dialog, QStringLiteral("device_switch_alone"), false);

    // A switch that fails is logged and leaves the dialog as it was.
    console.clear();
    // From here on no device client can be created, which makes every switch that needs one fail.
    AIDeviceClient::setFactory([](const QString &) -> AIDeviceClient * { return nullptr; });
    auto *view = new mobile::DeviceSwitchDialogView(new mobile::DeviceSwitchDialogController(employee, [] {
        // The callback reports a failure as soon as its coroutine runs, so a chat re-initialised
        // after a failed switch would fail the test even with the dialog still open.
        return []() -> QCoro::Task<void> {
            ADD_FAILURE() << "no re-initialisation";
            co_return;
        }();
    }));
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(&window, view);
    host->open();
    ASSERT_TRUE(waitUntil([&] { return !view->controller()->isLoading(); }, 10000));
    // Calls the controller directly instead of tapping a row: this returns a task that can be
    // awaited, so the log and the dialog are checked once the attempt has really ended.
    wait(view->controller()->switchDevice(view, QStringLiteral("sp")));
    EXPECT_TRUE(host && host->isVisible());
    EXPECT_TRUE(console.join('\n').contains(QStringLiteral("切换设备失败"))) << console.join('\n').toStdString();
    delete host;
}

} // namespace
} // namespace tavrio::test
