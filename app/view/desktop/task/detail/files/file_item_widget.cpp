/*
 * Paints a file card by hand and keeps one real child, the "more" button, in its corner. A click
 * on the button opens a menu, and both the menu and choose() end in run(), which maps a choice to
 * one of the three actions given to the constructor. Card, icon and name are drawn afresh from the
 * stored file on each paint, with sizes taken from the current widget size.
 */
#include "app/view/desktop/task/detail/files/file_item_widget.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/task/detail/files/task_file_kind.h"
#include "app/view/desktop/task/detail/files/task_node_file_texts.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>

namespace tavrio {

namespace fileText = task_node_file_text;

namespace {

constexpr int kMoreSide = 26;
constexpr int kMoreInset = 6;
constexpr int kPadding = 10;
constexpr int kNameLines = 2;

// The white circle behind the "more" glyph, darker while hovered or pressed.
ButtonStyle moreStyle(const DesktopLayoutTokens &tokens)
{
    ButtonStyle s = doc_tree_style::roundIconButton(tokens, kMoreSide, QColor(0x61, 0x61, 0x61));
    s.background = [](const ControlState &st) -> std::optional<QColor> {
        if (st.pressed)
            return QColor(0xE0, 0xE0, 0xE0);
        // Pressed has been dealt with above and wins over hover; keyboard focus gets the same
        // shade as hover.
        return st.hovered || st.focused ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::white);
    };
    s.rederive = {};
    return s;
}

// Up to `lines` centred lines of `name`, the last one elided.
QStringList wrapped(const QString &name, const QFont &font, int width, int lines)
{
    QStringList out;
    if (name.isEmpty() || width <= 0)
        return out;
    QTextLayout layout(name, font);
    layout.beginLayout();
    int start = 0;
    while (out.size() < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line is broken when its width is set, so the text length read further down is only
        // valid after this call.
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what the layout would fit,
        // so that a cut shows as an ellipsis. A name that fits on an earlier line never gets here:
        // the next createLine() is invalid and ends the loop.
        if (out.size() == lines - 1) {
            out << QFontMetrics(font).elidedText(name.mid(start), Qt::ElideRight, width);
            break;
        }
        out << name.mid(line.textStart(), line.textLength());
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return out;
}

} // namespace

FileItemWidget::FileItemWidget(cloud_client::ZoltTaskNodeFile file, Action onDownload, Action onRename, Action onDelete,
                               QWidget *parent)
    : QWidget(parent), _file(std::move(file)), _onDownload(std::move(onDownload)), _onRename(std::move(onRename)),
      _onDelete(std::move(onDelete))
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(_file.fileName.value_or(QString()));
    _more = new DesktopIconButton(QStringLiteral("more_horiz"), 16, moreStyle(tokens), fileText::kMore, this);
    _more->setFixedSize(kMoreSide, kMoreSide);
    // The toggle is asked on each click whether to open; showMenu() hands it the new menu through
    // track().
    connect(_more, &QAbstractButton::clicked, this, [this] {
        if (_menu.clickOpens())
            showMenu();
    });
}

FileItemWidget::~FileItemWidget() = default;

namespace {

void run(const QString &value, const FileItemWidget::Action &download, const FileItemWidget::Action &rename,
         const FileItemWidget::Action &remove)
{
    // The empty action at the end makes the whole expression yield a copy, kept alive by the
    // reference. The action that runs is therefore not the tile's own member, even when choose()
    // passes it. An unknown value picks the empty one and does nothing.
    const FileItemWidget::Action &action = value == QLatin1String("download") ? download
                                           : value == QLatin1String("rename") ? rename
                                           : value == QLatin1String("delete") ? remove
                                                                              : FileItemWidget::Action();
    if (action)
        action();
}

} // namespace

void FileItemWidget::choose(const QString &value)
{
    run(value, _onDownload, _onRename, _onDelete);
}

void FileItemWidget::showMenu()
{
    // The list may build its tiles anew while the menu is open; the actions outlive this tile.
    auto pick = [download = _onDownload, rename = _onRename, remove = _onDelete](const QString &value) {
        // Binds the value now and returns a callback without arguments, one for each menu entry.
        return [download, rename, remove, value] { run(value, download, rename, remove); };
    };
    std::vector<ui_kit::DropMenu> entries;
    entries.push_back(doc_tree_style::menuEntry(fileText::kDownload, QStringLiteral("download"), pick("download")));
    entries.push_back(doc_tree_style::menuEntry(fileText::kRename, QStringLiteral("edit"), pick("rename")));
    entries.push_back(doc_tree_style::menuDivider());
    entries.push_back(doc_tree_style::menuEntry(fileText::kDelete, QStringLiteral("delete"), pick("delete"), true));
    ui_kit::DropMenuOptions options;
    options.width = 140;
    options.itemHeight = 36;
    options.alignment = ui_kit::Alignment::bottomLeft();
    // Moves the menu 114 to the left: starting from the button's left edge, a width of 140 then
    // ends at 26, the button's right edge. The 140 has to match options.width.
    options.offset = QPointF(-140 + kMoreSide, 4);
    _menu.track(ui_kit::showDropMenu(_more, std::move(entries), options));
}

void FileItemWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout holds the button, so it is moved on each resize; in a tile 160 wide it sits at x =
    // 128.
    _more->move(width() - kMoreSide - kMoreInset, kMoreInset);
}

void FileItemWidget::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the centre of the 1 pixel outline on pixel centres, which keeps the line
    // sharp and inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath box;
    box.addRoundedRect(card, DesktopLayoutTokens::Radius::lg, DesktopLayoutTokens::Radius::lg);
    p.fillPath(box, tokens.neutralSurfaceRaisedColor());
    p.setPen(QPen(tokens.neutralLineColor(), 1));
    p.drawPath(box);

    // A hairline round the white circle, which a light card would swallow.
    p.setPen(QPen(tokens.neutralLineColor(0.16), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(_more->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5));

    const QString name = _file.fileName.value_or(QString());
    const QFont nameFont = tokens.font(13, QFont::Normal);
    const QFontMetrics metrics(nameFont);
    // Room for two lines is set aside even for a short name, so icons stay level across tiles of
    // the same size.
    const int nameHeight = metrics.lineSpacing() * kNameLines;
    const QRect nameBox(kPadding, height() - kPadding - nameHeight, width() - 2 * kPadding, nameHeight);
    // The icon sits in the middle of the space above the name.
    const QRect iconArea(0, 0, width(), nameBox.top());
    // Half the smaller side of the free area, held between 24 and 64. In a tile of 191 by 159 with
    // a line spacing of 17, the name starts at 115 and the icon is 57.
    const int iconSize = qBound(24, qMin(iconArea.width(), iconArea.height()) / 2, 64);
    const TaskFileKind kind = TaskFileKind::of(name);
    desktop_kit::drawGlyph(p, QRectF(iconArea), kind.glyph, iconSize, kind.colour);

    p.setFont(nameFont);
    p.setPen(tokens.neutralTextColor());
    const QStringList lines = wrapped(name, nameFont, nameBox.width(), kNameLines);
    // Centres the lines in their box: with the same numbers a single line starts at 115 + 17 / 2 =
    // 123. An empty name yields no lines and draws nothing.
    int y = nameBox.top() + (nameHeight - metrics.lineSpacing() * int(lines.size())) / 2;
    for (const QString &line : lines) {
        p.drawText(QRect(nameBox.left(), y, nameBox.width(), metrics.lineSpacing()),
                   Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

} // namespace tavrio
