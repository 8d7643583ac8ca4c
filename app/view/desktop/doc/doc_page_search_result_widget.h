#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tavrio {

class DesktopIconButton;
class DocPageSearchResultController;

// One row of a search result's section: the header (toggle, highlighted title, hit
// count) or one hit line. The section's rows are built lazily by the pane's list.
class DocPageSearchResultWidget final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 36;
    static constexpr int kHitHeight = 32;
    static constexpr int kHitIndent = 40;
    static inline const QString kExpand = QStringLiteral("展开");
    static inline const QString kCollapse = QStringLiteral("折叠");

    // `hitIndex` -1 is the header.
    DocPageSearchResultWidget(std::shared_ptr<DocPageSearchResultController> controller, int hitIndex,
                              QWidget *parent = nullptr);

    DocPageSearchResultController *controller() const { return _controller.get(); }
    int hitIndex() const { return _hitIndex; }
    DesktopIconButton *toggleButton() const { return _toggle; }
    QString countText() const;
    // One line each: the list asks the fixed height, not the text's height for a width.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return {240, height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void open();
    QRect pillRect() const;

    std::shared_ptr<DocPageSearchResultController> _controller;
    int _hitIndex;
    DesktopIconButton *_toggle = nullptr;
    bool _hovered = false;
};

} // namespace tavrio
