/*
 * Builds the work path dialog and drives its delayed existence check. An edit goes to checkPath(),
 * which restarts a single-shot timer; when that fires, runCheck() awaits the checker and stores
 * the answer, and showStatus() redraws the icon, spinner and error text from _isChecking and
 * _pathExists. The check only informs: confirming does not wait for it or depend on its answer.
 * The buttons and the Enter key close through finish(), which records the result.
 */
#include "app/widgets/ai/selectors/work_path_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The tokens carry no success colour; the found-path check is Material green.
const QColor kExistsGreen = QColor::fromRgb(0x43A047);

} // namespace

WorkPathDialog::WorkPathDialog(const QString &title, const QString &initialPath, Checker checker, bool remote,
                               QWidget *parent)
    : QDialog(parent), _checker(std::move(checker))
{
    const auto &tokens = DesktopLayoutTokens::current();
    setObjectName(QStringLiteral("workPathDialog"));
    setWindowTitle(QStringLiteral("配置工作路径 - ") + title);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("配置工作路径 - ") + title, this);
    heading->setFont(tokens.font(16, QFont::Bold));
    column->addWidget(heading);

    auto *label = new QLabel(QStringLiteral("工作路径"), this);
    label->setFont(tokens.font(12));
    column->addWidget(label);
    auto *row = new QHBoxLayout;
    _field = new QLineEdit(initialPath, this);
    _field->setPlaceholderText(QStringLiteral("例如: /home/user/project 或 D:\\project"));
    _field->setAccessibleName(QStringLiteral("工作路径"));
    _field->setMinimumWidth(450);
    label->setBuddy(_field);
    row->addWidget(_field, 1);
    _status = new QLabel(this);
    _status->setFixedWidth(22);
    _status->setFont(materialIconFont(20));
    row->addWidget(_status);
    _spinner = new ToolCallSpinner(16, tokens.primaryColor(), this);
    _spinner->hide();
    row->addWidget(_spinner);
    column->addLayout(row);
    _error = new QLabel(QStringLiteral("路径不存在"), this);
    QPalette errorPalette = _error->palette();
    errorPalette.setColor(QPalette::WindowText, tokens.errorColor());
    _error->setPalette(errorPalette);
    _error->setFont(tokens.font(12));
    column->addWidget(_error);

    _browse = new QPushButton(remote ? QStringLiteral("浏览远程文件...") : QStringLiteral("浏览..."), this);
    _browse->setAccessibleName(_browse->text());
    // Reached by Tab; a click leaves the keys in the path, where the picked folder goes.
    _browse->setFocusPolicy(Qt::TabFocus);
    _browse->setMinimumHeight(40);
    column->addWidget(_browse);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    auto *confirm = new QPushButton(QStringLiteral("确认"), this);
    cancel->setAccessibleName(cancel->text());
    confirm->setAccessibleName(confirm->text());
    confirm->setAutoDefault(false);
    cancel->setAutoDefault(false);
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    column->addLayout(actions);

    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(kCheckDelayMs);
    // Covers typing as well as text set by code, such as a folder filled in after browsing.
    connect(_field, &QLineEdit::textChanged, this, [this](const QString &text) { checkPath(text); });
    // Enter confirms only if something is left after trimming; a field holding just spaces does
    // not close the dialog this way.
    connect(_field, &QLineEdit::returnPressed, this, [this] {
        if (!path().isEmpty())
            finish(path());
    });
    // Reads the field when the timer fires, so the check gets the latest text.
    connect(&_timer, &QTimer::timeout, this, [this] { runCheck(_field->text()); });
    connect(_browse, &QPushButton::clicked, this, [this] {
        if (onBrowse)
            onBrowse();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    connect(confirm, &QPushButton::clicked, this, [this] { finish(path()); });
    _field->setFocus();
    // Hides the spinner and the error label, which would otherwise be visible before any check has
    // run.
    showStatus();
    // The field got its text before textChanged was connected, so the initial path has to be
    // submitted by hand. It waits out the same delay as typed text.
    if (!initialPath.isEmpty())
        checkPath(initialPath);
}

QString WorkPathDialog::path() const
{
    return _field->text().trimmed();
}

// Starting a running timer begins the delay again: with edits at 0 and 300 ms and a delay of 500
// ms, one check runs at 800 ms. Empty text is not checked; it cancels the pending check and clears
// the last answer at once. For other text the last answer stays on show until the timer fires.
void WorkPathDialog::checkPath(const QString &text)
{
    if (text.isEmpty()) {
        _timer.stop();
        _pathExists.reset();
        showStatus();
        return;
    }
    _timer.start();
}

// Takes the text by value so that the coroutine has its own copy while it is suspended.
QCoro::Task<void> WorkPathDialog::runCheck(QString text)
{
    // The dialog can be destroyed while the checker runs, so this pointer is tested before any
    // member is touched again.
    QPointer<WorkPathDialog> self(this);
    _isChecking = true;
    showStatus();
    bool exists = false;
    try {
        // Without a checker the path counts as missing.
        exists = _checker ? co_await _checker(text) : false;
    } catch (const std::exception &) {
        exists = false; // the checker logs; a failed check reads as missing
    }
    if (!self)
        co_return;
    _isChecking = false;
    _pathExists = exists;
    showStatus();
}

// Has to be called after each change to _isChecking or _pathExists. The answer has three states:
// none shows a blank status, true the green check, false the error icon and text. A running check
// takes precedence and shows only the spinner, whatever the last answer was.
void WorkPathDialog::showStatus()
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPalette palette = _status->palette();
    _spinner->setVisible(_isChecking);
    _status->setVisible(!_isChecking);
    if (_isChecking) {
        _status->clear();
    } else if (_pathExists && *_pathExists) {
        _status->setText(materialGlyph(QStringLiteral("check_circle")));
        palette.setColor(QPalette::WindowText, kExistsGreen);
    } else if (_pathExists) {
        _status->setText(materialGlyph(QStringLiteral("error")));
        palette.setColor(QPalette::WindowText, tokens.errorColor());
    } else {
        _status->clear();
    }
    _status->setPalette(palette);
    // Needs a finished check that said false; no answer yet is not an error.
    _error->setVisible(!_isChecking && _pathExists && !*_pathExists);
}

// None rejects the dialog, and any string accepts it, even an empty one. Escape goes through
// QDialog's own reject() instead and leaves _result at none, which reads as cancelled too.
void WorkPathDialog::finish(std::optional<QString> result)
{
    // Keeps a check that is still waiting for its delay from starting after the dialog has closed.
    _timer.stop();
    // Stored before done(), because done() emits the dialog's closing signals and their handlers
    // may already read result().
    _result = std::move(result);
    done(_result ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace tavrio
