#include "app/view/desktop/settings/blocks/settings_section.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

SettingsSection::SettingsSection(QWidget *title, const std::vector<QWidget *> &children, QWidget *parent)
    : QWidget(parent), _title(title)
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(Space::ml);
    if (title) {
        _column->addWidget(title);
        _column->addSpacing(Space::xs);
    }
    for (QWidget *child : children)
        addChild(child);
}

void SettingsSection::addChild(QWidget *child)
{
    _column->addWidget(child);
}

} // namespace tavrio
