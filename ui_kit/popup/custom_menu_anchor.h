#pragma once

#include "ui_kit/popup/menu_style.h"
#include "ui_kit/popup/popup_kit.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractScrollArea;

namespace ui_kit {

class CustomMenuController;
class CustomMenuLayer;
class PopupOverlay;

// Content with a menu attached. The menu's style is asked for per placement
// (below or above the anchor), and the menu stays invisible until its first
// placement is known. Anchors below another anchor (in its content or its
// menu) become its children; a tree opens one branch at a time and closes together.
class CustomMenuAnchor final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomMenuAnchor)

public:
    struct Config
    {
        std::function<MenuStyle(bool opensBelow)> styleBuilder;
        QPointF menuOffset;
        // Builds the menu's entries each time it opens, in display order.
        std::function<std::vector<QWidget *>()> menuItems;
        std::function<QWidget *(CustomMenuController *)> contentBuilder;
        PopupKit kit = PopupKit::pages();
        // The theme's menu styles; the application defines none.
        MenuStyle themeMenuStyle;
        MenuStyle themeMenuBarStyle;
    };

    CustomMenuAnchor(CustomMenuController *controller, Config config, QWidget *parent = nullptr);
    ~CustomMenuAnchor() override;

    void setController(CustomMenuController *controller);
    CustomMenuController *controller() const;

    bool isOpen() const;
    bool isRoot() const { return !_parentAnchor; }
    CustomMenuAnchor *parentAnchor() const { return _parentAnchor; }
    CustomMenuAnchor *root();
    const QList<QPointer<CustomMenuAnchor>> &childAnchors() const { return _childAnchors; }
    CustomMenuLayer *menuLayer() const;
    QWidget *content() const { return _content; }
    const Config &config() const { return _config; }
    // The effective offset: the kit's fixed one, else the configured one.
    QPointF menuOffset() const;

    void openMenu();
    void closeMenu() { closeImpl(false); }

Q_SIGNALS:
    void openChanged(bool open);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class CustomMenuLayer;
    void closeImpl(bool inDispose);
    void closeChildren(bool inDispose);
    void childChangedOpenState();
    void refreshParent();
    void watchScrollArea();
    void onPointerDown(QWidget *receiver);
    // True when `w` lies in this tree's content or any of its menus.
    bool insideTree(const QWidget *w);
    void collectMembers(QList<const QWidget *> &members);

    QPointer<CustomMenuController> _controller;
    Config _config;
    QWidget *_content = nullptr;
    QPointer<CustomMenuAnchor> _parentAnchor;
    QList<QPointer<CustomMenuAnchor>> _childAnchors;
    QPointer<CustomMenuLayer> _menuLayer;
    QPointer<QAbstractScrollArea> _watchedScroll;
    QPointer<QWidget> _watchedWindow;
    QSize _lastViewSize;
};

} // namespace ui_kit
