#pragma once

#include <exception>
#include <QString>
#include <string>

// Where an error object was made: the return address of its constructor,
// which lies in the code that raised it.
#if defined(_MSC_VER)
#include <intrin.h>
#define KESTRUNE_NOINLINE __declspec(noinline)
#define KESTRUNE_RETURN_ADDRESS() _ReturnAddress()
#else
#define KESTRUNE_NOINLINE __attribute__((noinline))
#define KESTRUNE_RETURN_ADDRESS() __builtin_return_address(0)
#endif

// Base of the client's errors: a message, the class name the error boxes show,
// and the code address at which the error was raised.
class Exception : public std::exception
{
public:
    KESTRUNE_NOINLINE explicit Exception(const QString &message);

    virtual const char *className() const { return "Exception"; }
    const QString &message() const { return m_message; }
    const void *address() const { return m_address; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

protected:
    Exception(const QString &message, const void *address);

private:
    QString m_message;
    std::string m_utf8;
    const void *m_address;
};

// Raised to unwind quietly: the error box drops it.
class EAbort : public Exception
{
public:
    KESTRUNE_NOINLINE explicit EAbort(const QString &message = QString());
    const char *className() const override { return "EAbort"; }
};

// An operating-system call failed: "System Error.  Code: N." and the
// system's text for the code, followed by what it concerned.
class EOSError : public Exception
{
public:
    KESTRUNE_NOINLINE EOSError(int code, const QString &subject);
    const char *className() const override { return "EOSError"; }
    int code() const { return m_code; }

private:
    int m_code;
};

// The browser engine reported that it cannot go on.
class EEngineError : public Exception
{
public:
    KESTRUNE_NOINLINE explicit EEngineError(const QString &message);
    const char *className() const override { return "EEngineError"; }
};

// The message text for an OS error code with the system's text for it.
QString osErrorMessage(int code, const QString &subject);
