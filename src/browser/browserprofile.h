#pragma once

class QObject;
class QWebEngineProfile;

// The profile every page of the client runs on: off the record, so nothing of
// a run is kept on disk; scripts open windows only on a user gesture, as in a
// browser; the page settings and the desktop's fonts for form controls;
// spelling checked in the desk's language where a dictionary of it is there.
QWebEngineProfile *makeBrowserProfile(QObject *parent);
