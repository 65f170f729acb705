#include "errortext.h"

#include "errors.h"

#include <new>
#include <typeinfo>
#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#endif

namespace
{
QString typeName(const std::type_info &type)
{
#if defined(__GNUG__)
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status == 0 && name)
        return QString::fromLatin1(name.get());
#endif
    return QString::fromLatin1(type.name());
}

QString messageOf(const std::exception &e)
{
    // The library's own text is only the class name again.
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("Out of memory");
    return QString::fromUtf8(e.what());
}
} // namespace

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString applicationErrorText(const QString &className, const QString &moduleName, quintptr offset,
                             const QString &message)
{
    const QString address = QStringLiteral("%1").arg(offset, 8, 16, QLatin1Char('0')).toUpper();
    QString text = message;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4\n")
        .arg(className, moduleName, address, text);
}

ErrorDescription describeError(std::exception_ptr error)
{
    ErrorDescription d;
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        d = {QString::fromLatin1(e.className()), e.message(), e.address(),
             dynamic_cast<const EAbort *>(&e) != nullptr};
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            const ErrorDescription inner = describeError(std::current_exception());
            d.message = inner.message;
        }
    } catch (const std::exception &e) {
        d = {typeName(typeid(e)), messageOf(e), nullptr, false};
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            d.message = describeError(std::current_exception()).message;
        }
    } catch (...) {
        d = {QStringLiteral("Exception"), QStringLiteral("Unknown error"), nullptr, false};
    }
    return d;
}
