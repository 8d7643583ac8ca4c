#include "app/view/desktop/doc/import/import_run_controller.h"

#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <algorithm>

namespace doc_import {

void ImportRunController::onDispose()
{
    if (_isImporting) {
        _orphaned = true;
        setParent(nullptr);
    }
    ui_kit::MvcContextController::onDispose();
}

void ImportRunController::closeDialog()
{
    QWidget *view = context();
    if (!view)
        return;
    if (auto *host = qobject_cast<tavrio::DesktopDialogHost *>(view->window()))
        host->dismiss();
}

int ImportRunController::successCount() const
{
    return int(std::count_if(_results.begin(), _results.end(), [](const ImportResult &r) { return r.success; }));
}

int ImportRunController::failCount() const
{
    return int(_results.size()) - successCount();
}

void ImportRunController::beginRun()
{
    _logs.clear();
    _results.clear();
    _isImporting = true;
}

void ImportRunController::endRun()
{
    _isImporting = false;
    if (_orphaned)
        deleteLater();
}

void ImportRunController::log(const QString &message)
{
    _logs << logLine(message);
}

void ImportRunController::logRunSummary()
{
    log(kLogRule);
    log(QStringLiteral("导入完成！成功: ") + QString::number(successCount()) + QStringLiteral(", 失败: ")
        + QString::number(failCount()));
    log(kLogRule);
}

void ImportRunController::toast(const QString &message) const
{
    tavrio::Toast::show(context(), message);
}

void ImportRunController::takeOverRun(const ImportRunController &old)
{
    _logs = old._logs;
    _results = old._results;
    _isImporting = old._isImporting;
}

} // namespace doc_import
