#pragma once

#include "cloud_client/src/protocol/doc_records.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

// The saved tabs of the document content area: what each pane holds, the
// selected tab of each and the right pane's share of the width. Stored as
// JSON text per repository in the configuration store.
struct DocLayoutState
{
    static inline const QString kRepoKeyPrefix = QStringLiteral("doc.repo.state.");
    // Older builds saved per group; only read.
    static inline const QString kGroupKeyPrefix = QStringLiteral("group.doc.state.");
    static inline const QString kTabType = QStringLiteral("DuvuZirNode");

    struct Tab
    {
        QString id;
        QString title;
        cloud_client::DuvuZirNode node;
    };

    std::optional<double> splitPosition;
    QList<Tab> primaryOpenItems;
    QList<Tab> secondaryOpenItems;
    std::optional<QString> primarySelected;
    std::optional<QString> secondarySelected;

    // Compact, keys in the order the readers of older layouts expect.
    QString toJsonText() const;
    // None when the text is not an object holding the three lists. Tabs of another
    // type are skipped; a restored tab takes its id and title from its node.
    static std::optional<DocLayoutState> fromJsonText(const QString &text);
};

} // namespace tavrio
