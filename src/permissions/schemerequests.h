#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWebEnginePage;
class SchemeBox;

// A page's links to other programs' schemes, each asked in a box over the
// page's window that keeps only the page from input; Open hands the link to
// the desktop. One box at a time: a link that comes while one is open is
// dropped, so that a page cannot pile them up.
class SchemeRequests : public QObject
{
    Q_OBJECT
public:
    explicit SchemeRequests(QWebEnginePage *page);
    // An open box goes unanswered: nobody said Open.
    ~SchemeRequests() override;

    void ask(const QUrl &link);
    // The open box answered as Cancel.
    void cancel();

private:
    void answer(bool open);

    QWebEnginePage *m_page;
    QPointer<SchemeBox> m_box;
    QUrl m_link;
};
