#include "app/view/desktop/doc/duvu_zir_page_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/duvu_zir_content_view.h"
#include "app/view/desktop/doc/duvu_zir_tree_pane.h"
#include "ui_kit/utils/split_layout/split_layout.h"

#include <QVBoxLayout>

namespace tavrio {

DuvuZirPageView::DuvuZirPageView(DuvuZirPageController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    initialize();
}

DuvuZirPageView::~DuvuZirPageView() = default;

void DuvuZirPageView::build()
{
    const auto &tokens = DesktopLayoutTokens::current();
    _tree = makeDuvuZirTreePane(controller()->treeController());
    _content = new DuvuZirContentView(controller()->contentController());
    ui_kit::SplitLayoutConfig config;
    config.primary = _tree;
    config.secondary = _content;
    config.position = ui_kit::PrimaryPosition::left;
    config.initialSize = controller()->split()->size > 0 ? controller()->split()->size : DuvuZirPageController::kTreeSize;
    config.defaultSize = DuvuZirPageController::kTreeSize;
    config.dividerColor = tokens.splitLayoutDividerColor();
    ui_kit::SplitLayoutStyle style;
    style.line = tokens.splitLayoutDividerColor();
    style.activeLine = tokens.primaryColor();
    _split = new ui_kit::SplitLayout(controller()->split(), config, style, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_split);
}

} // namespace tavrio
