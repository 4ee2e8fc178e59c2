#include "ui/ErrorBox.h"

#include "core/FileError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>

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
    QMessageBox::critical(Parent, QCoreApplication::applicationName(), Message);
}

bool RunHandlerReportingErrors(QWidget *Parent, const std::function<void()> &Handler)
{
    try {
        Handler();
        return true;
    } catch (const TFileError &Error) {
        ShowErrorBox(Parent, Error.Message());
    } catch (const std::exception &Error) {
        ShowErrorBox(Parent, QString::fromLocal8Bit(Error.what()));
    }
    return false;
}

bool RunHandlerLoggingErrors(const std::function<void()> &Handler)
{
    try {
        Handler();
        return true;
    } catch (const TFileError &Error) {
        qWarning().noquote() << Error.Message();
    } catch (const std::exception &Error) {
        qWarning().noquote() << QString::fromLocal8Bit(Error.what());
    }
    return false;
}
