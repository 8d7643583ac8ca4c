#pragma once

#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QBoxLayout;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace tavrio {

class DesktopTextBlock;
class EmployeeConfigController;
class EmployeeDetailButton;
class EmployeeDetailListRow;
class InlineEditField;

// The "配置" tab: the basic information and system prompt cards beside the
// model and device binding cards, in one column below 720 wide.
class EmployeeConfigView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTwoColumnWidth = 720;

    explicit EmployeeConfigView(EmployeeConfigController *controller, QWidget *parent = nullptr);

    EmployeeConfigController *controller() const;
    bool showsEmployee() const;
    bool isTwoColumns() const { return _twoColumns; }
    InlineEditField *nameField() const { return _name; }
    InlineEditField *descriptionField() const { return _description; }
    InlineEditField *promptField() const { return _prompt; }
    QString statusText() const;
    QString defaultModelText() const;
    QString temperatureText() const;
    EmployeeDetailListRow *deviceRow() const { return _deviceRow; }
    EmployeeDetailButton *bindButton() const { return _bindButton; }
    // The bind dialog while it is open.
    DesktopDialogHost *bindDialogHost() const { return _dialogHost; }

    void showBindDeviceDialog();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void arrangeColumns();
    QWidget *buildContent();
    QWidget *buildBasicInfoCard();
    QWidget *buildSystemPromptCard();
    QWidget *buildModelCard();
    QWidget *buildDeviceCard();
    void buildDeviceBindSection();

    QPointer<EmployeeConfigController> _controller;
    QStackedLayout *_stack = nullptr;
    QScrollArea *_scroll = nullptr;
    QBoxLayout *_columns = nullptr;
    bool _twoColumns = true;
    InlineEditField *_name = nullptr;
    InlineEditField *_description = nullptr;
    InlineEditField *_prompt = nullptr;
    DesktopTextBlock *_status = nullptr;
    DesktopTextBlock *_defaultModel = nullptr;
    DesktopTextBlock *_temperature = nullptr;
    QVBoxLayout *_deviceSection = nullptr;
    EmployeeDetailListRow *_deviceRow = nullptr;
    EmployeeDetailButton *_bindButton = nullptr;
    // What the device row shows: icon, title, subtitle and its button.
    QStringList _deviceRowShown;
    QPointer<DesktopDialogHost> _dialogHost;
};

} // namespace tavrio
