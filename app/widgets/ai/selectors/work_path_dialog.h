#pragma once

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrio {

// Asks for a project's work path and shows, 500 ms after typing pauses,
// whether it exists on the agent's device.
class WorkPathDialog final : public QDialog
{
public:
    static constexpr int kCheckDelayMs = 500;
    using Checker = std::function<QCoro::Task<bool>(QString path)>;

    WorkPathDialog(const QString &title, const QString &initialPath, Checker checker, bool remote,
                   QWidget *parent = nullptr);

    // None until a check finished; then whether the path exists.
    std::optional<bool> pathExists() const { return _pathExists; }
    bool isChecking() const { return _isChecking; }
    QString path() const;
    QLineEdit *field() const { return _field; }
    QLabel *errorLabel() const { return _error; }
    QPushButton *browseButton() const { return _browse; }
    // The confirmed path, trimmed; none when cancelled.
    std::optional<QString> result() const { return _result; }
    std::function<void()> onBrowse;

    void checkPath(const QString &text);

private:
    QCoro::Task<void> runCheck(QString text);
    void showStatus();
    void finish(std::optional<QString> result);

    Checker _checker;
    QLineEdit *_field = nullptr;
    QLabel *_status = nullptr;
    QWidget *_spinner = nullptr;
    QLabel *_error = nullptr;
    QPushButton *_browse = nullptr;
    QTimer _timer;
    std::optional<bool> _pathExists;
    bool _isChecking = false;
    std::optional<QString> _result;
};

} // namespace tavrio
