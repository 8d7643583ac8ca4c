/*
 * Shows a centred error icon, a title and a hint for something that is gone. The constructor
 * builds the labels without fonts or colours; applyTheme() sets these, once at the start and again
 * through followTheme when the theme changes.
 */
#include "app/view/desktop/task/detail/page/task_deleted_notice.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

namespace {

void paintText(QLabel *label, QColor colour)
{
    // Starting from the label's own palette leaves its other colour roles as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

TaskDeletedNotice::TaskDeletedNotice(const QString &title, const QString &hint, QWidget *parent) : QWidget(parent)
{
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    // This is an icon name, not a message: the icon font set in applyTheme() draws the whole word
    // as one symbol.
    _glyph = new QLabel(QStringLiteral("error_outline"), this);
    _glyph->setAlignment(Qt::AlignCenter);
    // A picture of the message, not a second reading of it.
    _glyph->setAccessibleName(QString());
    column->addWidget(_glyph);
    column->addSpacing(16);
    _title = new QLabel(title, this);
    _title->setAlignment(Qt::AlignCenter);
    column->addWidget(_title);
    column->addSpacing(8);
    _hint = new QLabel(hint, this);
    _hint->setAlignment(Qt::AlignCenter);
    _hint->setWordWrap(true);
    column->addWidget(_hint);
    column->addStretch(1);
    // The labels must all exist by now, since applyTheme() uses each of them unchecked.
    applyTheme();
    followTheme(this, [this] { applyTheme(); });
}

void TaskDeletedNotice::applyTheme()
{
    const auto &t = DesktopLayoutTokens::current();
    QFont icon(desktop_kit::kIconFamily);
    icon.setPixelSize(64);
    _glyph->setFont(icon);
    paintText(_glyph, t.errorColor());
    _title->setFont(t.font(22));
    paintText(_title, t.errorColor());
    _hint->setFont(t.font(14));
    // The hint takes the normal text colour at 60% opacity, so it stands back behind the
    // error-coloured title.
    paintText(_hint, withAlpha(t.textColor(), 0.6));
}

} // namespace tavrio
