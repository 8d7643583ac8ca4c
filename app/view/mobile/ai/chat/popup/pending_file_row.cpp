/*
 * Draws one waiting file as a rounded tile with an icon, two lines of text and a remove button.
 * The map is read once, in the constructor, so a changed file needs a new row. The button only
 * emits removeRequested with the stored id; taking the file off the list is left to the receiver.
 */
#include "app/view/mobile/ai/chat/popup/pending_file_row.h"

#include "app/view/mobile/ai/chat/popup/chat_popup_style.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tavrio::mobile {

// 1023 gives "1023 B", 1536 gives "1.5 KB" and 1572864 gives "1.5 MB". The unit is chosen before
// rounding, so 1048575 gives "1024.0 KB".
QString PendingFileRow::_formatBytes(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(double(bytes) / 1024, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

PendingFileRow::PendingFileRow(const QVariantMap &file, QWidget *parent)
    : QWidget(parent), _fileId(file.value(QStringLiteral("fileId")).toString()),
      _remove(new MobileIconButton(QStringLiteral("close"), kRemove))
{
    const QString name = file.value(QStringLiteral("fileName")).toString();
    _name = name.isEmpty() ? kUnknown : name;
    // A missing or non-numeric size converts to 0 and reads "0 B".
    _size = _formatBytes(file.value(QStringLiteral("fileSize")).toLongLong());
    setAccessibleName(_name);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 6, 8);
    row->setSpacing(12);
    MobileIconBox::Options box;
    box.icon = QStringLiteral("insert_drive_file");
    box.size = 34;
    box.iconSize = 18;
    row->addWidget(new MobileIconBox(box));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(new MobileText(_name, MobileKitStyle::font(14, QFont::Medium), &MobileKitStyle::onSurface, 1));
    texts->addWidget(new MobileText(_size, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 1));
    row->addLayout(texts, 1);
    _remove->setToolTip(kRemove);
    _remove->setIconColour(MobileKitStyle::current().onSurfaceVariant);
    connect(_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(_fileId); });
    row->addWidget(_remove);
}

void PendingFileRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    // The half-pixel inset centres the 1-pixel pen inside the edge: on a row 100 wide the outline
    // runs from 0.5 to 99.5, so the stroke is not cut off by the widget's bounds.
    tile.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(tile, ChatPopupStyle::itemSurface());
    p.setPen(QPen(ChatPopupStyle::border(), 1));
    p.drawPath(tile);
}

} // namespace tavrio::mobile
