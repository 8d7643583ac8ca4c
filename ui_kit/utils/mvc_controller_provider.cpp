/*
 * Puts one child in a margin-free layout, which makes this widget the child's parent and passes on
 * its size hints.
 */
#include "ui_kit/utils/mvc_controller_provider.h"

#include <QVBoxLayout>

namespace ui_kit {

MvcControllerProvider::MvcControllerProvider(QWidget *child, QWidget *parent)
    : QWidget(parent), _child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

MvcControllerProvider::~MvcControllerProvider() = default;

} // namespace ui_kit
