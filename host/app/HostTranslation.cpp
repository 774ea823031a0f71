#include "HostTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

namespace {

// One file for the host with its library, one for the pages: the plugin's texts keep
// their own catalogue, as the plugin may ship apart from the host.
const QStringList catalogues{QStringLiteral("settings-host"), QStringLiteral("stepper")};

// The standard buttons of the host's dialogs, which Qt names from its own catalogue.
[[maybe_unused]] const char* const buttonTexts[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Close"),
};

bool isSourceLanguage(const QString& language)
{
    return language == QLatin1String("C") || language == QLatin1String("POSIX")
        || QLocale(language).language() == QLocale::English;
}

// The locale messages are shown in, as the C library chooses it: LC_ALL, else
// LC_MESSAGES, else LANG. Programs leave LANGUAGE's list of languages alone when that
// locale is C or POSIX: a user sets LC_ALL=C to get the texts as written.
bool messagesInSourceLanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        const QString name = value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        return name == QLatin1String("C") || name == QLatin1String("POSIX");
    }
    return false;
}

} // namespace

QString HostTranslation::defaultFolder()
{
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(STEPPER_TRANSLATIONS_SUBDIR)));
}

QStringList HostTranslation::languages(const QString& folder)
{
    static const QRegularExpression name(QStringLiteral("^settings-host_(.+)\\.qm$"));
    QStringList found;
    for (const QString& file : QDir(folder).entryList({QStringLiteral("settings-host_*.qm")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = name.match(file);
        if (match.hasMatch())
            found << match.captured(1);
    }
    return found;
}

bool HostTranslation::install(const QString& language, const QString& folder, QString* error)
{
    if (!language.isEmpty() && isSourceLanguage(language))
        return true;
    if (language.isEmpty() && messagesInSourceLanguage())
        return true;
    const QLocale locale = language.isEmpty() ? QLocale::system() : QLocale(language);
    // QLocale turns a name it does not know into "C"; that must not pass for English.
    const bool known = language.isEmpty() || locale.language() != QLocale::C;
    int installed = 0;
    if (known) {
        for (const QString& catalogue : catalogues) {
            auto* translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(locale, catalogue, QStringLiteral("_"), folder)
                && QCoreApplication::installTranslator(translator)) {
                ++installed;
            } else {
                delete translator;
            }
        }
    }
    if (installed > 0) {
        // A language asked for by name writes its figures too: the window's numbers
        // follow its words rather than the system's locale.
        if (!language.isEmpty())
            QLocale::setDefault(locale);
        // Qt's own texts (file dialogs, standard buttons) where the system has Qt's
        // catalogues; the buttons the host uses are in its own catalogue as well.
        auto* qt = new QTranslator(QCoreApplication::instance());
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
        return true;
    }
    if (language.isEmpty())
        return true;
    const QStringList available = languages(folder);
    *error = QStringLiteral("--lang %1: there is no translation for it in %2 (there are: %3; C for none)")
                 .arg(language, QDir::toNativeSeparators(folder),
                      available.isEmpty() ? QStringLiteral("none") : available.join(QStringLiteral(", ")));
    return false;
}
