#include "import/SaveString.h"

#include "automation/AutomationError.h"

#include <QFile>

#include <algorithm>
#include <functional>

namespace SaveString {

namespace {

// Opens the file for output (created or emptied), lets `write` fill it and closes it. A short
// write (disk full, file size limit) must not pass for success: the spreadsheet would read a
// cut text.
void writeFile(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw automation::AutomationError(
            QStringLiteral("Cannot write the file \"%1\": %2.").arg(path, file.errorString()));
    }
    if (!write(file) || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        throw automation::AutomationError(
            QStringLiteral("Cannot write the file \"%1\" in full: %2.").arg(path, reason));
    }
    file.close();
}

} // namespace

void WriteTextFile(const QString &text, const QString &path)
{
    writeFile(path, [&text](QIODevice &file) {
        // Encoded a slice at a time: a text of many documents is not held a second time in UTF-8.
        // A slice never ends between the two halves of a surrogate pair.
        constexpr qsizetype kSlice = qsizetype(1) << 20;
        bool written = true;
        for (qsizetype at = 0; written && at < text.size();) {
            qsizetype length = std::min(kSlice, text.size() - at);
            if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
                --length;
            const QByteArray bytes = QStringView(text).mid(at, length).toUtf8();
            written = file.write(bytes) == bytes.size();
            at += length;
        }
        return written;
    });
}

void WriteTextFile(
    const importing::AccumulatedText &text, const QString &path, const importing::AccumulatedText::Service &service)
{
    writeFile(path, [&](QIODevice &file) { return text.writeTo(file, service); });
}

} // namespace SaveString
