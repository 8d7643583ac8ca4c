/*
 * Assembles the widgets that make up an edit page. frame() ties the pieces together: it creates
 * the save button with a spinner as its child, puts the form into scrolling() and the button into
 * bottomBar(), and gives both to a settings scaffold that fills the page. The button and spinner
 * it returns are the pair that showBusy() later switches between label and spinning.
 */
#include "app/view/mobile/ai/employee/detail/mcp/mobile_edit_page_parts.h"

#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace {

class BottomBar final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.fillRect(rect(), k.surface);
        // The border is painted over the surface, so it has to follow the fill above.
        p.fillRect(QRect(0, 0, width(), 1), k.outlineVariant);
    }
};

} // namespace

QWidget *MobileEditPageParts::labelled(const QString &label, QWidget *field, const QString &help)
{
    // The box has no parent yet; the caller has to place it in a layout, which then takes
    // ownership of it together with the field.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        new MobileText(label, MobileKitStyle::font(13, QFont::Medium), &MobileKitStyle::onSurfaceVariant));
    column->addWidget(field);
    if (!help.isEmpty())
        column->addWidget(new MobileText(help, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 2));
    return box;
}

QPlainTextEdit *MobileEditPageParts::textArea(const QString &label, const QString &hint, int lines)
{
    auto *area = new QPlainTextEdit;
    area->setAccessibleName(label);
    area->setPlaceholderText(hint);
    area->setTabChangesFocus(true);
    area->setFont(MobileKitStyle::font(15));
    // The height depends on the font set just above: with a line spacing of 18, two lines give 2 *
    // 18 + 20 = 56 pixels.
    area->setFixedHeight(lines * area->fontMetrics().lineSpacing() + 20);
    return area;
}

QWidget *MobileEditPageParts::scrolling(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width; with the horizontal bar off, a wider content could
    // not be scrolled into view by a bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

QWidget *MobileEditPageParts::bottomBar(MobileFilledButton *button)
{
    auto *bar = new BottomBar;
    auto *line = new QVBoxLayout(bar);
    line->setContentsMargins(16, 10, 16, 16);
    line->addWidget(button);
    return bar;
}

void MobileEditPageParts::showBusy(MobileFilledButton *button, MobileSpinner *spinner, bool busy, const QString &label)
{
    button->setEnabled(!busy);
    // The label is cleared so that it does not show behind the spinner; the accessible name set in
    // frame() still names the button.
    button->setText(busy ? QString() : label);
    // Centred anew on each call, because the button may have been laid out or resized since the
    // last one: a 200 pixel button and an 18 pixel spinner give x = 91.
    spinner->move((button->width() - spinner->width()) / 2, (button->height() - spinner->height()) / 2);
    spinner->setVisible(busy);
}

MobileEditPageParts::Frame MobileEditPageParts::frame(QWidget *page, const QString &title, QWidget *form,
                                                      const QString &saveText, std::function<void()> onSave,
                                                      std::function<void()> onBack)
{
    Frame f;
    f.save = new MobileFilledButton(saveText);
    f.save->setAccessibleName(saveText);
    f.spinner = new MobileSpinner(18, f.save);
    f.spinner->hide();
    // The page is the connection's context, so onSave is no longer called once the page is
    // destroyed.
    QObject::connect(f.save, &QAbstractButton::clicked, page, std::move(onSave));

    MobileSettingsScaffold::Options options;
    options.title = title;
    options.body = scrolling(form);
    options.bottom = bottomBar(f.save);
    options.onBack = std::move(onBack);
    // The layout installs itself on the page, which must not have one already, so this is called
    // once per page.
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MobileSettingsScaffold(options));
    return f;
}

} // namespace tavrio::mobile
