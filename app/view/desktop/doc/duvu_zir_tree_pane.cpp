#include "app/view/desktop/doc/duvu_zir_tree_pane.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

QWidget *makeDuvuZirTreePane(DuvuZirTreeController *)
{
    // Stands in until the tree view lands.
    auto *pane = new QWidget;
    pane->setAccessibleName(QStringLiteral("文档树"));
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, DesktopLayoutTokens::current().neutralSurfaceSoftColor());
    pane->setPalette(palette);
    return pane;
}

} // namespace tavrio
