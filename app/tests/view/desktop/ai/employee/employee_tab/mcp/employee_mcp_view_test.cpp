/*
 * Tests the MCP tab as a user meets it: the server tiles, the dialog that adds and edits a server,
 * and how the dialog fits into a window. A scripted device supplies and stores the records for the
 * tile and dialog tests, which run in the light and the dark theme. Because clicks start work that
 * ends later, these tests wait for the controller's state or a toast before they read results.
 * Pictures are saved along the way for looking at.
 */
#include "app/tests/view/desktop/ai/employee/employee_tab/permission/employee_tab_device_fixture.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_view.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/mcp_server_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/mcp_server_tile.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_segmented_nav.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace tavrio;
namespace text = employee_mcp_text;

namespace {

// Searches the application's widgets, as the dialog is opened by the view and no pointer to it
// comes back to the test. Only a visible host counts, so one that is closed but not yet deleted is
// not taken for the open dialog. Returns null if there is none.
DesktopDialogHost *openHost()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

void settle()
{
    // Calling processEvents does not carry out deleteLater requests, so these are sent separately.
    // Three rounds give events caused by a deletion or a new layout a chance to run as well.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Builds a record the way the device would store it, using the same config builder as the app. The
// switch is set in the enabled column alone; the config text does not follow it.
agent::AiEmployeeSkillEntity entry(const QString &id, const QString &name, const EmployeeMcpForm &form, int enabled = 1)
{
    agent::AiEmployeeSkillEntity e;
    e.uuid = id;
    e.employeeId = QStringLiteral("emp-1");
    e.name = name;
    e.description = form.description;
    e.config = EmployeeMcpEntry::configText(EmployeeMcpEntry::buildConfig(form));
    e.enabled = enabled;
    return e;
}

// The parameter selects the theme, true for dark. The scripted device belongs to the fixture, so a
// new one serves each test.
class McpViewTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        // The scripted device would fail its calls otherwise, as the controller's failure test
        // relies on.
        device.failure.reset();
        AIDeviceClient::setFactory([this](const QString &) { return &device; });
    }
    void TearDown() override
    {
        // The factory captured this fixture, so it is removed before the fixture and its device
        // are destroyed.
        AIDeviceClient::setFactory({});
        base::setConsoleSinkForTesting({});
    }
    // Keeps the pictures of the two theme runs apart, as they would otherwise share one file name.
    QString suffix() const { return GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"); }

    test::ScopedKitTheme theme{GetParam()};
    test::ScriptedDevice device;
};

// Pins down which state wins on the badge: a running test hides an older result, and a result
// hides the plain enabled or disabled text. The switch still shows in the tone of a connected
// server, which is good when on and muted when off.
TEST(McpServerTileTest, StateBadgeTable)
{
    McpTestResult ok;
    ok.success = true;
    // Left at its defaults, a result counts as a failed test.
    McpTestResult bad;
    struct Row
    {
        bool testing;
        std::optional<McpTestResult> result;
        bool enabled;
        QString text;
        EmployeeBadgeTone tone;
    };
    const Row rows[] = {
        {true, ok, true, text::kTesting, EmployeeBadgeTone::folder},
        {false, std::nullopt, true, text::kEnabled, EmployeeBadgeTone::good},
        {false, std::nullopt, false, text::kDisabled, EmployeeBadgeTone::muted},
        {false, ok, true, text::kConnected, EmployeeBadgeTone::good},
        {false, ok, false, text::kConnected, EmployeeBadgeTone::muted},
        {false, bad, true, text::kFailed, EmployeeBadgeTone::warn},
    };
    for (const Row &r : rows) {
        const auto s = McpServerTile::state(r.testing, r.result, r.enabled);
        EXPECT_EQ(s.text, r.text);
        EXPECT_EQ(s.tone, r.tone);
    }
}

TEST_P(McpViewTest, CardsShowStateSummaryErrorsAndToolsTwoToARowFrom720)
{
    EmployeeMcpForm stdio{"filesystem",
                          "读写工作区文件",
                          "stdio",
                          "npx",
                          QStringList{"-y", "@modelcontextprotocol/server-filesystem", "/workspace"},
                          QMap<QString, QString>{{"API_KEY", "k"}},
                          std::nullopt,
                          std::nullopt};
    EmployeeMcpForm sse{
        "events",    std::nullopt, "sse", std::nullopt, std::nullopt, std::nullopt, "http://127.0.0.1:3001/sse",
        std::nullopt};
    EmployeeMcpForm http{"everything",
                         std::nullopt,
                         "http",
                         std::nullopt,
                         std::nullopt,
                         std::nullopt,
                         "http://127.0.0.1:3001/mcp",
                         QMap<QString, QString>{{"Authorization", "Bearer t"}}};
    // Three records for three looks: "a" will be under test, "b" is switched off and gets an
    // error, and "c" gets tools. The tiles are checked by index below, in this same order.
    device.skills = {entry("a", "filesystem", stdio), entry("b", "events", sse, 0), entry("c", "everything", http)};
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    auto *controller = new EmployeeMcpController(employee);
    EmployeeMcpView view(controller);
    view.resize(720, 760);
    // The test does not ask for the load itself, but it has to be over before the states are
    // planted below.
    ASSERT_TRUE(test::waitUntil([&] { return controller->entries.size() == 3 && !controller->isLoading(); }));
    McpTestResult seven;
    seven.success = true;
    for (int i = 0; i < 7; ++i)
        seven.tools.append({QStringLiteral("tool_%1").arg(i), QString(), base::Json::object()});
    McpTestResult failed;
    failed.error = QStringLiteral("连接超时");
    // The states are written straight into the controller's public fields, so no server has to
    // run. Such writes do not refresh the view by themselves, hence the updateView call after
    // them.
    controller->testResults.insert("c", seven);
    controller->testResults.insert("b", failed);
    controller->expandedToolIds.insert("c");
    controller->testingIds.insert("a");
    controller->updateView();
    settle();
    // The view is exactly 720 wide here, the smallest width with two columns; at 719 further down
    // it falls back to one.
    EXPECT_EQ(view.columns(), 2);
    EXPECT_EQ(view.findChild<DesktopTextBlock *>(QStringLiteral("mcpCount"))->text(), QStringLiteral("3 个服务"));
    const auto tiles = view.findChildren<McpServerTile *>();
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(tiles[0]->findChild<DesktopTextBlock *>(QStringLiteral("mcpSummary"))->text(),
              QStringLiteral("npx -y @modelcontextprotocol/server-filesystem /workspace"));
    // While a test of this server is running, a second one cannot be started from its tile.
    EXPECT_FALSE(tiles[0]->testButton()->isEnabled());
    EXPECT_EQ(tiles[1]->findChild<DesktopTextBlock *>(QStringLiteral("mcpError"))->text(), QStringLiteral("连接超时"));
    EXPECT_EQ(tiles[2]->toolsButton()->text(), QStringLiteral("7 工具"));
    // The tool list is there because "c" was put into expandedToolIds; a result with tools gives
    // the count on the button.
    EXPECT_TRUE(tiles[2]->findChild<QWidget *>(QStringLiteral("mcpTools")));
    EXPECT_TRUE(test::saveGalleryPng(view, QStringLiteral("employee_mcp_tab") + suffix()));
    view.resize(719, 760);
    settle();
    EXPECT_EQ(view.columns(), 1);
}

// Goes through the dialog twice, first adding a stdio server and then turning the same server into
// an SSE one. Each time an incomplete form is submitted first, to see that it is refused with the
// right toast and that the dialog stays usable.
TEST_P(McpViewTest, TheDialogAddsAndEditsThroughTheForm)
{
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    auto *controller = new EmployeeMcpController(employee);
    EmployeeMcpView view(controller);
    view.resize(600, 600);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !controller->isLoading(); }));
    settle();
    // The empty state is saved for the light theme only, so its file name is fixed.
    if (!GetParam())
        EXPECT_TRUE(test::saveGalleryPng(view, QStringLiteral("employee_mcp_empty_light")));
    view.findChild<QAbstractButton *>(QStringLiteral("mcpEmptyAdd"))->click();
    DesktopDialogHost *host = openHost();
    ASSERT_TRUE(host);
    McpServerForm *form = McpServerDialog::form(host);
    // Clears the last message, so the toast checked next can only come from this click.
    Toast::show(nullptr, QString());
    McpServerDialog::primaryButton(host)->click();
    EXPECT_EQ(Toast::lastMessage(), text::kNameRequired);
    // The blanks around the name are typed on purpose: the config below holds "fs" without them.
    // With the name present, the next thing asked for is the command.
    QTest::keyClicks(form->nameField(), QStringLiteral(" fs "));
    McpServerDialog::primaryButton(host)->click();
    EXPECT_EQ(Toast::lastMessage(), text::kCommandRequired);
    QTest::keyClicks(form->commandField(), QStringLiteral("npx"));
    QTest::keyClicks(form->argsField(), QStringLiteral("-y   pkg"));
    // The line "bad" has no equals sign and is dropped when stored, while "a=b" keeps its own.
    form->envField()->setPlainText(QStringLiteral("API_KEY=a=b\nbad"));
    // This text belongs to the other transports, so it must not appear in the stdio config checked
    // below.
    form->urlField()->setText(QStringLiteral("http://kept.example/mcp"));
    host->dialog()->adjustSize();
    EXPECT_TRUE(test::saveGalleryPng(*host->dialog(), QStringLiteral("employee_mcp_dialog_stdio") + suffix()));
    McpServerDialog::primaryButton(host)->click();
    // The click returns before the server is stored, so the test waits for the list to grow.
    ASSERT_TRUE(test::waitUntil([&] { return controller->entries.size() == 1; })) << controller->entries.size();
    EXPECT_EQ(controller->entries[0].config,
              QStringLiteral(R"([{"name":"fs","transportType":"stdio","command":"npx","args":["-y","pkg"],)"
                             R"("env":{"API_KEY":"a=b"},"enabled":true,"autoStart":true}])"));
    // The toast is waited for separately, since the list may already hold the entry before the
    // message is shown.
    ASSERT_TRUE(test::waitUntil([] { return Toast::lastMessage() == EmployeeMcpController::kAdded; }));
    settle();

    // Editing shows the stored values; switching to SSE keeps the typed texts
    // but stores only the URL side.
    auto *tile = view.findChild<McpServerTile *>();
    ASSERT_TRUE(tile);
    tile->editButton()->click();
    host = openHost();
    ASSERT_TRUE(host);
    form = McpServerDialog::form(host);
    EXPECT_EQ(form->envField()->toPlainText(), QStringLiteral("API_KEY=a=b"));
    EXPECT_EQ(form->argsField()->text(), QStringLiteral("-y pkg"));
    // Index 1 of the switch is SSE, as the check on the next line confirms.
    form->transportSwitch()->items()[1]->click();
    EXPECT_EQ(form->transport(), QStringLiteral("sse"));
    McpServerDialog::primaryButton(host)->click();
    // The command is still filled in but does not help here. The URL typed while adding was not
    // stored, so the field is empty when the dialog opens again.
    EXPECT_EQ(Toast::lastMessage(), text::kUrlRequired);
    form->urlField()->setText(QStringLiteral(" http://127.0.0.1:3001/sse "));
    form->headersField()->setPlainText(QStringLiteral("Authorization: Bearer a:b"));
    host->dialog()->adjustSize();
    EXPECT_TRUE(test::saveGalleryPng(*host->dialog(), QStringLiteral("employee_mcp_dialog_sse") + suffix()));
    McpServerDialog::primaryButton(host)->click();
    // An edit leaves the number of entries at one, so only the toast can tell that it has
    // finished.
    ASSERT_TRUE(test::waitUntil([] { return Toast::lastMessage() == EmployeeMcpController::kUpdated; }));
    ASSERT_EQ(controller->entries.size(), 1)
        << device.skills.size() << " "
        << (device.skills.isEmpty()
                ? std::string()
                : device.skills[0].skillType.toStdString() + device.skills[0].employeeId.toStdString());
    // Command, args and env are gone from the record, and the blanks typed around the URL are
    // trimmed.
    EXPECT_EQ(controller->entries[0].config,
              QStringLiteral(R"([{"name":"fs","transportType":"sse","url":"http://127.0.0.1:3001/sse",)"
                             R"("headers":{"Authorization":"Bearer a:b"},"enabled":true,"autoStart":true}])"));
}

// Runs the parameterized tests once for each theme and names the runs "light" and "dark" in place
// of an index.
INSTANTIATE_TEST_SUITE_P(Themes, McpViewTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
namespace {

// In the app's default 1200 × 800 window, every field of the dialog lies where
// it is drawn and reported: a press at a field's middle reaches the field, once
// the keyboard has brought it into view where the form is taller than the room.
TEST(McpDialogFit, EveryFieldIsWhereItIsReportedForEachTransport)
{
    test::ScopedKitTheme theme{false};
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    auto *controller = new EmployeeMcpController(employee);
    QWidget window;
    window.resize(1200, 800);
    auto *view = new EmployeeMcpView(controller, &window);
    view->setGeometry(window.rect());
    window.show();
    settle();
    // No entry is passed, so the dialog opens with a blank form for a new server.
    DesktopDialogHost *host = McpServerDialog::open(view, controller, std::nullopt);
    // The focus changes below take effect only in the active window, which the host has to be
    // first.
    QApplication::setActiveWindow(host);
    McpServerForm *form = McpServerDialog::form(host);
    QScrollArea *area = host->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    // Tells whether a field is wholly visible in the scroll area and is really hit at its middle.
    // The widget found there may be a child of the field, as with a text edit, whose viewport
    // receives the press.
    const auto reached = [host, area](QWidget *field) {
        // Where an assistive tool reports it, on screen: whole in view, and a press there reaches it.
        const QRect reported(field->mapToGlobal(QPoint(0, 0)), field->size());
        const QRect shown(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
        QWidget *hit = QApplication::widgetAt(reported.center());
        return shown.contains(reported) && hit && (hit == field || field->isAncestorOf(hit))
               && host->isAncestorOf(field);
    };
    // Pairs an index of the transport switch with the fields that form shows: 0 has the command
    // side, 2 the URL and headers.
    struct Case
    {
        int transport;
        QList<QWidget *> fields;
    };
    const Case cases[] = {
        {0, {form->nameField(), form->descriptionField(), form->commandField(), form->argsField(), form->envField()}},
        {2, {form->nameField(), form->descriptionField(), form->urlField(), form->headersField()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.transport);
        form->transportSwitch()->items()[c.transport]->click();
        // Changing the transport swaps the fields, and the new layout comes only with later
        // events. The remote form must first reach its full height, give or take a pixel. For
        // transport 0 this condition is waived, as that form may be taller than the room it has.
        ASSERT_TRUE(test::waitUntil([&] {
            settle();
            return form->layout()->geometry().height() >= form->sizeHint().height() - 1 || c.transport == 0;
        }));
        for (QWidget *field : c.fields) {
            SCOPED_TRACE(field->accessibleName().toStdString());
            // Focus arriving as if by the Tab key is what makes the form scroll; the test never
            // moves the scroll bar itself.
            field->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(test::waitUntil([&] {
                settle();
                return reached(field);
            }));
        }
        // By now the focus is on the last field. If the first ones are still reachable from there,
        // the form has not scrolled away from them.
        if (c.transport == 2) {
            // The remote fields fit whole, no scrolling needed.
            for (QWidget *field : c.fields)
                EXPECT_TRUE(reached(field)) << field->accessibleName().toStdString();
        }
        EXPECT_TRUE(test::saveGalleryPng(*host, QStringLiteral("employee_mcp_dialog_in_window_")
                                                    + QString::number(c.transport)));
    }
    host->dismiss();
}

} // namespace
