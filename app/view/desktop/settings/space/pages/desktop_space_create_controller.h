#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <functional>
#include <optional>

namespace tavrio {

class SpaceWizardCore;

// The create-space page's four steps: name and folder, server kind, server
// settings with the connection test, key. It stores the new space, makes it
// current and closes the page with true.
class DesktopSpaceCreateController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kNeedFolder = QStringLiteral("请完成文件夹配置");
    static inline const QString kNeedServer = QStringLiteral("请完成服务器配置");
    static inline const QString kNeedKey = QStringLiteral("请完成密钥配置");
    static inline const QString kCreateFailedPrefix = QStringLiteral("创建失败: ");
    static inline const QString kPickFailedPrefix = QStringLiteral("选择文件夹失败: ");

    // How the page closes itself with a result; the route installs it.
    using Closer = std::function<void(bool result)>;
    // The folder picker (the app's folder dialog unless a test puts another).
    using FolderPicker = std::function<QCoro::Task<std::optional<QString>>(QWidget *context)>;

    explicit DesktopSpaceCreateController(QObject *parent = nullptr);
    ~DesktopSpaceCreateController() override;

    SpaceWizardCore *core() const { return _core; }
    int currentStep() const { return _currentStep; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    void goToNextStep();
    void goToPreviousStep();
    void selectServerType(const std::optional<QString> &type);
    QCoro::Task<void> selectFolder();
    void regenerateFolder();
    void generateKey();
    void importKeyFromInput(const QString &text);
    void saveServerConfig();
    void saveKeyConfig();
    QCoro::Task<void> testConnection();
    QCoro::Task<void> createSpace();
    // Opens the login page; the page's state waits for the way back.
    void openLogin();

    void setCloser(Closer closer) { _closer = std::move(closer); }
    static void setFolderPickerForTesting(FolderPicker picker);
    // Drops a state kept for the way back from the login page.
    static void resetForTesting();

private:
    void toast(const QString &message) const;

    SpaceWizardCore *_core;
    int _currentStep = 0;
    Closer _closer;
};

} // namespace tavrio
