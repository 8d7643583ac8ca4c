/*
 * Declares the page that draws a search controller's state and passes the user's input back to it.
 * The base view supplies controller() and the build() and rebuild() hooks: the first makes the
 * widgets, the second fits them to the state. The page keeps only what it needs for display,
 * namely the last cards and the open drawer, while keyword, filters and results stay in the
 * controller.
 */
#pragma once

#include "app/view/mobile/doc/search/mobile_doc_repo_search_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>
#include <QPointer>

class QAbstractButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileDocRepoSearchFilterPanel;
class MobileDocRepoSearchResultCard;
class MobileIconButton;
class MobileRightDrawer;
class MobileSearchField;

// The search of one repository's documents: the keyword field, the filter
// button with its drawer (day and tag) and the hits as cards; a hit opens
// its folder page on that node.
class MobileDocRepoSearchPage final : public ui_kit::MvcView<MobileDocRepoSearchController>
{
    Q_OBJECT

public:
    MobileDocRepoSearchPage(MobileDocRepoSearchController *controller, bool replaceRoute, QWidget *parent = nullptr);
    ~MobileDocRepoSearchPage() override;

    bool replaceRoute() const { return _replaceRoute; }
    MobileSearchField *field() const { return _field; }
    QAbstractButton *cancelButton() const { return _cancel; }
    MobileIconButton *filterButton() const { return _filter; }
    bool isFilterMarked() const { return _filterMarked; }
    // Which result area shows: "error", "loading", "empty" or "list".
    QString shownState() const { return _state; }
    QAbstractButton *retryButton() const { return _retry; }
    const QList<MobileDocRepoSearchResultCard *> &cards() const { return _cards; }
    MobileDocRepoSearchFilterPanel *filterPanel() const;

    void openFilterDrawer();
    void showResultSheet(const MobileDocRepoSearchController::Hit &hit);
    // Pops this page from the router, so a caller should not use the page afterwards.
    void openHit(const MobileDocRepoSearchController::Hit &hit);

protected:
    void build() override;
    // May run at any time, even before build(), when it does nothing.
    void rebuild() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *buildBar();
    QWidget *buildFilterRow();
    void rebuildCards();

    // True makes openHit() pop two routes instead of one.
    bool _replaceRoute;
    MobileSearchField *_field = nullptr;
    QAbstractButton *_cancel = nullptr;
    MobileIconButton *_filter = nullptr;
    bool _filterMarked = false;
    // Also tells rebuild() whether the widgets exist yet.
    QStackedWidget *_area = nullptr;
    QWidget *_error = nullptr;
    QWidget *_busy = nullptr;
    QWidget *_empty = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_cardColumn = nullptr;
    QAbstractButton *_retry = nullptr;
    QString _state;
    // The hits that _cards was built from, kept to notice an unchanged list. Holding them also
    // keeps their addresses from being reused, so comparing pointers stays reliable.
    QList<MobileDocRepoSearchController::Hit> _shownHits;
    QList<MobileDocRepoSearchResultCard *> _cards;
    // Non-null means a drawer is open and blocks a second one.
    QPointer<MobileRightDrawer> _drawer;
    QPointer<MobileDocRepoSearchFilterPanel> _panel;
};

} // namespace tavrio
