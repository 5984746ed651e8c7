/*
 * Shows a modal list of position titles, sorted without regard to letter case, and returns the
 * number of the position chosen. Each list item stores its position number under Qt::UserRole, so
 * the sorted row never has to be mapped back to Positions(). Typing in the search field jumps to
 * the first title that begins with the text. Up, Down, Page Up and Page Down pressed in the field
 * are passed on to the list.
 */
#include "positionpicker.h"

#include "positionlist.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rovuro {

namespace {

// Up, Down, Page Up and Page Down typed in the field move through the list.
class ListKeys : public QObject {
public:
    // The list becomes the filter's parent, so the filter created at install time is deleted along
    // with the dialog's widgets.
    explicit ListKeys(QWidget* list) : QObject(list), list_(list) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning true after forwarding keeps the field from also acting on these keys; all
            // other keys reach the field as usual.
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
                QCoreApplication::sendEvent(list_, event);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* list_;
};

// Titles sorted for the list, with their position numbers.
std::vector<const Position*> SortedPositions()
{
    std::vector<const Position*> sorted;
    for (const Position& p : Positions())
        sorted.push_back(&p);
    // A stable sort keeps file order among titles that differ only in letter case.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Position* a, const Position* b) {
        return a->title.compare(b->title, Qt::CaseInsensitive) < 0;
    });
    return sorted;
}

} // namespace

int PickPosition(const QString& currentTitle)
{
    // Without a widget application, or with no positions, the result is 0, the same as Cancel.
    // Position numbers start at 1, so 0 is never a real choice.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || Positions().empty())
        return 0;
    const std::vector<const Position*> sorted = SortedPositions();

    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Select Position"));
    dialog.resize(580, 440);
    auto* prompt = new QLabel(QStringLiteral("Type the beginning of a position title:"), &dialog);
    auto* search = new QLineEdit(&dialog);
    prompt->setBuddy(search);
    auto* list = new QListWidget(&dialog);
    list->setUniformItemSizes(true);
    for (const Position* p : sorted) {
        auto* item = new QListWidgetItem(p->title, list);
        item->setData(Qt::UserRole, p->number);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(prompt);
    layout->addWidget(search);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);

    list->setCurrentRow(0);
    // The loop does not stop at a match, so with duplicate titles the last one is selected. With
    // no match, row 0 stays current.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().compare(currentTitle, Qt::CaseInsensitive) == 0)
            list->setCurrentRow(row);
    list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtCenter);

    QObject::connect(search, &QLineEdit::textChanged, list, [list](const QString& text) {
        // Clearing the field leaves the current selection in place.
        if (text.isEmpty())
            return;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
                list->setCurrentRow(row);
                list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
                return;
            }
    });
    search->installEventFilter(new ListKeys(list));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    search->setFocus();

    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return 0;
    return list->currentItem()->data(Qt::UserRole).toInt();
}

} // namespace rovuro
