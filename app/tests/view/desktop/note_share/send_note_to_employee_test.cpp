/*
 * Checks how a note becomes a message for an AI employee, first as plain text building and then as
 * a real send between two devices. The fixture starts a loopback host, connects devices `a` and
 * `b` to it, and stores two employees that belong to `b` and use a fake model server. The dialog
 * works through an adapter for `a`, so a send has to cross the LAN, start an agent on `b` and end
 * in a request whose user messages are recorded. Setup order matters: host, devices, employees,
 * adapter, and then a wait until both employees are seen online.
 */
#include "app/service/ai/device_client_adapter.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/sync/device_lan_client.h"
#include "app/service/sync/device_manager_service.h"
#include "app/tests/service/ai/llm_transcripts.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/reset_agents.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/note/employee_list_item.h"
#include "app/view/desktop/note/send_note_to_employee_dialog.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/dialog/styled_push_button.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/service/employee_manager.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/testing/wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;
using cloud_client::ZoltNote;

// Runs both before and after each test, so device clients, the manager and agents do not carry
// over from one to the next.
void resetDeviceLayer()
{
    DeviceLanClient::resetForTesting();
    DeviceManagerService::resetForTesting();
    resetAgents();
}

// An unset field and an empty one mean different things here, so each part is optional and passed
// on as given.
ZoltNote noteOf(std::optional<QString> title, std::optional<QString> text, std::optional<QString> preview)
{
    ZoltNote note;
    note.title = std::move(title);
    note.textContent = std::move(text);
    note.previewContent = std::move(preview);
    return note;
}

TEST(SendToEmployeeMessageTest, TheMessageIsTheHeaderTheWholeContentAndTheExtraNoteLineByLine)
{
    // Longer than the 200 characters a preview keeps, so it shows that the preview is cut while
    // the message is not.
    const QString longText = QString(250, u'字');
    struct Case
    {
        const char *label;
        ZoltNote note;
        QString extra;
        QString message;
    };
    // The preview text stands in when the content is unset, not when it is empty. Empty content
    // adds no line of its own: in the blank extra case "t" is followed by the header's two line
    // breaks and the one before "---", three in all. An extra note of two spaces still counts as
    // one, while an empty extra leaves out the separator too.
    const Case cases[] = {
        {"content and extra", noteOf(QStringLiteral("周报"), QStringLiteral("本周完成"), QStringLiteral("预览")),
         QStringLiteral("请总结"), QStringLiteral("【笔记分享】周报\n\n本周完成\n\n---\n附加说明：请总结\n")},
        {"content only", noteOf(QStringLiteral("周报"), QStringLiteral("本周完成"), std::nullopt), QString(),
         QStringLiteral("【笔记分享】周报\n\n本周完成\n")},
        {"preview when no text", noteOf(QStringLiteral("周报"), std::nullopt, QStringLiteral("预览")), QString(),
         QStringLiteral("【笔记分享】周报\n\n预览\n")},
        {"nothing but the title", noteOf(std::nullopt, std::nullopt, std::nullopt), QString(),
         QStringLiteral("【笔记分享】未命名笔记\n\n")},
        {"blank extra counts", noteOf(QStringLiteral("t"), QString(), std::nullopt), QStringLiteral("  "),
         QStringLiteral("【笔记分享】t\n\n\n---\n附加说明：  \n")},
        {"long content goes whole", noteOf(QStringLiteral("t"), longText, std::nullopt), QString(),
         QStringLiteral("【笔记分享】t\n\n") + longText + u'\n'},
    };
    for (const auto &c : cases) {
        SendToEmployeeController controller(c.note);
        controller.extraNote = c.extra;
        EXPECT_EQ(controller.buildMessageContent(), c.message) << c.label;
    }
    SendToEmployeeController controller(noteOf(QStringLiteral("t"), longText, std::nullopt));
    EXPECT_EQ(controller.notePreviewContent(), longText.left(200) + QStringLiteral("..."));
    // Exactly 200 characters is the edge: the text comes back whole and without the dots.
    controller.content = longText.left(200);
    EXPECT_EQ(controller.notePreviewContent(), longText.left(200));
    // The employee's id travels as the session id in the metadata, while the message's own id and
    // role stay unset.
    const agent::MessageInput input = controller.buildMessageInput(QStringLiteral("emp-1"));
    EXPECT_EQ(input.type, QStringLiteral("text"));
    EXPECT_EQ(input.metadata, (base::Json{{"sessionId", "emp-1"}}));
    EXPECT_FALSE(input.id);
    EXPECT_FALSE(input.role);
}

// Two devices of one space on a real loopback LAN host; the employee runs on
// dev-b against a loopback model provider, the dialog sends from dev-a.
class SendNoteToEmployeeTest : public agent::test::LanLoopbackTest
{
protected:
    void SetUp() override
    {
        // Old singletons are dropped first; the config can be initialized only after the base
        // SetUp, because its path comes from `_home`.
        tavrio::test::resetAppSingletonsForTesting();
        agent::test::LanLoopbackTest::SetUp();
        resetDeviceLayer();
        wait(ConfigServiceImpl::instance().init(_home->file(QStringLiteral("config"))));
        useTheme(false);
        // The host must be running before device() is called, since each client is configured with
        // the port it listens on.
        startHost(hostSettings());
        for (const QString &id : {a, b})
            device(id);
        // Both devices have to be registered with the host before anything depends on one reaching
        // the other.
        ASSERT_TRUE(agent::test::waitUntil([&] { return registered(a) && registered(b); }, 10000));
        storeEmployee(QStringLiteral("emp-1"), QStringLiteral("助手"), QStringLiteral("会议纪要"));
        // The capitals in the description serve the search check, and the word appears in neither
        // employee's name.
        storeEmployee(QStringLiteral("emp-2"), QStringLiteral("写作"), QStringLiteral("Writes REPORTS"));
        adapter = std::make_unique<DeviceClientAdapter>(a);
        // The dialog's controller gets its client from here, so it acts as device `a`. The lambda
        // reads the fixture's adapter and must be cleared before the adapter is freed.
        SendToEmployeeController::setClientSourceForTesting([this] { return adapter.get(); });
        // An unknown state counts as offline, so the wait goes on until `a` has positive word on
        // both employees.
        ASSERT_TRUE(agent::test::waitUntil(
            [&] {
            return adapter->isEmployeeOnline(QStringLiteral("emp-1")).value_or(false)
                   && adapter->isEmployeeOnline(QStringLiteral("emp-2")).value_or(false);
            },
            10000));
    }

    void TearDown() override
    {
        // Users go before what they use: the dialog, then the client source, then the adapter, and
        // after them the device clients.
        dialog.reset();
        SendToEmployeeController::setClientSourceForTesting({});
        adapter.reset();
        for (const QString &id : {a, b}) {
            agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
            // If SetUp stopped early, a device may not have been initialized, and then it has
            // nothing to disconnect or dispose.
            if (!client.isInitialized())
                continue;
            wait(client.disconnect());
            wait(client.context().agentManager().disposeAll());
        }
        agent::test::settle(50);
        resetDeviceLayer();
        agent::test::LanLoopbackTest::TearDown();
        tavrio::test::resetAppSingletonsForTesting();
    }

    void device(const QString &id)
    {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
        // The settings are put in place before initialize() and connect(), so both run with the
        // fixture's values.
        client.setClientSettings(clientSettings());
        agent::DeviceClientConfig config;
        // Each device stores under its own directory; the shared host, port and topic are what let
        // them meet.
        config.storagePath = _home->file(id);
        config.host = QStringLiteral("127.0.0.1");
        config.port = host().hostPort();
        config.topic = QStringLiteral("t");
        wait(client.initialize(config));
        wait(client.connect());
    }

    void storeEmployee(const QString &id, const QString &name, const QString &description)
    {
        // The same record is saved on both devices with `b` as its device, so `a` can list an
        // employee whose agent has to run elsewhere.
        for (const QString &on : {a, b}) {
            agent::AiEmployeeEntity record;
            record.uuid = id;
            record.name = name;
            record.description = description;
            record.deviceId = b;
            record.currentDeviceId = b;
            record.provider = QStringLiteral("openai");
            record.model = QStringLiteral("m");
            record.apiKey = QStringLiteral("k");
            // Points the employee at the fake server, so its agent's model requests arrive in
            // `userContents`.
            record.apiBaseUrl = model.baseUrl();
            record.createTime = record.updateTime = 100;
            wait(agent::EmployeeManagerImpl::getInstance(on).saveEmployee(record));
        }
    }

    SendNoteToEmployeeDialog &open(const ZoltNote &note)
    {
        // A second call destroys the earlier dialog, so references to it must not be used
        // afterwards.
        dialog = std::make_unique<SendNoteToEmployeeDialog>(new SendToEmployeeController(note, &window));
        dialog->setParent(&window);
        window.resize(700, 760);
        window.show();
        dialog->show();
        // Rows are filled once the employees have loaded, so callers can click one as soon as this
        // returns.
        EXPECT_TRUE(waitUntil([&] { return !dialog->controller()->isLoadingEmployees; }));
        return *dialog;
    }

    EmployeeListItem *row(const QString &id)
    {
        // Gives null when the employee is not listed, for instance while a search hides it.
        for (auto *r : dialog->rows())
            if (r->employeeId() == id)
                return r;
        return nullptr;
    }

    void pictures(const ZoltNote &note, int step)
    {
        for (const bool dark : {false, true}) {
            useTheme(dark);
            // A fresh dialog per theme leaves the one under test on its step and with its text.
            SendNoteToEmployeeDialog copy(new SendToEmployeeController(note));
            ASSERT_TRUE(waitUntil([&] { return !copy.controller()->isLoadingEmployees; }));
            // Step 0 is the list and step 1 the confirmation, reached by choosing an employee; the
            // file names count from one, so step 1 is saved as "step2".
            if (step == 1)
                copy.controller()->selectEmployee(QStringLiteral("emp-1"));
            copy.adjustSize();
            savePicture(copy, QStringLiteral("send-dialog-step%1-%2").arg(step + 1).arg(dark ? u"dark" : u"light"));
        }
        useTheme(false);
    }

    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    // Declared before the server whose handler appends to it, so it is destroyed after the server.
    QList<QByteArray> userContents;
    agent::test::FakeLlmServer model{[this](const agent::test::FakeLlmServer::Request &request) {
        // Parsing is told not to throw: a malformed body gives a discarded value, which is not an
        // object and is passed over.
        const base::Json body = base::Json::parse(request.body.toStdString(), nullptr, false);
        // Every request adds all its user messages, so a second request repeating the same history
        // would record the same text again.
        if (body.is_object() && body.contains("messages"))
            for (const auto &m : body["messages"])
                if (m.value("role", "") == "user" && m["content"].is_string())
                    userContents << QByteArray::fromStdString(m["content"].get<std::string>());
        return oaText("好的");
    }};
    std::unique_ptr<DeviceClientAdapter> adapter;
    QWidget window;
    // Declared after `window`, so it is destroyed first. In the other order the window would
    // delete its child dialog and this pointer would then delete it again.
    std::unique_ptr<SendNoteToEmployeeDialog> dialog;
};

TEST_F(SendNoteToEmployeeTest, ASendReachesTheEmployeesAgentOnTheOtherDeviceOnceAndClosesTheDialog)
{
    const ZoltNote note = noteOf(QStringLiteral("周报"), QStringLiteral("本周完成了分享页"), std::nullopt);
    SendNoteToEmployeeDialog &d = open(note);
    ASSERT_EQ(d.rows().size(), 2);
    pictures(note, 0);

    // Capitals find the employee whose description holds the word.
    QTest::keyClicks(d.searchField()->controller(), QStringLiteral("REPORT"));
    ASSERT_EQ(d.rows().size(), 1);
    EXPECT_EQ(d.rows().first()->employeeId(), QStringLiteral("emp-2"));
    // Typed after the text already there, so the search is now "REPORTzzz" and matches nobody.
    QTest::keyClicks(d.searchField()->controller(), QStringLiteral("zzz"));
    EXPECT_TRUE(d.rows().isEmpty());
    // The filter in the controller and the text in the field are cleared separately, so both start
    // empty again.
    d.controller()->clearSearch();
    d.searchField()->controller()->clear();
    ASSERT_EQ(d.rows().size(), 2);

    QTest::mouseClick(row(QStringLiteral("emp-2")), Qt::LeftButton);
    EXPECT_EQ(d.titleLabel()->text(), SendNoteToEmployeeDialog::kConfirmTitle);
    // Chinese text cannot be typed key by key; it goes in as an input method would put it.
    d.extraField()->insertPlainText(QStringLiteral("请总结"));
    // Back and another employee: the extra note stays.
    QTest::mouseClick(d.backButton(), Qt::LeftButton);
    EXPECT_EQ(d.titleLabel()->text(), SendNoteToEmployeeDialog::kTitle);
    QTest::mouseClick(row(QStringLiteral("emp-1")), Qt::LeftButton);
    EXPECT_EQ(d.controller()->extraNote, QStringLiteral("请总结"));
    EXPECT_EQ(d.employeeLabel()->text(), QStringLiteral("助手"));
    pictures(note, 1);

    bool sent = false;
    // `sent` turns true on a finish with a true result; a dialog that closes without sending
    // leaves it false and the wait below fails.
    QObject::connect(&d, &SendNoteToEmployeeDialog::finished, &d, [&sent](bool result) { sent = result; });
    QTest::mouseClick(d.sendButton(), Qt::LeftButton);
    // Checked straight after the click, before any wait, so the dialog is seen while the send is
    // still under way.
    EXPECT_TRUE(d.controller()->isSending);
    EXPECT_FALSE(d.sendButton()->isEnabled());
    EXPECT_EQ(d.sendButton()->text(), SendNoteToEmployeeDialog::kSending);
    // A second send while the first runs does nothing.
    d.controller()->sendNoteToEmployee();
    ASSERT_TRUE(waitUntil([&] { return sent; }, 15000)) << Toast::lastMessage().toStdString();
    EXPECT_EQ(Toast::lastMessage(), SendToEmployeeController::kSentPrefix + QStringLiteral("助手"));

    // The title, the content and the extra note, which was typed before the employee was changed,
    // all have to be in the one message.
    const QByteArray golden = "【笔记分享】周报\n\n本周完成了分享页\n\n---\n附加说明：请总结\n";
    // The dialog finishing and the model being asked are separate events on two devices, so the
    // request gets a wait of its own.
    ASSERT_TRUE(agent::test::waitUntil([&] { return !userContents.isEmpty(); }, 15000));
    // A count of one covers both the ignored second send and the agent: the text went into a
    // single user message of a single model request.
    EXPECT_EQ(userContents.count(golden), 1) << userContents.join("|").toStdString();
    // The agent ran on dev-b, the employee's device, not here.
    EXPECT_NE(agent::DeviceClient::getInstance(b).context().agentManager().getLocalAgent(QStringLiteral("emp-1")),
              nullptr);
    EXPECT_EQ(agent::DeviceClient::getInstance(a).context().agentManager().getLocalAgent(QStringLiteral("emp-1")),
              nullptr);
}

TEST_F(SendNoteToEmployeeTest, NoConnectionADisposedProxyAndNobodyOnlineEachSaySoAndSendNothing)
{
    const ZoltNote note = noteOf(QStringLiteral("周报"), QStringLiteral("x"), std::nullopt);

    // A proxy that has been disposed is not used.
    agent::CachedAgentProxy *proxy = wait(adapter->getOrCreateAgentProxy(QStringLiteral("emp-1"), b, std::nullopt));
    ASSERT_NE(proxy, nullptr);
    wait(proxy->dispose());
    SendNoteToEmployeeDialog &d = open(note);
    QTest::mouseClick(row(QStringLiteral("emp-1")), Qt::LeftButton);
    QTest::mouseClick(d.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d.controller()->isSending; }, 15000));
    EXPECT_EQ(Toast::lastMessage(), SendToEmployeeController::kProxyDisposed);
    // Steps count from zero, so 1 is the confirmation page: the failed send leaves the user where
    // a retry is possible.
    EXPECT_EQ(d.controller()->currentStep, 1);

    // Off the LAN nothing goes out and the dialog stays on step 2.
    userContents.clear();
    wait(agent::DeviceClient::getInstance(a).disconnect());
    // The adapter has to notice the lost connection before the click, or the send could take
    // another path than the one checked.
    ASSERT_TRUE(waitUntil([&] { return adapter->connectionState() != AIDeviceClient::ConnectionState::connected; }));
    QTest::mouseClick(d.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d.controller()->isSending; }));
    EXPECT_EQ(Toast::lastMessage(), SendToEmployeeController::kNotConnected);
    EXPECT_EQ(d.controller()->currentStep, 1);
    EXPECT_TRUE(d.sendButton()->isEnabled());
    // A message that should not arrive cannot be waited for, so a stray one gets a moment to show
    // up before the check.
    agent::test::settle(200);
    EXPECT_TRUE(userContents.isEmpty());

    // Without a device client nobody is online.
    SendToEmployeeController::setClientSourceForTesting([] { return static_cast<AIDeviceClient *>(nullptr); });
    // Opening this dialog destroys the one behind `d`, which must not be touched from here on.
    SendNoteToEmployeeDialog &empty = open(note);
    EXPECT_EQ(empty.controller()->employees.size(), 0);
    EXPECT_TRUE(empty.emptyState()->isVisible());
    EXPECT_TRUE(empty.rows().isEmpty());
}

} // namespace
} // namespace tavrio::test
