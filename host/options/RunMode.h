#pragma once

class HostOptions;

// What kind of run this is, decided once from the command line and the display, and
// asked by every part that behaves differently in one.
class RunMode
{
public:
    enum class Kind {
        ListModules,  // the module descriptions, without a line
        ScanWithAction, // --scan with an action (a configuration option, --set, --get, --undo,
                        // --restore):
                        // every module found that it concerns, no window
        ScanList,     // --scan alone: the modules found, listed
        Window,       // the window, shown until the user closes it
        OnModule,     // work on the module (or the modules) of a line opened for it
    };

    // headless: there is no display to show a window on.
    RunMode(const HostOptions& options, bool headless);

    Kind kind() const { return m_kind; }

    // The run does its work and ends, rather than showing the window until it is
    // closed: it was asked for output or files, or it has no display to show on (unless
    // it was asked to time the window's start).
    bool isBatch() const { return m_batch; }
    // The run reads or writes single values by role (--get, --set on a line, --undo,
    // --restore) before any window is made.
    bool hasValueStep() const { return m_valueStep; }
    // The run needs the pages: it was asked for more than single values.
    bool needsWindow() const { return m_needsWindow; }
    // Asked for nothing, with no display: the pages are rendered to screenshots in a
    // folder of the working directory, so the run still shows something.
    bool rendersFallbackScreenshots() const { return m_fallbackScreenshots; }
    // The run finds every module on the line: asked to scan, or a window on a line
    // without an address to keep to.
    bool scansLine() const { return m_scansLine; }

private:
    Kind m_kind;
    bool m_batch;
    bool m_valueStep;
    bool m_needsWindow;
    bool m_fallbackScreenshots;
    bool m_scansLine;
};
