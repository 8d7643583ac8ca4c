/*
 * Builds a fixed-size dialog around a finished report: a coloured banner for the verdict, the
 * report text in a box and two buttons. The verdict flag passed to the constructor selects the
 * banner's colour, glyph and wording as well as the frame's icon; the report text itself is never
 * examined. createHost() wires the close request to the host, and show() builds on it and waits
 * for the dialog.
 */
#include "app/view/desktop/ai/employee/chat_tools/message_analysis_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace tavrio {

namespace {

const QString kTitle = QStringLiteral("消息序列分析");
const QString kCopy = QStringLiteral("复制报告");
const QString kClose = QStringLiteral("关闭");
const QString kCopied = QStringLiteral("报告已复制到剪贴板");

// Sets the alpha outright, whatever the given colour had before.
QColor alpha(QColor colour, double a)
{
    colour.setAlphaF(float(a));
    return colour;
}

// Monospace text at 12 px with 1.45 line height, selectable, on a transparent ground.
QTextEdit *reportText(const QString &report, QWidget *parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *edit = new QTextEdit(parent);
    edit->setObjectName(QStringLiteral("analysisReport"));
    edit->setAccessibleName(kTitle);
    edit->setReadOnly(true);
    // setReadOnly() resets the interaction flags to a set without keyboard selection, so this call
    // has to come after it.
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setFrameShape(QFrame::NoFrame);
    // Keeps one report line on one visual line; long lines scroll sideways instead of wrapping.
    edit->setLineWrapMode(QTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(tokens.fontPx(12));
    edit->setFont(mono);
    QPalette palette = edit->palette();
    // The base colour and the viewport's own fill both have to go, or they would cover the
    // background of the box around the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, tokens.textColor());
    edit->setPalette(palette);
    edit->viewport()->setAutoFillBackground(false);
    edit->setPlainText(report);
    // The format is merged into the blocks that exist now, so the text must be set first; a later
    // setPlainText() would need this step again. The selection belongs to this separate cursor and
    // does not show in the view.
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    // A fixed advance: lines with Chinese would otherwise stand taller than the rest.
    format.setLineHeight(std::round(tokens.fontPx(12) * 1.45), QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    edit->moveCursor(QTextCursor::Start);
    return edit;
}

} // namespace

MessageAnalysisDialog::MessageAnalysisDialog(bool hasIssues, int messageCount, QString report, QWidget *parent)
    : QWidget(parent), _hasIssues(hasIssues), _messageCount(messageCount), _report(std::move(report))
{
    setObjectName(QStringLiteral("messageAnalysisDialog"));
    setAccessibleName(kTitle);
    const auto &tokens = DesktopLayoutTokens::current();
    // One role colours the banner's fill, border, glyph and text, so they cannot disagree about
    // the verdict.
    const EmployeeColourRole colour = hasIssues ? EmployeeColourRole(&DesktopLayoutTokens::roseColor)
                                                : EmployeeColourRole(&DesktopLayoutTokens::primaryStrongColor);
    const double fill = hasIssues ? 0.12 : 0.1;

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The functions capture the role and the fill by value, so they do not depend on locals of
    // this constructor. A report with issues gets the rose colour at 0.12 for the fill and 0.24
    // for the border.
    auto *banner = new EmployeeDetailBox(
        {[colour, fill](const DesktopLayoutTokens &t) { return alpha(colour(t), fill); },
         [colour](const DesktopLayoutTokens &t) { return alpha(colour(t), 0.24); }, QMargins(12, 10, 12, 10)},
        body);
    banner->setObjectName(QStringLiteral("analysisBanner"));
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(0, 0, 0, 0);
    bannerRow->setSpacing(8);
    bannerRow->addWidget(
        EmployeeDetailStyle::glyph(hasIssues ? QStringLiteral("error_outline") : QStringLiteral("check_circle"), 18,
                                   colour, banner),
        0, Qt::AlignVCenter);
    auto *bannerLabel = EmployeeDetailStyle::text(bannerText(), 13, QFont::Bold, colour, 1, 0, banner);
    bannerLabel->setObjectName(QStringLiteral("analysisBannerText"));
    bannerRow->addWidget(bannerLabel, 1, Qt::AlignVCenter);
    banner->setAccessibleName(bannerText());
    _banner = banner;
    column->addWidget(banner);
    column->addSpacing(12);

    auto *box = new EmployeeDetailBox({[](const DesktopLayoutTokens &t) { return t.surfaceSoftColor(); },
                                       [](const DesktopLayoutTokens &t) { return t.line(); }, QMargins(1, 1, 1, 1)},
                                      body);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(10, 8, 4, 4);
    _reportView = reportText(_report, box);
    boxColumn->addWidget(_reportView);
    // The stretch gives the report box the height left under the banner, and longer text scrolls
    // inside it.
    column->addWidget(box, 1);

    auto *copy = new StyledPushButton(kCopy, tokens.secondaryButtonStyle());
    copy->setAccessibleName(kCopy);
    // Copies the stored report in full, whatever part is selected in the view.
    connect(copy, &QAbstractButton::clicked, this, [this] { copyWithToast(this, _report, kCopied); });
    _copy = copy;
    auto *close = new StyledPushButton(kClose, tokens.primaryButtonStyle());
    close->setAccessibleName(kClose);
    // Makes closing, not copying, the button that Enter triggers in the dialog.
    close->setDefault(true);
    connect(close, &QAbstractButton::clicked, this, &MessageAnalysisDialog::closeRequested);
    _close = close;

    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = hasIssues ? QStringLiteral("warning") : QStringLiteral("check_circle_outline");
    options.actions = {copy, close};
    options.width = kWidth;
    options.height = kHeight;
    options.showClose = false;
    auto *frame = new DesktopDialogFrame(body, std::move(options), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

// The count is shown only for a sound sequence: with 12 messages the text ends in "(12 条消息)". With
// issues it is left out.
QString MessageAnalysisDialog::bannerText() const
{
    return _hasIssues ? QStringLiteral("发现消息序列异常")
                      : QStringLiteral("消息序列正常 (%1 条消息)").arg(_messageCount);
}

// The dialog has no parent until the host takes it. Without the connection the close button would
// only emit a signal and the dialog would stay open.
DesktopDialogHost *MessageAnalysisDialog::createHost(QWidget *context, bool hasIssues, int messageCount, QString report)
{
    auto *dialog = new MessageAnalysisDialog(hasIssues, messageCount, std::move(report));
    auto *host = new DesktopDialogHost(context, dialog);
    connect(dialog, &MessageAnalysisDialog::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

// The report is taken by value and moved into the dialog before the first suspension, so the
// caller's string need not live on. The QPointer does not own the host.
QCoro::Task<void> MessageAnalysisDialog::show(QWidget *parent, bool hasIssues, int messageCount, QString report)
{
    QPointer<DesktopDialogHost> host = createHost(parent, hasIssues, messageCount, std::move(report));
    co_await showDesktopDialog(host);
}

} // namespace tavrio
