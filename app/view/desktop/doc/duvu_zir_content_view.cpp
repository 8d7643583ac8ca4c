/*
 * Fills the content side of the document page with a single layout view, driven by the layout
 * controller of its own controller.
 */
#include "app/view/desktop/doc/duvu_zir_content_view.h"

#include "app/view/desktop/doc/duvu_zir_content_layout_view.h"

#include <QVBoxLayout>

namespace tavrio {

DuvuZirContentView::DuvuZirContentView(DuvuZirContentController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    // From here a virtual call reaches this class's build(); from the base constructor it would
    // not.
    initialize();
}

DuvuZirContentView::~DuvuZirContentView() = default;

void DuvuZirContentView::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _layout = new DuvuZirContentLayoutView(controller()->layoutController(), this);
    layout->addWidget(_layout);
}

} // namespace tavrio
