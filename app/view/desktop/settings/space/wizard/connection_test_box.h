#pragma once

#include "app/view/desktop/settings/space/wizard/connection_test_status.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_style.h"

#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrio {

// The box under a server form: status icon and caption, the test button
// (hidden while a test runs), the last message and, while testing, a bar.
class ConnectionTestBox final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("服务器连接测试");
    static inline const QString kTestButton = QStringLiteral("测试连接");

    ConnectionTestBox(ConnectionTestStatus status, const std::optional<QString> &message, bool canTest,
                      QWidget *parent = nullptr);

    QPushButton *testButton() const { return _test; }
    QLabel *messageLabel() const { return _message; }
    QProgressBar *progressBar() const { return _progress; }
    // The form changed: the button follows it without a rebuild.
    void setCanTest(bool canTest);

Q_SIGNALS:
    void testRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionTestStatus _status;
    SpaceWizardStyle _style;
    QPushButton *_test = nullptr;
    QLabel *_message = nullptr;
    QProgressBar *_progress = nullptr;
};

} // namespace tavrio
