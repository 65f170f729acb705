#pragma once

#include <QUrl>

#include <functional>

class CaptureRequests;
class QWebEnginePage;

// Hooks page's permission requests, in the form its engine hands them over,
// to what decides them: camera, microphone and screen to captures, reading
// the clipboard to the profile's CapturePermissions, notifications to
// mayNotify; everything else is refused at once, so that the page hears the
// answer instead of waiting for ever. Where the engine hands over the choice
// of screen or window (Qt 6.7 and later), that choice is the question.
void answerPagePermissions(QWebEnginePage *page, CaptureRequests *captures,
                           std::function<bool(const QUrl &origin)> mayNotify);
