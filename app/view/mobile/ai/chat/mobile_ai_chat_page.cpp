/*
 * Three layers, the body stack, the header and the composer, are placed by hand in one frame, and
 * their contents are refreshed from the chat controller. A viewUpdated signal queues one rebuild,
 * which refreshes header, pending bar, composer and list in turn and then lays the layers out
 * again. Input goes the other way: typed text is stored in the controller, and a send, stop or
 * file pick starts a coroutine on it. The list is patched at its ends when the shown groups allow
 * it, and filled afresh otherwise. The controller becomes a child of the page, and the destructor
 * takes the parts down in a fixed order.
 */
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"

#include "app/route/app_router.h"
#include "app/service/employee_chat/chat_notifier.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/chat/chat_view_page_actions.h"
#include "app/view/mobile/ai/chat/full_content/message_action_sheet.h"
#include "app/view/mobile/ai/chat/mobile_chat_avatar.h"
#include "app/view/mobile/ai/chat/mobile_chat_item_factory.h"
#include "app/view/mobile/ai/chat/mobile_chat_list_view.h"
#include "app/view/mobile/ai/chat/mobile_chat_texts.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/view/mobile/ai/chat/popup/chat_popups.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/project_picker_dialog.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/file/file_dialog_service.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tavrio::mobile {

namespace {

using namespace chat_texts;

// Scales the alpha the colour already has instead of replacing it: an opaque accent with 0.18 ends
// at 0.18, a half transparent one at 0.09.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// Sets Window and Base alike, so the widget gets the same background whichever of the two roles it
// fills with. Filling itself is not turned on here; build() does that for the list's viewport.
QWidget *currentPalettePainted(QWidget *w, const QColor &background)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    w->setPalette(pal);
    return w;
}

// Page toasts while no other chat notifier is installed.
class PageNotifier final : public ChatNotifier
{
public:
    explicit PageNotifier(QWidget *page) : _page(page) {}
    void showToast(const QString &text) override
    {
        if (_page)
            Toast::show(_page, text);
    }

private:
    // Turns null when the page is destroyed, and showToast then drops the text.
    QPointer<QWidget> _page;
};

// The header's avatar and title block: one tap target that opens the device switch.
class IdentityButton final : public QAbstractButton
{
public:
    // Tab focus without click focus: a tap opens the device switch but leaves the keyboard focus
    // where it was, so the ring below shows for keyboard use.
    IdentityButton() { setFocusPolicy(Qt::TabFocus); }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    // The avatar and the two labels are child widgets and paint themselves, which leaves just the
    // focus ring to draw here.
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(MobileChatPalette::current().accent, 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
};

// The send-file "+": plain, or ringed with the pending count on its corner.
class SendFileButton final : public QAbstractButton
{
public:
    // A plain field: writing it does not repaint, so refreshComposer calls update() after setting
    // it.
    int pending = 0;
    SendFileButton()
    {
        setFixedSize(36, 36);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileChatPalette pal = MobileChatPalette::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 28 px circle leaves 4 px free on each side of the 36 px button. The badge (20 to 36
        // across, 0 to 16 down) and the focus ring, 2 px outside the circle, need that room, as
        // painting is clipped to the widget.
        const QRectF circle(4, 4, 28, 28);
        if (pending > 0) {
            p.setBrush(pal.accentSoft);
            p.setPen(QPen(alpha(pal.accent, 0.18), 1));
            p.drawEllipse(circle);
        }
        MobileKitStyle::drawIcon(p, circle, QStringLiteral("add"), 20, pending > 0 ? pal.accent : pal.secondaryText);
        if (pending > 0) {
            const QRectF badge(20, 0, 16, 16);
            // A rim in the surface colour sets the badge off from the ring it overlaps.
            p.setPen(QPen(pal.surface, 1.5));
            p.setBrush(pal.thirdAccent);
            p.drawEllipse(badge);
            p.setPen(Qt::white);
            p.setFont(MobileKitStyle::font(9, QFont::Bold));
            p.drawText(badge, Qt::AlignCenter, QString::number(pending));
        }
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(pal.accent, 1.5));
            p.drawEllipse(circle.adjusted(-2, -2, 2, 2));
        }
    }
};

// The round send button: a gradient when it can send or stop, the raised surface when not.
class SendButton final : public QAbstractButton
{
public:
    // refreshComposer writes both flags together, and stop implies live because a busy chat makes
    // the button live. Neither flag disables the button in Qt's sense: live picks the look, and
    // the click handler in build() tests the flags itself.
    bool stop = false;
    bool live = false;
    SendButton()
    {
        setFixedSize(38, 38);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileChatPalette pal = MobileChatPalette::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(1, 1, 36, 36);
        if (live) {
            QLinearGradient g(circle.topLeft(), circle.bottomRight());
            g.setColorAt(0, pal.accent);
            g.setColorAt(1, pal.primaryGradientEnd());
            p.setPen(Qt::NoPen);
            // A soft shadow: the same disc at 18% alpha, moved 1.5 px down. It has to be drawn
            // before the gradient disc, which covers it except for the lower rim.
            p.setBrush(alpha(pal.accent, 0.18));
            p.drawEllipse(circle.translated(0, 1.5));
            p.setBrush(g);
            p.drawEllipse(circle);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(pal.raisedSurface);
            p.drawEllipse(circle);
        }
        MobileKitStyle::drawIcon(p, circle, stop ? QStringLiteral("stop") : QStringLiteral("send"), 18,
                                 live ? pal.onAccent : pal.mutedText);
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(pal.text, 1.5));
            p.drawEllipse(circle.adjusted(-0.5, -0.5, 0.5, 0.5));
        }
    }
};

// The composer's rounded field.
class ComposerBox final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileChatPalette pal = MobileChatPalette::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half pixel inset keeps the 1 px outline, which is centred on the path, inside the
        // widget. At the minimum height of 48 the radius of 24 makes the ends half circles; a
        // taller box keeps the same corners.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
        // In the dark theme the field is a 5% white veil over the page, in the light one the
        // surface colour at 92%.
        p.fillPath(box, alpha(pal.dark ? QColor(Qt::white) : pal.surface, pal.dark ? 0.05 : 0.92));
        p.setPen(QPen(pal.dark ? pal.border : alpha(pal.mutedText, 0.35), 1));
        p.drawPath(box);
    }
};

// A box in the raised surface with the border colour.
class RaisedBox final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileChatPalette pal = MobileChatPalette::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(box, pal.raisedSurface);
        p.setPen(pal.border);
        p.drawPath(box);
    }
};

// The floating header: the page background fading out under it.
class HeaderBar final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileChatPalette pal = MobileChatPalette::current();
        QPainter p(this);
        QColor c = pal.background;
        c.setAlphaF(0.94F);
        p.fillRect(rect(), c);
        p.setPen(pal.border);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

// Changes one role on a copy of the palette, so the label's other colours stay. Used when a label
// is made and again by restyleForTheme for the labels that outlive a theme change.
void setLabelColour(QLabel *l, const QColor &colour)
{
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
}

// The label has no parent yet: the caller must add it to a layout, whose widget then owns it.
QLabel *label(const QString &text, const QFont &font, const QColor &colour)
{
    auto *l = new QLabel(text);
    l->setFont(font);
    setLabelColour(l, colour);
    return l;
}

// The base is transparent so that the rounded field painted by ComposerBox shows through the text
// edit. build() also turns off the viewport's own fill for this.
void setInputColours(QPlainTextEdit *input, const MobileChatPalette &palette)
{
    QPalette inputPal = input->palette();
    inputPal.setColor(QPalette::Base, Qt::transparent);
    inputPal.setColor(QPalette::Text, palette.text);
    inputPal.setColor(QPalette::PlaceholderText, palette.mutedText);
    input->setPalette(inputPal);
}

// The name serves the button and its tooltip alike. With tab focus, tapping such a button does not
// pull the focus out of the composer's input.
MobileIconButton *iconButton(const QString &icon, const QString &name)
{
    auto *b = new MobileIconButton(icon, name);
    b->setToolTip(name);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

MobileAiChatPage::MobileAiChatPage(ChatViewController *chat, QWidget *parent, bool startSession)
    : QWidget(parent), _chat(chat), _palette(MobileChatPalette::current())
{
    setObjectName(QStringLiteral("MobileAiChatPage"));
    setAccessibleName(QStringLiteral("AI对话"));
    // Ownership passes to the page here. The base class deletes its children after the page's
    // members are gone, so _actions and _factory, which were given the controller, are destroyed
    // before it.
    chat->setParent(this);
    // An installed notifier is left alone. The page puts in its own when there is none, and the
    // destructor takes it out again if it is still the current one.
    if (!ChatNotifier::current()) {
        _notifier = std::make_unique<PageNotifier>(this);
        ChatNotifier::install(_notifier.get());
    }
    _actions = std::make_unique<ChatViewPageActions>(chat);
    _actions->onTodoTap = [this](const TodoSummaryItem &item) { openTodoDetail(item); };
    _actions->onSpecTap = [this](const SpecSummaryItem &item) { openSpecEdit(item); };
    MobileChatItemHandlers handlers;
    handlers.longPress = [this](const ChatMessage &m, bool isUser) { handleMessageLongPress(m, isUser); };
    handlers.toast = [this](const QString &text) { toast(text); };
    handlers.openTodo = [this](const TodoSummaryItem &item) { openTodoDetail(item); };
    handlers.openSpec = [this](const SpecSummaryItem &item) { openSpecEdit(item); };
    // Made before build(), because the list created there asks this factory for the widget of a
    // row.
    _factory = std::make_unique<MobileChatItemFactory>(chat, _actions.get(), std::move(handlers));
    build();
    // Rows and labels take their colours when they are made.
    followTheme(this, [this] { restyleForTheme(); });
    // The updates of one turn of the loop (a streamed reply's pieces) make one rebuild.
    connect(chat, &ChatControllerBase::viewUpdated, this, [this] {
        // The first update of a turn finds the flag false, sets it and queues the rebuild; those
        // that follow find it true and return. Five updates in one turn thus cost one rebuild.
        if (std::exchange(_rebuildQueued, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
            // Cleared before the rebuild, not after: an update signalled while rebuild() runs then
            // queues another pass instead of being lost.
            _rebuildQueued = false;
            rebuild();
            },
            Qt::QueuedConnection);
    });
    // Goes to rebuild() without the queue, so the pending bar and the composer's height follow a
    // change of files directly.
    connect(chat, &ChatViewController::pendingFilesChanged, this, &MobileAiChatPage::rebuild);
    connect(chat, &ChatViewController::composerCleared, this, [this] {
        if (_input && !_input->toPlainText().isEmpty()) {
            // Clearing the input emits textChanged, whose handler stores the text in the
            // controller. The flag holds that back, as the change came from the controller in the
            // first place.
            _settingText = true;
            _input->clear();
            _settingText = false;
        }
        refreshComposer();
    });
    // Comes after the connections above, so updates signalled by onInit() already reach the page.
    // The draft is read after it for the same reason of order: inputText is looked at once the
    // session start has been called.
    if (startSession)
        chat->onInit();
    if (!chat->inputText.isEmpty()) {
        _settingText = true;
        _input->setPlainText(chat->inputText);
        // A restored draft is written on from its end.
        _input->moveCursor(QTextCursor::End);
        _settingText = false;
    }
    // The first fill. It does not wait for a signal, so the page has a title, a composer state and
    // a body page when the constructor returns.
    rebuild();
}

// The order matters: take back the notifier, cut the controller's signals, dispose of the
// controller, then delete the widgets while the factory they use still exists.
MobileAiChatPage::~MobileAiChatPage()
{
    if (_notifier && ChatNotifier::current() == _notifier.get())
        ChatNotifier::install(nullptr);
    if (_chat) {
        // Done before onDispose(), so that a signal sent during disposal cannot start a rebuild on
        // a page that is going away.
        disconnect(_chat, nullptr, this, nullptr);
        _chat->onDispose();
    }
    // The list's widgets hold the factory's handlers: they go before it.
    delete _frame;
    // With _frame null, layoutLayers returns before it reaches the widgets deleted with the frame.
    _frame = nullptr;
}

void MobileAiChatPage::toast(const QString &text)
{
    Toast::show(this, text);
}

// Reads the current palette into _palette, from which the rest of the page takes its colours, so
// it has to run before anything is made or recoloured. Children inherit the roles set here unless
// they set their own.
void MobileAiChatPage::applyChatTheme()
{
    _palette = MobileChatPalette::current();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, _palette.background);
    pal.setColor(QPalette::Base, _palette.surface);
    pal.setColor(QPalette::Text, _palette.text);
    pal.setColor(QPalette::WindowText, _palette.text);
    pal.setColor(QPalette::PlaceholderText, _palette.mutedText);
    pal.setColor(QPalette::Highlight, _palette.accentSoft);
    pal.setColor(QPalette::Button, _palette.raisedSurface);
    setPalette(pal);
}

void MobileAiChatPage::restyleForTheme()
{
    applyChatTheme();
    currentPalettePainted(_list->viewport(), _palette.background);
    setLabelColour(_loadingText, _palette.secondaryText);
    setLabelColour(_title, _palette.text);
    setLabelColour(_subtitle, _palette.secondaryText);
    setInputColours(_input, _palette);
    // The header's presence dot, the pending files and the composer's state.
    rebuild();
    // Needed on top of rebuild(): when the groups have not changed, rebuild() takes the in-place
    // path and keeps the widgets of their rows, which would still wear the old theme's colours.
    _list->rebuildHostedWidgets();
    update();
}

void MobileAiChatPage::build()
{
    applyChatTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The frame gets no layout. Its children, the body stack, the header and the composer, have
    // their geometry set by layoutLayers alone.
    _frame = new QWidget;
    _frame->setAutoFillBackground(false);
    outer->addWidget(new BackgroundContainer(_frame));

    // Layer 1: the list and its loading and empty states.
    _body = new QStackedWidget(_frame);
    auto *loading = new QWidget;
    {
        auto *l = new QVBoxLayout(loading);
        l->addStretch(1);
        auto *spinner = new MobileSpinner(22);
        l->addWidget(spinner, 0, Qt::AlignHCenter);
        _loadingText = label(kLoading, MobileKitStyle::font(13), _palette.secondaryText);
        l->addWidget(_loadingText, 0, Qt::AlignHCenter);
        l->addStretch(1);
    }
    loading->setObjectName(QStringLiteral("loading"));
    auto *empty = new MobileEmptyState(QStringLiteral("chat_bubble_outline"), kEmptyTitle, kEmptyHint);
    empty->setObjectName(QStringLiteral("empty"));
    QPointer<MobileAiChatPage> self(this);
    _list = new MobileChatListView(
        [self](const MobileChatListItem &item) -> QWidget * { return self ? self->_factory->build(item) : nullptr; });
    _list->setObjectName(QStringLiteral("list"));
    // Near the top: the page of older messages before the oldest shown.
    connect(_list, &MobileChatListView::nearTop, this, [self] {
        // The signal may come again while the user lingers near the top, so a load already running
        // or a history with nothing older ends it here.
        if (!self || !self->_chat || !self->_chat->hasOlderMessages() || self->_chat->isLoadingOlderMessages())
            return;
        // The lambda captures nothing and takes the controller as a parameter, which is copied
        // into the coroutine's frame. A captured pointer would live in the lambda object, a
        // temporary that is gone once the coroutine first suspends. The other coroutines started
        // inline on this page follow the same pattern.
        [](QPointer<ChatViewController> chat) -> QCoro::Task<void> {
            if (chat)
                co_await chat->loadOlderMessages();
        }(self->_chat);
    });
    // Reading back through the chat puts the keyboard away.
    connect(_list, &MobileChatListView::dragStarted, this, [self] {
        if (!self || !self->_input || !self->_input->hasFocus())
            return;
        self->_input->clearFocus();
        QGuiApplication::inputMethod()->hide();
    });
    currentPalettePainted(_list->viewport(), _palette.background);
    // The palette set above has no effect on the background until the viewport fills itself.
    _list->viewport()->setAutoFillBackground(true);
    // The order fixes the stack's indexes, which refreshList uses as numbers: 0 loading, 1 empty,
    // 2 the list.
    _body->addWidget(loading);
    _body->addWidget(empty);
    _body->addWidget(_list);

    // Layer 2: the header.
    _header = new HeaderBar;
    _header->setParent(_frame);
    {
        auto *row = new QHBoxLayout(_header);
        row->setContentsMargins(4, 6, 8, 6);
        row->setSpacing(6);
        _back = iconButton(QStringLiteral("arrow_back"), kBack);
        connect(_back, &QAbstractButton::clicked, this, &MobileAiChatPage::handleBack);
        row->addWidget(_back);
        _identity = new IdentityButton;
        _identity->setObjectName(QStringLiteral("identity"));
        auto *identityRow = new QHBoxLayout(_identity);
        identityRow->setContentsMargins(2, 0, 2, 0);
        identityRow->setSpacing(10);
        _avatar = new MobileChatAvatar(QString(), QString(), 36, 10);
        // Lets a tap on the avatar fall through to the button under it. The two labels need the
        // same, or taps on them might not count as clicks on the identity button.
        _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        identityRow->addWidget(_avatar);
        auto *titles = new QVBoxLayout;
        titles->setSpacing(1);
        _title = label(kNoRecordTitle, MobileKitStyle::font(15, QFont::DemiBold), _palette.text);
        _subtitle = label(QString(), MobileKitStyle::font(11), _palette.secondaryText);
        _title->setAttribute(Qt::WA_TransparentForMouseEvents);
        _subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
        titles->addWidget(_title);
        titles->addWidget(_subtitle);
        identityRow->addLayout(titles, 1);
        connect(_identity, &QAbstractButton::clicked, this, &MobileAiChatPage::showDeviceSwitchDialog);
        row->addWidget(_identity, 1);
        _more = iconButton(QStringLiteral("more_vert"), kMore);
        connect(_more, &QAbstractButton::clicked, this, &MobileAiChatPage::showMoreActionSheet);
        row->addWidget(_more);
    }

    // Layer 3: the composer.
    _composer = new QWidget(_frame);
    {
        auto *column = new QVBoxLayout(_composer);
        column->setContentsMargins(12, 6, 12, 10);
        column->setSpacing(6);
        _pendingBar = new RaisedBox;
        _pendingBar->setObjectName(QStringLiteral("pendingFilesBar"));
        // An empty layout from the start: refreshPendingBar casts it and layoutLayers invalidates
        // it, both without a null test.
        new QVBoxLayout(_pendingBar);
        _pendingBar->hide();
        column->addWidget(_pendingBar);
        auto *box = new ComposerBox;
        box->setMinimumHeight(48);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(6, 5, 5, 5);
        row->setSpacing(2);
        auto *sendFile = new SendFileButton;
        _sendFile = sendFile;
        _sendFile->setAccessibleName(kSendFile);
        _sendFile->setToolTip(kSendFile);
        connect(_sendFile, &QAbstractButton::clicked, this, [this] {
            // One button, two uses: with files waiting it opens their sheet, without any it goes
            // straight to the picker.
            if (_chat && !_chat->pendingFiles().isEmpty())
                showPendingFilesSheet();
            else
                handlePickFile();
        });
        row->addWidget(_sendFile, 0, Qt::AlignBottom);
        _tools = iconButton(QStringLiteral("tune"), kTools);
        _tools->setFixedSize(36, 36);
        connect(_tools, &QAbstractButton::clicked, this, &MobileAiChatPage::showChatToolsSheet);
        row->addWidget(_tools, 0, Qt::AlignBottom);
        _input = new QPlainTextEdit;
        _input->setObjectName(QStringLiteral("composerInput"));
        _input->setAccessibleName(kHint);
        _input->setPlaceholderText(kHint);
        _input->setFrameShape(QFrame::NoFrame);
        _input->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _input->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        _input->setTabChangesFocus(true);
        _input->setFont(MobileKitStyle::font(14));
        _input->viewport()->setAutoFillBackground(false);
        _input->setStyleSheet(QString());
        setInputColours(_input, _palette);
        _input->installEventFilter(this);
        // The height is fitted for text from either side, typed or set by the page, but only typed
        // text is written back to the controller. refreshComposer reads the input itself, so the
        // send button changes with the same keystroke.
        connect(_input, &QPlainTextEdit::textChanged, this, [this] {
            fitInput();
            if (!_settingText && _chat)
                _chat->setComposerText(_input->toPlainText());
            refreshComposer();
        });
        row->addWidget(_input, 1);
        _voice = iconButton(QStringLiteral("mic_none"), kVoice);
        _voice->setFixedSize(36, 36);
        connect(_voice, &QAbstractButton::clicked, this, [this] { toast(kVoiceMissing); });
        row->addWidget(_voice, 0, Qt::AlignBottom);
        _send = new SendButton;
        _send->setObjectName(QStringLiteral("send"));
        connect(_send, &QAbstractButton::clicked, this, [this] {
            auto *button = static_cast<SendButton *>(_send);
            if (!_chat)
                return;
            // Tested before live, because both flags are set while the chat is busy: with the
            // tests swapped, a tap meant to stop an answer would send the text.
            if (button->stop) {
                [](QPointer<ChatViewController> c) -> QCoro::Task<void> {
                    if (c)
                        co_await c->stopStreaming();
                }(_chat);
                return;
            }
            if (button->live)
                sendInputText(_input->toPlainText());
        });
        row->addWidget(_send, 0, Qt::AlignBottom);
        column->addWidget(box);
    }
    // Lets eventFilter see the composer's layout requests.
    _composer->installEventFilter(this);
    // Has to wait until here: fitInput ends in layoutLayers, which uses the header, the pending
    // bar and the composer without testing them for null.
    fitInput();
    setTabOrder(_back, _identity);
    setTabOrder(_identity, _more);
    setTabOrder(_more, _sendFile);
    setTabOrder(_sendFile, _tools);
    setTabOrder(_tools, _input);
    setTabOrder(_input, _voice);
    setTabOrder(_voice, _send);
}

// Estimates the wrapped lines from text widths. In a viewport 200 px wide, a paragraph of 450 px
// counts as 3 lines and an empty one as 1, so the two give 4. More than that is cut to 4 and the
// input scrolls.
void MobileAiChatPage::fitInput()
{
    // One to four lines, growing with the text.
    const QFontMetrics fm(_input->font());
    int lines = 0;
    // The floor of 40 keeps the division sound while the viewport has no real width yet, and stops
    // a very narrow one from inflating the count.
    const int width = std::max(40, _input->viewport()->width());
    for (QTextBlock b = _input->document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, int(std::ceil(fm.horizontalAdvance(b.text()) / double(width))));
    lines = std::clamp(lines, 1, 4);
    _input->setFixedHeight(lines * fm.lineSpacing() + 14);
    layoutLayers();
}

bool MobileAiChatPage::eventFilter(QObject *watched, QEvent *event)
{
    // The frame has no layout that would answer the composer's new size hint, so the page sets the
    // geometry itself. The event is not consumed and goes on to the composer.
    if (watched == _composer && event->type() == QEvent::LayoutRequest)
        layoutLayers();
    if (watched == _input && event->type() == QEvent::KeyPress) {
        // Shift with Return falls through to the text edit, which inserts the line break. Unlike
        // the send button, this path does not look at the stop flag.
        auto *key = static_cast<QKeyEvent *>(event);
        // The keyboard's action key sends; Shift+Enter breaks the line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            sendInputText(_input->toPlainText());
            // Consumes the key; otherwise the text edit would also insert a line break.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MobileAiChatPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once per page: coming back from another page shows this one again, but does not bring the
    // focus into the input a second time.
    if (std::exchange(_focusedOnce, true))
        return;
    // An opened conversation is typed into at once.
    QPointer<MobileAiChatPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->_input && self->_input->isVisible())
            self->_input->setFocus(Qt::OtherFocusReason);
    });
}

void MobileAiChatPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

// Gives the composer the height it asks for at the bottom, the header its fixed height at the top
// and the body what is left. It runs on resize, on text growth, on the composer's layout requests
// and at the end of rebuild(), so calling it twice must do no harm, and it does none as it works
// from current sizes.
void MobileAiChatPage::layoutLayers()
{
    if (!_frame || !_body)
        return;
    const int w = _frame->width();
    const int h = _frame->height();
    // The pending bar's rows may have just changed: measure afresh.
    _pendingBar->layout()->invalidate();
    _composer->layout()->invalidate();
    const int composerHeight = _composer->sizeHint().height();
    const bool files = _chat && !_chat->pendingFiles().isEmpty();
    // The list ends where the composer starts: a sibling over the viewport
    // would make every scroll repaint the whole list instead of moving it.
    const int bottomInset = std::max(files ? kComposerInsetWithFiles : kComposerInset, composerHeight);
    // In a frame lower than header and composer together the difference is negative, and the body
    // then gets a height of 0.
    _body->setGeometry(0, kHeaderHeight, w, std::max(0, h - kHeaderHeight - bottomInset));
    _header->setGeometry(0, 0, w, kHeaderHeight);
    _composer->setGeometry(0, h - composerHeight, w, composerHeight);
    _header->raise();
    _composer->raise();
}

// The null test here also covers refreshHeader, refreshPendingBar and refreshList, which use _chat
// without one of their own. The layout comes last because the pending bar's rows decide the
// composer's height.
void MobileAiChatPage::rebuild()
{
    if (!_chat)
        return;
    refreshHeader();
    refreshPendingBar();
    refreshComposer();
    refreshList();
    layoutLayers();
}

QString MobileAiChatPage::titleText() const
{
    return _title->text();
}
QString MobileAiChatPage::subtitleText() const
{
    return _subtitle->text();
}
QString MobileAiChatPage::identityToolTip() const
{
    return _identity->toolTip();
}

void MobileAiChatPage::refreshHeader()
{
    const auto &employee = _chat->employee;
    const QString name = employee ? employee->name : QString();
    const QString image = employee ? employee->avatar.value_or(QString()) : QString();
    // The avatar takes its name and image when constructed, so a change of either needs a new one.
    // Otherwise the widget is kept over the many rebuilds of a streamed answer. The test for an
    // empty initial covers an avatar that was made without a name.
    if (name != _avatarName || image != _avatarImage || _avatar->initial().isEmpty()) {
        auto *fresh = new MobileChatAvatar(name, image, 36, 10);
        // The new avatar needs the attribute again, or taps on it would no longer reach the
        // identity button.
        fresh->setAttribute(Qt::WA_TransparentForMouseEvents);
        _identity->layout()->replaceWidget(_avatar, fresh);
        delete _avatar;
        _avatar = fresh;
        _avatarName = name;
        _avatarImage = image;
    }
    // Just the disconnected state counts as offline; the dot keeps the presence colour in the
    // others.
    const bool offline = _chat->employeeConnectionState == AIDeviceClient::ConnectionState::disconnected;
    _avatar->setPresence(offline ? _palette.mutedText : _palette.presence, _palette.surface);
    _title->setText(employee ? employee->name : kNoRecordTitle);
    const QString device = deviceLabel(employee ? employee->currentDeviceId.value_or(QString()) : QString(),
                                       _chat->thisDeviceId(), _chat->deviceName());
    const QStringList parts = subtitleParts(offline, device, _chat->sessionUsage);
    _subtitle->setText(parts.join(QStringLiteral(" · ")));
    _identity->setToolTip(tokenTooltip(_chat->sessionUsage).value_or(kSwitchDevice));
    _identity->setAccessibleName(_title->text());
}

// Reads the state refreshComposer last stored. The cast holds because build() assigns nothing but
// a SendButton to _send; sendEnabled relies on the same.
bool MobileAiChatPage::sendIsStop() const
{
    return static_cast<SendButton *>(_send)->stop;
}
bool MobileAiChatPage::sendEnabled() const
{
    return static_cast<SendButton *>(_send)->live;
}

void MobileAiChatPage::refreshComposer()
{
    if (!_chat)
        return;
    auto *send = static_cast<SendButton *>(_send);
    const bool busy = _chat->isSending() || _chat->isStreaming();
    const bool files = !_chat->pendingFiles().isEmpty();
    send->stop = busy;
    // Input of blanks alone, with no files, leaves the button dead; one pending file is enough
    // without text. While busy it is live whatever the input holds, because it then stops the
    // answer.
    send->live = busy || files || !_input->toPlainText().trimmed().isEmpty();
    const QString tip = busy ? kStop : kSend;
    send->setToolTip(tip);
    send->setAccessibleName(tip);
    send->update();
    const QString hint = files ? kHintWithFiles : kHint;
    // This method runs on each text change, so the hint is set only when it differs.
    if (_input->placeholderText() != hint) {
        _input->setPlaceholderText(hint);
        _input->setAccessibleName(hint);
    }
    auto *sendFile = static_cast<SendFileButton *>(_sendFile);
    sendFile->pending = int(_chat->pendingFiles().size());
    sendFile->update();
}

// Empties the bar and makes its rows anew from the controller's files: a head line with the count,
// up to three files, then a line for the rest. With no files the bar stays hidden and the method
// stops after the emptying.
void MobileAiChatPage::refreshPendingBar()
{
    const QList<QVariantMap> files = _chat->pendingFiles();
    auto *layout = static_cast<QVBoxLayout *>(_pendingBar->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Its own click may be running: out of the tree now, freed later.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt hands the layout item over to the caller, and deleting the item does not delete
        // its widget, which is why the two are freed separately.
        delete item;
    }
    _pendingBar->setVisible(!files.isEmpty());
    if (files.isEmpty())
        return;
    layout->setContentsMargins(10, 6, 6, 8);
    layout->setSpacing(3);
    auto *head = new QWidget;
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(4);
    headRow->addWidget(label(QStringLiteral("attach_file"), MobileKitStyle::iconFont(14), _palette.accent));
    const QString count = QString::number(files.size()) + QStringLiteral("个文件待发送");
    auto *countLabel = label(count, MobileKitStyle::font(12, QFont::Medium), _palette.accent);
    countLabel->setObjectName(QStringLiteral("pendingCount"));
    headRow->addWidget(countLabel, 1);
    auto *clear = iconButton(QStringLiteral("close"), kClearFiles);
    clear->setObjectName(QStringLiteral("clearPendingFiles"));
    clear->setFixedSize(28, 28);
    // The button sits in the bar that gets rebuilt when the files change, so its own click can
    // lead to its removal. That is the case the deferred delete above is for.
    connect(clear, &QAbstractButton::clicked, this, [this] {
        if (_chat)
            _chat->clearPendingFiles();
    });
    headRow->addWidget(clear);
    layout->addWidget(head);
    // Five files give three rows here, and the line below then reports the 2 left over.
    for (int i = 0; i < std::min<int>(3, int(files.size())); ++i) {
        const QVariantMap &f = files.at(i);
        QString name = f.value(QStringLiteral("fileName")).toString();
        if (name.isEmpty())
            name = kUnknownFile;
        const QString text = name + QStringLiteral("  (") + fileSize(f.value(QStringLiteral("fileSize")).toLongLong())
                             + QStringLiteral(")");
        auto *fileRow = new QWidget;
        auto *fileLine = new QHBoxLayout(fileRow);
        fileLine->setContentsMargins(0, 0, 0, 0);
        fileLine->setSpacing(4);
        fileLine->addWidget(
            label(QStringLiteral("insert_drive_file"), MobileKitStyle::iconFont(13), _palette.mutedText));
        auto *line = label(text, MobileKitStyle::font(12), _palette.secondaryText);
        fileLine->addWidget(line, 1);
        line->setObjectName(QStringLiteral("pendingFileRow"));
        line->setMinimumWidth(0);
        // An ignored width keeps a long file name from widening the bar, and with it the composer,
        // past the page.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        const QFontMetrics fm(line->font());
        // The row has no width of its own yet, so the text is cut to the page's width less 80 px:
        // a page of 360 px allows 280. The floor of 80 px covers a page that has not been sized.
        line->setText(fm.elidedText(text, Qt::ElideRight, std::max(80, width() - 80)));
        layout->addWidget(fileRow);
    }
    if (files.size() > 3) {
        auto *more = label(QStringLiteral("...还有") + QString::number(files.size() - 3) + QStringLiteral("个文件"),
                           MobileKitStyle::font(11), _palette.mutedText);
        more->setObjectName(QStringLiteral("pendingMore"));
        layout->addWidget(more);
    }
    // Shown now, not on the next turn, so the composer measures them at once.
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *w = layout->itemAt(i)->widget())
            w->show();
}

// Returns "loading", "empty" or "list", the object names set in build().
QString MobileAiChatPage::bodyPage() const
{
    return _body->currentWidget()->objectName();
}

// Tries the cheap update first and falls back to setting the whole list. Afterwards it notes what
// is now shown, and the next in-place update is judged against those notes, so they must be
// written on both paths.
void MobileAiChatPage::refreshList()
{
    // Without a proxy the loading page shows and the notes stay as they were, since the list's
    // items have not been touched.
    if (!_chat->agentProxy) {
        _body->setCurrentIndex(0);
        return;
    }
    if (!refreshListInPlace()) {
        const QList<MessageGroup> &groups = _chat->groupedMessages.groups;
        // Rows that belong to groups, without the open rows after them. refreshListInPlace takes
        // this count from the list's size to learn how many rows at the end to replace.
        _shownGroupRows = mobileListRowCount(groups, 0, groups.size());
        _list->setItems(mobileChatListItems(*_chat));
    }
    _body->setCurrentIndex(_list->items().isEmpty() ? 1 : 2);
    // The copy shares its storage with the controller's list. As long as it is held, a write to
    // that list has to detach to new storage, so isSharedWith answering true means that the groups
    // are unchanged, without comparing them.
    _shownGroups = _chat->groupedMessages.groups;
    _shownSending = _chat->isSending();
    _shownUsageRevision = _chat->tokenUsageRevision();
}

// Returns true when it has brought the list up to date by replacing rows at its ends, false when
// the caller has to set it whole. On false nothing has been changed.
bool MobileAiChatPage::refreshListInPlace()
{
    const QList<MessageGroup> &groups = _chat->groupedMessages.groups;
    // A new sending state or usage revision asks for the full path even when the groups are the
    // same.
    if (_list->items().isEmpty() || _chat->isSending() != _shownSending
        || _chat->tokenUsageRevision() != _shownUsageRevision)
        return false;
    // With 23 items of which 20 are group rows, the last 3 are open rows.
    const qsizetype openRows = _list->items().size() - _shownGroupRows;
    if (groups.isSharedWith(_shownGroups)) {
        // The stored groups are the ones shown: only the rows after them (an
        // answer growing, a question waiting, the status line) are made again.
        _list->replaceEnds(0, {}, openRows, mobileOpenListItems(*_chat));
        return true;
    }
    // A page of older messages went before the shown groups: only its groups
    // are made into rows, the rows of the groups after it keep their widgets.
    const auto &join = _chat->olderPageJoin();
    // The join is used only if it leads from exactly the groups shown to exactly the groups there
    // are now. One left from an earlier load fails one of the two sharing tests.
    if (!join || !join->before.isSharedWith(_shownGroups) || !groups.isSharedWith(join->after))
        return false;
    // Old groups that stay. With 10 groups before, 1 replaced and 4 added, 9 are kept: new groups
    // 0 to 3 make the head, 4 to 12 keep their rows, and those from 13 on, if there are any, go to
    // the tail.
    const qsizetype kept = join->before.size() - join->replaced;
    if (join->replaced < 0 || kept < 0 || join->added + kept > groups.size())
        return false;
    // Counted on the old groups, as it says how many of the rows now in the list go from its
    // front.
    const qsizetype replacedRows = mobileListRowCount(join->before, 0, join->replaced);
    QList<MobileChatListItem> head = mobileGroupListItems(*_chat, 0, join->added);
    QList<MobileChatListItem> tail = mobileGroupListItems(*_chat, join->added + kept, groups.size());
    // From 20 group rows, a head of 12 that replaces 2 and an empty tail give 30. This must come
    // before the open rows are appended to the tail, as they are not group rows, and before head
    // is moved from.
    _shownGroupRows += head.size() - replacedRows + tail.size();
    tail.append(mobileOpenListItems(*_chat));
    _list->replaceEnds(replacedRows, std::move(head), openRows, std::move(tail));
    return true;
}

// Blank text is let through when files are pending, since they can go out alone. The input is not
// cleared here: that happens when the controller signals composerCleared.
void MobileAiChatPage::sendInputText(const QString &text)
{
    if (!_chat || (text.trimmed().isEmpty() && _chat->pendingFiles().isEmpty()))
        return;
    // The text is taken by value, because the caller's string may be a temporary that is gone
    // before the send has finished.
    [](QPointer<ChatViewController> c, QString t) -> QCoro::Task<void> {
        try {
            if (c)
                co_await c->sendMessage(t);
        } catch (const std::exception &) {
            // The controller has told the user.
        }
    }(_chat, text);
}

// Callers drop the returned task. A QCoro task starts at once and runs on without its task object,
// so the page may be closed while the dialog or a file is still awaited.
QCoro::Task<void> MobileAiChatPage::handlePickFile()
{
    QPointer<MobileAiChatPage> self(this);
    // The app's own dialog: it fits the phone's window, Qt's static one does not.
    const QStringList paths = _picker ? _picker() : co_await FileDialogService::openFiles(this, kSendFile);
    for (const QString &path : paths) {
        // Tested for each file, as every addPendingFile may suspend and the page can go in
        // between. The files are added one after the other, in the order they were picked.
        if (!self || !self->_chat)
            co_return;
        QPointer<ChatViewController> chat = self->_chat;
        co_await chat->addPendingFile(path);
    }
}

// The page history comes first, as pages opened from here are pushed onto it; the router's own pop
// serves when it has nothing to go back to.
void MobileAiChatPage::handleBack()
{
    auto &history = GlobalRouteHistoryService::instance();
    if (history.canBack())
        history.goBack(this);
    else
        Routes::webRouter().pop();
}

// The sheet's callbacks hold a guarded pointer instead of this, so an action chosen after the page
// has gone does nothing.
void MobileAiChatPage::showMoreActionSheet()
{
    QPointer<MobileAiChatPage> self(this);
    MoreActionsSheetActions actions;
    actions.employeeDetail = [self] {
        // Through the page history, so its back leads to this chat. The
        // history carries maps: the detail page reads fromChat from one.
        if (!self || !self->_chat)
            return;
        const QString location = QStringLiteral("/mobile/ai/employee/detail/") + self->_chat->employeeId;
        GlobalRouteHistoryService::instance().push(
            self, NavigationHelper::createPageItem(location, QVariantMap{{QStringLiteral("fromChat"), true}}));
    };
    actions.stopTask = [self] {
        if (self && self->_chat)
            [](QPointer<ChatViewController> c) -> QCoro::Task<void> {
                if (c)
                    co_await c->stopStreaming();
            }(self->_chat);
    };
    actions.switchDevice = [self] {
        if (self)
            self->showDeviceSwitchDialog();
    };
    actions.modelConfig = [self] {
        if (self)
            self->openModelConfig();
    };
    actions.clearSession = [self] {
        if (self)
            self->handleClearSession();
    };
    showMoreActionsSheet(this, _chat, std::move(actions));
}

// Needs an employee, as the dialog is given a reference to it. The free function it calls has the
// same name as this method, which would hide it without the full qualification.
void MobileAiChatPage::showDeviceSwitchDialog()
{
    if (!_chat || !_chat->employee)
        return;
    QPointer<ChatViewController> chat = _chat;
    ::tavrio::mobile::showDeviceSwitchDialog(this, *_chat->employee, [chat]() -> QCoro::Task<void> {
        if (!chat)
            co_return;
        co_await chat->onDeviceSwitched();
        // The controller is tested again, since it may have gone during the switch. The name is
        // resolved after the switch so that it belongs to the new device.
        if (chat)
            co_await chat->resolveDeviceName();
    });
}

void MobileAiChatPage::openModelConfig()
{
    QPointer<ChatViewController> chat = _chat;
    GlobalRouteHistoryService::instance().push(
        this, NavigationHelper::createPageItem(QStringLiteral("/mobile/ai/model-config")));
    // The configurations may have changed there: reload them once this page shows again.
    auto *history = &GlobalRouteHistoryService::instance();
    // The slot has to cut its own connection, but the handle exists only once connect() has
    // returned. Both share this object: the slot captures it now, and the handle is stored in it
    // afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    QPointer<MobileAiChatPage> self(this);
    *connection = connect(Routes::webRouter().view(), &QStackedWidget::currentChanged, this,
                          [self, chat, connection](int) {
        // A change to some other page is passed over and the slot keeps waiting. When this page is
        // the current one again, it disconnects first and then reloads, so one visit to the
        // settings causes one reload.
        if (!self || Routes::webRouter().currentPage() != self.data())
            return;
        QObject::disconnect(*connection);
        if (chat)
            [](QPointer<ChatViewController> c) -> QCoro::Task<void> {
                if (c)
                    co_await c->loadModelConfig();
            }(chat);
    });
    (void)history;
}

QCoro::Task<void> MobileAiChatPage::handleClearSession()
{
    QPointer<MobileAiChatPage> self(this);
    co_await showClearSessionDialog(this, _chat);
    (void)self;
}

// The sheet's entries lead back into this page's own methods, each behind a test that the page
// still exists.
void MobileAiChatPage::showChatToolsSheet()
{
    QPointer<MobileAiChatPage> self(this);
    ChatToolsSheetActions actions;
    actions.openModelSheet = [self] {
        if (self)
            self->showModelBottomSheet();
    };
    actions.openProjectPicker = [self] {
        if (self)
            self->showProjectPicker();
    };
    actions.openPendingFilesSheet = [self] {
        if (self)
            self->showPendingFilesSheet();
    };
    actions.pickFiles = [self] {
        if (self)
            self->handlePickFile();
    };
    ::tavrio::mobile::showChatToolsSheet(this, _chat, std::move(actions));
}

void MobileAiChatPage::showPendingFilesSheet()
{
    QPointer<MobileAiChatPage> self(this);
    ::tavrio::mobile::showPendingFilesSheet(this, _chat, [self] {
        if (self)
            self->handlePickFile();
    });
}

void MobileAiChatPage::showModelBottomSheet()
{
    QPointer<MobileAiChatPage> self(this);
    showModelSelectorSheet(this, _chat, [self] {
        if (!self || !self->_chat)
            return;
        // The controller hands out its selector by a more general type. If it is not a
        // ModelSelectorController the cast gives null and the settings do not open.
        if (auto *models = dynamic_cast<ModelSelectorController *>(&self->_chat->modelSelectorController()))
            [](QPointer<MobileAiChatPage> page, ModelSelectorController *m) -> QCoro::Task<void> {
                if (page)
                    co_await m->openSettings(page);
            }(self, models);
    });
}

void MobileAiChatPage::showProjectPicker()
{
    if (!_chat)
        return;
    if (auto *projects = dynamic_cast<ProjectSelectorController *>(&_chat->projectSelectorController()))
        [](QPointer<MobileAiChatPage> page, ProjectSelectorController *p) -> QCoro::Task<void> {
            if (page)
                co_await openProjectPicker(page, p);
        }(this, projects);
}

// What the handlers contain depends on the message: copy and forward are set for both sides,
// delete for the user's own messages, and resend for those whose processing failed or was
// exhausted.
MessageActionHandlers MobileAiChatPage::messageActionHandlers(const ChatMessage &message, bool isUser)
{
    QPointer<MobileAiChatPage> self(this);
    QPointer<ChatViewController> chat = _chat;
    MessageActionHandlers handlers;
    handlers.onCopy = [] {};
    handlers.onForward = [self] {
        if (self)
            self->toast(kForwardSoon);
    };
    if (isUser) {
        // Copied, because the handler runs later and the message reference need not live that
        // long.
        const QString id = message.id;
        handlers.onDelete = [self, chat, id] {
            [](QPointer<MobileAiChatPage> page, QPointer<ChatViewController> c,
               QString messageId) -> QCoro::Task<void> {
                try {
                    if (!c)
                        co_return;
                    co_await c->deleteMessage(messageId);
                    // The page is tested after the wait, not before it: the deletion goes through
                    // even if the page closes meanwhile, and just the toast is left out.
                    if (page)
                        page->toast(kDeleted);
                } catch (const std::exception &) {
                    if (page)
                        page->toast(kDeleteFailed);
                }
            }(self, chat, id);
        };
        const bool failed = message.processingStatus == MessageProcessingStatus::failed
                            || message.processingStatus == MessageProcessingStatus::exhausted;
        if (failed) {
            // Holds a copy of the whole message, since resendMessage takes the message and not its
            // id.
            handlers.onResend = [self, chat, message] {
                [](QPointer<MobileAiChatPage> page, QPointer<ChatViewController> c,
                   ChatMessage m) -> QCoro::Task<void> {
                    try {
                        if (!c)
                            co_return;
                        co_await c->resendMessage(m);
                        if (page)
                            page->toast(kResending);
                    } catch (const std::exception &) {
                        if (page)
                            page->toast(kResendFailed);
                    }
                }(self, chat, message);
            };
        }
    }
    return handlers;
}

void MobileAiChatPage::handleMessageLongPress(const ChatMessage &message, bool isUser)
{
    MessageActionSheet::show(this, isUser, message, messageActionHandlers(message, isUser));
}

// The detail page works on this chat's proxy, so without one nothing is opened. The proxy goes
// into the map as a plain QObject pointer: the map does not own it, and a reader has to ask for
// that type and cast it back.
void MobileAiChatPage::openTodoDetail(const TodoSummaryItem &item)
{
    if (!_chat || !_chat->agentProxy)
        return;
    const QVariantMap extra{
        {QStringLiteral("employeeId"), _chat->employeeId},
        {QStringLiteral("topicId"), item.id},
        {QStringLiteral("agentProxy"), QVariant::fromValue(static_cast<QObject *>(_chat->agentProxy.data()))}};
    GlobalRouteHistoryService::instance().push(
        this, NavigationHelper::createPageItem(QStringLiteral("/mobile/ai/todo-detail"), extra));
}

// Follows the same rules as openTodoDetail, with the item's id passed as specId.
void MobileAiChatPage::openSpecEdit(const SpecSummaryItem &item)
{
    if (!_chat || !_chat->agentProxy)
        return;
    const QVariantMap extra{
        {QStringLiteral("employeeId"), _chat->employeeId},
        {QStringLiteral("specId"), item.id},
        {QStringLiteral("agentProxy"), QVariant::fromValue(static_cast<QObject *>(_chat->agentProxy.data()))}};
    GlobalRouteHistoryService::instance().push(
        this, NavigationHelper::createPageItem(QStringLiteral("/mobile/ai/spec-edit"), extra));
}

} // namespace tavrio::mobile
