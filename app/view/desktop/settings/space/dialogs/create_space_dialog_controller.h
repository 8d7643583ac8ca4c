#pragma once

#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

namespace tavrio {

// The four-step wizard of the settings window: the space it creates is not
// made current; a space with a server gets its upgrades and a full sync.
class CreateSpaceDialogController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static constexpr int kFolderStep = 0;
    static constexpr int kServerStep = 1;
    static constexpr int kConfigStep = 2;
    static constexpr int kKeyStep = 3;
    static inline const QString kNeedFolder = QStringLiteral("请完成文件夹配置");
    static inline const QString kNeedServer = QStringLiteral("请完成服务器配置");
    static inline const QString kNeedKey = QStringLiteral("请完成密钥配置");
    static inline const QString kCreated = QStringLiteral("创建成功");
    static inline const QString kCreateFailed = QStringLiteral("创建失败: ");
    static inline const QString kPickFailed = QStringLiteral("选择文件夹失败: ");
    static inline const QString kPickTitle = QStringLiteral("选择文件夹");

    static SpaceWizardCore::Options coreOptions();

    explicit CreateSpaceDialogController(QObject *parent = nullptr);
    ~CreateSpaceDialogController() override;

    SpaceWizardCore &core() { return *_core; }
    const SpaceWizardCore &core() const { return *_core; }
    int currentStep() const { return _currentStep; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void goToNextStep();
    void goToPreviousStep();
    QCoro::Task<void> selectFolder();
    void regenerateFolder();
    void selectServerType(const std::optional<QString> &type);
    QCoro::Task<void> testConnection();
    QCoro::Task<void> createSpace();
    // The footer's primary label and whether it acts.
    QString nextLabel() const;
    bool nextEnabled() const;
    // What the primary button does at the current step.
    void runNext();

Q_SIGNALS:
    // A space was created: the dialog closes with true.
    void created();

private:
    void toast(const QString &message);

    SpaceWizardCore *_core;
    int _currentStep = kFolderStep;
};

} // namespace tavrio
