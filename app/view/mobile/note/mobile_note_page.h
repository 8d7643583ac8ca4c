#pragma once

#include "app/view/mobile/note/mobile_note_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QHash>
#include <QPointer>

class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace tavrio {

class MobileMessageTabPager;
class MobileNoteCard;
class MobileNoteFab;
class MobileNoteTabLabel;
class MobileNoteTabTitles;
class MobilePullToRefresh;

// The first page of the mobile home: the notes of the space and the task
// tab under one bar. It keeps no state; it shows the controller's lists and
// flags and turns taps into the controller's operations.
class MobileNotePage final : public ui_kit::MvcView<MobileNoteController>
{
    Q_OBJECT

public:
    explicit MobileNotePage(MobileNoteController *controller, QWidget *parent = nullptr);

    QScrollArea *list() const { return _list; }
    MobilePullToRefresh *pull() const { return _pull; }
    QList<MobileNoteCard *> cards() const;
    MobileNoteCard *card(const QString &noteId) const;
    MobileNoteTabLabel *tabLabel(int index) const;
    MobileNoteTabTitles *tabTitles() const { return _titles; }
    // The notes and the task tab side by side; a sideways swipe turns between them.
    MobileMessageTabPager *pager() const { return _pager; }
    QWidget *searchButton() const { return _search; }
    QWidget *moreButton() const { return _more; }
    MobileNoteFab *searchFab() const { return _searchFab; }
    MobileNoteFab *createFab() const { return _createFab; }
    QWidget *taskTab() const { return _taskTab; }
    // Which of the notes tab's contents shows: "empty", "error" or "list".
    QString shownState() const { return _state; }

    void openCreateSheet();
    void openSearch();

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showState(const QString &state);
    void syncCards();
    void placeFabs();
    void animateToTop();

    MobileMessageTabPager *_pager = nullptr;
    QWidget *_taskTab = nullptr;
    MobileNoteTabTitles *_titles = nullptr;
    QWidget *_search = nullptr;
    QWidget *_more = nullptr;
    QScrollArea *_list = nullptr;
    QWidget *_rowsBox = nullptr;
    QVBoxLayout *_rows = nullptr;
    QWidget *_footer = nullptr;
    QVBoxLayout *_footerLayout = nullptr;
    QString _footerKind;
    QWidget *_stateBox = nullptr;
    MobilePullToRefresh *_pull = nullptr;
    MobileNoteFab *_searchFab = nullptr;
    MobileNoteFab *_createFab = nullptr;
    QVariantAnimation *_scroll = nullptr;
    QHash<QString, QPointer<MobileNoteCard>> _cards;
    QString _state;
};

} // namespace tavrio
