#pragma once

#include "app/service/ai/ai_config_info.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace tavrio {

class MobileEmployeeChoiceField;
class MobileEmployeeListController;
class MobileFilledButton;
class MobileSpinner;

// "创建员工": name, description, the device to deploy on and the starting
// model; "创建" hands them to the list controller that opened the page.
class MobileEmployeeCreatePage final : public QWidget
{
    Q_OBJECT

public:
    // `shared` is the opener's list; without one (or once it is gone) the
    // page works through a fresh controller that is never started.
    explicit MobileEmployeeCreatePage(MobileEmployeeListController *shared, QWidget *parent = nullptr);
    ~MobileEmployeeCreatePage() override;

    MobileEmployeeListController *controller();
    bool isLoading() const { return _loading; }
    bool isCreating() const { return _creating; }
    const std::optional<QString> &selectedDeviceId() const { return _deviceId; }
    const std::optional<AIConfigInfo> &selectedConfig() const { return _config; }

    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    MobileEmployeeChoiceField *deviceChoice() const { return _devices; }
    MobileEmployeeChoiceField *modelChoice() const { return _models; }
    MobileFilledButton *createButton() const { return _create; }

    QCoro::Task<void> loadResources();
    QCoro::Task<void> createEmployee();

private:
    void showForm();
    void updateButton();

    QPointer<MobileEmployeeListController> _shared;
    MobileEmployeeListController *_own = nullptr;
    bool _loading = true;
    bool _creating = false;
    std::optional<QString> _deviceId;
    std::optional<AIConfigInfo> _config;
    QList<AIConfigInfo> _configs;
    QStackedWidget *_body = nullptr;
    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    MobileEmployeeChoiceField *_devices = nullptr;
    MobileEmployeeChoiceField *_models = nullptr;
    MobileFilledButton *_create = nullptr;
    MobileSpinner *_ring = nullptr;
};

} // namespace tavrio
