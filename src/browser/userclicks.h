#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

// Whether the user has just clicked or pressed a key in a view: what the
// engine calls a user gesture, which it does not tell of a navigation. A
// page's navigation that follows soon after one acts on the user's word.
class UserClicks : public QObject
{
    Q_OBJECT
public:
    explicit UserClicks(QWidget *view);

    bool recent() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_view;
    QElapsedTimer m_last;
};
