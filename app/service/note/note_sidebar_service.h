#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

enum class NoteSidebarSortMode { updatedDesc, createdDesc, titleAsc };

// The state behind the desktop note list of one space: the notes shown, the
// filters, the order, the open note and the saved scroll position. It
// outlives the page and keeps the list current on its own; `changed` tells
// the page to redraw.
class NoteSidebarService : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteSidebarService)

public:
    // The service of the current space.
    static NoteSidebarService &forCurrentSpace();

    ~NoteSidebarService() override;

    virtual QCoro::Task<void> loadRecentNotes() = 0;
    virtual QCoro::Task<void> searchNotes(QString keyword) = 0;
    virtual QCoro::Task<void> setSortMode(NoteSidebarSortMode mode) = 0;
    virtual QCoro::Task<void> setSelectedDate(std::optional<QDateTime> date) = 0;
    virtual QCoro::Task<void> setSelectedTags(QStringList names) = 0;
    virtual QCoro::Task<void> clearFilters() = 0;
    virtual QCoro::Task<void> refreshInBackground() = 0;
    virtual void diffAndUpdateNoteList(QList<cloud_client::ZoltNote> fresh) = 0;
    virtual bool hasActiveFilters() const = 0;
    virtual QStringList selectedTags() const = 0;
    virtual bool isCurrentNote(const QString &noteUuid) const = 0;

signals:
    void changed();

protected:
    NoteSidebarService() = default;
};

} // namespace tavrio
