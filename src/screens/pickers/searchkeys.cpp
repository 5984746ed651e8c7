/*
 * Turns a key press into an edit of a picker's search text, then hands the focus back to the
 * search field.
 */
#include "searchkeys.h"

#include <QLineEdit>

bool AppendSearchKey(QLineEdit* searchEdit, int key, const QString& typed, bool upperCase)
{
    QString search = searchEdit->text();
    if (key == Qt::Key_Backspace) {
        search.chop(1);
    } else if (key == Qt::Key_Space) {
        search += QLatin1Char(' ');
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Without typed text the key code stands in, which for A to Z is the capital.
        const QChar letter = typed.isEmpty() ? QChar(char16_t(key)) : typed.at(0);
        search += upperCase ? letter.toUpper() : letter;
    } else {
        return false;
    }
    searchEdit->setText(search);
    searchEdit->setFocus();
    searchEdit->deselect();
    searchEdit->setCursorPosition(int(search.size()));
    return true;
}
