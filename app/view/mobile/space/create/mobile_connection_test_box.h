#pragma once

#include "app/view/desktop/settings/space/wizard/connection_test_status.h"

#include <QWidget>

#include <optional>

class QProgressBar;

namespace tavrio {

class MobileText;
class MobileWizardButton;

// The tinted box under a server form: status icon and title in the status
// colour, the "测试连接" button (hidden while a test runs), the last result
// line and, while testing, an indeterminate bar.
class MobileConnectionTestBox final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("服务器连接测试");
    static inline const QString kTest = QStringLiteral("测试连接");

    MobileConnectionTestBox(ConnectionTestStatus status, const std::optional<QString> &message, bool canTest,
                            QWidget *parent = nullptr);

    ConnectionTestStatus status() const { return _status; }
    MobileWizardButton *testButton() const { return _test; }
    MobileText *messageText() const { return _message; }
    QProgressBar *progressBar() const { return _progress; }
    // The form changed: the button follows it without a rebuild.
    void setCanTest(bool canTest);

    // The status colour: outline, orange, green or red.
    static QColor statusColour(ConnectionTestStatus status);
    static QString statusIcon(ConnectionTestStatus status);

Q_SIGNALS:
    void testRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionTestStatus _status;
    MobileWizardButton *_test = nullptr;
    MobileText *_message = nullptr;
    QProgressBar *_progress = nullptr;
};

} // namespace tavrio
