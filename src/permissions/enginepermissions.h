#pragma once

#include <QUrl>

#include <functional>

class CaptureRequests;
class QWebEnginePage;

// Whether the engine answers a frame's later requests for the camera and the
// microphone itself, from the client's earlier answer, until the frame shows
// another origin (seen with Qt 6.11, not with 6.8; the profile's permission
// policy does not reach it): the client then hears of the first grant alone.
bool engineKeepsFrameAnswers();

// Hooks page's permission requests, in the form its engine hands them over,
// to what decides them: camera, microphone and screen to captures, reading
// the clipboard to the profile's CapturePermissions, notifications to
// mayNotify; everything else is refused at once, so that the page hears the
// answer instead of waiting for ever. Where the engine hands over the choice
// of screen or window (Qt 6.7 and later), that choice is the question.
void answerPagePermissions(QWebEnginePage *page, CaptureRequests *captures,
                           std::function<bool(const QUrl &origin)> mayNotify);
