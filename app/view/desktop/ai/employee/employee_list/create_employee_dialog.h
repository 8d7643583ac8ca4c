/*
 * Declares the form widget for creating an employee, together with the texts it shows. A caller
 * normally goes through open, which wraps the widget in a modal host; constructing it directly
 * leaves the reaction to `closed` to the caller. The build methods run once from the constructor,
 * except for the two dropdown builders and the hint, which _rebuild calls again as the controller
 * changes.
 */
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace tavrio {

class CreateEmployeeController;
class DesktopDialogFrame;
class EmployeeDetailButton;
class ProgressRing;

// The "创建员工" dialog: name and description, the device to deploy on and
// the model; a spinner while the devices and models load.
class CreateEmployeeDialog final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("创建员工");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kCreate = QStringLiteral("创建");
    static inline const QString kBasics = QStringLiteral("基础信息");
    static inline const QString kNameLabel = QStringLiteral("名称");
    static inline const QString kNameHint = QStringLiteral("输入员工名称");
    static inline const QString kDescriptionLabel = QStringLiteral("描述");
    static inline const QString kDescriptionHint = QStringLiteral("输入员工描述（可选）");
    static inline const QString kDeviceSection = QStringLiteral("设备分配");
    static inline const QString kDeviceLabel = QStringLiteral("分配设备");
    static inline const QString kDeviceHint = QStringLiteral("选择要部署的设备");
    static inline const QString kAutoDevice = QStringLiteral("自动分配");
    static inline const QString kModelSection = QStringLiteral("AI 模型");
    static inline const QString kModelLabel = QStringLiteral("AI模型");
    static inline const QString kModelHint = QStringLiteral("选择AI模型");
    static inline const QString kDefaultModel = QStringLiteral("使用默认模型");
    static constexpr int kWidth = 460;
    // A lower limit: the constructor raises the frame's height if the form needs more.
    static constexpr int kHeight = 520;

    // Takes the controller over and starts loading its resources.
    explicit CreateEmployeeDialog(CreateEmployeeController *controller, QWidget *parent = nullptr);

    // Opens the dialog modally over `context`'s window; nothing waits for it.
    static void open(QWidget *context, CreateEmployeeController *controller);

    // Owned by the dialog, like the widgets returned below; the pointers must not be used after it
    // is deleted.
    CreateEmployeeController *controller() const { return _controller; }
    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QComboBox *deviceSelector() const { return _devices; }
    QComboBox *modelSelector() const { return _models; }
    QLabel *deviceHint() const { return _deviceHint; }
    EmployeeDetailButton *createButton() const { return _create; }
    EmployeeDetailButton *cancelButton() const { return _cancel; }
    // Tells which page is visible, not whether the controller is loading.
    bool showsForm() const;

Q_SIGNALS:
    // Only a request: the dialog neither hides nor deletes itself when it emits this.
    void closed();

private:
    // Creates the input widgets and sets their pointers, so it has to run before anything that
    // uses them, _rebuild included.
    QWidget *_buildForm();
    QWidget *_buildGroupLabel(const QString &text);
    QWidget *_buildFormSection(const QString &title, const QList<QWidget *> &items);
    QWidget *_buildFieldShell(const QString &label, QWidget *control);
    // Both dropdown builders clear their selector, fill it from the list controller and restore
    // the controller's choice.
    void _buildDeviceDropdown();
    void _buildAiModelDropdown();
    void _rebuild();
    void _refreshDeviceHint();

    CreateEmployeeController *_controller;
    DesktopDialogFrame *_frame = nullptr;
    // Page 0 is the spinner, page 1 the form.
    QStackedWidget *_body = nullptr;
    ProgressRing *_spinner = nullptr;
    // Actually a QScrollArea, which the constructor's cast depends on; the fields sit in the
    // widget inside it.
    QWidget *_form = nullptr;
    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    QComboBox *_devices = nullptr;
    QComboBox *_models = nullptr;
    QLabel *_deviceHint = nullptr;
    EmployeeDetailButton *_cancel = nullptr;
    EmployeeDetailButton *_create = nullptr;
    // Set by a _rebuild pass during loading and cleared once the selectors have been refilled.
    bool _wasLoading = false;
};

} // namespace tavrio
