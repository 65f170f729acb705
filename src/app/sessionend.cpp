#include "sessionend.h"

#include <QGuiApplication>
#include <QSessionManager>

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &SessionEnd::onCommitDataRequest);
    listenForEnd();
}

SessionEnd::~SessionEnd()
{
    stopListening();
}

void SessionEnd::setCloseQuery(CloseQuery closeQuery)
{
    m_closeQuery = std::move(closeQuery);
}

void SessionEnd::setTeardown(std::function<void()> teardown)
{
    m_teardown = std::move(teardown);
}

void SessionEnd::tearDown() const
{
    if (m_teardown)
        m_teardown();
}

bool SessionEnd::mayEnd() const
{
    bool CanClose = true;
    if (m_closeQuery)
        m_closeQuery(CanClose);
    return CanClose;
}

void SessionEnd::onCommitDataRequest(QSessionManager &manager)
{
    if (!mayEnd() && manager.allowsInteraction())
        manager.cancel();
}
