#pragma once

#include "app/service/note/note_sidebar_service.h"
#include "base/json_util.h"

#include <vector>

namespace tavrio {

class NoteServiceImpl;
class EditServiceImpl;
struct DataKindChange;
struct EditEvent;

class NoteSidebarServiceImpl final : public NoteSidebarService
{
    Q_OBJECT

public:
    static inline const QString kUntitled = QStringLiteral("未命名笔记");

    static NoteSidebarServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~NoteSidebarServiceImpl() override;

    QCoro::Task<void> loadRecentNotes() override;
    QCoro::Task<void> searchNotes(QString keyword) override;
    QCoro::Task<void> setSortMode(NoteSidebarSortMode mode) override;
    QCoro::Task<void> setSelectedDate(std::optional<QDateTime> date) override;
    QCoro::Task<void> setSelectedTags(QStringList names) override;
    QCoro::Task<void> clearFilters() override;
    QCoro::Task<void> refreshInBackground() override;
    void diffAndUpdateNoteList(QList<cloud_client::ZoltNote> fresh) override;
    bool hasActiveFilters() const override;
    QStringList selectedTags() const override { return _selectedTags; }
    bool isCurrentNote(const QString &noteUuid) const override;

    const QString &spaceId() const { return _spaceId; }
    const QList<cloud_client::ZoltNote> &notes() const { return _notes; }
    NoteSidebarSortMode sortMode() const { return _sortMode; }
    const std::optional<QString> &searchKeyword() const { return _searchKeyword; }
    const QStringList &allNoteTags() const { return _allNoteTags; }
    const std::optional<QDateTime> &selectedDate() const { return _selectedDate; }
    // The list has not been read yet: what it shows is no answer. Later reads
    // keep the last answer shown until theirs comes.
    bool isLoading() const { return !_loaded; }
    // Why the last read of the list failed; none once one succeeded.
    const std::optional<QString> &loadFailure() const { return _loadFailure; }

    // Written and read by the page's controller only.
    std::optional<double> savedScrollOffset;
    std::optional<QString> currentNoteId;

    // The list's order under the current mode.
    void sortNoteList();
    // Rows of notes as JSON maps; answers whether the list changed.
    bool mergeUpdatedNotes(const std::vector<base::Json> &rows);

private:
    explicit NoteSidebarServiceImpl(QString spaceId);

    QCoro::Task<void> refreshTags();
    QCoro::Task<QList<cloud_client::ZoltNote>> query();
    QCoro::Task<void> loadList();
    QCoro::Task<void> reloadList();
    QCoro::Task<void> onDataChanged(DataKindChange change);
    // Tags renamed, deleted or arrived: the tag filter offers what is there now.
    QCoro::Task<void> onTagsChanged();
    QCoro::Task<void> onEditEvent(EditEvent event);
    // The notes of the ids as this space's note service has them.
    QCoro::Task<QList<cloud_client::ZoltNote>> lookUp(QStringList ids);
    bool applyLookup(const QStringList &ids, const QList<cloud_client::ZoltNote> &found);
    void notifyListeners();

    QString _spaceId;
    NoteServiceImpl &_noteService;
    EditServiceImpl &_editService;
    std::optional<QString> _searchKeyword;
    QStringList _allNoteTags;
    QStringList _selectedTags;
    std::optional<QDateTime> _selectedDate;
    NoteSidebarSortMode _sortMode = NoteSidebarSortMode::updatedDesc;
    QList<cloud_client::ZoltNote> _notes;
    bool _loaded = false;
    std::optional<QString> _loadFailure;
};

} // namespace tavrio
