#pragma once

#include "captureaccess.h"

#include <QString>

class QUrl;

// What the capture box and the caption strip's sign say.

// Who asks: the origin's host and any port it names ("127.0.0.1:8080").
QString captureAsker(const QUrl &origin);

// The box's question, also its title: "app.kestrune.com wants to use your
// camera" ("… your microphone", "… your camera and microphone"), or "… wants
// to share your screen".
QString captureQuestion(const QUrl &origin, Capture what);

// The line below it: what the answer holds for, or for the screen what is
// shared, the whole screen where the engine gives no choice.
QString captureDetail(Capture what, bool sourcesOffered);

// The sign's accessible name: "Camera and microphone in use", "Screen
// shared", "Camera in use, screen shared"; empty for nothing in use.
QString captureSignName(const CaptureInUse &inUse);
