/*
 * Declares the form behind adding and editing an MCP server. The optional record given at
 * construction decides which of the two the page does, while the current transport and the saving
 * flag are the state its accessors report. save() is a coroutine, so other events can run between
 * its start and its end.
 */
#pragma once

#include "agent/src/persistence/entities/skill_entity.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace tavrio {

class MobileFilledButton;
class MobileIconBox;
class MobileSpinner;
class MobileText;

namespace mobile {
class EmployeeMcpController;
}

// "/mobile/ai/employee/detail/mcp-edit": adds an MCP server to an employee or
// changes one, through the MCP tab's controller, which it keeps alive once
// the detail page that handed it over has gone.
class MobileMcpServerEditPage final : public QWidget
{
    Q_OBJECT

public:
    MobileMcpServerEditPage(std::optional<agent::AiEmployeeSkillEntity> server,
                            mobile::EmployeeMcpController *controller, QWidget *parent = nullptr);
    ~MobileMcpServerEditPage() override;

    // An empty optional means a new server. The route's page builder also passes an empty one when
    // the record is absent or cannot be parsed, so that case opens as an add.
    bool isEdit() const { return _server.has_value(); }
    QString pageTitle() const;
    const QString &transportType() const { return _transport; }
    void setTransportType(const QString &type);
    bool isSaving() const { return _saving; }

    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QLineEdit *commandField() const { return _command; }
    QPlainTextEdit *argsField() const { return _args; }
    QPlainTextEdit *envField() const { return _env; }
    QLineEdit *urlField() const { return _url; }
    QPlainTextEdit *headersField() const { return _headers; }
    QAbstractButton *transportButton(const QString &type) const;
    MobileFilledButton *saveButton() const { return _saveButton; }
    QString hintTitle() const;

    QCoro::Task<void> save();

private:
    void fillFromServer();
    void showTransport();
    void closePage();

    std::optional<agent::AiEmployeeSkillEntity> _server;
    // Holds no ownership and turns null when the controller is destroyed, which can also happen
    // while save() is suspended.
    QPointer<mobile::EmployeeMcpController> _controller;
    QString _transport = QStringLiteral("stdio");
    bool _saving = false;
    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_command = nullptr;
    QPlainTextEdit *_args = nullptr;
    QPlainTextEdit *_env = nullptr;
    QLineEdit *_url = nullptr;
    QPlainTextEdit *_headers = nullptr;
    // Three slots, as many as kTransports has entries; a further transport needs a larger array.
    // They start as null pointers.
    std::array<QAbstractButton *, 3> _segments{};
    MobileIconBox *_hintIcon = nullptr;
    MobileText *_hintTitle = nullptr;
    MobileText *_hintText = nullptr;
    QStackedWidget *_params = nullptr;
    MobileFilledButton *_saveButton = nullptr;
    MobileSpinner *_spinner = nullptr;
};

} // namespace tavrio
