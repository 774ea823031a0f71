/*
 * Opens a self-deleting, window-modal file dialog in open or save mode and hands a non-empty
 * chosen path to the callback once the dialog reports it.
 */
#include "FileChooser.h"

#include <QFileDialog>

namespace FileChooser {

void choose(QWidget* parent, Purpose purpose, const QString& title, const QString& filter,
            std::function<void(const QString& path)> chosen)
{
    auto* dialog = new QFileDialog(parent, title, QString(), filter);
    dialog->setObjectName(QStringLiteral("fileDialog"));
    // Nothing else keeps the pointer, so the dialog frees itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (purpose == Purpose::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    // An empty selection is dropped, so the callback only ever sees a real path.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString& path) {
        if (!path.isEmpty())
            chosen(path);
    });
    dialog->open();
}

} // namespace FileChooser
