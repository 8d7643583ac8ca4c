/*
 * Builds a static column of an icon label and a text label, with fonts and colours taken from the
 * current tokens at construction.
 */
#include "app/view/desktop/task/detail/notes/task_note_placeholder.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

TaskNotePlaceholder::TaskNotePlaceholder(const QString &glyph, const QString &text, QWidget *parent) : QWidget(parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(text);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(DesktopLayoutTokens::Space::md);
    auto *icon = new QLabel(glyph, this);
    // The glyph string is ordinary label text; this font is what turns it into a picture.
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(48);
    icon->setFont(icons);
    auto *label = new QLabel(text, this);
    label->setFont(tokens.font(14));
    for (auto *l : {icon, label}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, tokens.neutralFaintColor());
        l->setPalette(pal);
        l->setAlignment(Qt::AlignCenter);
    }
    // Equal stretches above and below keep the pair vertically centred at any height.
    column->addStretch(1);
    column->addWidget(icon);
    column->addWidget(label);
    column->addStretch(1);
}

} // namespace tavrio
