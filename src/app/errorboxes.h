#pragma once

#include <exception>
#include <functional>
#include <QString>
#include <utility>

// Shows an error that escaped a handler in the ordinary error box, captioned
// with the application's title; an EAbort is dropped.
void showHandlerError(std::exception_ptr error);

// Shows an error that ended start-up in the "Application Error" box.
void showStartupError(std::exception_ptr error);

// Runs f, showing whatever escapes it in the ordinary error box. Entry points
// that the browser engine calls go through here: nothing may unwind through
// its frames.
template <typename F> void guarded(F &&f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        showHandlerError(std::current_exception());
    }
}

// Test seam: replaces the message box; receives caption and text.
using ErrorBoxPresenter = std::function<void(const QString &caption, const QString &text)>;
void setErrorBoxPresenter(ErrorBoxPresenter presenter);

// The module holding address and address's offset within it.
struct ModuleAddress {
    QString moduleName;
    quintptr offset = 0;
};
ModuleAddress moduleAddress(const void *address);
