#pragma once

#include "agent/src/agent/entity/message_input.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

namespace tavrio {

class AIDeviceClient;

// Sends the text of one note to an online AI employee's session: step 0
// chooses the employee, step 1 confirms with an optional extra note.
class SendToEmployeeController final : public ui_kit::MvcContextController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendToEmployeeController)

public:
    static inline const QString kUntitled = QStringLiteral("未命名笔记");
    static inline const QString kNotConnected = QStringLiteral("当前未连接到局域网，无法发送");
    static inline const QString kProxyDisposed = QStringLiteral("无法连接到AI员工，请确认员工在线");
    static inline const QString kSentPrefix = QStringLiteral("已发送到 ");
    static inline const QString kFailedPrefix = QStringLiteral("发送失败: ");
    static inline const QString kLoadFailedLog = QStringLiteral("加载在线员工列表失败");
    static inline const QString kSendFailedLog = QStringLiteral("发送笔记到AI员工失败");
    static constexpr int kPreviewLength = 200;

    // The device client of the current space by default; tests hand in their own.
    using ClientSource = std::function<AIDeviceClient *()>;

    // Toasts go to `toastContext`, the opener, so the one after a send outlives the dialog.
    explicit SendToEmployeeController(const cloud_client::ZoltNote &note, QWidget *toastContext = nullptr,
                                      QObject *parent = nullptr);
    ~SendToEmployeeController() override;
    static SendToEmployeeController *fromNote(const cloud_client::ZoltNote &note);
    static void setClientSourceForTesting(ClientSource source);

    QString title;
    QString content;
    QString typeLabel = QStringLiteral("笔记");
    std::function<void()> onSent;
    QList<agent::AiEmployeeEntity> employees;
    QString searchKeyword;
    int currentStep = 0;
    std::optional<QString> selectedEmployeeId;
    QString extraNote;
    bool isSending = false;
    bool isLoadingEmployees = true;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

    QCoro::Task<void> loadOnlineEmployees();
    QList<agent::AiEmployeeEntity> filteredEmployees() const;
    std::optional<agent::AiEmployeeEntity> selectedEmployee() const;
    QString notePreviewContent() const;
    void setSearchKeyword(const QString &keyword);
    void clearSearch();
    void selectEmployee(const QString &employeeId);
    void backToStep1();
    QCoro::Task<void> sendNoteToEmployee();
    QString buildMessageContent() const;
    // The input handed to the proxy for the session `sessionId`.
    agent::MessageInput buildMessageInput(const QString &sessionId) const;

private:
    AIDeviceClient *client() const;
    void showToast(const QString &text);
    void finishSending();

    QPointer<QWidget> _toastContext;
};

} // namespace tavrio
