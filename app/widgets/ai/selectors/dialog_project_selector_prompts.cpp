#include "app/widgets/ai/selectors/dialog_project_selector_prompts.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/selectors/work_path_dialog.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "base/next_signal.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace tavrio {

namespace {

// Dims the window and swallows its clicks while the agent checks a path.
class LoadingVeil final : public QWidget
{
public:
    explicit LoadingVeil(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("projectSelectorLoading"));
        setAccessibleName(QStringLiteral("加载中"));
        setGeometry(window->rect());
        auto *spinner = new ToolCallSpinner(28, DesktopLayoutTokens::current().primaryColor(), this);
        spinner->move((width() - spinner->width()) / 2, (height() - spinner->height()) / 2);
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 60)); }
};

QWidget *hostWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return w;
    return nullptr;
}

} // namespace

DialogProjectSelectorPrompts::~DialogProjectSelectorPrompts()
{
    hideLoading();
}

void DialogProjectSelectorPrompts::showLoading()
{
    hideLoading();
    if (QWidget *window = hostWindow())
        _veil = new LoadingVeil(window);
}

void DialogProjectSelectorPrompts::hideLoading()
{
    if (_veil)
        _veil->deleteLater();
    _veil.clear();
}

QCoro::Task<std::optional<QString>> DialogProjectSelectorPrompts::askWorkPath(WorkPathRequest request)
{
    QPointer<WorkPathDialog> dialog = new WorkPathDialog(request.title, request.initialPath, request.check,
                                                         request.remote, hostWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    auto browse = request.browse;
    dialog->onBrowse = [dialog, browse] {
        if (!browse)
            return;
        [](QPointer<WorkPathDialog> d, std::function<QCoro::Task<std::optional<QString>>()> pick) -> QCoro::Task<void> {
            const std::optional<QString> path = co_await pick();
            if (d && path)
                d->field()->setText(*path); // the change runs the check
        }(dialog, browse);
    };
    dialog->open();
    co_await base::nextSignal(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const std::optional<QString> result = dialog->result();
    dialog->deleteLater();
    co_return result;
}

QCoro::Task<std::optional<QString>> DialogProjectSelectorPrompts::pickFolder(
    QString title, std::vector<std::shared_ptr<FileSystemAdapter>> sources)
{
    co_return co_await FilePickerService::pickDirectory(hostWindow(), std::move(title), std::move(sources));
}

} // namespace tavrio
