#include "app/view/desktop/settings/files/widgets/file_card.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/files/file_kind.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QPainter>

namespace tavrio {

namespace {

constexpr int kNameHeight = 28;

} // namespace

FileCard::FileCard(local_store::ZoltFileInfo file, std::optional<QList<FileReferenceType>> references, QWidget *parent)
    : QWidget(parent), _file(std::move(file)), _references(std::move(references)),
      _localExists(_file.path && QFileInfo::exists(*_file.path)),
      _menuButton(new DesktopIconButton(QStringLiteral("more_vert"), 16,
                                        settings_paint::tokens().iconButtonStyle(), QStringLiteral("更多"), this)),
      _menu(new QMenu(this))
{
    setMinimumSize(160, 140);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const QString name = _file.name.value_or(QString());
    setToolTip(name);
    setAccessibleName(name);
    if (file_kind::isImage(_file.name) && _file.path) {
        QImageReader reader(*_file.path);
        reader.setScaledSize(QSize(320, 240));
        _thumbnail = reader.read();
        _broken = _thumbnail.isNull();
    }
    for (const auto &[value, label] : menuEntries()) {
        QAction *action = _menu->addAction(label);
        connect(action, &QAction::triggered, this, [this, value = value] { Q_EMIT chosen(value); });
    }
    connect(_menuButton, &QAbstractButton::clicked, this,
            [this] { _menu->popup(_menuButton->mapToGlobal(QPoint(0, _menuButton->height()))); });
}

QList<std::pair<QString, QString>> FileCard::menuEntries() const
{
    QList<std::pair<QString, QString>> entries;
    if (file_kind::isImage(_file.name) && _file.path)
        entries.append({kPreview, QStringLiteral("预览图片")});
    if (isReferenced())
        entries.append({kReferences, QStringLiteral("关联来源")});
    if (_localExists)
        entries.append({kOpenPath, QStringLiteral("打开文件路径")});
    else
        entries.append({kDownload, QStringLiteral("下载文件")});
    if (!isReferenced())
        entries.append({kDelete, QStringLiteral("删除文件")});
    return entries;
}

void FileCard::resizeEvent(QResizeEvent *)
{
    // Grids ignore height-for-width; the card keeps its 4:3 picture itself.
    if (height() != heightForWidth(width()))
        setFixedHeight(heightForWidth(width()));
    _menuButton->move(width() - _menuButton->sizeHint().width() - 6, 6);
}

void FileCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = settings_paint::tokens();
    const QString name = _file.name.value_or(QString());
    const QColor kindColour = file_kind::colour(name);
    const QColor referenced = QColor::fromRgb(DesktopLayoutTokens::FileTypeColor::image);
    const QColor unreferenced = QColor::fromRgb(DesktopLayoutTokens::FileTypeColor::audio);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    settings_paint::roundedBox(p, card, 10, t.surfaceColor(),
                               isReferenced() ? t.line(0.1) : settings_paint::alpha(unreferenced, 0.45));
    const QRectF picture(card.left() + 1, card.top() + 1, card.width() - 2, card.height() - kNameHeight - 1);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(picture, 9, 9);
    p.setClipPath(clip);
    if (!_thumbnail.isNull()) {
        const QImage scaled = _thumbnail.scaled(picture.size().toSize(), Qt::KeepAspectRatioByExpanding,
                                                Qt::SmoothTransformation);
        p.drawImage(picture.topLeft(), scaled,
                    QRectF((scaled.width() - picture.width()) / 2, (scaled.height() - picture.height()) / 2,
                           picture.width(), picture.height()));
    } else if (_broken) {
        p.fillRect(picture, t.line(0.08));
        desktop_kit::drawGlyph(p, picture, QStringLiteral("broken_image"), 36, t.faintColor());
    } else {
        p.fillRect(picture, settings_paint::alpha(kindColour, 0.12));
        desktop_kit::drawGlyph(p, picture, file_kind::icon(name), 44, kindColour);
    }
    QLinearGradient shade(picture.topLeft(), picture.bottomLeft());
    shade.setColorAt(0.5, Qt::transparent);
    shade.setColorAt(1, DesktopLayoutTokens::shadowColor(0.35));
    p.fillRect(picture, shade);
    p.restore();

    const QColor white = DesktopLayoutTokens::neutralBackgroundForBrightness(false);
    QFont small = font();
    small.setPixelSize(11);
    small.setBold(true);
    p.setFont(small);
    const QString badgeText = isReferenced() ? QString::number(_references->size()) : QStringLiteral("未关联");
    const QRectF badge(picture.left() + 6, picture.top() + 6, QFontMetrics(small).horizontalAdvance(badgeText) + 28, 20);
    settings_paint::roundedBox(p, badge, 10, isReferenced() ? referenced : unreferenced, Qt::transparent, 0);
    desktop_kit::drawGlyph(p, {badge.left() + 4, badge.top(), 16, badge.height()},
                           isReferenced() ? QStringLiteral("link") : QStringLiteral("link_off"), 13, white);
    p.setPen(white);
    p.drawText(badge.adjusted(22, 0, 0, 0), Qt::AlignVCenter, badgeText);

    const QString size = file_kind::formatSize(_file.size);
    const QRectF sizeBox(picture.right() - QFontMetrics(small).horizontalAdvance(size) - 18, picture.bottom() - 26,
                         QFontMetrics(small).horizontalAdvance(size) + 12, 20);
    settings_paint::roundedBox(p, sizeBox, 6, DesktopLayoutTokens::shadowColor(0.55), Qt::transparent, 0);
    p.setPen(white);
    p.drawText(sizeBox, Qt::AlignCenter, size);

    QFont regular = font();
    p.setFont(regular);
    p.setPen(t.textColor());
    const QRectF nameBox(card.left() + 10, card.bottom() - kNameHeight, card.width() - 20, kNameHeight);
    p.drawText(nameBox, Qt::AlignVCenter, QFontMetrics(regular).elidedText(name, Qt::ElideRight, int(nameBox.width())));
}

} // namespace tavrio
