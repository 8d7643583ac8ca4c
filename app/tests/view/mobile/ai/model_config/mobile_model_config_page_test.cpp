/*
 * Uses the page as a person would, by tapping and typing in a phone-sized window, and compares
 * what is on show with what is stored. A tap goes through the page to its controller, whose change
 * of state makes the page rebuild its list or form; widgets are therefore looked up again after a
 * change, and slower results are waited for. Each page test runs once in the light and once in the
 * dark theme and saves pictures along the way. The route test at the end uses a mobile shell
 * instead and checks the ways into the page.
 */
#include "app/tests/view/settings_ai/ai_settings_fixture.h"

#include "agent/tests/fakes/fake_llm_server.h"

#include "app/route/app_router.h"
#include "app/service/ai/ai_config_service.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/desktop/settings/ai/widgets/ai_form_field.h"
#include "app/view/desktop/settings/ai/widgets/ai_platform_chip.h"
#include "app/view/desktop/settings/ai/widgets/ai_result_box.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_card.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_page.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_texts.h"
#include "app/view/mobile/settings/mobile_settings_controller.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTest>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;
namespace texts = tavrio::mobile_model_config_texts;

namespace {

// The page in a 390 × 844 window over the space "sp", light or dark.
class ModelConfigPageTest : public AISettingsTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        AISettingsTest::SetUp();
        // The theme is set before the page is built; true stands for dark.
        useTheme(GetParam());
        window.resize(390, 844);
        page = new MobileModelConfigPage(new MobileModelConfigController, &window);
        page->setGeometry(0, 0, 390, 844);
        page->show();
        ASSERT_TRUE(waitFor([&] { return !page->controller()->isLoadingConfigs; }));
        settle(30);
    }
    void TearDown() override
    {
        // A test may have put another page in this member, so what is deleted here is whichever
        // page is in use at the end.
        delete page;
        AISettingsTest::TearDown();
    }
    // The theme is part of the file name, so the two runs don't overwrite each other: "empty"
    // becomes mobile_model_config_empty_dark or mobile_model_config_empty_light.
    QString png(const QString &name)
    {
        settle(60);
        const QString full = QStringLiteral("mobile_model_config_") + name
                             + (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(ui_kit::test::saveGallery(page, full)) << full.toStdString();
        return ui_kit::test::galleryPath(full);
    }
    // The end of the form, where the fields and the result box are.
    void scrollToEnd()
    {
        // The scroll bar's maximum follows the layout, so a form that has just changed has to
        // settle before the maximum is read.
        settle(30);
        page->formScroll()->verticalScrollBar()->setValue(page->formScroll()->verticalScrollBar()->maximum());
    }
    QString title() const { return page->scaffold()->topBar()->titleText()->text(); }
    // Returns right after the tap, because the form may be rebuilt by it. A name without a chip is
    // a failure but doesn't end the test.
    void tapChip(const QString &name)
    {
        for (AIPlatformChip *chip : page->platformChips())
            if (chip->preset().name == name) {
                QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
                settle(20);
                return;
            }
        ADD_FAILURE() << "no chip " << name.toStdString();
    }
    QList<AIConfigInfo> stored() { return wait(AIConfigService::instance(QStringLiteral("sp")).getAllConfigs()); }
    // Every control on show is named and reached with Tab.
    void expectNamedAndTabbable()
    {
        for (QWidget *w : page->findChildren<QWidget *>()) {
            // Visibility is asked relative to the window, so only what the page itself hides is
            // passed over.
            if (!w->isVisibleTo(&window)
                || !(qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                     || qobject_cast<QComboBox *>(w)))
                continue;
            // The line edit inside an editable combo box is part of that box, which is checked in
            // its own right.
            if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
                continue;
            // A control without an accessible name may go by its text property, such as a button's
            // caption.
            const QString name = w->accessibleName().isEmpty() ? w->property("text").toString() : w->accessibleName();
            EXPECT_FALSE(name.isEmpty()) << w->metaObject()->className();
            // Tests a single bit: StrongFocus (11) contains TabFocus (1) and passes, ClickFocus
            // (2) alone doesn't.
            EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << name.toStdString();
        }
    }

    MobileModelConfigPage *page = nullptr;
};

TEST_P(ModelConfigPageTest, AUserAddsAModelAndSeesItsStoredRow)
{
    EXPECT_EQ(title(), texts::kTitle);
    ASSERT_TRUE(page->emptyState());
    EXPECT_TRUE(button(page, texts::kNewConfig));
    png(QStringLiteral("empty"));

    click(page, texts::kNewConfig);
    EXPECT_EQ(title(), texts::kCreateTitle);
    // The form replaces the list, and the list's add button has to go with it.
    EXPECT_FALSE(page->addButton()->isVisible());
    // Before a platform: only the platform section, and save says what is missing.
    click(page, texts::kSave);
    ASSERT_TRUE(page->resultBox());
    EXPECT_EQ(page->resultBox()->message(), texts::kNeedName);

    tapChip(QStringLiteral("DeepSeek"));
    // The key field is there only once a platform that needs a key has been chosen.
    ASSERT_TRUE(page->apiKeyField());
    EXPECT_TRUE(button(page, texts::kTopUp));
    type(page, texts::kApiKeyHeading, QStringLiteral("sk-typed-0001"));
    // The advanced part is opened before the name and the model are read, as their fields are
    // found there.
    click(page, texts::kAdvanced);
    ASSERT_TRUE(page->nameField());
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("DeepSeek · deepseek-v4-flash"));
    ASSERT_TRUE(page->modelCombo());
    EXPECT_EQ(page->modelCombo()->currentText(), QStringLiteral("deepseek-v4-flash"));
    png(QStringLiteral("preset_form"));
    expectNamedAndTabbable();
    scrollToEnd();
    png(QStringLiteral("preset_form_advanced"));

    click(page, texts::kSave);
    // Waits for both: the form may be closed a moment before the list has its card.
    ASSERT_TRUE(waitFor([&] { return !page->controller()->isEditing && page->cards().size() == 1; }));
    const QList<AIConfigInfo> rows = stored();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().name, QStringLiteral("DeepSeek · deepseek-v4-flash"));
    EXPECT_EQ(rows.first().apiKey, QStringLiteral("sk-typed-0001"));
    EXPECT_EQ(rows.first().type, AIProviderType::deepseek);
    MobileModelConfigCard *card = page->cards().first();
    // The subtitle is made of the platform and the model; it equals the name here only because the
    // name was left at its default.
    EXPECT_EQ(card->subtitle(), QStringLiteral("DeepSeek · deepseek-v4-flash"));
    // The page was opened without a current configuration, so no card is marked and the new one
    // can be selected.
    EXPECT_FALSE(card->isCurrent());
    EXPECT_TRUE(card->selectButton());
    expectNoSecret(QStringLiteral("sk-typed-0001"));
}

TEST_P(ModelConfigPageTest, TheCustomFormAndTheListOfSeveralPlatforms)
{
    AIConfigInfo ollama;
    ollama.uuid = QStringLiteral("11111111-0000-4000-8000-000000000001");
    ollama.name = QStringLiteral("本机 Ollama");
    ollama.type = AIProviderType::ollama;
    ollama.baseUrl = QStringLiteral("http://127.0.0.1:11434");
    ollama.model = QStringLiteral("qwen2");
    // No model is set on purpose: the card has to say so in its subtitle instead of leaving a gap.
    AIConfigInfo anthropic;
    anthropic.uuid = QStringLiteral("11111111-0000-4000-8000-000000000002");
    anthropic.name = QStringLiteral("团队 Claude 网关");
    anthropic.type = AIProviderType::anthropic;
    anthropic.apiKey = QStringLiteral("sk-ant");
    anthropic.baseUrl = QStringLiteral("https://gateway.example/anthropic");
    for (const AIConfigInfo &c : {ollama, anthropic})
        wait(AIConfigService::instance(QStringLiteral("sp")).saveConfig(c));
    // The rows were saved through the service, behind the controller's back, so it has to be told
    // to load again.
    wait(page->controller()->loadConfigs());
    settle(30);
    ASSERT_EQ(page->cards().size(), 2);
    // Cards are found by uuid, so the test doesn't depend on their order.
    for (MobileModelConfigCard *card : page->cards())
        if (card->config().uuid == anthropic.uuid)
            EXPECT_EQ(card->subtitle(), QStringLiteral("Anthropic · 未指定模型"));
    png(QStringLiteral("list"));
    expectNamedAndTabbable();

    // Deleting asks first; "删除" in the dialog removes the stored row.
    MobileModelConfigCard *gateway = nullptr;
    for (MobileModelConfigCard *card : page->cards())
        if (card->config().uuid == anthropic.uuid)
            gateway = card;
    ASSERT_TRUE(gateway);
    QTest::mouseClick(gateway->deleteButton(), Qt::LeftButton);
    // The question appears in a dialog host outside the page, which is why it is waited for and
    // searched separately.
    DesktopDialogHost *host = waitForHost();
    ASSERT_TRUE(host);
    settle(60);
    // Named by hand because png() takes a picture of the page, and this one is of the dialog.
    const QString picture = QStringLiteral("mobile_model_config_delete_confirm")
                            + (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"));
    auto *dialog = host->findChild<DesktopConfirmDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(ui_kit::test::saveGallery(dialog, picture));
    // The caption is looked up in the dialog's host, so the tap can't land on a control of the
    // page behind it.
    click(host, texts::kDelete);
    ASSERT_TRUE(waitFor([&] { return page->cards().size() == 1; }));
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored().first().uuid, ollama.uuid);

    click(page, texts::kNewConfig);
    tapChip(texts::kCustomPlatform);
    ASSERT_EQ(page->protocolChips().size(), 3);
    EXPECT_TRUE(page->apiKeyField());
    click(page, texts::kProtocolOllama);
    // The Ollama protocol needs no key and starts at the local server.
    EXPECT_FALSE(page->apiKeyField());
    ASSERT_TRUE(page->baseUrlField());
    EXPECT_EQ(page->baseUrlField()->text(), texts::kOllamaDefaultAddress);
    click(page, texts::kProtocolOpenAI);
    type(page, texts::kCustomNameLabel, QStringLiteral("我的网关"));
    type(page, texts::kCustomAddressLabel, QStringLiteral("https://api.example.com/v1"));
    click(page, texts::kSave);
    // The key is missing as well, but the model is asked for first, as in the controller's order
    // of checks.
    EXPECT_EQ(page->resultBox()->message(), texts::kNeedModel);
    scrollToEnd();
    png(QStringLiteral("custom_form"));
    expectNamedAndTabbable();

    // The form's back action returns to the list.
    QTest::mouseClick(page->scaffold()->topBar()->backButton(), Qt::LeftButton);
    settle(30);
    EXPECT_EQ(title(), texts::kTitle);
    // Leaving the form without saving adds nothing: the Ollama card is still the only one.
    EXPECT_EQ(page->cards().size(), 1);
}

TEST_P(ModelConfigPageTest, TheCurrentCardSelectAndAListTestInFlight)
{
    // Gives the same successful answer to every request, so the test in the list makes a real
    // round trip over loopback.
    agent::test::FakeLlmServer server([](const agent::test::FakeLlmServer::Request &) {
        return agent::test::FakeLlmServer::Reply{
            200,
            {R"({"choices":[{"index":0,"message":{"role":"assistant","content":"hi"},"finish_reason":"stop"}]})"},
            {{"Content-Type", "application/json"}}};
    });
    AIConfigInfo one;
    one.uuid = QStringLiteral("22222222-0000-4000-8000-000000000001");
    one.name = QStringLiteral("当前这个");
    one.type = AIProviderType::openai;
    one.apiKey = QStringLiteral("sk-one");
    one.baseUrl = server.baseUrl();
    one.model = QStringLiteral("fake");
    // A copy that differs only in uuid and name, so any difference between the two cards comes
    // from which one is current.
    AIConfigInfo two = one;
    two.uuid = QStringLiteral("22222222-0000-4000-8000-000000000002");
    two.name = QStringLiteral("另一个");
    for (const AIConfigInfo &c : {one, two})
        wait(AIConfigService::instance(QStringLiteral("sp")).saveConfig(c));
    // The current uuid is handed over when the controller is constructed, so the fixture's page is
    // replaced. The new one goes into the same member, and TearDown deletes it.
    delete page;
    page = new MobileModelConfigPage(new MobileModelConfigController(one.uuid), &window);
    page->setGeometry(0, 0, 390, 844);
    page->show();
    ASSERT_TRUE(waitFor([&] { return page->cards().size() == 2; }));
    settle(30);
    // Looks the card up on each use: a tap rebuilds the list, so a card pointer kept from before
    // it may no longer be valid.
    const auto card = [&](const QString &uuid) -> MobileModelConfigCard * {
        for (MobileModelConfigCard *c : page->cards())
            if (c->config().uuid == uuid)
                return c;
        return nullptr;
    };
    ASSERT_TRUE(card(one.uuid) && card(two.uuid));
    EXPECT_TRUE(card(one.uuid)->isCurrent());
    // The configuration in use offers no button to select it again.
    EXPECT_FALSE(card(one.uuid)->selectButton());
    EXPECT_FALSE(card(two.uuid)->isCurrent());

    // The tap rebuilds the list at once: the tested card shows its test running.
    QTest::mouseClick(card(two.uuid)->testButton(), Qt::LeftButton);
    EXPECT_EQ(card(two.uuid)->testButton()->text(), texts::kTestingShort);
    EXPECT_FALSE(card(two.uuid)->testButton()->isEnabled());
    // Only the tapped card is blocked; a test running on one configuration doesn't hold up the
    // others.
    EXPECT_TRUE(card(one.uuid)->testButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !page->controller()->isTestingConfig(two.uuid); }));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("✓ 连接成功，模型响应正常"));
    settle(30);
    png(QStringLiteral("list_current"));

    std::optional<AIConfigInfo> chosen;
    QObject::connect(page->controller(), &MobileModelConfigController::configChosen, &window,
                     [&](const AIConfigInfo &c) { chosen = c; });
    QTest::mouseClick(card(two.uuid)->selectButton(), Qt::LeftButton);
    // Checked without waiting: the signal has to arrive during the tap itself.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->uuid, two.uuid);

    // With the current configuration deleted, no card carries the mark.
    wait(page->controller()->deleteConfig(one));
    settle(30);
    ASSERT_EQ(page->cards().size(), 1);
    EXPECT_FALSE(page->cards().first()->isCurrent());
}

// A connection test's answer is scrolled into view when it arrives, not left
// under the bottom bar: here a refused connection on a loopback port.
TEST_P(ModelConfigPageTest, TheConnectionTestsResultComesIntoView)
{
    quint16 port = 0;
    {
        // Listening on port 0 lets the system pick a free port. The probe is closed at the end of
        // this block and must be: while it listened, the connection would be accepted instead of
        // refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    click(page, texts::kNewConfig);
    tapChip(texts::kCustomPlatform);
    click(page, texts::kProtocolOpenAI);
    type(page, texts::kCustomNameLabel, QStringLiteral("本机网关"));
    type(page, texts::kCustomAddressLabel, QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
    type(page, texts::kApiKeyHeading, QStringLiteral("sk-local"));
    // With this last field filled in, the form's own checks pass and the test gets as far as the
    // network.
    type(page, texts::kModelNameLabel, QStringLiteral("gpt-4o"));
    settle(30);
    // Starts from the top, so the result comes into view only if the page scrolls there by itself.
    page->formScroll()->verticalScrollBar()->setValue(0);
    settle(10);
    click(page, texts::kTest);
    ASSERT_TRUE(waitFor([&] { return page->resultBox() && !page->controller()->isTestingConnection; }));
    // A missing result counts as true and fails the check, so only a reported failure passes.
    EXPECT_FALSE(page->controller()->testSuccess.value_or(true));
    // Maps the box to the viewport's coordinates and asks for all of it to be inside. In a
    // viewport 600 high, a box 80 high placed at 560 would end at 640 and not count as in view.
    const auto inView = [&] {
        QWidget *box = page->resultBox();
        if (!box)
            return false;
        QWidget *viewport = page->formScroll()->viewport();
        const QRect shown(box->mapTo(viewport, QPoint(0, 0)), box->size());
        return viewport->rect().contains(shown);
    };
    // Scrolling may come after the result has been set, so the position is waited for rather than
    // checked once.
    ASSERT_TRUE(waitFor(inView)) << page->resultBox()->message().toStdString();
    png(QStringLiteral("connection_refused"));
}

// Supplies the theme flag, light first, and names the runs so that a report shows "light" or
// "dark" instead of an index.
INSTANTIATE_TEST_SUITE_P(Themes, ModelConfigPageTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

TEST(ModelConfigRouteTest, TheSettingsEntryAndTheRouteOpenThePage)
{
    MobileShellFixture shell(false, QStringLiteral("/mobile/settings"));
    MobileSettingsController settings;
    settings.navigateToAIConfig(shell.page());
    // findChild doesn't consider the object it is called on, so the shell's page is tried first
    // and its children after it.
    const auto shown = [&]() -> MobileModelConfigPage * {
        QWidget *p = shell.page();
        if (!p)
            return nullptr;
        if (auto *page = qobject_cast<MobileModelConfigPage *>(p))
            return page;
        return p->findChild<MobileModelConfigPage *>();
    };
    ASSERT_TRUE(shell.waitFor([&] { return shown() != nullptr; }));
    // Leaves the page opened from the settings, so the one found next is the one the route opened.
    shell.back();
    shell.go(QStringLiteral("/mobile/ai/model-config"),
             QVariantMap{{QStringLiteral("currentConfigUuid"), QStringLiteral("cfg-1")}});
    MobileModelConfigPage *page = shown();
    ASSERT_TRUE(page);
    // The uuid passed with the route has to reach the controller, as it decides which card is
    // marked as current.
    EXPECT_EQ(page->controller()->currentConfigUuid(), QStringLiteral("cfg-1"));
    // The result isn't checked; this only lets the first load finish before the shell and the page
    // are taken down.
    shell.waitFor([&] { return !page->controller()->isLoadingConfigs; });
}

} // namespace
