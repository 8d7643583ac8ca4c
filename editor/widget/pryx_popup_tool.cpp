#include "editor/widget/pryx_popup_tool.h"

#include "editor/block/text/text_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "editor/widget/hot_key_utils.h"

#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QDebug>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <exception>
#include <limits>

namespace editor {

namespace {

constexpr double itemHeight = 36;
constexpr double maxHeight = 240;
constexpr double menuWidth = 300;

} // namespace

bool ToolAction::containsKey(const QString &filter) const
{
    if (keys.isEmpty())
        return false;
    if (filter.isEmpty())
        return true;
    const QString f = filter.toLower();
    if (label.toLower().contains(f))
        return true;
    for (const QString &key : keys) {
        if (key.toLower().contains(f))
            return true;
    }
    return false;
}

PryxPopupTool::PryxPopupTool(YsEditController &controller) : _controller(controller)
{
    // The action removes the text from the slash to the caret, so the menu
    // must not outlive a caret that left the query for words never typed.
    _controller.cursorState().addListener([alive = std::weak_ptr<bool>(_alive), this] {
        if (!alive.expired())
            onCaretMoved();
    });
}

PryxPopupTool::~PryxPopupTool()
{
    hide();
}

bool PryxPopupTool::isShowing() const
{
    return _overlayEntry && !_overlayEntry->isClosed();
}

void PryxPopupTool::hide()
{
    _anchor.reset();
    if (_overlayEntry)
        _overlayEntry->close();
    _overlayEntry = nullptr;
}

bool PryxPopupTool::dismiss()
{
    if (!isShowing())
        return false;
    if (_anchor)
        _dismissed = std::pair(_anchor->blockIndex, _anchor->slash);
    hide();
    return true;
}

std::optional<PryxPopupTool::CaretText> PryxPopupTool::caretText() const
{
    const auto &caret = _controller.cursorState().cursorPosition();
    if (!caret || !caret->textPosition || !caret->block || !caret->block->asText() || !caret->blockIndex)
        return std::nullopt;
    const PryxElementPtr element = caret->block->element();
    return CaretText{*caret->blockIndex, caret->textPosition->offset, element ? element->getText() : QString()};
}

bool PryxPopupTool::caretInQuery() const
{
    const auto at = caretText();
    if (!_anchor || !at || at->blockIndex != _anchor->blockIndex)
        return false;
    const qint64 queryEnd = at->text.size() - _anchor->tail.size();
    return at->text.mid(int(_anchor->slash), 1) == QLatin1String("/") && at->text.endsWith(_anchor->tail)
           && at->offset > _anchor->slash && at->offset <= queryEnd;
}

void PryxPopupTool::onCaretMoved()
{
    if (_dismissed) {
        const auto at = caretText();
        if (!at || at->blockIndex != _dismissed->first || at->offset <= _dismissed->second)
            _dismissed.reset();
    }
    if (!_editing && isShowing() && !caretInQuery())
        hide();
}

std::optional<QRectF> PryxPopupTool::getRangeSelectRect(const CursorPosition &start, const CursorPosition &end) const
{
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = 0;
    double bottom = 0;
    for (const CursorPosition *p : {&start, &end}) {
        if (!p->block || !p->textPosition)
            continue;
        const QRectF r = p->block->getCursorRect(*p->textPosition).translated(0, p->block->top);
        left = std::min(left, r.left());
        top = std::min(top, r.top());
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    if (!std::isfinite(left) || !std::isfinite(top))
        return std::nullopt;
    const QMarginsF padding = _controller.padding();
    return QRectF(QPointF(left, top), QPointF(right, bottom))
        .translated(padding.left(), padding.top() - _controller.scrollOffset());
}

std::optional<IndexSelection> PryxPopupTool::getSlashRange() const
{
    const auto &caret = _controller.cursorState().cursorPosition();
    if (!caret || !caret->textPosition || !caret->block || !caret->block->asText())
        return std::nullopt;
    const PryxElementPtr element = caret->block->element();
    const QString text = element ? element->getText() : QString();
    if (text.isEmpty())
        return std::nullopt;
    const qint64 offset = std::min<qint64>(caret->textPosition->offset, text.size());
    // While the menu is open its text is the whole query, wherever in it
    // the caret stands.
    const bool anchored = caretInQuery();
    const qint64 n = anchored ? _anchor->slash : text.lastIndexOf(QLatin1Char('/'), int(offset) - 1);
    const qint64 end = anchored ? text.size() - _anchor->tail.size() : offset;
    if (offset <= 0 || n < 0)
        return std::nullopt;
    CursorPosition start = caret->block->getCursorPosition(TextPosition{n});
    start.blockIndex = caret->blockIndex;
    CursorPosition stop = *caret;
    if (end != offset) {
        stop = caret->block->getCursorPosition(TextPosition{end});
        stop.blockIndex = caret->blockIndex;
    }
    const CursorPosition last = caret->block->getCursorPosition(TextPosition{end - 1});
    const auto rect = getRangeSelectRect(start, last);
    if (!rect)
        return std::nullopt;
    return IndexSelection{rect->translated(_controller.viewport().floatOffsetX(), 0), text.mid(int(n), int(end - n)),
                          start, stop};
}

void PryxPopupTool::deleteSlash()
{
    const auto range = getSlashRange();
    if (!range)
        return;
    _controller.setSelection(range->start, range->end);
    _controller.deleteSelectRange();
}

std::vector<ToolAction> PryxPopupTool::allActions()
{
    std::vector<ToolAction> out;
    static const char *const numbers[] = {"一", "二", "三", "四", "五", "六"};
    for (int level = 1; level <= 6; ++level) {
        const QString n = QString::number(level);
        out.push_back({{QStringLiteral("biaoti") + n, QStringLiteral("bt") + n, QStringLiteral("h") + n,
                        QStringLiteral("head") + n, QStringLiteral("标题") + n, QStringLiteral("title") + n,
                        QStringLiteral("t") + n},
                       [this, level] {
            deleteSlash();
            _controller.setTextLevel(level);
                       },
                       QStringLiteral("标题") + QString::fromUtf8(numbers[level - 1]),
                       QStringLiteral("Ctrl + ") + n});
    }
    const auto itemType = [this](const char *type) {
        return [this, type] {
            deleteSlash();
            _controller.setItemType(QString::fromLatin1(type));
        };
    };
    // Commands whose dialogs live with the page go to the surface's hook.
    const auto open = [this](HotKeyCommand command) {
        return [this, command] {
            deleteSlash();
            auto *surface = dynamic_cast<EditSurface *>(_controller.viewContext());
            if (surface)
                surface->openCommand(command);
        };
    };
    out.push_back(
        {{QStringLiteral("wuxuliebiao"), QStringLiteral("wxlb"), QStringLiteral("li"), QStringLiteral("item")},
         itemType("li"),
         QStringLiteral("无序列表"),
         QStringLiteral("Ctrl + I")});
    out.push_back({{QStringLiteral("renwuliebiao"), QStringLiteral("rwlb"), QStringLiteral("todo"),
                    QStringLiteral("task"), QStringLiteral("check")},
                   itemType("check"),
                   QStringLiteral("任务列表"),
                   QStringLiteral("Ctrl + T")});
    out.push_back({{QStringLiteral("url"), QStringLiteral("lianjie"), QStringLiteral("lj"), QStringLiteral("href"),
                    QStringLiteral("src"), QStringLiteral("link")},
                   [this] {
        deleteSlash();
        _controller.addLink();
                   },
                   QStringLiteral("链接"),
                   QStringLiteral("Ctrl + Shift + L")});
    out.push_back({{QStringLiteral("yinyong"), QStringLiteral("yy"), QStringLiteral("quote"), QStringLiteral("mark")},
                   [this] {
        deleteSlash();
        _controller.changeTextToQuote();
                   },
                   QStringLiteral("引用"),
                   QStringLiteral("Ctrl + 8")});
    out.push_back({{QStringLiteral("formula"), QStringLiteral("gs"), QStringLiteral("gongshi")},
                   [this] {
        deleteSlash();
        // The dialog opens once the slash text is gone from the view.
        _controller.postFrame([alive = _controller.lifetime(), c = &_controller] {
            if (!alive.expired())
                c->addFormula();
        });
                   },
                   QStringLiteral("公式"),
                   QStringLiteral("Ctrl + 9")});
    out.push_back({{QStringLiteral("code"), QStringLiteral("daimakuai"), QStringLiteral("dm")},
                   [this] {
        deleteSlash();
        _controller.toggleCode(QString());
                   },
                   QStringLiteral("代码块"),
                   QStringLiteral("Ctrl + Alt + K")});
    out.push_back({{QStringLiteral("table"), QStringLiteral("bg"), QStringLiteral("biaoge")},
                   open(HotKeyCommand::table),
                   QStringLiteral("表格"),
                   QStringLiteral("Ctrl + Shift + T")});
    out.push_back(
        {{QStringLiteral("fengexian"), QStringLiteral("fgx"), QStringLiteral("line"), QStringLiteral("split")},
         [this] {
        deleteSlash();
        _controller.addLine();
         },
         QStringLiteral("分割线"),
         std::nullopt});
    return out;
}

void PryxPopupTool::show(bool force)
{
    if (!force && !isShowing())
        return;
    const std::optional<Anchor> kept = isShowing() && caretInQuery() ? _anchor : std::nullopt;
    hide();
    const auto at = caretText();
    if (!at)
        return;
    const qint64 offset = std::min<qint64>(at->offset, at->text.size());
    const qint64 slash = offset > 0 ? at->text.lastIndexOf(QLatin1Char('/'), int(offset) - 1) : -1;
    if (slash < 0)
        return;
    if (kept && kept->blockIndex == at->blockIndex && kept->slash == slash) {
        _anchor = kept;
    } else if (force) {
        if (_dismissed == std::pair(at->blockIndex, slash))
            return;
        _dismissed.reset();
        _anchor = Anchor{at->blockIndex, slash, at->text.mid(int(offset))};
    } else {
        return;
    }
    const auto range = getSlashRange();
    if (!range) {
        _anchor.reset();
        return;
    }
    actions.clear();
    const QString filter = range->text.mid(1);
    for (auto &a : allActions()) {
        if (a.containsKey(filter))
            actions.push_back(std::move(a));
    }
    if (actions.empty()) {
        _anchor.reset();
        return;
    }
    if (selectIndex >= qint64(actions.size()))
        selectIndex = 0;
    else if (selectIndex < 0)
        selectIndex = qint64(actions.size()) - 1;
    open(*range);
}

void PryxPopupTool::open(const IndexSelection &range)
{
    QWidget *context = _controller.viewContext();
    if (!context || !context->window())
        return;
    std::vector<ui_kit::DropMenu> items;
    for (size_t i = 0; i < actions.size(); ++i) {
        ui_kit::DropMenu item;
        item.text = actions[i].label;
        item.trailing = actions[i].shortcut.value_or(QString());
        item.selected = qint64(i) == selectIndex;
        item.onTap = [action = actions[i].action](QWidget *) { action(); };
        items.push_back(std::move(item));
    }
    ui_kit::PopupOverlay *overlay = ui_kit::PopupOverlay::nearest(context);
    ui_kit::DropMenuConfig config;
    config.anchorRect = range.rect.translated(QPointF(context->mapTo(context->window(), QPoint(0, 0)))
                                              - QPointF(overlay->mapTo(overlay->window(), QPoint(0, 0))));
    config.menus = std::move(items);
    config.width = menuWidth;
    config.itemHeight = itemHeight;
    config.maxHeight = maxHeight;
    config.itemPadding = QMargins(8, 0, 8, 0);
    config.popupAlignment = ui_kit::Alignment::bottomLeft();
    config.fallbackAlignment = ui_kit::Alignment::topLeft();
    config.perEntryExtras = true;
    // Opened from no control whose name it could take.
    config.accessibleName = kAccessibleName;
    auto *menu = new ui_kit::DropMenuWidget(std::move(config));
    menu->resize(overlay->size());
    menu->relayout();
    // The highlighted entry stays inside the 240-pixel list.
    const double v = double(selectIndex) * itemHeight + 8;
    if (menu->levelCount() > 0 && menu->panel(0)) {
        if (auto *scroll = menu->panel(0)->findChild<QScrollArea *>())
            scroll->verticalScrollBar()->setValue(int(v > maxHeight - itemHeight ? v - maxHeight + itemHeight : 0));
    }
    _overlayEntry = ui_kit::showPopupWindow(context, menu, ui_kit::PopupKit::editor());
    // Closed by the kit (Escape, a press beside it) rather than by this tool:
    // the person dismissed the menu of that slash.
    QPointer<ui_kit::PopupWindowWidget> entry = _overlayEntry;
    QObject::connect(_overlayEntry, &ui_kit::PopupWindowWidget::closed, _overlayEntry,
                     [alive = std::weak_ptr<bool>(_alive), this, entry] {
        if (alive.expired() || !entry || entry != _overlayEntry || !_anchor)
            return;
        _dismissed = std::pair(_anchor->blockIndex, _anchor->slash);
        hide();
    });
}

void PryxPopupTool::toUp()
{
    --selectIndex;
    show();
}

void PryxPopupTool::toDown()
{
    ++selectIndex;
    show();
}

void PryxPopupTool::enter()
{
    if (selectIndex >= 0 && selectIndex < qint64(actions.size())) {
        const auto action = actions[size_t(selectIndex)].action;
        try {
            action();
        } catch (const std::exception &e) {
            qWarning() << "slash command failed:" << e.what();
        }
    }
    hide();
}

} // namespace editor
