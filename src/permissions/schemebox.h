#pragma once

#include <QDialog>

class QUrl;

// The question of a link to another program's scheme: "Open the program for
// web+probe: links?", with the site that asks.
QString schemeQuestion(const QUrl &link);
QString schemeAsker(const QUrl &site);

// The box that asks whether the desktop's program for a link's scheme may be
// started: titled with the site, Open and Cancel, Cancel the default. It
// holds nothing but its window: whoever shows it reads result().
class SchemeBox : public QDialog
{
    Q_OBJECT
public:
    SchemeBox(QWidget *parent, const QUrl &link, const QUrl &site);
};
