/*
 * Both reporting wrappers run their handler through RunHandlerCatchingError, which turns an
 * exception into its text; one then shows it, the other logs it. ShowErrorBox prefers the
 * process-wide hook to the system box.
 */
#include "ui/ErrorBox.h"

#include "core/FileError.h"

#include <QDebug>

namespace {

TErrorBoxHook &ErrorBoxHook()
{
    static TErrorBoxHook Hook;
    return Hook;
}

} // namespace

void SetErrorBoxHook(TErrorBoxHook Hook)
{
    ErrorBoxHook() = std::move(Hook);
}

void ShowErrorBox(QWidget *Parent, const QString &Message)
{
    if (ErrorBoxHook()) {
        ErrorBoxHook()(Message);
        return;
    }
    ShowSystemErrorBox(Parent, Message);
}

std::optional<QString> RunHandlerCatchingError(const std::function<void()> &Handler)
{
    // Anything thrown that is neither of these types passes on to the caller.
    try {
        Handler();
    } catch (const TFileError &Error) {
        return Error.Message();
    } catch (const std::exception &Error) {
        return QString::fromLocal8Bit(Error.what());
    }
    return std::nullopt;
}

bool RunHandlerReportingErrors(QWidget *Parent, const std::function<void()> &Handler)
{
    const std::optional<QString> Error = RunHandlerCatchingError(Handler);
    // Tests whether there is an error, not its text: an empty message still counts.
    if (Error)
        ShowErrorBox(Parent, *Error);
    return !Error;
}

bool RunHandlerLoggingErrors(const std::function<void()> &Handler)
{
    const std::optional<QString> Error = RunHandlerCatchingError(Handler);
    if (Error)
        qWarning().noquote() << *Error;
    return !Error;
}
