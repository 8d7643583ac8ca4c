#pragma once

#include "app/entity/space_config.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <optional>

namespace tavrio {

// Gives an existing local space a storage server and a key: the server step
// with its connection test, the key step, the save, and the first upload of
// what the space already holds. A space that has a server is only shown.
class ServerConfigDialogController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    static constexpr int kServerStep = 0;
    static constexpr int kKeyStep = 1;
    static constexpr int kPauseAfterStartMs = 500;
    static inline const QString kTestSpaceName = QStringLiteral("测试空间");

    // The shared wizard core as this dialog uses it.
    static SpaceWizardCore::Options coreOptions();

    explicit ServerConfigDialogController(QString spaceUuid, QObject *parent = nullptr);
    ~ServerConfigDialogController() override;

    const QString &spaceUuid() const { return _spaceUuid; }
    const std::optional<SpaceConfig> &space() const { return _space; }
    SpaceWizardCore &core() { return *_core; }
    const SpaceWizardCore &core() const { return *_core; }
    int currentStep() const { return _currentStep; }
    bool showSecret() const { return _showSecret; }
    void toggleShowSecret();
    bool isBusy() const { return _busy; }
    // A space with a server type is shown read-only.
    bool isReadOnly() const;
    void setToastContext(QWidget *context) { _toastContext = context; }

    bool canSave() const;
    bool canSaveKeyConfig() const;
    bool canGoToNextStep() const;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    QCoro::Task<void> loadSpace();
    void selectServerType(const std::optional<QString> &type);
    void goToNextStep();
    void goToPreviousStep();
    QCoro::Task<void> testConnection();
    void generateKey();
    void importKeyFromInput(const QString &text);
    void setPublic(bool isPublic);
    QCoro::Task<void> saveConfig();

Q_SIGNALS:
    void closeRequested();
    // The record is stored but what follows failed: the view asks whether to stay.
    void followUpFailed(const QString &error);
    void saveFinished();

private:
    void loadExistingConfig();
    void toast(const QString &message);
    QCoro::Task<void> packAndCreateSyncTask();

    QString _spaceUuid;
    std::optional<SpaceConfig> _space;
    SpaceWizardCore *_core;
    int _currentStep = kServerStep;
    bool _showSecret = false;
    bool _busy = false;
    QPointer<QWidget> _toastContext;
};

} // namespace tavrio
