#include "editor/widget/modal_container.h"

#include "editor/state/modal_controller.h"

#include <QStackedLayout>

namespace editor {

ModalContainer::ModalContainer(ModalController &controller, QWidget *child, QWidget *parent)
    : QWidget(parent), _child(child)
{
    setObjectName(QStringLiteral("modalContainer"));
    auto *stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(child);
    // Tied to this widget, so a notify after it is gone reaches nobody.
    connect(&controller, &ModalController::changed, this, &ModalContainer::rebuild);
}

void ModalContainer::rebuild()
{
    update();
    _child->update();
    Q_EMIT rebuilt();
}

} // namespace editor
