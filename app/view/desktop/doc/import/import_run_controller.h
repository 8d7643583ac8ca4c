#pragma once

#include "app/view/desktop/doc/import/import_log.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace doc_import {

// The controller of an import dialog: its log, its results and whether a run
// is under way. Closing the dialog does not stop a run: a controller whose
// view goes while it runs lets go of the view and lives on until the run
// ends, writing every row it meant to write.
class ImportRunController : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    using ui_kit::MvcContextController::MvcContextController;

    void onDispose() override;
    // Closes the dialog the controller's view lies in.
    void closeDialog();

    const QStringList &logs() const { return _logs; }
    const QList<ImportResult> &results() const { return _results; }
    bool isImporting() const { return _isImporting; }
    int successCount() const;
    int failCount() const;

protected:
    // Starts a run: an empty log and no results.
    void beginRun();
    // Called at the end of every run; a controller without its view goes now.
    void endRun();
    void log(const QString &message);
    void clearLog() { _logs.clear(); }
    // The rule, "导入完成！成功: X, 失败: Y" and the rule again.
    void logRunSummary();
    void addResult(const QString &name, bool success, QStringList cuts = {})
    {
        _results << ImportResult{name, success, std::move(cuts)};
    }
    void toast(const QString &message) const;
    // The run's state of the controller this one replaces.
    void takeOverRun(const ImportRunController &old);

private:
    QStringList _logs;
    QList<ImportResult> _results;
    bool _isImporting = false;
    bool _orphaned = false;
};

} // namespace doc_import
