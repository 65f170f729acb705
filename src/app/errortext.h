#pragma once

#include <exception>
#include <QString>

// Text of the ordinary error box: the message, with a full stop appended when
// it is not empty and its last character sorts after ".".
QString errorBoxText(const QString &message);

// Text of the start-up failure box.
QString applicationErrorText(const QString &className, const QString &moduleName, quintptr offset,
                             const QString &message);

// What an escaped error says: its class name and, for nested errors, the
// innermost one's message.
struct ErrorDescription {
    QString className;
    QString message;
    const void *address = nullptr;
    bool silent = false; // an EAbort
};
ErrorDescription describeError(std::exception_ptr error);
