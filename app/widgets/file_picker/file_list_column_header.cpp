#include "app/widgets/file_picker/file_list_column_header.h"

#include "app/theme/follow_tokens.h"

#include <QPainter>

namespace tavrio {

namespace {

constexpr int kHeight = 28;
constexpr int kInset = 16;
constexpr int kColumn = 100;
// The rows put their icon and its gap before the name.
constexpr int kIconSpace = 28;

} // namespace

FileListColumnHeader::FileListColumnHeader(FilePickerStyle style, QWidget *parent)
    : QWidget(parent), _style(std::move(style))
{
    followTokens(this, _style);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QStringList FileListColumnHeader::titles()
{
    return {QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("修改时间")};
}

QRect FileListColumnHeader::titleRect(int index) const
{
    const QRect inner = rect().adjusted(kInset, 0, -kInset, 0);
    switch (index) {
    case 0: return {inner.left(), 0, std::max(0, inner.width() - 2 * kColumn), kHeight};
    case 1: return {inner.right() + 1 - 2 * kColumn, 0, kColumn, kHeight};
    case 2: return {inner.right() + 1 - kColumn, 0, kColumn, kHeight};
    default: return {};
    }
}

void FileListColumnHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), _style.surfaceLow);
    p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), _style.outlineVariant);
    QFont label = _style.font;
    label.setPixelSize(DesktopLayoutTokens::current().fontPx(11));
    label.setWeight(QFont::DemiBold);
    p.setFont(label);
    p.setPen(_style.onSurfaceVariant);
    const QStringList texts = titles();
    // The name title lines up with the names, after the rows' icons.
    p.drawText(titleRect(0).adjusted(kIconSpace, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texts[0]);
    p.drawText(titleRect(1), Qt::AlignRight | Qt::AlignVCenter, texts[1]);
    p.drawText(titleRect(2), Qt::AlignRight | Qt::AlignVCenter, texts[2]);
}

} // namespace tavrio
