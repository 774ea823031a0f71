#include "ExitCode.h"
#include "HostLog.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostText.h"
#include "HostTranslation.h"
#include "SignalWatch.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

namespace {

// Without any display the program still works: it renders offscreen and says so.
bool noDisplay()
{
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Every message is one line on standard error, in the program's pattern. The offscreen
// platform complains about every window it cannot size for a window manager that is not
// there; that says nothing a user could act on.
void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    // In one write: lines from the line's thread and this one do not run into each other.
    const QByteArray line = (qFormatLogMessage(type, context, HostText::oneLine(message)) + QLatin1Char('\n')).toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

// Help and version are all such a run is for: a text that did not get out is a failure.
int printResult(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
        && std::fflush(stdout) == 0)
        return 0;
    qCWarning(lcHost).noquote() << "standard output could not be written";
    return ExitCode(ExitCode::Failed).toInt();
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything else: a signal while Qt starts would otherwise end the program by
    // the signal itself, without the line that says what was cut short.
    SignalWatch::install();
    // A file that reached the file-size limit is a failed write to report (the journal,
    // a saved configuration), not a reason for the process to die.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool fallBackToOffscreen = noDisplay();
    if (fallBackToOffscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qSetMessagePattern(QStringLiteral("settings-host: %{message}"));
    qInstallMessageHandler(writeMessage);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("settings-host"));
    QApplication::setApplicationVersion(QStringLiteral(STEPPER_VERSION));

    // Before anything is built, the help and the parser's errors included: forms take
    // their texts when they are set up.
    QString error;
    if (!HostTranslation::install(HostOptions::languageIn(QApplication::arguments()),
                                  HostTranslation::defaultFolder(), &error)) {
        std::fprintf(stderr, "settings-host: %s\n", qPrintable(error));
        return ExitCode(ExitCode::Failed).toInt();
    }
    HostOptions options;
    if (!options.parse(QApplication::arguments(), &error)) {
        std::fprintf(stderr, "settings-host: %s\n", qPrintable(error));
        return ExitCode(ExitCode::Failed).toInt();
    }
    HostLog::setVerbose(options.verbose);
    if (options.helpRequested)
        return printResult(HostOptions::helpText());
    if (options.versionRequested)
        return printResult(QStringLiteral("settings-host " STEPPER_VERSION "\n"));

    const QString platform = QGuiApplication::platformName();
    const bool headless = fallBackToOffscreen || platform == QLatin1String("offscreen")
        || platform == QLatin1String("minimal");
    HostSession session(options, headless);
    return session.run();
}
