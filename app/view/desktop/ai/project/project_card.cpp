/*
 * Builds one clickable row for a project and paints its background by hand. The constructor copies
 * the project and its selected flag, lays out the glyph and texts, and makes these children deaf
 * to the mouse. There is no setter for either value, so a changed project or selection needs a new
 * card, which is how the list panel uses it.
 */
#include "app/view/desktop/ai/project/project_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

ProjectCard::ProjectCard(const agent::ProjectEntity &project, bool selected, QWidget *parent)
    : DesktopPressable(project.title, parent), _project(project), _selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    QLabel *folder = EmployeeDetailStyle::glyph(
        QStringLiteral("folder"), 20, [](const DesktopLayoutTokens &t) { return t.primaryColor(); }, this);
    // Inside a button a label would take the button's text colour.
    folder->setForegroundRole(QPalette::WindowText);
    row->addWidget(folder, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    _title = EmployeeDetailStyle::text(
        project.title, 13, selected ? QFont::Bold : QFont::DemiBold,
        [](const DesktopLayoutTokens &t) { return t.neutralTextColor(); }, 1, 0, this);
    texts->addWidget(_title);
    // Without a description no second text is made and descriptionText() returns null.
    const QString description = project.description.value_or(QString());
    if (!description.isEmpty()) {
        _description = EmployeeDetailStyle::text(
            description, 12, QFont::Normal, [](const DesktopLayoutTokens &t) { return t.neutralMutedColor(); }, 1, 0,
            this);
        texts->addWidget(_description);
    }
    row->addLayout(texts, 1);
    // The search is recursive and finds what exists now, so it must follow the last child. Presses
    // and hovering over the texts then reach the card itself.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProjectCard::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const ControlState state = controlState();
    // Selection wins over pressed, and pressed over hover or keyboard focus; a card in none of
    // these states stays transparent.
    QColor fill = Qt::transparent;
    if (_selected)
        fill = t.primarySoft();
    else if (state.pressed)
        fill = t.neutralSurfacePressedColor();
    else if (state.hovered || hasKeyboardFocus())
        fill = t.neutralSurfaceHoverColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // On a 200 by 50 card this fills 192 by 48, leaving a gap to the neighbouring cards.
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 8, 8);
}

} // namespace tavrio
