#pragma once

#include <QString>
#include <QStringList>

// The texts of the host and of the tool plugin's pages in the user's language, from the
// translation files shipped with the program.
class HostTranslation
{
public:
    // The shipped translations, at the same place relative to the program in the build
    // tree and in an installed tree.
    static QString defaultFolder();

    // The languages that have translations in the folder, e.g. "de".
    static QStringList languages(const QString& folder);

    // Installs the translations into the application. An empty language follows the
    // user's locale, where a missing translation leaves the texts as written; "C" (or
    // English, the language of the sources) asks for none. A language asked for by name
    // becomes the default locale, so the window writes its figures as that language does;
    // one that has no translation is an error, with one line in *error.
    static bool install(const QString& language, const QString& folder, QString* error);
};
