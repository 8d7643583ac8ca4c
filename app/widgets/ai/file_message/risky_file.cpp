/*
 * Judges whether opening a path could start a program, by its extension, then its execute
 * permission, then its first bytes; the first match decides.
 */
#include "app/widgets/ai/file_message/risky_file.h"

#include "app/widgets/ai/file_message/file_message_kind.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tavrio {

bool mayRunWhenOpened(const QString &path)
{
    static const QStringList runnable{
        "desktop", "sh",  "bash", "zsh", "csh", "ksh", "fish", "command",  "tool", "py",  "pyw",
        "pl",      "rb",  "php",  "js",  "jar", "run", "bin",  "appimage", "exe",  "com", "bat",
        "cmd",     "msi", "ps1",  "vbs", "scr", "app", "deb",  "rpm",      "elf",  "out",
    };
    const QFileInfo info(path);
    if (runnable.contains(fileExtensionOf(info.fileName())))
        return true;
    // The isFile test keeps directories out, as their execute bit means permission to enter them.
    if (info.isFile() && info.isExecutable())
        return true;
    // Scripts and programs without an extension or permission bit.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape. A file shorter than four bytes can still match "#!" but not the ELF mark.
    return head.startsWith("#!")
           || head
                  == QByteArray("\x7f"
                                "ELF",
                                4);
}

} // namespace tavrio
