#include "app/view/desktop/settings/blocks/settings_text_pair.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

using namespace settings_paint;

SettingsTextPair::SettingsTextPair(Options options, QWidget *parent) : QWidget(parent), _options(std::move(options))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(_options.title);
    setAccessibleDescription(_options.description);
}

void SettingsTextPair::setTitle(const QString &title)
{
    if (title == _options.title)
        return;
    _options.title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void SettingsTextPair::setDescription(const QString &description)
{
    if (description == _options.description)
        return;
    _options.description = description;
    setAccessibleDescription(description);
    updateGeometry();
    update();
}

QFont SettingsTextPair::titleFont() const
{
    return tokens().font(_options.titlePx, _options.bold ? QFont::DemiBold : QFont::Normal);
}

QFont SettingsTextPair::descriptionFont() const
{
    return tokens().font(_options.descriptionPx);
}

int SettingsTextPair::textHeight(const QFont &font, const QString &text, int width) const
{
    if (text.isEmpty())
        return 0;
    return QFontMetrics(font).boundingRect(QRect(0, 0, qMax(1, width), 100000), Qt::TextWordWrap, text).height();
}

int SettingsTextPair::heightForWidth(int width) const
{
    const int title = textHeight(titleFont(), _options.title, width);
    const int description = textHeight(descriptionFont(), _options.description, width);
    return title + description + (title && description ? kGap : 0);
}

QSize SettingsTextPair::sizeHint() const
{
    const int wide = qMax(QFontMetrics(titleFont()).horizontalAdvance(_options.title),
                          QFontMetrics(descriptionFont()).horizontalAdvance(_options.description));
    const int width = qMin(wide, 420);
    return {width, heightForWidth(width)};
}

QSize SettingsTextPair::minimumSizeHint() const
{
    // One line of each: the layouts ask heightForWidth for the real height, and
    // a minimum taken at a narrow width would make every pane scroll.
    const int title = _options.title.isEmpty() ? 0 : QFontMetrics(titleFont()).height();
    const int description = _options.description.isEmpty() ? 0 : QFontMetrics(descriptionFont()).height();
    return {80, title + description + (title && description ? kGap : 0)};
}

void SettingsTextPair::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int align = int(_options.alignment) | Qt::TextWordWrap;
    const int title = textHeight(titleFont(), _options.title, w);
    p.setFont(titleFont());
    p.setPen(tokens().neutralTextColor());
    p.drawText(QRect(0, 0, w, title), align, _options.title);
    if (_options.description.isEmpty())
        return;
    const int top = title ? title + kGap : 0;
    p.setFont(descriptionFont());
    p.setPen(tokens().neutralMutedColor());
    p.drawText(QRect(0, top, w, height() - top), align, _options.description);
}

} // namespace tavrio
