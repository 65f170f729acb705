#include "errors.h"

#if defined(Q_OS_WIN)
#include "win/systemerror.h"
#else
#include <cstring>
#endif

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
#if defined(Q_OS_WIN)
    // The system's own code and text (FormatMessageW).
    QString text = QString::fromStdWString(win::osErrorText(static_cast<unsigned long>(code)));
#else
    QString text = QStringLiteral("System Error.  Code: %1.\n").arg(code) +
                   QString::fromLocal8Bit(std::strerror(code));
#endif
    if (!subject.isEmpty())
        text += QStringLiteral(": ") + subject;
    return text;
}
