#pragma once

#include "app/view/desktop/search/global_search_controller.h"
#include "app/view/desktop/search/global_search_options.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;

namespace tavrio {

class DesktopEmptyState;
class DesktopIconButton;
class DesktopSidebarSearchField;
class GlobalSearchResultCard;
class SearchPillButton;
class StyledPushButton;
struct NoteMenuEntry;

// The global search dialog: header, keyword field, the filter row (type
// tabs, task mode, count, day) and the hits as cards, built as they scroll
// into view.
class GlobalSearchView final : public ui_kit::MvcView<GlobalSearchController>
{
    Q_OBJECT

public:
    using HitCallback = std::function<void(const SearchHit &)>;

    GlobalSearchView(GlobalSearchController *controller, std::function<void()> onClose, HitCallback onHit,
                     QWidget *parent = nullptr);

    // Opens the dialog over `context` and returns; it closes itself. A picked
    // hit goes to `onResultTap` one turn after the dialog closed, else its
    // page opens.
    static void show(QWidget *context, const GlobalSearchOptions &options = {});
    // The widget's own show stays reachable beside the opener.
    using QWidget::show;

    QLabel *titleLabel() const { return _title; }
    QLabel *subtitleLabel() const { return _subtitle; }
    StyledPushButton *clearFilterButton() const { return _clearFilter; }
    StyledPushButton *pickTagButton() const { return _pickTag; }
    StyledPushButton *closeButton() const { return _close; }
    DesktopSidebarSearchField *keywordField() const { return _field; }
    QList<SearchPillButton *> typeTabs() const { return _tabs; }
    QList<SearchPillButton *> modeButtons() const { return _modes; }
    QLabel *countLabel() const { return _count; }
    SearchPillButton *dateButton() const { return _date; }
    DesktopIconButton *clearDateButton() const { return _clearDate; }
    QStackedWidget *resultStates() const { return _states; }
    DesktopEmptyState *emptyState() const { return _empty; }
    QWidget *errorState() const { return _error; }
    QList<GlobalSearchResultCard *> cards() const { return _cards; }
    // Builds the cards still waiting below the visible ones.
    void buildAllCards();

    void openTagPicker();
    void pickDate();
    void showCardMenu(const SearchHit &hit, QWidget *anchor);
    // "打开详情", "复制标题" and, for a note, "发送到AI员工".
    std::vector<NoteMenuEntry> cardMenuEntries(const SearchHit &hit);
    // "open", "copy" or "sendToEmployee" for the hit.
    void _handleMenuAction(const QString &action, const SearchHit &hit);

protected:
    void build() override;
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildFilterRow();
    QWidget *buildResults();
    void updateHeader();
    void updateFilterRow();
    void updateResults();
    void fillCards();
    void addCards(int count);

    std::function<void()> _onClose;
    HitCallback _onHit;

    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    StyledPushButton *_clearFilter = nullptr;
    StyledPushButton *_pickTag = nullptr;
    StyledPushButton *_close = nullptr;
    DesktopSidebarSearchField *_field = nullptr;
    QHBoxLayout *_filterLayout = nullptr;
    QWidget *_filterRow = nullptr;
    QList<SearchPillButton *> _tabs;
    QList<SearchPillButton *> _modes;
    QWidget *_countPill = nullptr;
    QLabel *_countIcon = nullptr;
    QLabel *_count = nullptr;
    QWidget *_spinner = nullptr;
    SearchPillButton *_date = nullptr;
    DesktopIconButton *_clearDate = nullptr;
    QStackedWidget *_states = nullptr;
    QWidget *_loadingPage = nullptr;
    QWidget *_error = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QWidget *_emptyPage = nullptr;
    QVBoxLayout *_emptyLayout = nullptr;
    DesktopEmptyState *_empty = nullptr;
    QList<GlobalSearchResultCard *> _cards;
    // What the cards on show were built from.
    QList<SearchHit> _shown;
    QString _shownKeyword;
    std::optional<QString> _shownTag;
    QString _filterKey;
};

} // namespace tavrio
