#pragma once

#include <QApplication>

// The application object: one event loop on the main thread, with the error
// boxes for errors that escape event handlers.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The window that Minimize acts on: the main window, once it is made.
    static void setMainForm(QWidget *form);

    // Ends the loop with exit code 0 and returns at once. No close query runs:
    // quit() would send close events first, which the main window refuses.
    static void Terminate();
    // Whether Terminate has been called. It may come before the main loop
    // runs (in the modal loop of an error box during start-up), and only ends
    // the loops that run at that moment.
    static bool Terminated();
    // Runs the main loop until Terminate, or returns 0 at once if it came already.
    static int Run();
    // Minimizes the main window to its taskbar entry.
    static void Minimize();

protected:
    bool event(QEvent *event) override;
};
