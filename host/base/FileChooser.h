#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks for a file without a loop of its own: the dialog is window-modal and opened,
// and what the user chose arrives later, through the one event loop, or never when the
// dialog is cancelled. The window stays painted and its line keeps being served meanwhile.
namespace FileChooser {

enum class Purpose { Open, Save };

void choose(QWidget* parent, Purpose purpose, const QString& title, const QString& filter,
            std::function<void(const QString& path)> chosen);

} // namespace FileChooser
