#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace ui_kit {

// Wraps a control inside an IgnoreParentMousePointerContainer. A pointer event
// over the control that the control leaves unhandled stops here instead of
// travelling on to the enclosing view, when `shouldIgnore` agrees.
class IgnoreParentPointer final : public QWidget
{
    Q_OBJECT

public:
    // Answers whether the event at a position local to the shield is shielded;
    // no answer counts as yes.
    using ShouldIgnore = std::function<std::optional<bool>(const IgnoreParentPointer *shield, QPointF local)>;

    explicit IgnoreParentPointer(QWidget *child, ShouldIgnore shouldIgnore = {}, QWidget *parent = nullptr);

    bool ignorePointer(QPointF local) const;

protected:
    bool event(QEvent *event) override;

private:
    bool insideContainer() const;

    QWidget *_child;
    ShouldIgnore _shouldIgnore;
};

} // namespace ui_kit
