/*
 * Builds the dialog for the countdown limit and writes the accepted value to the timer. Every way
 * of submitting runs through one lambda in create(), which picks the minutes, hands them to the
 * timer and closes the host; cancel dismisses the host without touching the timer. open() adds
 * what showing it needs: deletion on close, focus and selection.
 */
#include "app/view/mobile/task/countdown/countdown_edit_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/mobile/task/countdown/countdown_chip.h"
#include "app/view/mobile/task/countdown/countdown_limit.h"
#include "app/view/mobile/task/countdown/countdown_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <optional>

namespace tavrio {

namespace texts = countdown_texts;

CountdownEditDialog::Parts CountdownEditDialog::create(QWidget *context, ZoltTaskTimerController *timer)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    // Whole minutes, so 1,500,000 ms gives 25, which fills the field and highlights the 25 chip.
    // Without a timer the field starts at 0 and no chip is highlighted.
    const qint64 current = timer ? countdown_limit::wholeMinutes(timer->maxDuration) : 0;
    Parts parts;

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // No validator: a refused entry must reach the submit to be dropped there.
    parts.field = new QLineEdit(QString::number(current));
    parts.field->setPlaceholderText(texts::kDialogHint);
    parts.field->setAccessibleName(texts::kDialogHint);
    // This asks an on-screen keyboard for digits; it does not filter what is typed or pasted, so
    // the text is still checked on submit.
    parts.field->setInputMethodHints(Qt::ImhDigitsOnly);
    parts.field->setMinimumHeight(DesktopLayoutTokens::Control::field);
    parts.field->setFont(style.body.font);
    column->addWidget(parts.field);
    column->addWidget(new MobileText(texts::kQuickPick, MobileKitStyle::font(13, QFont::DemiBold),
                                     &MobileKitStyle::onSurfaceVariant));
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    int index = 0;
    for (const int minutes : texts::kDialogChoices) {
        auto *chip = new CountdownChip(minutes, minutes == current);
        // Four chips to a row: index 3 lands in row 0, column 3, and index 4 in row 1, column 0.
        grid->addWidget(chip, index / 4, index % 4);
        parts.chips << chip;
        ++index;
    }
    column->addLayout(grid);

    auto *cancel = new StyledPushButton(texts::kCancel, DialogStyles::secondaryButtonStyle(tokens));
    auto *confirm = new StyledPushButton(texts::kConfirm, DialogStyles::primaryButtonStyle(tokens));
    cancel->setAccessibleName(texts::kCancel);
    confirm->setAccessibleName(texts::kConfirm);
    auto *dialog = new MobileAlertDialog(texts::kDialogTitle, form, {cancel, confirm}, style);
    parts.host = new DesktopDialogHost(context, dialog, true);
    DesktopDialogHost *host = parts.host;
    // The timer can go away while the dialog is open; the guard then turns the write into a no-op
    // and the dialog still closes.
    QPointer<ZoltTaskTimerController> guard(timer);
    QLineEdit *field = parts.field;
    // An argument means that a chip was tapped, and its minutes win over whatever the field holds;
    // nullopt means that the field is read. Text such as "abc" or "0" yields no minutes, so the
    // limit stays and the host closes with false.
    const auto submit = [host, guard, field](std::optional<int> chip) {
        const auto minutes = chip ? std::optional<qint64>(*chip) : countdown_limit::acceptedMinutes(field->text());
        if (minutes && *minutes > 0 && guard)
            guard->setMaxMinutes(*minutes);
        host->closeWith(minutes.has_value());
    };
    for (CountdownChip *chip : parts.chips) {
        const int minutes = chip->minutes();
        // With the host as context, the connection ends with it, and the lambda cannot run on a
        // deleted host or field.
        QObject::connect(chip, &QAbstractButton::clicked, host, [submit, minutes] { submit(minutes); });
    }
    QObject::connect(field, &QLineEdit::returnPressed, host, [submit] { submit(std::nullopt); });
    QObject::connect(confirm, &QPushButton::clicked, host, [submit] { submit(std::nullopt); });
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    return parts;
}

CountdownEditDialog::Parts CountdownEditDialog::open(QWidget *context, ZoltTaskTimerController *timer)
{
    Parts parts = create(context, timer);
    // Set before the host is shown, so that any close deletes it. The pointers in the returned
    // Parts are valid just until then.
    parts.host->setAttribute(Qt::WA_DeleteOnClose);
    parts.host->open();
    parts.field->setFocus();
    // With the old count selected, the first digit typed replaces it instead of being added to it.
    parts.field->selectAll();
    return parts;
}

} // namespace tavrio
