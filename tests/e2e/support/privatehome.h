#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A home of the client's own: HOME, the XDG folders (XDG_RUNTIME_DIR private,
// mode 0700) and TMPDIR, each an empty folder below one temporary root, but
// for the session bus's socket in XDG_RUNTIME_DIR (busSocket()), which refuses
// every connection, as a desk's user bus that is down (tests/with-display).
class PrivateHome
{
public:
    PrivateHome();
    QString root() const { return m_root.path(); }
    // The folder given to the client as variable, e.g. "HOME".
    QString folder(const char *variable) const;
    void applyTo(QProcessEnvironment &environment) const;
    QString busSocket() const;

private:
    QTemporaryDir m_root;
};

// What lies below root, by path relative to it: its folders, and its files
// with their sizes, modification times and a digest of their contents.
QMap<QString, QByteArray> diskState(const QString &root);

// What changed from before to after: "+ path" gained, "- path" lost, "~ path" changed.
QStringList diskChanges(const QMap<QString, QByteArray> &before,
                        const QMap<QString, QByteArray> &after);
