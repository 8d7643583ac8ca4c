#include "app/view/desktop/note/note_title_style.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"

#include <QLineEdit>

namespace tavrio {

void styleNoteTitle(QLineEdit &title)
{
    title.setFrame(false);
    QFont font = title.font();
    font.setPixelSize(28);
    font.setWeight(QFont::DemiBold);
    title.setFont(font);
    QPalette palette = title.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, DesktopLayoutTokens::current().textColor());
    title.setPalette(palette);
}

void saveNoteTitleOnEdit(QLineEdit &title, QObject *context, ZoltRichContentController &controller)
{
    QObject::connect(&title, &QLineEdit::textEdited, context, [&controller](const QString &text) {
        if (!controller.isReadOnly())
            content::startDetached(controller.updateTitle(text), QStringLiteral("保存标题失败"));
    });
}

} // namespace tavrio
