#include "app/view/desktop/note/tag_popup_widget.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "ui_kit/popup/popup_window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

TagPopupRow::TagPopupRow(const QString &name, bool selected, bool isAddRow, QWidget *parent)
    : QAbstractButton(parent), _selected(selected), _addRow(isAddRow)
{
    setText(name);
    setAccessibleName(isAddRow ? TagPopupWidget::kAddPrefix + name : name);
    setCheckable(!isAddRow);
    setChecked(selected);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(34);
}

void TagPopupRow::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -4);
    QColor background = _selected || _addRow ? tokens.primarySoft() : QColor(Qt::transparent);
    if (!_selected && !_addRow && (underMouse() || hasFocus()))
        background = tokens.neutralSurfaceHoverColor();
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(box, 8, 8);
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(_selected || _addRow ? QFont::Bold : QFont::Medium);
    p.setFont(f);
    const QRectF textBox = box.adjusted(10, 0, _selected ? -30 : -10, 0);
    const QString shown = _addRow ? TagPopupWidget::kAddPrefix + text() : text();
    p.setPen(_selected || _addRow ? tokens.primaryStrongColor() : tokens.neutralTextColor());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(shown, Qt::ElideRight, int(textBox.width())));
    if (_selected)
        desktop_kit::drawGlyph(p, QRectF(box.right() - 26, box.top(), 16, box.height()), QStringLiteral("check"), 16,
                               tokens.primaryStrongColor());
}

TagPopupWidget::TagPopupWidget(TagPopupController &controller, std::function<void()> onChanged, bool singleSelect,
                               QWidget *parent)
    : QWidget(parent), _controller(controller), _onChanged(std::move(onChanged)), _singleSelect(singleSelect)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(QStringLiteral("选择标签"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    DesktopSidebarSearchField::Options options;
    options.hintText = kHint;
    options.autofocus = true;
    options.onChanged = [this](const QString &text) {
        _controller.inputText = text;
        _controller.searchTag(text);
    };
    options.onSubmitted = [this](const QString &) { add(); };
    options.onClear = [this] {
        _controller.clearInputTag();
        _search->controller()->clear();
    };
    _search = new DesktopSidebarSearchField(options, DesktopSearchFieldStyle::fromTokens(tokens, true), this);
    _search->setFixedHeight(30);
    _search->controller()->setText(_controller.inputText);
    _search->controller()->setAccessibleName(kHint);
    top->addWidget(_search, 1);
    auto *close = new DesktopIconButton(QStringLiteral("close"), 16, tokens.iconButtonStyle(), QStringLiteral("关闭"), this);
    connect(close, &QAbstractButton::clicked, this, [this] { ui_kit::hideDropMenu(this); });
    top->addWidget(close);
    column->addLayout(top);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    _list = new QWidget;
    _list->setAutoFillBackground(false);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(0);
    scroll->setWidget(_list);
    _list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    connect(&_controller, &TagPopupController::updateView, this, &TagPopupWidget::rebuild);
    rebuild();
    // Each opening reloads the kind's tags.
    content::startDetached(_controller.refresh(), QStringLiteral("加载标签失败"));
}

QList<TagPopupRow *> TagPopupWidget::rows() const
{
    QList<TagPopupRow *> found;
    for (auto *row : _list->findChildren<TagPopupRow *>(QString(), Qt::FindDirectChildrenOnly))
        if (row != _addRow)
            found << row;
    return found;
}

void TagPopupWidget::toggle(const QString &name)
{
    if (_singleSelect)
        _controller.selectTags.clear();
    _controller.toggleTag(name);
    if (_onChanged)
        _onChanged();
}

void TagPopupWidget::add()
{
    if (_singleSelect && !_controller.inputText.isEmpty())
        _controller.selectTags.clear();
    _controller.addTag();
    _search->controller()->setText(_controller.inputText);
    if (_onChanged)
        _onChanged();
}

void TagPopupWidget::rebuild()
{
    // A row may be the one whose click led here: it goes once the click is over.
    while (QLayoutItem *item = _listLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    _addRow = nullptr;
    if (!_controller.inputText.isEmpty()) {
        _addRow = new TagPopupRow(_controller.inputText, false, true, _list);
        connect(_addRow, &QAbstractButton::clicked, this, [this] { add(); });
        _listLayout->addWidget(_addRow);
    }
    for (const QString &name : _controller.filterTags) {
        auto *row = new TagPopupRow(name, _controller.selectTags.contains(name), false, _list);
        connect(row, &QAbstractButton::clicked, this, [this, name] { toggle(name); });
        _listLayout->addWidget(row);
    }
    _listLayout->addStretch(1);
}

void TagPopupWidget::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tokens.line(), 1));
    p.setBrush(tokens.surfaceRaisedColor());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace tavrio
