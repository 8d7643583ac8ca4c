#pragma once

#include "base/json_util.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace doc_import {

struct DuvuzirNodeInfo
{
    QString uuid;
    QString title;
    std::optional<qint64> orderIndex;
    QList<DuvuzirNodeInfo> children;

    bool isFolder() const { return !children.isEmpty(); }
};

struct DuvuzirGroupInfo
{
    QString uuid;
    QString title;
    qint64 orderIndex = 0;
    QList<DuvuzirNodeInfo> nodes;
};

// What a legacy zoltdoc folder holds, once read.
struct DuvuzirScanResult
{
    QString rootPath;
    QString name;
    std::optional<QString> description;
    QList<DuvuzirGroupInfo> groups;
    int totalNodes = 0;
    // Image id to its file, in the order found.
    QList<QPair<QString, QString>> imageFiles;
};

// How a reading ended: a result, or none with the error text of a failure
// (empty when a required file is missing, which only the log tells).
struct DuvuzirScanOutcome
{
    std::optional<DuvuzirScanResult> result;
    QString error;
};

// Reads a legacy folder; writes nothing. `log` gets each progress and error
// message. Blocking: run it off the UI thread.
DuvuzirScanOutcome scanDuvuzirRepository(const QString &rootPath, const std::function<void(QString)> &log);

// One group object; throws base::Error when a value has another type than the format allows.
DuvuzirGroupInfo parseDuvuzirGroup(const base::Json &group);
QList<DuvuzirNodeInfo> parseDuvuzirNodes(const base::Json &entries);
int countNodes(const QList<DuvuzirNodeInfo> &nodes);

// The content file of a document: docs/pages/<group>/<node>/json/doc.json.
// The two ids come from the folder's own JSON, so each must be one plain
// name; otherwise none, and the content counts as missing.
std::optional<QString> duvuzirContentPath(const QString &docsPath, const QString &groupUuid, const QString &nodeUuid);

} // namespace doc_import
