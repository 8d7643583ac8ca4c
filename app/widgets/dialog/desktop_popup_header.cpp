#include "app/widgets/dialog/desktop_popup_header.h"

#include "app/theme/desktop_layout_tokens.h"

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
    IconBadge(QString glyph, QColor fill, QColor colour, QWidget *parent)
        : QWidget(parent), _glyph(std::move(glyph)), _fill(fill), _colour(colour)
    {
        setFixedSize(DesktopLayoutTokens::Control::iconButton, DesktopLayoutTokens::Control::iconButton);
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
    : QWidget(parent), _border(tokens.neutralLineColor())
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Space::xl, Space::lg, Space::ml, Space::ml + Space::hairline);
    row->setSpacing(0);
    row->addWidget(new IconBadge(options.icon, tokens.primarySoft(), tokens.primaryStrongColor(), this));
    row->addSpacing(Space::ml);

    const TextStyle titleStyle = tokens.dialogTitleStyle();
    _title = new QLabel(this);
    _title->setFont(titleStyle.font);
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, titleStyle.color);
    _title->setPalette(palette);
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
    QPalette closePalette = _close->palette();
    closePalette.setColor(QPalette::ButtonText, tokens.mutedColor());
    _close->setPalette(closePalette);
    connect(_close, &QToolButton::clicked, this, [onClose = std::move(options.onClose)] {
        if (onClose)
            onClose();
    });
    row->addWidget(_close);
}

void DesktopPopupHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), _border);
}

} // namespace tavrio
