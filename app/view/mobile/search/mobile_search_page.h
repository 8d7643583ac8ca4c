#pragma once

#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/mobile/search/mobile_search_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>
#include <QPointer>

#include <vector>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileRightDrawer;
class MobileSearchField;
class MobileSearchFilterDrawer;
class MobileSearchResultCard;
class MobileSearchTypeBar;

// The mobile global search page: the keyword bar with 取消, the type bar
// with the filter button, the day strip and the hits as cards.
class MobileSearchPage final : public ui_kit::MvcView<MobileSearchController>
{
    Q_OBJECT

public:
    static constexpr int kCardSlice = 8;
    // Cards are added while less than this many pixels are left below the visible part.
    static constexpr int kCardLookAhead = 600;

    explicit MobileSearchPage(MobileSearchController *controller, QWidget *parent = nullptr);

    MobileSearchField *field() const { return _field; }
    QAbstractButton *cancelButton() const { return _cancel; }
    MobileSearchTypeBar *typeBar() const { return _typeBar; }
    QWidget *filterStrip() const { return _strip; }
    QString filterStripText() const;
    QStackedWidget *resultArea() const { return _area; }
    QWidget *errorView() const { return _error; }
    QAbstractButton *retryButton() const { return _retry; }
    QWidget *busyView() const { return _busy; }
    QWidget *emptyView() const { return _empty; }
    QScrollArea *list() const { return _list; }
    // The cards made so far: a long hit list gets more as it is scrolled.
    const QList<MobileSearchResultCard *> &cards() const { return _cards; }
    MobileSearchFilterDrawer *filterDrawer() const;

    void openFilterDrawer();
    // The card's menu: 打开详情, 复制标题 and, for notes, 发送到AI员工.
    std::vector<NoteMenuEntry> cardMenuEntries(const MobileSearchController::Hit &hit);

protected:
    void build() override;
    void rebuild() override;
    void mousePressEvent(QMouseEvent *event) override;
    // The field takes the keyboard once the page is on screen: the first keys typed are kept.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSearchBar();
    void rebuildCards();
    void appendCards(int batch);
    void onListScrolled(int value);
    void fitList();
    void showCardMenu(const MobileSearchController::Hit &hit, QWidget *anchor);

    MobileSearchField *_field = nullptr;
    QAbstractButton *_cancel = nullptr;
    MobileSearchTypeBar *_typeBar = nullptr;
    QWidget *_strip = nullptr;
    QLabel *_stripText = nullptr;
    QStackedWidget *_area = nullptr;
    QWidget *_error = nullptr;
    QAbstractButton *_retry = nullptr;
    QWidget *_busy = nullptr;
    QWidget *_empty = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_cardColumn = nullptr;
    QList<MobileSearchResultCard *> _cards;
    QList<QWidget *> _chunks;
    QList<MobileSearchController::Hit> _shownHits;
    QString _shownKeyword;
    int _cardBatch = 0;
    QPointer<MobileRightDrawer> _drawer;
    QPointer<MobileSearchFilterDrawer> _drawerView;
};

} // namespace tavrio
