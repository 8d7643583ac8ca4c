#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;
class DesktopSidebarSearchField;
class NoteCard;
class NoteSidebarController;
class NoteSidebarToolButton;

// The note list of the note page's left pane: search, create, the date, tag
// and sort buttons, and the cards of the space's sidebar service.
class NoteSidebarView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kSearchHint = QStringLiteral("搜索笔记...");
    static inline const QString kCreateTip = QStringLiteral("创建笔记");
    static inline const QString kRichText = QStringLiteral("图文笔记");
    static inline const QString kMindMap = QStringLiteral("思维导图");

    explicit NoteSidebarView(NoteSidebarController *controller, QWidget *parent = nullptr);

    NoteSidebarController &controller() const { return *_controller; }
    DesktopSidebarSearchField *searchField() const { return _search; }
    DesktopIconButton *createButton() const { return _create; }
    QWidget *dateButton() const;
    QWidget *tagButton() const;
    QWidget *clearFiltersButton() const;
    QWidget *sortButton() const;
    QLabel *emptyLabel() const { return _empty; }
    QScrollArea *scrollArea() const { return _scroll; }
    QList<NoteCard *> cards() const;

    void showCreateMenu();
    void showSortMenu();
    void showDateMenu();
    void showTagFilterPopup();

signals:
    // The cards changed their order and stand laid out in their new places;
    // the platform's bridge has been told.
    void cardsReordered();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void rebuildList();
    // Once per change of the cards' order, on the turn after it: the
    // platform's bridge hears of the new order and the moved cards.
    void announceReorder();
    void restoreScrollOffset();
    void applyPendingOffset();
    void pickDate();

    NoteSidebarController *_controller;
    DesktopSidebarSearchField *_search = nullptr;
    DesktopIconButton *_create;
    QWidget *_filterRow;
    NoteSidebarToolButton *_date = nullptr;
    NoteSidebarToolButton *_tag = nullptr;
    NoteSidebarToolButton *_clear = nullptr;
    NoteSidebarToolButton *_sort = nullptr;
    QScrollArea *_scroll;
    QWidget *_list;
    QVBoxLayout *_listLayout;
    QLabel *_empty;
    QHash<QString, NoteCard *> _cards;
    std::optional<int> _pendingOffset;
    bool _restoring = false;
    bool _reorderPending = false;
};

} // namespace tavrio
