#include "errors.h"

#include "systemerrortext.h"

Exception::Exception(const QString &message) : Exception(message, KESTRUNE_RETURN_ADDRESS()) {}

Exception::Exception(const QString &message, const void *address)
    : m_message(message), m_utf8(message.toStdString()), m_address(address)
{
}

EAbort::EAbort(const QString &message) : Exception(message, KESTRUNE_RETURN_ADDRESS()) {}

EOSError::EOSError(int code, const QString &subject)
    : Exception(osErrorMessage(code, subject), KESTRUNE_RETURN_ADDRESS()), m_code(code)
{
}

EEngineError::EEngineError(const QString &message) : Exception(message, KESTRUNE_RETURN_ADDRESS())
{
}

QString osErrorMessage(int code, const QString &subject)
{
    QString text = systemErrorText(code);
    if (!subject.isEmpty())
        text += QStringLiteral(": ") + subject;
    return text;
}
