#pragma once

#include "app/utils/platform_utils.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace base::platform {
class PtyProcess;
}
namespace ui_kit {
class DelayScheduler;
}

namespace tavrio {

class TerminalEmulator;
class TerminalViewController;

// One shell on a pseudo-terminal, shared by every view of its id: the process
// outlives the views until `close`. Ids are task item uuids or "default".
class TerminalController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    static constexpr int kFrameDelayMs = 16;
    static constexpr int kAgentDelayMs = 500;

    // The registered controller of the id, made on first request.
    static TerminalController &instance(const QString &terminalId);
    static QList<std::pair<QString, TerminalController *>> getAllInstances();
    // Closes and forgets every terminal.
    static void resetForTesting();
    static void setSchedulerForTesting(ui_kit::DelayScheduler *scheduler);
    // Runs this program instead of the chosen shell.
    static void setShellForTesting(std::optional<QString> program);

    ~TerminalController() override;

    const QString terminalId;
    bool isConnected = false;
    std::unique_ptr<TerminalEmulator> terminal;
    std::unique_ptr<TerminalViewController> viewController;
    std::unique_ptr<base::platform::PtyProcess> pty;
    std::optional<QString> workPath;

    // A view attached: picks the stored folder.
    void onInit();
    std::optional<QString> getWorkPathFromContext() const;
    TerminalType selectedTerminalType();
    void setTerminalType(TerminalType type);
    void setWorkingDirectory(const QString &folder);
    QString getCurrentShell();
    void connect(std::optional<QString> folder);
    void startPty();
    void restart();
    void close();
    void copySelection();
    void paste();

    static inline const QString kDefaultShellKey = QStringLiteral("tavrio.terminal.defaultShell");
    static inline const QString kGlobalWorkPathKey = QStringLiteral("terminal.globalWorkPath");
    static inline const QString kWorkPathPrefix = QStringLiteral("terminal.workPath.");
    static inline const QString kRefusedAgentId = QStringLiteral("任务项id格式无效，未启动 claude。");

Q_SIGNALS:
    void focusRequested();

private:
    explicit TerminalController(QString terminalId);
    static QString homeFolder();
    void typeInTerminal(const QString &text);
    void finishStart();

    std::optional<TerminalType> _type;
};

} // namespace tavrio
