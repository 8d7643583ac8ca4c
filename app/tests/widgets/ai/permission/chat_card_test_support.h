#pragma once

#include "app/service/ai/chat_message.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_message_bubble/chat_page_actions.h"

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavrio::test {

// The page side of the cards, recording what reaches it; a set failure makes
// the permission decision throw as a failing controller does.
class RecordingActions final : public ChatPageActions
{
public:
    // The arguments of one decision as they arrived; an empty optional means the card passed no
    // mode or pattern.
    struct PermissionCall
    {
        QString requestId;
        PermissionDecision decision;
        std::optional<CommandApprovalMode> commandMode;
        std::optional<QString> customPattern;
    };

    QList<PermissionCall> permissionCalls;
    QList<std::pair<QString, QString>> confirmCalls;
    // While this is set, each permission decision throws with this text; confirm decisions are not
    // affected.
    std::optional<QString> failWith;

    QCoro::Task<void> sendMessage(QString) override { co_return; }
    QCoro::Task<void> handleConfirmDecision(QString requestId, QString selectedOption) override
    {
        confirmCalls.append({requestId, selectedOption});
        co_return;
    }
    QCoro::Task<void> handlePermissionDecision(QString requestId, PermissionDecision decision,
                                               std::optional<CommandApprovalMode> commandMode,
                                               std::optional<QString> customPattern) override
    {
        // Recorded before the throw, so a test can count the attempts that failed as well. The
        // exception is kept in the returned task and reaches the caller when it awaits that task.
        permissionCalls.append({requestId, decision, commandMode, customPattern});
        if (failWith)
            throw std::runtime_error(failWith->toStdString());
        co_return;
    }
    std::shared_ptr<MarkdownViewerHandle> getOrCreateMarkdownController(const QString &,
                                                                        const MarkdownFactory &factory) override
    {
        // Nothing is cached: asking twice for the same id runs the factory twice.
        return factory();
    }
    std::shared_ptr<MarkdownViewerHandle> getMarkdownController(const QString &) const override { return {}; }
    void openSpecItem(const base::Json &) override {}
    void openTodoItem(const base::Json &) override {}
};

// A permission request message as the controller injects it; `meta` adds to or replaces keys.
inline ChatMessage permissionMessage(const QString &type, base::Json args, base::Json meta = base::Json::object(),
                                     const QString &content = QStringLiteral("AI 请求执行一个操作"))
{
    ChatMessage message(QStringLiteral("perm_r1"), ChatMessageRole::assistant, ChatMessageType::permissionRequest,
                        content);
    base::Json m = base::Json::object();
    m["requestId"] = "r1";
    m["functionName"] = "tool_call";
    m["permissionType"] = type.toStdString();
    m["args"] = std::move(args);
    // A null value in meta removes a key: {"args": null} gives a message without args, while
    // {"requestId": "r2"} replaces "r1". The message id stays "perm_r1" in both cases.
    for (auto it = meta.begin(); it != meta.end(); ++it) {
        if (it.value().is_null())
            m.erase(it.key());
        else
            m[it.key()] = it.value();
    }
    message.metadata = m;
    return message;
}

// A page in the background colour holding samples one under another.
class CardPage : public QWidget
{
public:
    explicit CardPage(int width = 440) : _width(width)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        resize(width, 100);
    }
    // The cast relies on the QVBoxLayout set in the constructor, so the page's layout must not be
    // replaced. Adding a sample also makes the page its parent and owner.
    void add(QWidget *sample) { static_cast<QVBoxLayout *>(layout())->addWidget(sample); }
    void addStretch() { static_cast<QVBoxLayout *>(layout())->addStretch(1); }
    void fit()
    {
        // Delivers pending layout requests without running the event loop, so that the height
        // below is taken from updated layouts. Handling one request can lead to another, hence the
        // repeated rounds.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Wrapped text grows taller as it gets narrower, so its height must be asked for at the
        // real width. The total includes the margins: at 440 the samples get 440 - 2 * 16 = 408.
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(_width)
                                                         : layout()->totalSizeHint().height();
        resize(_width, height);
    }

protected:
    // The colour is read at each paint, so the page follows the theme that is current when it is
    // grabbed.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
    }

private:
    int _width;
};

// The dark flag only picks the suffix, "card" becoming "card_dark.png"; the caller has to set the
// theme beforehand. ASSERT_TRUE needs a void function and leaves only this one, so the calling
// test goes on after a failed save.
inline void savePng(QWidget &widget, const QString &name, bool dark)
{
    widget.show();
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QString file = name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
    ASSERT_TRUE(widget.grab().save(galleryFolder() + QLatin1Char('/') + file + QStringLiteral(".png")))
        << file.toStdString();
}

} // namespace tavrio::test
