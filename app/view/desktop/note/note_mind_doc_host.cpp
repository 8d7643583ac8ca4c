#include "app/view/desktop/note/note_mind_doc_host.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/file/file_opener.h"
#include "base/safe_path.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>

namespace tavrio {

NoteMindDocHost::NoteMindDocHost(QString rootDir, QWidget *context) : _rootDir(std::move(rootDir)), _context(context)
{
    writeImage = [](const QImage &image) { QGuiApplication::clipboard()->setImage(image); };
    openPath = [](const QString &path) { return FileOpener::openFile(path); };
}

QString NoteMindDocHost::imagePath(const mindmap::MindNodePtr &node) const
{
    const QString id = node && node->info->image ? *node->info->image : QString();
    // The id comes from a synchronised record: it names one folder under the assets.
    if (!base::isSafeName(id))
        return {};
    const QDir folder(_rootDir + QStringLiteral("/assets/") + id);
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : folder.filePath(files.first());
}

QStringList NoteMindDocHost::imageInfo(const mindmap::MindNodePtr &node) const
{
    const QString path = imagePath(node);
    QStringList lines;
    lines << QStringLiteral("文件名：") + (path.isEmpty() ? QStringLiteral("--") : QFileInfo(path).fileName());
    lines << QStringLiteral("原始尺寸：%1 × %2")
                 .arg(node->info->imageWidth.value_or(0))
                 .arg(node->info->imageHeight.value_or(0));
    lines << QStringLiteral("显示尺寸：%1 × %2")
                 .arg(qRound(node->info->imageShowWidth.value_or(0)))
                 .arg(qRound(node->info->imageShowHeight.value_or(0)));
    if (!path.isEmpty())
        lines << QStringLiteral("文件大小：%1 KB").arg(QString::number(QFileInfo(path).size() / 1024.0, 'f', 1));
    return lines;
}

void NoteMindDocHost::copyImage(const mindmap::MindNodePtr &node)
{
    const QString path = imagePath(node);
    QImageReader reader(path);
    const QImage image = path.isEmpty() ? QImage() : reader.read();
    if (image.isNull()) {
        if (_context)
            Toast::show(_context, kMissing);
        return;
    }
    writeImage(image);
    if (_context)
        Toast::show(_context, QStringLiteral("图片已复制"));
}

void NoteMindDocHost::openFile(const mindmap::MindNodePtr &node)
{
    const QString path = imagePath(node);
    if ((path.isEmpty() || !openPath(path)) && _context)
        Toast::show(_context, kMissing);
}

void NoteMindDocHost::showImageInfo(const mindmap::MindNodePtr &node)
{
    if (!_context)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    const auto style = MobileAlertDialog::Style::fromTokens(tokens);
    auto *text = new QLabel(imageInfo(node).join(QLatin1Char('\n')));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *ok = new StyledPushButton(QStringLiteral("确定"), DialogStyles::primaryButtonStyle(tokens));
    auto *dialog = new MobileAlertDialog(kInfoTitle, text, {ok}, style);
    auto *host = new DesktopDialogHost(_context, dialog, true);
    QObject::connect(ok, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    host->setAttribute(Qt::WA_DeleteOnClose);
    host->open();
}

} // namespace tavrio
