#include "import/SaveString.h"

#include "automation/AutomationError.h"

#include <QFile>

namespace SaveString {

void WriteTextFile(const QString &text, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw automation::AutomationError(
            QStringLiteral("Cannot write the file \"%1\": %2.").arg(path, file.errorString()));
    }
    const QByteArray bytes = text.toUtf8();
    // A short write (disk full, file size limit) must not pass for success: the spreadsheet would
    // read a cut text.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        throw automation::AutomationError(
            QStringLiteral("Cannot write the file \"%1\" in full: %2.").arg(path, reason));
    }
    file.close();
}

} // namespace SaveString
