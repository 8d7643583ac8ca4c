#pragma once

#include "app/entity/space_config.h"
#include "app/view/desktop/settings/space/wizard/connection_test_status.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

class SpaceWizardCore;

namespace mobile {
using ConnectionTestStatus = tavrio::ConnectionTestStatus;
}

// The mobile space-creation wizard's four steps over the wizards' shared core:
// folder and name, server choice, server settings with the connection test,
// key. The official server needs a signed-in account and no fields; a space
// without a server is created from the choice step.
class MobileSpaceCreateController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kNeedFolder = QStringLiteral("请完成文件夹配置");
    static inline const QString kNeedServer = QStringLiteral("请完成服务器配置");
    static inline const QString kNeedKey = QStringLiteral("请完成密钥配置");
    static inline const QString kCreated = QStringLiteral("创建成功");
    static inline const QString kCreateFailedPrefix = QStringLiteral("创建失败: ");
    static inline const QString kSyncFailedPrefix = QStringLiteral("同步触发失败: ");
    static inline const QString kLoginPath = QStringLiteral("/mobile/login");

    // The background start of a synchronised space (its upgrade, then a full sync).
    using SyncStarter = std::function<QCoro::Task<void>(QString spaceId)>;

    explicit MobileSpaceCreateController(QObject *parent = nullptr);
    ~MobileSpaceCreateController() override;

    SpaceWizardCore *core() const { return _core; }
    int currentStep() const { return _currentStep; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    bool canGoToNextStep() const;
    bool canGoToStep3() const;
    bool canGoToStep4() const;
    bool isOfficialLoggedIn() const;
    std::optional<QString> officialUserEmail() const;
    std::optional<QString> officialUserName() const;
    // The main button of step 2 waits for a passed test as well.
    bool canLeaveServerStep() const;

    void selectServerType(const std::optional<QString> &type);
    void goToNextStep();
    void goToPreviousStep();
    // The title bar's back: closes the wizard at the first step.
    void back();
    void saveServerConfig();
    void saveKeyConfig();
    void generateKey();
    void importKeyFromInput(const QString &text);
    QCoro::Task<void> testConnection();
    QCoro::Task<void> createSpace();
    // The login page, told to come back here; what was entered waits for the way back.
    void openLogin();

    static void setSyncStarterForTesting(SyncStarter starter);
    static void resetForTesting();

private:
    void toast(const QString &message) const;
    void _triggerSync(const SpaceConfig &space) const;

    SpaceWizardCore *_core;
    int _currentStep = 0;
};

} // namespace tavrio
