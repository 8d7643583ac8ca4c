/*
 * Declares a view that creates its widgets once and afterwards updates them from the controller.
 * build() fills the pointers below and rebuild() brings texts, pages and cards in line with the
 * controller's state. The skill list, paging and search keyword are read from the controller, so a
 * change to them belongs there and not in these widgets.
 */
#pragma once

#include "app/view/desktop/ai/skill_shop/skill_shop_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;

namespace tavrio {

class DesktopIconButton;
class SkillShopButton;
class SkillShopCard;

// The shop's body, shared by the page and the dialog: the search bar, the
// grid of cards (or a spinner, or an empty note) and the pagination bar.
class SkillShopBody final : public ui_kit::MvcView<SkillShopController>
{
    Q_OBJECT

public:
    static inline const QString kSearchHint = QStringLiteral("搜索技能...");
    static inline const QString kSearch = QStringLiteral("搜索");
    static inline const QString kRefresh = QStringLiteral("刷新");
    static inline const QString kClear = QStringLiteral("清空搜索");
    static inline const QString kNoMatch = QStringLiteral("未找到匹配的技能");
    static inline const QString kEmpty = QStringLiteral("暂无技能");
    static inline const QString kPrevious = QStringLiteral("上一页");
    static inline const QString kNext = QStringLiteral("下一页");
    static inline const QString kUnreachable = QStringLiteral("无法连接技能商店");
    static inline const QString kLoadFailed = QStringLiteral("技能商店加载失败");
    static inline const QString kRetry = QStringLiteral("重试");
    // Space in pixels around the grid on all four sides, also used at the sides of the search and
    // pagination bars.
    static constexpr int kMargin = 20;

    // Takes the controller as its child.
    explicit SkillShopBody(SkillShopController *controller, QWidget *parent = nullptr);

    // The accessors hand out widgets that the body's widget tree owns; they return null until
    // build() has created them.
    QLineEdit *searchField() const { return _field; }
    SkillShopButton *searchButton() const { return _searchButton; }
    DesktopIconButton *refreshButton() const { return _refresh; }
    DesktopIconButton *previousButton() const { return _previous; }
    DesktopIconButton *nextButton() const { return _next; }
    QLabel *pageCountLabel() const { return _pages; }
    QLabel *pageLabel() const { return _page; }
    QLabel *pageSizeLabel() const { return _pageSize; }
    QLabel *emptyLabel() const { return _emptyText; }
    QLabel *failureTitle() const { return _failureTitle; }
    QLabel *failureText() const { return _failureText; }
    SkillShopButton *retryButton() const { return _retry; }
    QWidget *paginationBar() const { return _pagination; }
    // The list is a copy but the cards are not. A rebuild can delete a card, so do not keep these
    // pointers across one.
    QList<SkillShopCard *> cards() const { return _cards; }
    bool showsProgress() const;
    bool showsEmpty() const;
    // The list could not be loaded: why, and 重试.
    bool showsFailure() const;
    // Columns of the grid at its current width.
    int columnCount() const;
    // Takes the width without the outer margins and returns at least 1.
    static int columnsFor(int innerWidth);

    // The card's detail dialog and the uninstall question.
    void openDetail(const SkillShopItem &item);
    // Uninstalls after a yes; takes the item by value because it waits for the answer.
    QCoro::Task<void> confirmUninstall(SkillShopItem item);

protected:
    void build() override;
    void rebuild() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildSearchBar();
    QWidget *buildPagination();
    QWidget *buildFailurePage();
    void rebuildCards();
    // Needs the scroll area's viewport width, and sets the grid's minimum height as well as the
    // cards' places.
    void layoutGrid();

    QLineEdit *_field = nullptr;
    QAction *_clearAction = nullptr;
    SkillShopButton *_searchButton = nullptr;
    DesktopIconButton *_refresh = nullptr;
    // Shows one of four pages: progress, empty, failure or the scroll area. The shows...() methods
    // compare against its current page, so no separate state flag is kept.
    QStackedWidget *_stack = nullptr;
    QWidget *_progressPage = nullptr;
    QWidget *_emptyPage = nullptr;
    QLabel *_emptyText = nullptr;
    QWidget *_failurePage = nullptr;
    QLabel *_failureIcon = nullptr;
    QLabel *_failureTitle = nullptr;
    QLabel *_failureText = nullptr;
    SkillShopButton *_retry = nullptr;
    QWidget *_pagination = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_grid = nullptr;
    // Index i belongs to the controller's skill i after rebuildCards(). The cards are children of
    // _grid, and rebuildCards() deletes those that no longer fit.
    QList<SkillShopCard *> _cards;
    QLabel *_pages = nullptr;
    DesktopIconButton *_previous = nullptr;
    QLabel *_page = nullptr;
    DesktopIconButton *_next = nullptr;
    QLabel *_pageSize = nullptr;
};

} // namespace tavrio
