/*
 * Declares the logic behind the tools sheet, which holds no copy of the chat's data: its texts are
 * worked out from the chat and its selector on each call. The only state of its own is the
 * progress of the first project load.
 */
#pragma once

#include "app/view/mobile/ai/chat/popup/chat_popups.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {
class ProjectSelectorController;
}

namespace tavrio::mobile {

// The tools sheet's logic: the chat's project, model and pending files as
// three entries, each handing over to an action of the page.
class ChatToolsSheetController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kAddFiles = QStringLiteral("添加文件");
    // Begins with a space because it is appended directly to the number.
    static inline const QString kPendingSuffix = QStringLiteral(" 个待发送");
    static inline const QString kNoModel = QStringLiteral("未选择");
    static inline const QString kLoadingProjects = QStringLiteral("加载项目中");
    static inline const QString kNoProject = QStringLiteral("未选择项目");

    ChatToolsSheetController(ChatViewController *chat, agent::CachedAgentProxy *agentProxy,
                             ChatToolsSheetActions actions, QObject *parent = nullptr);

    ChatViewController *chat() const { return _chat; }
    agent::CachedAgentProxy *agentProxy() const { return _agentProxy; }
    // Tells only of the load this controller started; projectBusy also counts the selector's own.
    bool isProjectLoading() const { return _projectLoading; }

    int fileCount() const;
    QString fileLabel() const;
    QString modelName() const;
    QString projectName() const;

    void openModel(QWidget *context);
    void openProject(QWidget *context);
    void openFiles(QWidget *context);

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

private:
    QCoro::Task<void> _ensureProjectLoaded();
    ProjectSelectorController *projectSelector() const;
    bool projectBusy() const;

    // Guarded, as the chat may go before the sheet; the getters then fall back to their empty
    // texts.
    QPointer<ChatViewController> _chat;
    QPointer<agent::CachedAgentProxy> _agentProxy;
    ChatToolsSheetActions _actions;
    // True from the start, so the project entry reads as loading even before the load has begun.
    bool _projectLoading = true;
    // Set on the first load and not reset.
    bool _loadStarted = false;
};

} // namespace tavrio::mobile
