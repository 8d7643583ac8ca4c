#pragma once

#include "app/service/archive/zip_import_service.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrio {

enum class ImportStep { selectFile, confirm, progress, complete };

// "📝 笔记: 3 · 📁 文件: 1", or `none` when every count is 0.
QString zipCountsSummary(const ZipDataStats &stats, const QString &none);

// The ZIP import dialog's state: the chosen archive, its manifest, the run.
class ZipImportController final : public QObject
{
    Q_OBJECT

public:
    explicit ZipImportController(QObject *parent = nullptr);

    ImportStep step = ImportStep::selectFile;
    std::optional<QString> filePath;
    std::optional<ZipManifest> manifest;
    bool importing = false;
    double progress = 0;
    QString message;
    std::optional<ZipImportResult> result;
    bool cancelRequested = false;
    std::optional<QString> selectionError;

    QCoro::Task<void> selectZipFile(QWidget *parent);
    QCoro::Task<void> startImport();
    void previousStep();
    void cancelImport();
    QString getDataStatsSummary() const;
    QString getImportResultSummary() const;
    // "条目：原因" for each entry or record the import left out.
    QStringList getSkippedLines() const;

    static inline const QString kDone = QStringLiteral("导入成功！");
    // "导入完成，跳过 2 项": the run went through, not all of it was written.
    static QString doneWithSkips(qsizetype skipped);

Q_SIGNALS:
    void changed();
};

} // namespace tavrio
