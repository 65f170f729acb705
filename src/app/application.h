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

    // Ends the loop with exit code 0 and returns at once. No close query runs:
    // quit() would send close events first, which the main window refuses.
    static void Terminate();
    // Minimizes the main window to its taskbar entry.
    static void Minimize();

protected:
    bool event(QEvent *event) override;
};
