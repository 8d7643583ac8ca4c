#pragma once

#include "base/json_util.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

struct AppColorScheme;

// One file operation the agent recorded.
struct FileOperationItem
{
    QString id;
    QString operationType = QStringLiteral("modified");
    QString path;
    std::optional<qint64> fileSize;
    bool success = true;
    std::optional<QString> errorMessage;
    QDateTime operatedAt;

    // Throws base::Error when a value has another type than expected.
    static FileOperationItem fromMap(const base::Json &map);
    // Every map that converts, one item per path (the last record of that path
    // in the list, at its place); a map that does not convert is logged and skipped.
    static QList<FileOperationItem> fromMaps(const QList<base::Json> &maps);

    QString relativeTime() const;
    QString fileSizeText() const;
    QString fileName() const;
    QString directory() const;
    QColor getTypeColor(const AppColorScheme &scheme) const;
    // "新建", "修改", "删除", else the type text itself.
    QString typeLabel() const;
    // The Material glyph of the type.
    QString typeIcon() const;
};

namespace file_operations {

static constexpr int kPollMs = 30'000;

// "+c ~m -d" of the non-zero counts, empty when all are zero.
QString buildSummary(int created, int modified, int deleted);
QString summaryOf(const QList<FileOperationItem> &items);
// The popup's width for a chip at window x in a window `windowWidth` wide.
int calculatePanelWidth(int chipX, int windowWidth);
bool isFileOperationTool(const QString &toolName);

} // namespace file_operations

} // namespace tavrio
