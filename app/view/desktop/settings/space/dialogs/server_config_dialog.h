/*
 * Declares the widget side of the server setup dialog, a view over ServerConfigDialogController.
 * The controller holds the loaded space, the wizard state and the checks that gate each step, and
 * calls updateView on each change its core reports. The view keeps plain pointers to its widgets
 * and hands them out through accessors.
 */
#pragma once

#include "app/view/desktop/settings/space/dialogs/server_config_dialog_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

#include <QList>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace tavrio {

class ConnectionTestBox;
class DesktopDialogHost;
class ReadOnlyConfigCard;
class ServerOptionCard;
class ServerStepIndicator;

// The body of 服务器配置: the step indicator, the server or key step, the
// footer; for a space that has a server, its stored settings read-only.
class ServerConfigDialog final : public ui_kit::MvcView<ServerConfigDialogController>
{
    Q_OBJECT

public:
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 600;

    explicit ServerConfigDialog(ServerConfigDialogController *controller, QWidget *parent = nullptr);

    // Completes when the dialog closes; callers do not wait for it.
    static QCoro::Task<void> show(QWidget *context, QString spaceUuid);
    // Takes the uuid by reference because it returns no task, while show takes its own copy, which
    // stays valid after the caller has moved on.
    static DesktopDialogHost *createHost(QWidget *context, const QString &spaceUuid);

    const QList<ServerOptionCard *> &options() const { return _options; }
    // The pointer accessors return the member as it stands, null until a widget has been assigned
    // to it.
    ConnectionTestBox *testBox() const { return _testBox; }
    ReadOnlyConfigCard *readOnlyCard() const { return _readOnly; }
    QWidget *settingsForm() const { return _form; }
    QPushButton *primaryButton() const { return _primary; }
    QPushButton *secondaryButton() const { return _secondary; }
    QList<QAbstractButton *> keySegments() const;
    QAbstractButton *generateKeyButton() const { return _generate; }
    QAbstractButton *importKeyButton() const { return _import; }
    // 0 loading, 1 missing, 2 the steps.
    int shownBody() const;

protected:
    void build() override;
    void rebuild() override;

private:
    QString shape() const;
    QString stepShape() const;
    QString testShape() const;
    void buildSteps(bool sameStep);
    QWidget *serverStep();
    QWidget *keyStep();
    QWidget *typeSelector();
    void buildFooter();
    void refreshEnabling();
    void showFollowUpAlert(const QString &error);

    // A QStackedLayout shows one page at a time and counts them from zero, which fits the numbers
    // of shownBody.
    QStackedLayout *_stack = nullptr;
    QWidget *_steps = nullptr;
    QVBoxLayout *_stepsColumn = nullptr;
    ServerStepIndicator *_indicator = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_footer = nullptr;
    QWidget *_busy = nullptr;
    QString _shape;
    QString _stepShape;
    QString _testShape;
    // Holds pointers without owning them: clearing the list deletes no card, and a card deleted
    // elsewhere leaves a dangling entry.
    QList<ServerOptionCard *> _options;
    ConnectionTestBox *_testBox = nullptr;
    ReadOnlyConfigCard *_readOnly = nullptr;
    QWidget *_form = nullptr;
    QWidget *_keyChoice = nullptr;
    QPushButton *_primary = nullptr;
    QPushButton *_secondary = nullptr;
    QAbstractButton *_generate = nullptr;
    QAbstractButton *_import = nullptr;
    QLineEdit *_keyIdEdit = nullptr;
    QLineEdit *_keyEdit = nullptr;
};

} // namespace tavrio
