#pragma once

#include "app/entity/note_tab.h"

#include <QHash>
#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// Where the keyboard was in a note's page when the page was last left: its
// body at a caret, or its title at a cursor. The page built again carries on there.
struct NoteKeyboardSpot
{
    bool inBody = false;
    int titleCursor = 0;
    int block = -1;
    qint64 offset = 0;
    double scroll = 0;
};

// The open note tabs of one space and the active one, written through to the
// configuration store after every change.
class NoteTabServiceImpl final
{
public:
    static constexpr auto kUntitled = "未命名笔记";

    static NoteTabServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();
    explicit NoteTabServiceImpl(QString spaceId);

    QCoro::Task<void> init();
    QCoro::Task<void> addTab(NoteTab tab);
    QCoro::Task<void> switchTab(const QString &noteId);
    QCoro::Task<void> closeTab(const QString &noteId);
    QCoro::Task<void> updateTabTitle(const QString &noteId, const QString &title);
    QCoro::Task<void> reorderTabs(int oldIndex, int newIndex);
    QCoro::Task<QStringList> removeDeletedNotes(const QStringList &noteIds);
    // Marks the tab of a note that no longer exists; kept in memory and
    // written with the list's next save. False when there is no such tab or
    // it was marked already.
    bool markDeleted(const QString &noteId);

    QList<NoteTab> tabs() const { return _tabs; }
    std::optional<int> indexOf(const QString &noteId) const;
    bool contains(const QString &noteId) const { return indexOf(noteId).has_value(); }

    std::optional<QString> activeTab() const { return _activeTab; }
    std::optional<double> savedScrollOffset;
    // By note, for the notes of the open tabs.
    QHash<QString, NoteKeyboardSpot> keyboardSpots;

    QString tabListKey() const;
    QString activeTabKey() const;

private:
    void save();
    void activateLastOrNone();

    QString _spaceId;
    QList<NoteTab> _tabs;
    std::optional<QString> _activeTab;
};

// The tabs of the current space.
NoteTabServiceImpl &NoteTabService();

} // namespace tavrio
