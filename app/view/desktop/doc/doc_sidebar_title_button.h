#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

class QVariantAnimation;

namespace tavrio {

// The repository title of the sidebar header with a small chevron; the anchor of the
// repository menu. Its hover background fades in and out over 120 ms.
class DocSidebarTitleButton final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 220;

    explicit DocSidebarTitleButton(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    bool hovering() const { return _hovering; }
    QSize sizeHint() const override;

signals:
    void hoveringChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovering(bool hovering);

    bool _hovering = false;
    double _hoverAmount = 0;
    QVariantAnimation *_animation;
};

} // namespace tavrio
