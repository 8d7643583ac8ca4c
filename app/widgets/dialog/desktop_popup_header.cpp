#include "app/widgets/dialog/desktop_popup_header.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;
using Radius = DesktopLayoutTokens::Radius;

namespace {

const QString kIconFamily = QStringLiteral("Material Icons");

class IconBadge : public QWidget
{
public:
    IconBadge(QString glyph, const DesktopLayoutTokens &tokens, QWidget *parent)
        : QWidget(parent), _glyph(std::move(glyph))
    {
        setFixedSize(DesktopLayoutTokens::Control::iconButton, DesktopLayoutTokens::Control::iconButton);
        restyle(tokens);
    }

    void restyle(const DesktopLayoutTokens &tokens)
    {
        _fill = tokens.primarySoft();
        _colour = tokens.primaryStrongColor();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), Radius::md, Radius::md);
        p.fillPath(shape, _fill);
        QFont font(kIconFamily);
        font.setPixelSize(16);
        p.setFont(font);
        p.setPen(_colour);
        p.drawText(rect(), Qt::AlignCenter, _glyph);
    }

private:
    QString _glyph;
    QColor _fill;
    QColor _colour;
};

} // namespace

DesktopPopupHeader::DesktopPopupHeader(Options options, const DesktopLayoutTokens &tokens, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Space::xl, Space::lg, Space::ml, Space::ml + Space::hairline);
    row->setSpacing(0);
    auto *badge = new IconBadge(options.icon, tokens, this);
    row->addWidget(badge);
    row->addSpacing(Space::ml);

    _title = new QLabel(this);
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _title->setText(options.title);
    _title->setToolTip(options.title);
    row->addWidget(_title, 1);
    for (QWidget *action : options.actions)
        row->addWidget(action);
    row->addSpacing(Space::xs);

    _close = new QToolButton(this);
    _close->setToolTip(QStringLiteral("关闭"));
    _close->setAutoRaise(true);
    QFont icon(kIconFamily);
    icon.setPixelSize(16);
    _close->setFont(icon);
    _close->setText(QStringLiteral("close"));
    // The glyph's ligature is no name: say what it does.
    _close->setAccessibleName(QStringLiteral("关闭"));
    _close->setFixedSize(DesktopLayoutTokens::Control::iconButton, DesktopLayoutTokens::Control::iconButton);
    _close->setCursor(Qt::PointingHandCursor);
    connect(_close, &QToolButton::clicked, this, [onClose = std::move(options.onClose)] {
        if (onClose)
            onClose();
    });
    row->addWidget(_close);
    restyle(tokens);
    // Built from the theme's tokens, the header takes each new theme's.
    if (tokens.followsTheme())
        followTheme(this, [this, badge] {
            const DesktopLayoutTokens &current = DesktopLayoutTokens::current();
            badge->restyle(current);
            restyle(current);
        });
}

void DesktopPopupHeader::restyle(const DesktopLayoutTokens &tokens)
{
    _border = tokens.neutralLineColor();
    const TextStyle titleStyle = tokens.dialogTitleStyle();
    _title->setFont(titleStyle.font);
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, titleStyle.color);
    _title->setPalette(palette);
    QPalette closePalette = _close->palette();
    closePalette.setColor(QPalette::ButtonText, tokens.mutedColor());
    _close->setPalette(closePalette);
    update();
}

void DesktopPopupHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), _border);
}

} // namespace tavrio
