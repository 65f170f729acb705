#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

// An X server of one test's own (Xvfb on a free display) whose screen is
// divided into the monitors the test names (RandR monitors, as a desktop with
// several screens has them), with openbox on it. While it runs, the tools
// that the test starts (xdotool, xwininfo) talk to it. Both processes are
// stopped again by their ids. Without the window manager, windows stay where
// their clients put them (a nested compositor's output at the corner). Where
// KESTRUNE_TEST_DISPLAYS names a range of display numbers ("201-209", a
// shared machine's share), the server takes the first free one of it.
class PrivateDisplay
{
public:
    PrivateDisplay() = default;
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;
    ~PrivateDisplay();

    // The first monitor is the primary one.
    bool start(const QSize &screen, const QList<QRect> &monitors, bool windowManager = true);
    QString error() const { return m_error; }
    // ":N", for DISPLAY.
    QString name() const { return m_name; }
    // The monitors as the server lists them.
    QList<QRect> monitors() const;
    // What the screen shows in rect, read with ImageMagick's import (the test's
    // own Qt talks to another display).
    QImage grab(const QRect &rect) const;

private:
    bool fail(const QString &why);

    QTemporaryDir m_folder;
    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
    QString m_error;
    QByteArray m_previousDisplay;
    bool m_displaySet = false;
};
