#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;
class DesktopSidebarSearchField;
class EmployeeEmptyState;
class SkillCard;
class SkillTabController;

// The left side of the skill tab: its header with refresh, create and the
// skill shop, the search field and the cards of the filtered skills, or an
// empty state.
class SkillListPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit SkillListPanel(SkillTabController *controller, QWidget *parent = nullptr);

    DesktopIconButton *refreshButton() const { return _refresh; }
    DesktopIconButton *createButton() const { return _create; }
    DesktopIconButton *shopButton() const { return _shop; }
    DesktopSidebarSearchField *searchField() const { return _search; }
    const QList<SkillCard *> &cards() const { return _cards; }
    EmployeeEmptyState *emptyState() const { return _empty; }

private:
    void _rebuild();
    void _openShop();

    SkillTabController *_controller;
    DesktopIconButton *_refresh = nullptr;
    DesktopIconButton *_create = nullptr;
    DesktopIconButton *_shop = nullptr;
    DesktopSidebarSearchField *_search = nullptr;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QList<SkillCard *> _cards;
    EmployeeEmptyState *_empty = nullptr;
};

} // namespace tavrio
