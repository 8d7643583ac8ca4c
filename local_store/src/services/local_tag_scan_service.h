#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace local_store {

struct TagScanResult
{
    int tagsCreated = 0;
    int tagsUpdated = 0;
    int relationsCreated = 0;
    QString toString() const;
};

// A table whose rows carry a tags text; their relations name `targetType`,
// and the scan's progress lines start with `label`.
struct TaggedTable
{
    QString table;
    QString targetType;
    QString label;
};

// Rebuilds the tag mirror of one space file from the tags texts of its entities.
class LocalTagScanService final
{
public:
    static LocalTagScanService &getInstance(const QString &databasePath);
    static void resetForTesting();

    // The tables are read in the order given; the owners of the kinds name them.
    QCoro::Task<TagScanResult> scanTags(QList<TaggedTable> tables);
    QCoro::Task<TagScanResult> scanTagRelations(QList<TaggedTable> tables);
    QCoro::Task<void> refreshUseCount();
    QCoro::Task<int> scanNotesByIds(QStringList ids);
    QCoro::Task<int> scanTasksByIds(QStringList ids);
    QCoro::Task<int> scanDocNodesByIds(QStringList ids);
    QCoro::Task<int> scanDocReposByIds(QStringList ids);
    QCoro::Task<int> scanTableByIds(TaggedTable table, QStringList ids);

    // A JSON list of names, or else the comma form (trimmed, empty pieces dropped).
    static QStringList parseTags(const QString &tags);

private:
    explicit LocalTagScanService(QString path);
    QCoro::Task<int> scanByIds(QString targetType, QStringList ids, QString table);
    QCoro::Task<int> scanByIdsFrom(QString targetType, QStringList ids, QString table);

    QString _path;
};

} // namespace local_store
