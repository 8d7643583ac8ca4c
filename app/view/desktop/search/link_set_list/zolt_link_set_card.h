#pragma once

#include "app/view/desktop/search/link_set_list/zolt_link_set_card_controller.h"

#include <QWidget>

#include <functional>

namespace tavrio {

class DesktopIconButton;

// One link set of the list: tapping it picks the set; its menu edits or deletes it.
class ZoltLinkSetCard final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMore = QStringLiteral("更多操作");
    static inline const QString kEdit = QStringLiteral("编辑");
    static inline const QString kDelete = QStringLiteral("删除");

    explicit ZoltLinkSetCard(cloud_client::ZoltLinkSet linkSet, QWidget *parent = nullptr);

    const ZoltLinkSetCardController &controller() const { return _controller; }
    DesktopIconButton *menuButton() const { return _more; }
    // The menu's entries by value ("edit", "delete").
    void choose(const QString &value);
    // Where the menu's choice goes instead: the list, which finds the set as it is then,
    // since the card may be built anew while its menu is open.
    using MenuChoice = std::function<void(const QString &value)>;
    void setMenuChoice(MenuChoice choice) { _menuChoice = std::move(choice); }

Q_SIGNALS:
    void picked(const cloud_client::ZoltLinkSet &linkSet);
    void editRequested(const cloud_client::ZoltLinkSet &linkSet);
    void deleteRequested(const cloud_client::ZoltLinkSet &linkSet);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openMenu();

    ZoltLinkSetCardController _controller;
    DesktopIconButton *_more = nullptr;
    MenuChoice _menuChoice;
    bool _hover = false;
};

} // namespace tavrio
