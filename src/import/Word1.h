#pragma once

#include <QString>

namespace automation {
class ClassRegistry;
}
namespace platform {
class WindowPointer;
}

namespace Word1 {

// The class name of the word-processor server.
inline constexpr const char *kProgId = "Word.Application";

// The text of the document's whole main range, exactly as the server gives it. A new invisible
// word-processor instance is started for the document and told to quit before returning (also
// when a step fails). The pointer is set to the hourglass before every step and after the last.
// Throws the failing step's automation::AutomationError.
QString ReadDocumentText(automation::ClassRegistry &registry, platform::WindowPointer &pointer, const QString &path);

// Puts the document's whole content (text and pictures) on the clipboard through the server's
// "wholestory" and Copy; otherwise as ReadDocumentText.
void CopyDocumentContent(automation::ClassRegistry &registry, platform::WindowPointer &pointer, const QString &path);

} // namespace Word1
