#pragma once

#include "app/service/note/note_sidebar_service.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>
#include <QPointer>

#include <optional>

namespace tavrio {

class NoteCardController;
class NoteSidebarServiceImpl;

// The page's side of the note list of one space. The list, filters, order,
// keyword, scroll offset and open note all live in the space's sidebar
// service; this controller only forwards and keeps the card controllers.
class NoteSidebarController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kEmpty = QStringLiteral("暂无笔记");
    static inline const QString kNoMatch = QStringLiteral("没有符合筛选的笔记");
    static inline const QString kLoading = QStringLiteral("加载中...");
    static inline const QString kLoadFailed = QStringLiteral("加载笔记失败: ");
    static inline const QString kDateLabel = QStringLiteral("日期");

    explicit NoteSidebarController(QString spaceId, QObject *parent = nullptr);
    ~NoteSidebarController() override;

    NoteSidebarServiceImpl &sidebarService() const;

    // Listens to the service and loads the list; once per controller.
    void onInit();
    QCoro::Task<void> refresh();
    QCoro::Task<void> searchNotes(QString text);
    QCoro::Task<void> setSortMode(NoteSidebarSortMode mode);
    QCoro::Task<void> setDateFilter(std::optional<QDateTime> date);
    QCoro::Task<void> setTagFilters(QStringList names);
    QCoro::Task<void> clearFilters();
    void updateCurrentNoteId(const QString &noteId);
    bool isCurrentNote(const QString &uuid) const;
    NoteCardController *getOrCreateNoteCardController(const cloud_client::ZoltNote &note);
    void navigateToNoteDetail(QWidget *context, const QString &uuid);
    QCoro::Task<void> createRichTextNote(QWidget *context);
    QCoro::Task<void> createMindMapNote(QWidget *context);

    QList<cloud_client::ZoltNote> noteList() const;
    QStringList tagList() const;
    QStringList selectedTags() const;
    std::optional<QDateTime> selectedDate() const;
    QString selectedDateLabel() const;
    NoteSidebarSortMode sortMode() const;
    QString sortLabel() const;
    static QString sortLabel(NoteSidebarSortMode mode);
    static QString sortMenuText(NoteSidebarSortMode mode);
    bool hasActiveFilters() const;
    bool isSearchMode() const;
    QString searchKeyword() const;
    // The text the empty list shows: while the list is read, that it loads.
    QString emptyText() const;

    std::optional<double> scrollOffset() const;
    void saveScrollOffset(double offset);

private:
    QCoro::Task<void> create(QWidget *context, QString type, std::optional<QString> content);

    QString _spaceId;
    QHash<QString, NoteCardController *> _cards;
    bool _initialised = false;
};

} // namespace tavrio
