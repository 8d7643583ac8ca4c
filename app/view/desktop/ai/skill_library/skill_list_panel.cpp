/*
 * Shows the controller's skills as a column of cards under a header and a search field. Input goes
 * one way: buttons, field and cards call the controller and change nothing here themselves. The
 * controller answers with its changed signal, and the panel then throws its cards away and builds
 * them again from the controller's state. The constructor therefore connects the signals last and
 * ends with one rebuild, which gives the first picture.
 */
#include "app/view/desktop/ai/skill_library/skill_list_panel.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/view/desktop/ai/skill_library/global_folder_skill_dialog.h"
#include "app/view/desktop/ai/skill_library/skill_card.h"
#include "app/view/desktop/ai/skill_library/skill_library_texts.h"
#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_dialog.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/sidebar_section_action_button_style.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

using namespace skill_library_texts;

namespace {

// The primary fill on a square icon button.
ButtonStyle highlightedIconStyle(const DesktopLayoutTokens &t)
{
    ButtonStyle style = EmployeeDetailStyle::primaryButtonStyle(t);
    style.padding = {};
    style.fixedSize = QSize(28, 28);
    // The recipe calls this same function, so a style rebuilt from other tokens keeps the empty
    // padding and the 28 pixel square set above.
    style.rederive = t.rederive<ButtonStyle>([](const DesktopLayoutTokens &n) { return highlightedIconStyle(n); });
    return style;
}

} // namespace

SkillListPanel::SkillListPanel(SkillTabController *controller, QWidget *parent)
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
    _shop = new DesktopIconButton(QStringLiteral("storefront"), 16, sidebarSectionActionButtonStyle(t), kShop, this);
    for (DesktopIconButton *b : {_refresh, _create, _shop}) {
        // The three buttons show only a glyph, so the tooltip doubles as the name that screen
        // readers announce.
        b->setAccessibleName(b->toolTip());
        header->addWidget(b, 0, Qt::AlignVCenter);
    }
    // The returned task is dropped on purpose of no one waiting: a QCoro task starts at once and
    // runs on without its handle.
    connect(_refresh, &QAbstractButton::clicked, this, [this] { _controller->loadSkills(); });
    connect(_create, &QAbstractButton::clicked, this,
            [this] { GlobalFolderSkillDialog::open(this, _controller, std::nullopt); });
    connect(_shop, &QAbstractButton::clicked, this, [this] { _openShop(); });
    column->addLayout(header);

    DesktopSidebarSearchField::Options search;
    search.hintText = kSearchHint;
    search.onChanged = [this](const QString &text) { _controller->setSearchKeyword(text); };
    search.onClear = [this] { _controller->clearSearch(); };
    _search = new DesktopSidebarSearchField(std::move(search), DesktopSearchFieldStyle::fromTokens(t, true), this);
    _search->controller()->setAccessibleName(kSearchHint);
    // A panel built over a controller that already has a keyword starts with it. This runs before
    // changed is connected and before _list exists, so if the field reports the text through
    // onChanged, no rebuild starts on a half-built panel.
    _search->controller()->setText(_controller->searchKeyword());
    column->addWidget(_search);

    _list = new QWidget;
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(2);
    // The stretch stays last, since cards and empty states are inserted in front of it; it takes
    // the spare height and keeps a short list at the top.
    _listLayout->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_list);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns the list's background fill on, so switching it off has to come
    // after that call.
    _list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    // When the user types "ab", the controller gets it first; by the time changed arrives both
    // texts are equal and the field is left alone. Without the comparison each keystroke would
    // write the field again while it is being edited.
    connect(_controller, &SkillTabController::changed, this, [this] {
        // A keyword set from outside (the page's own search) shows in the field too.
        if (_search->controller()->text() != _controller->searchKeyword())
            _search->controller()->setText(_controller->searchKeyword());
        _rebuild();
    });
    // Comes before the changed of the same clearSearch call, so the field is already empty when
    // the handler above compares the texts.
    connect(_controller, &SkillTabController::searchCleared, this, [this] {
        if (!_search->controller()->text().isEmpty())
            _search->controller()->clear();
    });
    _rebuild();
}

void SkillListPanel::_openShop()
{
    // The lambda captures nothing and takes the panel as a parameter: parameters are copied into
    // the coroutine's frame, while captures would be gone with the temporary lambda at the first
    // suspension.
    [](QPointer<SkillListPanel> self) -> QCoro::Task<void> {
        // The panel may be destroyed or hidden while the dialog is open, so both are tested after
        // the wait.
        co_await SkillShopDialog::show(self);
        // What the shop installed shows once the dialog is gone.
        if (self && self->isVisible())
            self->_controller->loadSkills();
    }(this);
}

// The cases are tried in order and the first that fits wins: read error, first load, nothing to
// show, cards. Each leaves either _empty set or _cards filled, never both.
void SkillListPanel::_rebuild()
{
    // The card being clicked may be the one that led here.
    for (SkillCard *card : std::as_const(_cards)) {
        // deleteLater waits for the event loop, so without hiding, the old cards would still be
        // visible beside the new ones.
        card->hide();
        card->deleteLater();
    }
    _cards.clear();
    if (_empty) {
        _empty->hide();
        _empty->deleteLater();
        _empty = nullptr;
    }
    // A failed read is no empty library: it says why and offers another try.
    if (const std::optional<QString> &error = _controller->loadError()) {
        // The error wins even when the controller still has the list of an earlier read. It stays
        // set until a read succeeds, so this state also remains up while a retry runs.
        auto *retry = EmployeeDetailStyle::secondaryButton(kRetry);
        retry->setGlyph(QStringLiteral("refresh"));
        retry->setAccessibleName(kRetry);
        connect(retry, &QAbstractButton::clicked, this, [this] { _controller->loadSkills(); });
        _empty = new EmployeeEmptyState(QStringLiteral("error_outline"), kLoadFailed, *error, retry, _list);
        _listLayout->insertWidget(0, _empty);
        return;
    }
    const QList<agent::GlobalSkillEntity> skills = _controller->filteredSkills();
    // The hourglass is for a library with nothing read yet. A reload over five known skills keeps
    // their cards, and a search without a match among them says so even during a load.
    if (skills.isEmpty() && _controller->isLoading() && _controller->skills().isEmpty()) {
        _empty = new EmployeeEmptyState(QStringLiteral("hourglass_empty"), kLoading, {}, nullptr, _list);
        _listLayout->insertWidget(0, _empty);
        return;
    }
    if (skills.isEmpty()) {
        const bool searching = !_controller->searchKeyword().isEmpty();
        _empty = new EmployeeEmptyState(QStringLiteral("extension"), searching ? kNoMatchTitle : kEmptyTitle,
                                        searching ? kNoMatchText : kEmptyText, nullptr, _list);
        _listLayout->insertWidget(0, _empty);
        return;
    }
    const std::optional<QString> &selected = _controller->selectedUuid();
    int at = 0;
    for (const agent::GlobalSkillEntity &skill : skills) {
        auto *card = new SkillCard(skill, selected && *selected == skill.uuid, _list);
        // Copied because skill refers into the local list, which is gone when the click comes.
        const QString uuid = skill.uuid;
        connect(card, &QAbstractButton::clicked, this, [this, uuid] { _controller->selectSkill(uuid); });
        // Inserts at 0, 1, 2 and so on, which keeps the controller's order and leaves the stretch
        // behind the last card.
        _listLayout->insertWidget(at++, card);
        _cards << card;
    }
}

} // namespace tavrio
