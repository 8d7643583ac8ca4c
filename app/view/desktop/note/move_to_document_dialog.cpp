#include "app/view/desktop/note/move_to_document_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/note/move_to_document_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace tavrio {

namespace {

// One pickable line of either list: icon, title, optional subtitle and trailing glyph.
class SelectableRow final : public QWidget
{
public:
    SelectableRow(bool selected, QString icon, QString title, QString subtitle, QString trailing,
                  std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), _selected(selected), _icon(std::move(icon)), _title(std::move(title)),
          _subtitle(std::move(subtitle)), _trailing(std::move(trailing)), _onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(_title);
        setFixedHeight(_subtitle.isEmpty() ? 42 : 58);
    }

protected:
    void enterEvent(QEnterEvent *) override { _hover = true, update(); }
    void leaveEvent(QEvent *) override { _hover = false, update(); }
    void mousePressEvent(QMouseEvent *event) override { event->setAccepted(event->button() == Qt::LeftButton); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
            _onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && _onTap)
            _onTap();
        else
            QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor border = _selected ? t.primaryColor() : t.neutralLineColor();
        if (_selected)
            border.setAlphaF(0.42);
        if (hasFocus())
            border = t.primaryColor();
        const QColor fill = _selected ? t.primarySoft(0.12) : _hover ? t.neutralSurfaceHoverColor() : t.neutralSurfaceMixColor(0.96);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QColor accent = _selected ? t.primaryStrongColor() : t.mutedColor();
        int x = 12;
        desktop_kit::drawGlyph(p, QRectF(x, (height() - 18) / 2.0, 18, 18), _icon, 18, accent);
        x += 18 + 10;
        const int right = _trailing.isEmpty() ? width() - 12 : width() - 12 - 18 - 8;
        QFont title = t.font(13, _selected ? QFont::Bold : QFont::DemiBold);
        p.setFont(title);
        p.setPen(_selected ? t.primaryStrongColor() : t.textColor());
        const QFontMetrics fm(title);
        if (_subtitle.isEmpty()) {
            p.drawText(QRect(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
                       fm.elidedText(_title, Qt::ElideRight, right - x));
        } else {
            p.drawText(QRect(x, 10, right - x, fm.height()), Qt::AlignLeft,
                       fm.elidedText(_title, Qt::ElideRight, right - x));
            QFont sub = t.font(12);
            p.setFont(sub);
            p.setPen(t.mutedColor());
            p.drawText(QRect(x, 10 + fm.height() + 3, right - x, QFontMetrics(sub).height()), Qt::AlignLeft,
                       QFontMetrics(sub).elidedText(_subtitle, Qt::ElideRight, right - x));
        }
        if (!_trailing.isEmpty())
            desktop_kit::drawGlyph(p, QRectF(width() - 12 - 18, (height() - 18) / 2.0, 18, 18), _trailing, 18, t.mutedColor());
    }

private:
    bool _selected;
    bool _hover = false;
    QString _icon;
    QString _title;
    QString _subtitle;
    QString _trailing;
    std::function<void()> _onTap;
};

// A numbered step circle with its label.
class StepItem final : public QWidget
{
public:
    StepItem(int number, QString label, int current, QWidget *parent)
        : QWidget(parent), _number(number), _label(std::move(label)), _current(current)
    {
        const auto &t = DesktopLayoutTokens::current();
        setFixedSize(24 + 7 + QFontMetrics(t.font(12, QFont::Bold)).horizontalAdvance(_label) + 2, 24);
        setAccessibleName(_label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool done = _number < _current;
        const bool now = _number == _current;
        const QRectF circle(0.5, 0.5, 23, 23);
        if (done || now) {
            p.setPen(QPen(t.primaryColor(), 1));
            p.setBrush(t.primaryColor());
        } else {
            p.setPen(QPen(t.neutralLineColor(), 1));
            p.setBrush(t.surfaceSoftColor());
        }
        p.drawEllipse(circle);
        if (done) {
            desktop_kit::drawGlyph(p, QRectF(5, 5, 14, 14), QStringLiteral("check"), 14, t.onPrimaryColor());
        } else {
            p.setFont(t.font(12, QFont::Bold));
            p.setPen(now ? t.onPrimaryColor() : t.mutedColor());
            p.drawText(circle, Qt::AlignCenter, QString::number(_number));
        }
        p.setFont(t.font(12, now ? QFont::Bold : QFont::Medium));
        p.setPen(now ? t.primaryStrongColor() : t.mutedColor());
        p.drawText(QRect(31, 0, width() - 31, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
    }

private:
    int _number;
    QString _label;
    int _current;
};

class Connector final : public QWidget
{
public:
    Connector(bool reached, QWidget *parent) : QWidget(parent), _reached(reached) { setFixedSize(40 + 16, 24); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter(this).fillRect(QRect(8, 11, 40, 2), _reached ? t.primaryColor() : t.neutralLineColor());
    }

private:
    bool _reached;
};

} // namespace

MoveToDocumentDialog::MoveToDocumentDialog(MoveToDocumentController *controller, QWidget *parent)
    : ui_kit::MvcView<MoveToDocumentController>(controller, {}, parent)
{
    setAccessibleName(kTitle);
    const auto &t = DesktopLayoutTokens::current();
    _body = new QWidget;
    _bodyLayout = new QVBoxLayout(_body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(0);
    _cancel = new StyledPushButton(kCancel, t.secondaryButtonStyle());
    _confirm = new StyledPushButton(kConfirm, t.primaryButtonStyle());
    _cancel->setAccessibleName(kCancel);
    _confirm->setAccessibleName(kConfirm);
    connect(_cancel, &QPushButton::clicked, controller, &MoveToDocumentController::cancel);
    connect(_confirm, &QPushButton::clicked, controller, &MoveToDocumentController::confirm);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("drive_file_move");
    options.width = 500;
    options.height = 550;
    options.contentPadding = QMargins(18, 16, 18, 18);
    options.actions = {_cancel, _confirm};
    options.onClose = [controller] { controller->cancel(); };
    _frame = new DesktopDialogFrame(_body, options, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    followTheme(this, [this] { rebuild(); });
    initialize();
}

QList<QWidget *> MoveToDocumentDialog::rows() const
{
    QList<QWidget *> found;
    for (QWidget *w : _body->findChildren<QWidget *>()) {
        if (dynamic_cast<SelectableRow *>(w) && w->isVisibleTo(this))
            found << w;
    }
    std::sort(found.begin(), found.end(), [](QWidget *a, QWidget *b) { return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y(); });
    return found;
}

QWidget *MoveToDocumentDialog::buildStepIndicator()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int step = controller()->currentStep;
    layout->addWidget(new StepItem(1, kStepRepository, step, row));
    layout->addWidget(new Connector(step >= 2, row));
    layout->addWidget(new StepItem(2, kStepGroup, step, row));
    layout->addStretch(1);
    return row;
}

QWidget *MoveToDocumentDialog::buildEmptyState(const QString &text)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    auto *icon = new QLabel(QStringLiteral("folder_off"), box);
    QFont glyph(desktop_kit::kIconFamily);
    glyph.setPixelSize(46);
    icon->setFont(glyph);
    QPalette iconPalette = icon->palette();
    iconPalette.setColor(QPalette::WindowText, t.faintColor());
    icon->setPalette(iconPalette);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addSpacing(12);
    auto *label = new QLabel(text, box);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setFont(t.font(13));
    QPalette textPalette = label->palette();
    textPalette.setColor(QPalette::WindowText, t.mutedColor());
    label->setPalette(textPalette);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    column->addStretch(1);
    return box;
}

void MoveToDocumentDialog::rebuild()
{
    if (!_bodyLayout)
        return;
    while (QLayoutItem *item = _bodyLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto &t = DesktopLayoutTokens::current();
    MoveToDocumentController &c = *controller();
    auto *header = new QWidget;
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(buildStepIndicator(), 1);
    if (c.currentStep == 2) {
        auto *back = new DesktopIconButton(QStringLiteral("arrow_back"), 16, t.iconButtonStyle(), kBackTip, header);
        connect(back, &QAbstractButton::clicked, &c, &MoveToDocumentController::backToRepositories);
        headerLayout->addWidget(back);
    }
    _bodyLayout->addWidget(header);
    _bodyLayout->addSpacing(12);

    if (c.isLoadingList) {
        auto *loading = new QLabel(QStringLiteral("加载中..."));
        loading->setAlignment(Qt::AlignCenter);
        _bodyLayout->addWidget(loading, 1);
    } else if (c.currentStep == 1 && c.repositories.isEmpty()) {
        _bodyLayout->addWidget(buildEmptyState(kNoRepositories), 1);
    } else if (c.currentStep == 2 && c.groups.isEmpty()) {
        const QString repo = c.selectedRepository && c.selectedRepository->title ? *c.selectedRepository->title : QString();
        _bodyLayout->addWidget(buildEmptyState(QStringLiteral("\u201c") + repo + QStringLiteral("\u201d ") + kNoGroupsSuffix), 1);
    } else {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        QPalette clear = scroll->palette();
        clear.setColor(QPalette::Window, Qt::transparent);
        clear.setColor(QPalette::Base, Qt::transparent);
        scroll->setPalette(clear);
        auto *list = new QWidget;
        list->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        QPointer<MoveToDocumentController> self(&c);
        if (c.currentStep == 1) {
            for (const auto &repo : c.repositories) {
                const QString title = repo.title && !repo.title->isEmpty() ? *repo.title : kUntitledRepository;
                column->addWidget(new SelectableRow(false, QStringLiteral("folder"), title, repo.description.value_or(QString()),
                                                    QStringLiteral("chevron_right"), [self, repo] {
                    if (self)
                        content::startDetached(self->selectRepository(repo), QStringLiteral("加载文档组失败"));
                }, list));
            }
        } else {
            auto *frameLine = new QLabel(QStringLiteral("仓库: ") + c.selectedRepository->title.value_or(kUntitledRepository));
            frameLine->setFont(t.font(13, QFont::Bold));
            column->addWidget(frameLine);
            column->addSpacing(4);
            for (const auto &group : c.groups) {
                const QString id = group.uuid.toString();
                const bool selected = c.selectedGroupId && *c.selectedGroupId == id;
                const QString title = group.title && !group.title->isEmpty() ? *group.title : kUntitledGroup;
                column->addWidget(new SelectableRow(selected, selected ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                                                    title, QString(), QString(), [self, id] {
                    if (self)
                        self->selectGroup(id);
                }, list));
            }
        }
        column->addStretch(1);
        scroll->setWidget(list);
        _bodyLayout->addWidget(scroll, 1);
    }
    _confirm->setEnabled(c.selectedGroupId.has_value());
}

QCoro::Task<std::optional<QString>> MoveToDocumentDialog::choose(QWidget *context)
{
    auto *controller = new MoveToDocumentController;
    auto *dialog = new MoveToDocumentDialog(controller);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, dialog, true);
    connect(controller, &MoveToDocumentController::finished, host, [host](std::optional<QString> id) {
        if (!host)
            return;
        if (id)
            host->closeWith(*id);
        else
            host->dismiss();
    });
    const auto result = co_await showDesktopDialog(host);
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tavrio
