#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A desktop session's accessibility plumbing, of one test's own: a session
// bus (dbus-daemon) and at-spi2-core's bus launcher on it, which starts the
// accessibility bus when asked for its address; the registry starts on that
// bus when first asked. Everything lives in a private runtime folder, and
// every process, the ones the launcher and the bus started included, is
// stopped by its id.
class AccessibilityBus
{
public:
    AccessibilityBus() = default;
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;
    ~AccessibilityBus();

    // assistiveTechnology: what the session reports in org.a11y.Status
    // (IsEnabled and ScreenReaderEnabled), as when a screen reader runs.
    bool start(bool assistiveTechnology);
    QString error() const { return m_error; }

    // Puts a program onto this session, as a desktop starts it.
    void applyTo(QProcessEnvironment &environment) const;
    // What an assistive technology reads the tree with (pyatspi).
    QProcessEnvironment readerEnvironment() const;

private:
    bool fail(const QString &why);
    void stop();

    QTemporaryDir m_runtime;
    QProcess m_sessionBus;
    QProcess m_launcher;
    QString m_sessionAddress;
    QString m_accessibilityAddress;
    QString m_error;
};

// Runs the assistive technology's side (support/atspi.py) with arguments
// against bus and gives what it printed: JSON, or nothing when it failed.
QByteArray readAccessibility(const AccessibilityBus &bus, const QStringList &arguments);

// The names an assistive technology reads of what the program of pid shows.
QStringList shownAccessibleNames(const AccessibilityBus &bus, qint64 pid);
