#pragma once

#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;

namespace tavrio {

class DesktopIconButton;
class TaskCardController;

// One task of the card view: title with the tag and menu buttons that fade in
// under the pointer, the tags as filter chips, the importance, urgency and
// difficulty chips, and a line with estimate, status and creation time.
class TaskCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFadeMs = 150;
    static inline const QString kEditTags = QStringLiteral("编辑标签");
    static inline const QString kMore = QStringLiteral("更多");

    // Takes the controller over; `onTap` runs after a click opened the task.
    TaskCard(TaskCardController *controller, bool selected, std::function<void()> onTap, QWidget *parent = nullptr);

    TaskCardController *controller() const { return _controller; }
    bool isHovered() const { return _hovered; }
    bool isSelected() const { return _selected; }
    // 0 hidden .. 1 shown: the buttons' opacity.
    double buttonsOpacity() const;
    DesktopIconButton *tagButton() const { return _tagButton; }
    DesktopIconButton *menuButton() const { return _menuButton; }
    QLabel *titleLabel() const { return _title; }
    QStringList tagChipTexts() const;
    QStringList attributeTexts() const;
    QString statusText() const;
    QString timeText() const;
    QList<QWidget *> tagChips() const;

    void openMenu();
    void openTagPicker();
    // Jumps the fade to its end (tests, pictures).
    void finishFade();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void build();
    void rebuild();
    void elideTitle();
    void setHovered(bool hovered);

    TaskCardController *_controller;
    bool _selected;
    std::function<void()> _onTap;
    bool _hovered = false;
    QLabel *_title = nullptr;
    DesktopIconButton *_tagButton = nullptr;
    DesktopIconButton *_menuButton = nullptr;
    QGraphicsOpacityEffect *_tagFade = nullptr;
    QGraphicsOpacityEffect *_menuFade = nullptr;
    QVariantAnimation *_fade = nullptr;
    QWidget *_body = nullptr;
};

} // namespace tavrio
