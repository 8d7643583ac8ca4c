#pragma once

#include "app/view/mobile/ai/skill/mobile_skill_list_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileIconButton;
class MobileNoteFab;
class MobilePullToRefresh;
class MobileSkillTile;

// "/mobile/ai/skill/list" (技能管理): the library's Folder skills as cards,
// each with its actions sheet, the page menu and the add button.
class MobileSkillListPage final : public ui_kit::MvcView<MobileSkillListController>
{
    Q_OBJECT

public:
    static inline const QString kEditRoute = QStringLiteral("/mobile/ai/skill/edit");

    explicit MobileSkillListPage(MobileSkillListController *controller, QWidget *parent = nullptr);

    // Open the edit page with the library's controller in the route's extra.
    static void showAddSkillPage(QWidget *context, MobileSkillListController *controller);
    static void showEditSkillPage(QWidget *context, MobileSkillListController *controller,
                                  const agent::GlobalSkillEntity &skill);

    QStackedWidget *body() const { return _stack; }
    QWidget *emptyState() const { return _emptyBox; }
    // The failed read's state, while one is shown.
    QWidget *failureState() const { return _failure; }
    QScrollArea *list() const { return _list; }
    const QList<MobileSkillTile *> &tiles() const { return _tiles; }
    MobileIconButton *menuButton() const { return _menu; }
    MobileNoteFab *addButton() const { return _add; }
    MobilePullToRefresh *pullToRefresh() const { return _pull; }

    QCoro::Task<void> showSkillActions(agent::GlobalSkillEntity skill);
    QCoro::Task<void> showDeleteConfirmSheet(agent::GlobalSkillEntity skill);
    QCoro::Task<void> showPageMenu();

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildTiles();
    void placeAddButton();

    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_emptyBox = nullptr;
    QWidget *_failure = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_rows = nullptr;
    QList<MobileSkillTile *> _tiles;
    MobilePullToRefresh *_pull = nullptr;
    MobileIconButton *_menu = nullptr;
    MobileNoteFab *_add = nullptr;
};

// One row of the library: the folder icon, the name and the more button;
// the card and the button both open the skill's actions.
class MobileSkillTile final : public QWidget
{
    Q_OBJECT

public:
    MobileSkillTile(const agent::GlobalSkillEntity &skill, std::function<void()> onActions, QWidget *parent = nullptr);

    const agent::GlobalSkillEntity &skill() const { return _skill; }
    QWidget *card() const { return _card; }
    MobileIconButton *moreButton() const { return _more; }

private:
    agent::GlobalSkillEntity _skill;
    QWidget *_card;
    MobileIconButton *_more;
};

} // namespace tavrio
