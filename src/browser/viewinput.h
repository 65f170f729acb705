#pragma once

class QEvent;
class QObject;
class QWidget;

// The user's input to a page reaches the engine's input widget, a child of
// the view that the engine may make again (a new renderer). A filter put on
// the view and its children by watchViewInput sees it whichever widget it is,
// as long as its eventFilter hands each event to followViewInput first.
void watchViewInput(QWidget *view, QObject *filter);
// Puts filter on a child that event brings to view.
void followViewInput(QWidget *view, QObject *filter, QObject *watched, QEvent *event);
