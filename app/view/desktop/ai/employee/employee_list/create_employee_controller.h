#pragma once

#include "app/service/ai/ai_config_info.h"

#include "agent/src/entity/lan_device_info.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QObject>

#include <optional>

namespace tavrio {

class DesktopLayoutTokens;
class EmployeeListController;

// The state of one opening of the "创建员工" dialog: the form's texts, the
// chosen device and model, and the submit that hands them to the list.
class CreateEmployeeController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateEmployeeController)

public:
    static inline const QString kEnterName = QStringLiteral("请输入员工名称");

    explicit CreateEmployeeController(EmployeeListController *listController, QObject *parent = nullptr);

    EmployeeListController *listController() const { return _list; }
    bool isLoading() const { return _loading; }

    // Started by the dialog when it opens.
    QCoro::Task<void> loadResources();
    // False, with a toast, while the name is blank; otherwise closes the
    // dialog and awaits the creation.
    QCoro::Task<bool> submit();

    void selectDevice(std::optional<QString> deviceId);
    void selectAiConfig(std::optional<AIConfigInfo> config);

    static QColor getModelColor(const DesktopLayoutTokens &tokens, const AIConfigInfo &config);
    static QString getDeviceSubtitle(const agent::LanDeviceInfo &device);
    // A Material icon name.
    static QString getDeviceIcon(const agent::LanDeviceInfo &device);

    QString name;
    QString description;
    std::optional<QString> selectedDeviceId;
    std::optional<AIConfigInfo> selectedAiConfig;

Q_SIGNALS:
    void viewUpdated();
    void toastRequested(const QString &text);
    void closeRequested();

private:
    EmployeeListController *_list;
    bool _loading = false;
};

} // namespace tavrio
