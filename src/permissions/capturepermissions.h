#pragma once

#include "captureaccess.h"
#include "captureanswers.h"

#include <QHash>
#include <QObject>
#include <QUrl>

class QWebEngineProfile;

// What the pages of a profile may capture and read: the start page's origin,
// settings.ini's switches, the user's answers kept for the run, and what the
// pages hold of what was granted, for the caption strip's sign. Without this
// object on a profile every request of its pages is refused.
class CapturePermissions : public QObject
{
    Q_OBJECT
public:
    CapturePermissions(QWebEngineProfile *profile, const QUrl &allowedOrigin,
                       const CaptureSwitches &switches, bool clipboardRead);

    // The profile's, or nullptr for none.
    static CapturePermissions *of(const QWebEngineProfile *profile);

    const QUrl &allowedOrigin() const { return m_allowed; }
    const CaptureSwitches &switches() const { return m_switches; }
    bool clipboardRead() const { return m_clipboardRead; }
    CaptureAnswers &answers() { return m_answers; }

    // What page holds now; nothing forgets the page.
    void setInUse(const QObject *page, const CaptureInUse &inUse);
    CaptureInUse inUse() const;

signals:
    void inUseChanged(const CaptureInUse &inUse);

private:
    QUrl m_allowed;
    CaptureSwitches m_switches;
    bool m_clipboardRead;
    CaptureAnswers m_answers;
    QHash<const QObject *, CaptureInUse> m_inUse;
};
