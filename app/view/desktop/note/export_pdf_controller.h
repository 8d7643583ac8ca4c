#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace editor {
class ZoltBlock;
}

namespace tavrio {

// One PDF export for its dialog: started when the dialog starts, its
// progress and outcome published as flags and a status text.
class ExportPdfController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportPdfController)

public:
    static inline const QString kRunningText = QStringLiteral("正在导出PDF...");
    static inline const QString kDoneText = QStringLiteral("导出完成");
    static inline const QString kCancelledText = QStringLiteral("已取消导出");
    static inline const QString kFailedPrefix = QStringLiteral("导出失败: ");

    // Writes the PDF after asking where; false when the user cancelled.
    using Exporter = std::function<QCoro::Task<bool>(std::vector<std::shared_ptr<editor::ZoltBlock>>, QString fileName,
                                                     QString title, QWidget *parent)>;

    ExportPdfController(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks, QString fileName, QString title,
                        QObject *parent = nullptr);
    ~ExportPdfController() override;

    std::vector<std::shared_ptr<editor::ZoltBlock>> blocks;
    QString fileName;
    QString title;
    bool isExporting = false;
    bool isCompleted = false;
    bool isCancelled = false;
    bool hasError = false;
    QString status;
    // What owns the blocks, held for as long as the export may read them.
    std::shared_ptr<void> keepAlive;

    // The dialog the save question opens over.
    void setDialogParent(QWidget *parent) { _dialogParent = parent; }
    void setExporter(Exporter exporter) { _exporter = std::move(exporter); }
    void onInitState();
    void onDidUpdateWidget(const ExportPdfController &old);
    QCoro::Task<void> startExport();
    void updateStatus(const QString &text);

Q_SIGNALS:
    void changed();

private:
    Exporter _exporter;
    QPointer<QWidget> _dialogParent;
    bool _started = false;
};

} // namespace tavrio
