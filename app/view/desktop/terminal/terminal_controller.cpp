#include "app/view/desktop/terminal/terminal_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/terminal/terminal_link_state_manager.h"
#include "app/view/desktop/terminal/emulator/terminal_emulator.h"
#include "app/view/desktop/terminal/emulator/terminal_view_controller.h"
#include "app/view/desktop/terminal/terminal_agent_command.h"
#include "base/app_context.h"
#include "base/platform/pty_process.h"
#include "base/reset_registry.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QClipboard>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcessEnvironment>

namespace tavrio {

namespace {

using Registry = std::vector<std::pair<QString, std::unique_ptr<TerminalController>>>;
Registry &registry()
{
    static Registry all;
    return all;
}
ui_kit::DelayScheduler *&testScheduler()
{
    static ui_kit::DelayScheduler *scheduler = nullptr;
    return scheduler;
}
std::optional<QString> &testShell()
{
    static std::optional<QString> shell;
    return shell;
}
ui_kit::DelayScheduler &scheduler()
{
    return testScheduler() ? *testScheduler() : ui_kit::DelayScheduler::system();
}

std::optional<QString> existingFolder(const QString &key)
{
    const auto value = ConfigServiceImpl::instance().readValue(key);
    if (value.isNull() || !value.canConvert<QString>())
        return std::nullopt;
    const QString folder = value.toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

} // namespace

TerminalController &TerminalController::instance(const QString &terminalId)
{
    auto &all = registry();
    for (auto &[id, controller] : all) {
        if (id == terminalId)
            return *controller;
    }
    all.emplace_back(terminalId, std::unique_ptr<TerminalController>(new TerminalController(terminalId)));
    [[maybe_unused]] static const bool registered = base::registerViewReset(&TerminalController::resetForTesting);
    return *all.back().second;
}

QList<std::pair<QString, TerminalController *>> TerminalController::getAllInstances()
{
    QList<std::pair<QString, TerminalController *>> list;
    for (auto &[id, controller] : registry())
        list.append({id, controller.get()});
    return list;
}

void TerminalController::resetForTesting()
{
    for (auto &[id, controller] : registry())
        controller->close();
    registry().clear();
}

void TerminalController::setSchedulerForTesting(ui_kit::DelayScheduler *s)
{
    testScheduler() = s;
}

void TerminalController::setShellForTesting(std::optional<QString> program)
{
    testShell() = std::move(program);
}

TerminalController::TerminalController(QString id) : terminalId(std::move(id)) {}

TerminalController::~TerminalController() = default;

QString TerminalController::homeFolder()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERPROFILE");
#else
    return qEnvironmentVariable("HOME");
#endif
}

void TerminalController::onInit()
{
    if (auto own = existingFolder(kWorkPathPrefix + terminalId))
        workPath = own;
    else if (auto global = existingFolder(kGlobalWorkPathKey))
        workPath = global;
    updateView();
}

std::optional<QString> TerminalController::getWorkPathFromContext() const
{
    return existingFolder(kWorkPathPrefix + terminalId);
}

TerminalType TerminalController::selectedTerminalType()
{
    if (!_type) {
        const auto stored = ConfigServiceImpl::instance().readValue(kDefaultShellKey);
        _type = PlatformUtils::getTerminalType(stored.isNull() ? std::nullopt : std::optional(stored.toString()))
                    .value_or(PlatformUtils::getDefaultTerminalForPlatform());
    }
    return *_type;
}

void TerminalController::setTerminalType(TerminalType type)
{
    _type = type;
    ConfigServiceImpl::instance().writeConfig(kDefaultShellKey, terminalCommand(type));
    updateView();
}

void TerminalController::setWorkingDirectory(const QString &folder)
{
    workPath = folder;
    ConfigServiceImpl::instance().writeConfig(kGlobalWorkPathKey, folder);
    updateView();
}

QString TerminalController::getCurrentShell()
{
    if (testShell())
        return *testShell();
    if (selectedTerminalType() == TerminalType::claude) {
#ifdef Q_OS_WIN
        return terminalCommand(TerminalType::powershell);
#else
        return terminalCommand(TerminalType::bash);
#endif
    }
    return terminalCommand(selectedTerminalType());
}

void TerminalController::connect(std::optional<QString> folder)
{
    if (viewController)
        return;
    workPath = folder ? folder : (homeFolder().isEmpty() ? std::nullopt : std::optional(homeFolder()));
    isConnected = true;
    auto &config = ConfigServiceImpl::instance();
    config.writeConfig(kGlobalWorkPathKey, workPath ? QVariant(*workPath) : QVariant());
    if (workPath)
        config.writeConfig(kWorkPathPrefix + terminalId, *workPath);
    viewController = std::make_unique<TerminalViewController>();
    terminal = std::make_unique<TerminalEmulator>();
    terminal->onInput = [this](const QByteArray &bytes) {
        if (pty)
            pty->write(bytes);
    };
    terminal->onResize = [this](int columns, int rows) {
        if (pty)
            pty->resize(rows, columns);
    };
    QPointer<TerminalController> self(this);
    TerminalEmulator *started = terminal.get();
    scheduler().start(kFrameDelayMs, [self, started] {
        // A close before the frame leaves nothing to start.
        if (self && self->terminal.get() == started)
            self->startPty();
    });
    updateView();
}

void TerminalController::startPty()
{
    if (!terminal)
        return;
    const QString shell = getCurrentShell();
    const bool agent = selectedTerminalType() == TerminalType::claude;
    QHash<QString, QString> environment;
    const auto system = QProcessEnvironment::systemEnvironment();
    for (const QString &key : system.keys())
        environment.insert(key, system.value(key));
    QStringList arguments;
    if (shell.contains(QLatin1String("powershell")) || shell.contains(QLatin1String("pwsh")))
        arguments = {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive")};
    QString error;
    auto process = base::platform::PtyProcess::spawn(
        {shell, arguments, workPath.value_or(homeFolder()), environment, terminal->rows(), terminal->columns()},
        &error);
    if (!process) {
        terminal->write(QStringLiteral("Failed to start shell: ") + error + QStringLiteral("\r\n"));
        terminal->write(QStringLiteral("Please try selecting a different terminal type.\r\n"));
        finishStart();
        return;
    }
    TerminalEmulator *screen = terminal.get();
    QObject::connect(process.get(), &base::platform::PtyProcess::output, screen,
                     [screen](const QByteArray &bytes) { screen->write(bytes); });
    screen->onBacklog = [reader = QPointer<base::platform::PtyProcess>(process.get())](bool paused) {
        if (reader)
            reader->setReadPaused(paused);
    };
    QObject::connect(process.get(), &base::platform::PtyProcess::finished, screen, [screen](int code) {
        screen->write(QStringLiteral("the process exited with exit code %1").arg(code));
    });
    pty = std::move(process);
    if (!agent) {
        finishStart();
        return;
    }
    QPointer<TerminalController> self(this);
    scheduler().start(kAgentDelayMs, [self, screen] {
        if (!self || self->terminal.get() != screen)
            return;
        if (const auto line = agentCommandLine(self->terminalId))
            self->typeInTerminal(*line);
        else
            screen->write(QStringLiteral("\r\n") + kRefusedAgentId + QStringLiteral("\r\n"));
        self->finishStart();
    });
}

void TerminalController::finishStart()
{
    TerminalLinkStateManager::instance().updateState(terminalId, TerminalLinkStatus::connected);
    updateView();
    Q_EMIT focusRequested();
}

void TerminalController::typeInTerminal(const QString &text)
{
    if (terminal && pty)
        pty->write((text + QStringLiteral("\r")).toUtf8());
}

void TerminalController::close()
{
    if (pty) {
        pty->kill();
        // It may be the sender of the signal that got us here.
        pty.release()->deleteLater();
    }
    if (terminal)
        terminal.release()->deleteLater();
    viewController.reset();
    isConnected = false;
    TerminalLinkStateManager::instance().updateState(terminalId, TerminalLinkStatus::disconnected);
    updateView();
}

void TerminalController::restart()
{
    close();
    connect(workPath);
}

void TerminalController::copySelection()
{
    if (!terminal || !viewController)
        return;
    const auto range = viewController->selection();
    if (!range)
        return;
    QGuiApplication::clipboard()->setText(terminal->textOfRange(range->first, range->second));
    viewController->clearSelection();
}

void TerminalController::paste()
{
    if (!terminal)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        terminal->paste(text);
}

} // namespace tavrio
