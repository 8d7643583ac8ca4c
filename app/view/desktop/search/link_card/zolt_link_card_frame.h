#pragma once

#include "ui_kit/popup/drop_menu.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;

// The frame every link card shares: a card with a light primary border whose
// first row holds the kind's icon, the title and the menu button; the body
// below is the kind's. Without onTap the card does not react to taps, and
// without onOpen its menu offers only the deletion.
class ZoltLinkCardFrame final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kOpen = QStringLiteral("打开原始内容");
    static inline const QString kDelete = QStringLiteral("删除链接");
    static inline const QString kMore = QStringLiteral("更多");
    static constexpr int kMenuWidth = 180;
    static constexpr int kMenuItemHeight = 40;

    struct Options
    {
        QString glyph;
        QString title;
        // Title and icon in the error colour (a target that could not be loaded).
        bool error = false;
        std::function<void()> onTap;
        std::function<void()> onOpen;
        std::function<void()> onDelete;
    };

    explicit ZoltLinkCardFrame(Options options, QWidget *parent = nullptr);

    QVBoxLayout *body() const { return _body; }
    QLabel *titleLabel() const { return _title; }
    DesktopIconButton *menuButton() const { return _more; }
    bool tappable() const { return bool(_options.onTap); }
    // The menu's entries as texts, in order.
    QStringList menuTexts() const;
    std::vector<ui_kit::DropMenu> menuEntries() const;
    void showMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    Options _options;
    QLabel *_title;
    DesktopIconButton *_more;
    QVBoxLayout *_body;
};

} // namespace tavrio
