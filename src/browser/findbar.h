#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QWebEngineFindTextResult;
class QWebEngineView;

// Find in page: a small bar over the view's top-right corner, case-insensitive,
// with the count "3 of 12". Enter and F3 find the next match, Shift with them
// the previous one; Escape closes the bar and clears the highlights. Closed,
// it is hidden and takes no room from the layout.
class FindBar : public QFrame
{
    Q_OBJECT
public:
    FindBar(QWebEngineView *view, QWidget *window);

    // Opens the bar with its text selected, or finds again while it is open.
    void open();
    void findNext(bool backward);
    void dismiss();

    // The count as the bar shows it: "3 of 12", or "0 of 0" with no match.
    static QString countText(int activeMatch, int matches);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(bool backward);
    void showResult(const QWebEngineFindTextResult &result);
    void place();

    QWebEngineView *m_view;
    QLineEdit *m_text;
    QLabel *m_count;
};
