/*
 * Keeps a line edit's text on one line as it changes, with the cursor left where it was.
 */
#include "onelineedit.h"

#include "foundation/textformat.h"

#include <QLineEdit>

void KeepOnOneLine(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const QString oneLine = OnOneLine(text);
        // The setText below raises textChanged again, and that call finds nothing to change and
        // returns here.
        if (oneLine == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(oneLine);
        edit->setCursorPosition(cursor);
    });
}
