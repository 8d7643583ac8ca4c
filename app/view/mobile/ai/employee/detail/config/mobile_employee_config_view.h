#pragma once

#include "app/view/mobile/ai/employee/detail/config/mobile_employee_config_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QAbstractButton;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileText;

namespace mobile {

class BindDeviceDialog;
class InlineEditField;

// The "配置" tab: basic information, the model, the system prompt and the
// device binding, each in a card; the texts edit in place.
class EmployeeConfigView final : public ui_kit::MvcView<EmployeeConfigController>
{
    Q_OBJECT

public:
    explicit EmployeeConfigView(EmployeeConfigController *controller, QWidget *parent = nullptr);

    InlineEditField *nameField() const { return _name; }
    InlineEditField *descriptionField() const { return _description; }
    InlineEditField *promptField() const { return _prompt; }
    QAbstractButton *manageModelsButton() const { return _manage; }
    QAbstractButton *bindButton() const { return _bind; }
    // The bound device's line: "本机设备", "远程设备" or the unbound text.
    QString bindingText() const;
    QString bindingSubtitle() const;

    QCoro::Task<void> showBindDeviceDialog();

protected:
    void build() override;
    void rebuild() override;

private:
    void rebuildBinding();

    // The model selector may report while build still runs.
    bool _built = false;
    QStackedWidget *_stack = nullptr;
    InlineEditField *_name = nullptr;
    InlineEditField *_description = nullptr;
    InlineEditField *_prompt = nullptr;
    QAbstractButton *_manage = nullptr;
    QVBoxLayout *_bindingBox = nullptr;
    QWidget *_binding = nullptr;
    MobileText *_bindingText = nullptr;
    MobileText *_bindingSubtitle = nullptr;
    QAbstractButton *_bind = nullptr;
};

} // namespace mobile
} // namespace tavrio
