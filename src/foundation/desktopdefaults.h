#pragma once
// The desktop's default applications by MIME type ("text/html",
// "x-scheme-handler/mailto"), as "xdg-mime query default" names them
// ("firefox-esr.desktop"). The tool is a shell script that may ask the
// desktop and take seconds, so nothing waits for it: a question is asked
// once, in the background, and its answer is kept for the callers that need
// one at once. A question takes at most 5 seconds; one that takes longer,
// fails or finds no tool is answered with no application.

#include <QString>
#include <optional>

// Starts the question for MimeType, with Tool (a full path, or a name
// looked up on the PATH), unless it was asked already. Answers arrive from
// the event loop.
void AskDefaultApplication(const QString& mimeType, const QString& tool = QStringLiteral("xdg-mime"));

// The answer to the question asked with Tool: the desktop entry's name,
// empty when the desktop names none or there is no such tool; nothing while
// no answer has come (or it was never asked).
std::optional<QString> DefaultApplicationAnswer(const QString& mimeType,
                                                const QString& tool = QStringLiteral("xdg-mime"));
