/*
 * Shows the controller's projects as a column of cards and turns clicks and typing into controller
 * calls. No project data is kept here: buttons, search field and cards call the controller, its
 * changed signal comes back, and _rebuild() replaces the whole list from its current state. A
 * rebuild ends in one of four forms: load error, loading notice, empty notice or cards. The list
 * layout ends in a stretch, and new content goes in ahead of it.
 */
#include "app/view/desktop/ai/project/project_list_panel.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/view/desktop/ai/project/create_project_dialog.h"
#include "app/view/desktop/ai/project/project_card.h"
#include "app/view/desktop/ai/project/project_tab_controller.h"
#include "app/view/desktop/ai/project/project_tab_texts.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/sidebar_section_action_button_style.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

using namespace project_tab_texts;

namespace {

// The primary fill on a square icon button.
ButtonStyle highlightedIconStyle(const DesktopLayoutTokens &t)
{
    ButtonStyle style = EmployeeDetailStyle::primaryButtonStyle(t);
    // Without padding, a 16 px glyph has (28 - 16) / 2 = 6 px left on each side of the square.
    style.padding = {};
    style.fixedSize = QSize(28, 28);
    // Passes this same function on, so a style rebuilt from other tokens keeps the square size and
    // zero padding set here.
    style.rederive = t.rederive<ButtonStyle>([](const DesktopLayoutTokens &n) { return highlightedIconStyle(n); });
    return style;
}

} // namespace

ProjectListPanel::ProjectListPanel(ProjectTabController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 12, 8, 8);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 4, 0);
    header->setSpacing(4);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(EmployeeDetailStyle::text(
        kTitle, 15, QFont::Bold, [](const DesktopLayoutTokens &k) { return k.neutralTextColor(); }, 1, 0, this));
    titles->addWidget(EmployeeDetailStyle::text(
        kSubtitle, 11, QFont::Normal, [](const DesktopLayoutTokens &k) { return k.neutralMutedColor(); }, 1, 0, this));
    header->addLayout(titles, 1);
    _refresh = new DesktopIconButton(QStringLiteral("refresh"), 16, sidebarSectionActionButtonStyle(t), kRefresh, this);
    _create = new DesktopIconButton(QStringLiteral("add"), 16, highlightedIconStyle(t), kCreate, this);
    for (DesktopIconButton *b : {_refresh, _create}) {
        // The tooltip doubles as the accessible name, as a button with just a glyph has no text to
        // announce.
        b->setAccessibleName(b->toolTip());
        header->addWidget(b, 0, Qt::AlignVCenter);
    }
    connect(_refresh, &QAbstractButton::clicked, this, [this] { _controller->loadProjects(); });
    connect(_create, &QAbstractButton::clicked, this, [this] { CreateProjectDialog::open(this, _controller); });
    column->addLayout(header);

    DesktopSidebarSearchField::Options search;
    search.hintText = kSearchHint;
    search.onChanged = [this](const QString &text) { _controller->setSearchKeyword(text); };
    search.onClear = [this] { _controller->clearSearch(); };
    _search = new DesktopSidebarSearchField(std::move(search), DesktopSearchFieldStyle::fromTokens(t, true), this);
    _search->controller()->setAccessibleName(kSearchHint);
    // Takes over a keyword the controller already holds, so that field and filtered list agree
    // from the start. It runs before changed is connected, so nothing it sets off can start a
    // rebuild while _list is still null.
    _search->controller()->setText(_controller->searchKeyword());
    column->addWidget(_search);

    _list = new QWidget;
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(2);
    // Takes up the spare height below the cards, which would otherwise be spread out over the
    // panel.
    _listLayout->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_list);
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which switches the background fill of its widget on.
    _list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    connect(_controller, &ProjectTabController::changed, this, [this] { _rebuild(); });
    connect(_controller, &ProjectTabController::searchCleared, this, [this] {
        // The check ends the round trip: clearing the field may report back to the controller and
        // raise this signal again, and by then the field is empty.
        if (!_search->controller()->text().isEmpty())
            _search->controller()->clear();
    });
    _rebuild();
}

void ProjectListPanel::_rebuild()
{
    // The card being clicked may be the one that led here.
    for (ProjectCard *card : std::as_const(_cards)) {
        // Deletion waits for the event loop, so the old card stays in the layout for now. Hiding
        // it at once keeps it from taking up space beside its replacement.
        card->hide();
        card->deleteLater();
    }
    _cards.clear();
    if (_empty) {
        _empty->hide();
        _empty->deleteLater();
        // Reset so that emptyState() returns null when cards are shown, and so the next rebuild
        // does not touch a deleted widget.
        _empty = nullptr;
    }
    // A failed load is no empty list: it says why and offers another try.
    if (const std::optional<QString> &error = _controller->loadError()) {
        // The error comes before everything else, even projects still held from an earlier load.
        // It also stays up during a retry, because loadProjects() drops it on success and not at
        // its start.
        auto *retry = EmployeeDetailStyle::secondaryButton(kRetry);
        retry->setGlyph(QStringLiteral("refresh"));
        retry->setAccessibleName(kRetry);
        connect(retry, &QAbstractButton::clicked, this, [this] { _controller->loadProjects(); });
        _empty = new EmployeeEmptyState(QStringLiteral("error_outline"), kLoadFailed, *error, retry, _list);
        _listLayout->insertWidget(0, _empty);
        return;
    }
    const QList<agent::ProjectEntity> projects = _controller->filteredProjects();
    // The notice is for a load with nothing held yet. With five projects held and a keyword that
    // matches none, a reload falls through to the no-match text below instead of flashing the
    // notice.
    if (projects.isEmpty() && _controller->isLoading() && _controller->projects().isEmpty()) {
        _empty = new EmployeeEmptyState(QStringLiteral("hourglass_empty"), kLoading, {}, nullptr, _list);
        _listLayout->insertWidget(0, _empty);
        return;
    }
    if (projects.isEmpty()) {
        // The same empty result has two meanings: a keyword that matches nothing, or no projects
        // at all.
        const bool searching = !_controller->searchKeyword().isEmpty();
        _empty = new EmployeeEmptyState(QStringLiteral("folder_open"), searching ? kNoMatchTitle : kEmptyTitle,
                                        searching ? kNoMatchText : kEmptyText, nullptr, _list);
        _listLayout->insertWidget(0, _empty);
        return;
    }
    const std::optional<QString> &selected = _controller->selectedUuid();
    int at = 0;
    for (const agent::ProjectEntity &project : projects) {
        // Without a selection the test is false for all cards. A selected project that the filter
        // leaves out gets no card but stays selected in the controller.
        auto *card = new ProjectCard(project, selected && *selected == project.uuid, _list);
        // Copied for the handler, which outlives both the loop variable and the filtered list.
        const QString uuid = project.uuid;
        connect(card, &QAbstractButton::clicked, this, [this, uuid] { _controller->selectProject(uuid); });
        // Counting up from 0 keeps the controller's order: three projects take 0, 1 and 2, pushing
        // the stretch and any hidden old cards behind them.
        _listLayout->insertWidget(at++, card);
        _cards << card;
    }
}

} // namespace tavrio
