#pragma once

#include "app/service/ai/chat_message.h"
#include "app/widgets/ai/permission/permission_menu_model.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QAbstractButton;

namespace ui_kit {
class PopupWindowWidget;
}

namespace tavrio {

class ChatPageActions;
class PermissionDecisionMenu;

// The body of a permission request message: what is asked, the decisions that
// fit its type, and once decided the outcome. It keeps no state: the page
// rebuilds it when the controller has written the decision.
class PermissionRequestCard : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMcpToolLabel = QStringLiteral("MCP 工具:");
    static inline const QString kMcpNoArguments = QStringLiteral("无参数");
    static inline const QString kMcpMoreArguments = QStringLiteral("另有 %1 个参数，见详情");
    static constexpr int kMcpArgumentRows = 5;

    PermissionRequestCard(const ChatMessage &message, ChatPageActions *actions, QWidget *parent = nullptr);
    ~PermissionRequestCard() override;

    bool isDecided() const { return _decision.has_value(); }
    bool isDenied() const { return _decision == u"deny"; }
    const PermissionMenuModel &model() const { return _model; }
    // The open decision menu, if any.
    PermissionDecisionMenu *menu() const;
    void openMenu();
    void closeMenu();

Q_SIGNALS:
    void menuOpenChanged(bool open);

private:
    QWidget *_buildTitle();
    QWidget *_buildDescription();
    QWidget *_buildFunctionName();
    QWidget *_buildCommandInfo();
    QWidget *_buildFilePathInfo();
    QWidget *_buildGitOperationInfo();
    QWidget *_buildMcpToolInfo();
    QWidget *_buildHintText();
    QWidget *_buildRememberedRulesHint(int count);
    QWidget *_buildDecisionResult();
    QWidget *_buildActionButtons();

    void choose(int index);
    QCoro::Task<void> _handlePermissionDecision(PermissionChoice choice);
    QCoro::Task<void> _handleCustomRule();

    ChatMessage _message;
    ChatPageActions *_actions;
    PermissionMenuModel _model;
    QString _functionName;
    std::optional<QString> _decision;
    QList<PermissionMenuEntry> _entries;
    QAbstractButton *_menuButton = nullptr;
    QPointer<ui_kit::PopupWindowWidget> _popup;
    QPointer<PermissionDecisionMenu> _menu;
};

} // namespace tavrio
