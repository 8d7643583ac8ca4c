/*
 * Opens a note in a modal popup beside the widget that was tapped. showLinkNotePopup() hands the
 * popup kit a builder that wraps the page in a panel; the page puts a title bar over a
 * NoteContentHost, which is the source of the title. The tapped widget is held through a QPointer
 * all the way down, since it can be destroyed while the popup is open and the jump to the full
 * note needs it.
 */
#include "app/view/desktop/search/link_card/link_note_popup.h"

#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "ui_kit/popup/popup_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

const QString kNotePopupFallbackTitle = QStringLiteral("笔记详情");

// The page inside the popup: a bar with the title and the two actions over the note's view.
class LinkNotePage final : public QWidget
{
public:
    LinkNotePage(QPointer<QWidget> anchor, const QString &noteUuid)
    {
        const auto &t = DesktopLayoutTokens::current();
        setAccessibleName(kNotePopupFallbackTitle);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *bar = new QWidget(this);
        bar->setFixedHeight(52);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(12, 0, 8, 0);
        row->setSpacing(6);
        // No click handler is connected: this button serves as an icon, and NoFocus keeps it out
        // of the tab order.
        auto *icon = new DesktopIconButton(QStringLiteral("note"), 20, t.iconButtonStyle(), QStringLiteral("笔记"),
                                           bar);
        icon->setFixedSize(28, 28);
        icon->setFocusPolicy(Qt::NoFocus);
        row->addWidget(icon);
        _title = new QLabel(kNotePopupFallbackTitle, bar);
        _title->setFont(t.font(16, QFont::DemiBold));
        // With its width ignored, a long title cannot push the buttons out; retitle() shortens it
        // to the space left.
        _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QPalette pal = _title->palette();
        pal.setColor(QPalette::WindowText, t.textColor());
        _title->setPalette(pal);
        row->addWidget(_title, 1);
        auto *open = new DesktopIconButton(QStringLiteral("open_in_new"), 18, t.iconButtonStyle(),
                                           QStringLiteral("打开笔记详情"), bar);
        auto *close = new DesktopIconButton(QStringLiteral("close"), 18, t.iconButtonStyle(), QStringLiteral("关闭"),
                                            bar);
        row->addWidget(open);
        row->addWidget(close);
        column->addWidget(bar);
        _host = new NoteContentHost(noteUuid, this);
        column->addWidget(_host, 1);
        connect(_host, &NoteContentHost::loaded, this, &LinkNotePage::retitle);
        connect(_host, &NoteContentHost::titleUpdated, this, &LinkNotePage::retitle);
        connect(close, &QAbstractButton::clicked, this, [this] { ui_kit::hideDropMenu(this); });
        // The popup closes first, then the navigation starts from the anchor; if the anchor is
        // gone, the click just closes the popup.
        connect(open, &QAbstractButton::clicked, this, [this, anchor, noteUuid] {
            ui_kit::hideDropMenu(this);
            if (anchor)
                NavigationHelper::navigateToNoteDetail(anchor, noteUuid);
        });
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        retitle();
    }

private:
    // Starts from the host's title each time rather than the label's text, so a title cut at a
    // narrow width comes back in full when the page widens. An empty title gives the fallback.
    void retitle()
    {
        const QString title = _host->noteTitle();
        const QString shown = title.isEmpty() ? kNotePopupFallbackTitle : title;
        _title->setText(QFontMetrics(_title->font()).elidedText(shown, Qt::ElideRight, std::max(40, _title->width())));
    }

    QLabel *_title;
    NoteContentHost *_host;
};

} // namespace

void showLinkNotePopup(QWidget *anchor, const QString &noteUuid)
{
    if (!anchor)
        return;
    QPointer<QWidget> guard(anchor);
    ui_kit::CustomDropMenuOptions options;
    options.alignment = ui_kit::Alignment::centerLeft();
    options.modal = true;
    options.contentInsets = DesktopPopupPanel::shadowInsets(DesktopLayoutTokens::current());
    const QSize box(600, 500);
    // Beside the card, over the map the panel sits next to; the kit keeps it inside the window.
    options.offset = QPointF(-box.width() - 8, -box.height() / 2.0);
    // The builder holds its own copies of what it captures, so it does not depend on this call's
    // locals.
    ui_kit::showCustomDropMenu(
        [guard, noteUuid, box]() -> QWidget * {
            return new DesktopPopupPanel(new LinkNotePage(guard, noteUuid), box, DesktopLayoutTokens::current());
        },
        anchor, box.height(), box.width(), options);
}

} // namespace tavrio
