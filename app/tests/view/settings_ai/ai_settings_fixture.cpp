#include "app/tests/view/settings_ai/ai_settings_fixture.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/console.h"
#include "base/reset_registry.h"
#include "base/testing/wait.h"
#include "local_store/src/dao/ai_provider_config_dao.h"
#include "local_store/src/database/local_database.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {

namespace {

QStringList *capturedLines = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (capturedLines)
        capturedLines->append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

void resetServices()
{
    AIConfigService::resetForTesting();
    local_store::AIProviderConfigDao::resetForTesting();
    base::test::wait(local_store::LocalDatabase::close());
    local_store::LocalDatabase::resetForTesting();
    MCPManager::resetForTesting();
    base::resetAllForTesting();
}

} // namespace

LinkCatcher::LinkCatcher()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
}

LinkCatcher::~LinkCatcher()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void LinkCatcher::open(const QUrl &url)
{
    opened.append(url);
}

void AISettingsTest::SetUp()
{
    base::setConsoleSinkForTesting([this](const QString &line) { lines.append(line); });
    capturedLines = &lines;
    previousHandler = qInstallMessageHandler(captureMessage);
    resetServices();
    base::test::wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    SpaceConfig space;
    space.uuid = QStringLiteral("sp");
    space.storagePath = home.file(QStringLiteral("space"));
    base::test::wait(SpaceConfigService::instance().addConfig(space));
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("sp")));
    useTheme(false);
    window.resize(1100, 860);
    window.show();
}

void AISettingsTest::TearDown()
{
    while (DesktopDialogHost *host = openHost()) {
        host->dismiss();
        settle(20);
    }
    window.hide();
    try {
        base::test::wait(MCPManager::instance().stopServer());
    } catch (const std::exception &) {
    }
    settle(20);
    resetServices();
    qInstallMessageHandler(previousHandler);
    capturedLines = nullptr;
    base::setConsoleSinkForTesting({});
}

DesktopDialogHost *AISettingsTest::openHost()
{
    DesktopDialogHost *last = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            last = host;
    return last;
}

DesktopDialogHost *AISettingsTest::waitForHost(int ms)
{
    DesktopDialogHost *host = nullptr;
    waitUntil([&] { return (host = openHost()) != nullptr; }, ms);
    return host;
}

void AISettingsTest::settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool AISettingsTest::waitFor(const std::function<bool()> &done, int ms)
{
    return waitUntil(done, ms);
}

QAbstractButton *AISettingsTest::button(QWidget *root, const QString &text)
{
    // Not hidden: a widget added to a shown parent is shown one turn later.
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(root->window())
            && (b->text() == text || b->accessibleName() == text || b->toolTip() == text))
            return b;
    return nullptr;
}

void AISettingsTest::click(QWidget *root, const QString &text)
{
    // A card rebuilt a moment ago shows its buttons one turn later.
    QPointer<QWidget> owner = root;
    QPointer<QAbstractButton> b;
    waitUntil([&] { return owner && (b = button(owner, text)); }, 3000);
    ASSERT_TRUE(b) << "no button " << text.toStdString();
    ASSERT_TRUE(waitUntil([&] { return b && b->isVisible(); }, 3000)) << "never shown " << text.toStdString();
    ASSERT_TRUE(b->isEnabled()) << "disabled button " << text.toStdString();
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    settle(10);
}

void AISettingsTest::type(QWidget *root, const QString &name, const QString &text)
{
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        if (edit->isVisibleTo(root->window()) && edit->accessibleName() == name) {
            waitUntil([&] { return edit->isVisible(); }, 3000);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            // Key by key, as typed; Chinese arrives as text without a key code.
            for (QChar ch : text) {
                if (ch.unicode() < 128) {
                    QTest::keyClick(edit, char(ch.unicode()));
                } else {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                    QCoreApplication::sendEvent(edit, &press);
                }
            }
            settle(5);
            return;
        }
    }
    ADD_FAILURE() << "no field " << name.toStdString();
}

QString AISettingsTest::pngFolder()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("tavrio-settings-ai-png"));
    QDir().mkpath(folder);
    return folder;
}

QString AISettingsTest::savePng(QWidget *widget, const QString &name)
{
    settle(30);
    const QString path = QDir(pngFolder()).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
    return path;
}

void AISettingsTest::expectNoSecret(const QString &secret) const
{
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

} // namespace tavrio::test
