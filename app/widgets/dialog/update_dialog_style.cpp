#include "app/widgets/dialog/update_dialog_style.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QWidget>

namespace tavrio {

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

UpdateDialogStyle UpdateDialogStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    UpdateDialogStyle s;
    s.surface = tokens.neutralBackgroundColor();
    s.onSurface = tokens.textColor();
    s.muted = tokens.mutedColor();
    s.primary = tokens.primaryColor();
    s.onPrimary = tokens.onPrimaryColor();
    s.surfaceVariant = tokens.surfaceSoftColor();
    s.outline = tokens.faintColor();
    s.error = tokens.errorColor();
    s.rederive = tokens.rederive<UpdateDialogStyle>(&fromTokens);
    return s;
}

QColor UpdateDialogStyle::text(Text role) const
{
    switch (role) {
    case Text::muted: return muted;
    case Text::error: return error;
    case Text::onSurface: break;
    }
    return onSurface;
}

namespace {

constexpr const char *kTextRole = "tavrioUpdateTextRole";

void setTextColour(QWidget *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

void tintText(QWidget *label, const UpdateDialogStyle &style, UpdateDialogStyle::Text role)
{
    label->setProperty(kTextRole, int(role));
    setTextColour(label, style.text(role));
}

void retintTexts(QWidget *root, const UpdateDialogStyle &style)
{
    for (QWidget *label : root->findChildren<QWidget *>()) {
        const QVariant role = label->property(kTextRole);
        if (role.isValid())
            setTextColour(label, style.text(UpdateDialogStyle::Text(role.toInt())));
        label->update();
    }
}

} // namespace tavrio
