#pragma once

#include "app/service/ai/employee_mcp_entry.h"

#include "agent/src/persistence/entities/skill_entity.h"

#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tavrio {

class DesktopDialogHost;
class DesktopSegmentedNav;
class EmployeeMcpController;
class McpTransportHint;

// The fields of the add and edit dialog. Texts typed into a transport's
// fields stay while another transport is chosen.
class McpServerForm final : public QWidget
{
    Q_OBJECT

public:
    explicit McpServerForm(const std::optional<agent::AiEmployeeSkillEntity> &entry, QWidget *parent = nullptr);

    const QString &transport() const { return _transport; }
    void setTransport(const QString &transportType);
    // The Chinese reason the form cannot be saved, or none.
    std::optional<QString> problem() const;
    EmployeeMcpForm values() const;

    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QLineEdit *commandField() const { return _command; }
    QLineEdit *argsField() const { return _args; }
    QPlainTextEdit *envField() const { return _env; }
    QLineEdit *urlField() const { return _url; }
    QPlainTextEdit *headersField() const { return _headers; }
    DesktopSegmentedNav *transportSwitch() const { return _switch; }

Q_SIGNALS:
    // Another transport's fields show: the form's height changed.
    void transportShown();

private:
    QString _transport = QStringLiteral("stdio");
    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    DesktopSegmentedNav *_switch = nullptr;
    McpTransportHint *_hint = nullptr;
    QWidget *_stdio = nullptr;
    QWidget *_remote = nullptr;
    QLineEdit *_command = nullptr;
    QLineEdit *_args = nullptr;
    QPlainTextEdit *_env = nullptr;
    QLineEdit *_url = nullptr;
    QLabel *_urlHelp = nullptr;
    QPlainTextEdit *_headers = nullptr;
};

class McpServerDialog final
{
public:
    static constexpr int kWidth = 520;
    static constexpr int kMaxContentHeight = 640;

    // `entry` none adds a server, else edits that one.
    static DesktopDialogHost *open(QWidget *context, EmployeeMcpController *controller,
                                   const std::optional<agent::AiEmployeeSkillEntity> &entry);
    static McpServerForm *form(DesktopDialogHost *host);
    static QAbstractButton *primaryButton(DesktopDialogHost *host);
};

} // namespace tavrio
