/*
 * Builds the card that lists file operations and paints its background and shadow. The constructor
 * lays everything out once from the list it is given; there is no setter, so new data means a new
 * panel, which FileOperationsTriggerButton::rebuildPanel() creates. An empty list ends the
 * constructor early, with neither a scroll area nor a clear button. The two buttons change nothing
 * here: they emit refreshRequested and clearRequested, and the connected owner does the loading or
 * clearing.
 */
#include "app/widgets/ai/work_popups/file_operations_popup_panel.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/work_popups/file_operation_tile.h"
#include "app/widgets/ai/work_popups/work_popup_labels.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

using namespace work_popups;

namespace {

constexpr int kRadius = 12;
// The layout insets and paintEvent() both use this margin; they must agree, or the content would
// drift off the painted card.
constexpr int kMargin = FileOperationsPopupPanel::kShadowMargin;

// The holder fills the whole row while its layout margins inset the line by the indent. The line
// paints itself from the palette's Window role, which needs autoFillBackground.
QWidget *divider(QWidget *parent, const QColor &c, int indent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(indent, 0, indent, 0);
    auto *line = new QWidget(holder);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, c);
    line->setPalette(palette);
    layout->addWidget(line);
    return holder;
}

} // namespace

FileOperationsPopupPanel::FileOperationsPopupPanel(QList<FileOperationItem> operations, int maxHeight, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fileOperationsPanel"));
    setAccessibleName(kTitle);
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 8, 10);
    header->setSpacing(6);
    header->addWidget(makeGlyph(QStringLiteral("attach_file"), 16, t.primaryColor(), this));
    header->addWidget(makeLabel(kTitle, 13, QFont::Bold, t.textColor(), this));
    if (!operations.isEmpty()) {
        auto *count = makePill(QString::number(operations.size()) + QStringLiteral("个文件"), 10, t.primaryColor(),
                               t.primarySoft(0.12), this);
        count->setObjectName(QStringLiteral("countPill"));
        header->addWidget(count);
    }
    header->addStretch(1);
    auto *refresh = new ChromeIconButton(materialGlyph(QStringLiteral("refresh")), 16, t.iconButtonStyle(), this);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setToolTip(kRefresh);
    refresh->setAccessibleLabel(kRefresh);
    connect(refresh, &QAbstractButton::clicked, this, &FileOperationsPopupPanel::refreshRequested);
    header->addWidget(refresh);
    column->addLayout(header);
    column->addWidget(divider(this, t.line(), 0));

    if (operations.isEmpty()) {
        auto *empty = new QVBoxLayout;
        empty->setContentsMargins(0, 28, 0, 28);
        empty->setSpacing(8);
        empty->addWidget(makeGlyph(QStringLiteral("folder_open"), 32, t.faintColor(), this), 0, Qt::AlignHCenter);
        auto *text = makeLabel(kEmpty, 12, QFont::Normal, t.mutedColor(), this);
        text->setObjectName(QStringLiteral("emptyText"));
        empty->addWidget(text, 0, Qt::AlignHCenter);
        column->addLayout(empty);
        return;
    }

    // The list has no parent yet; setWidget() below hands it to the scroll area, which then owns
    // it.
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    for (int i = 0; i < operations.size(); ++i) {
        if (i > 0)
            rows->addWidget(divider(list, t.line(0.06), 12));
        rows->addWidget(new FileOperationTile(operations[i], list));
    }
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("operationList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() turns the list's autoFillBackground on, so this has to come after it for the
    // painted card to show through.
    list->setAutoFillBackground(false);
    // Room kept for everything but the list: 16 + 40 + 1 + 36 = 93 pixels, shadow margins
    // included. With maxHeight 400 the list gets at most 307 pixels, and a shorter list keeps its
    // own height. With maxHeight 150 only 57 would be left, so the floor of 80 applies.
    const int chrome = 2 * kMargin + 40 + 1 + 36;
    scroll->setFixedHeight(std::min(list->sizeHint().height(), std::max(80, maxHeight - chrome)));
    column->addWidget(scroll);

    auto *clear = new QPushButton(kClear, this);
    clear->setObjectName(QStringLiteral("clear"));
    clear->setFlat(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setAccessibleName(kClear);
    QFont f = clear->font();
    f.setPixelSize(12);
    clear->setFont(f);
    QPalette palette = clear->palette();
    palette.setColor(QPalette::ButtonText, t.errorColor());
    clear->setPalette(palette);
    connect(clear, &QAbstractButton::clicked, this, &FileOperationsPopupPanel::clearRequested);
    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(8, 2, 8, 6);
    foot->addStretch(1);
    foot->addWidget(clear);
    column->addLayout(foot);
}

void FileOperationsPopupPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // A few widening rings under the card stand in for its elevation.
    QColor shadow = DesktopLayoutTokens::current().popupShadowColor();
    // Read once before the loop, because setAlphaF() overwrites the colour's alpha on each pass.
    const double alpha = shadow.alphaF();
    // The rings go from widest to narrowest and overlap, so the shadow darkens towards the card.
    // With a margin of 8, the outermost (i = 8) gets 1/32 of the colour's alpha and the innermost
    // (i = 1) gets 1/4. The shift of 2 pixels down makes the shadow heavier below the card than
    // above it.
    for (int i = kMargin; i > 0; --i) {
        shadow.setAlphaF(float(alpha * 0.25 * (kMargin - i + 1) / kMargin));
        QPainterPath ring;
        ring.addRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), kRadius + i, kRadius + i);
        p.fillPath(ring, shadow);
    }
    QPainterPath path;
    path.addRoundedRect(card, kRadius, kRadius);
    // Filled after the rings, since they cover the card's area as well.
    p.fillPath(path, DesktopLayoutTokens::current().surfaceRaisedColor());
    p.setPen(QPen(DesktopLayoutTokens::current().line(), 1));
    p.drawPath(path);
}

} // namespace tavrio
