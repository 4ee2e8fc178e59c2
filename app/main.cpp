#include "PalmoraIdentity.h"
#include "core/Orvel.h"
#include "sound/AudioWarningFilter.h"
#include "sound/SystemSound.h"
#include "system/EndRequestWatcher.h"
#include "system/SingleInstance.h"
#include "system/SystemFontLoader.h"
#include "system/WindowPlatform.h"
#include "ui/AfterFirstPaint.h"
#include "ui/CarriedFonts.h"
#include "ui/MainForm.h"
#include "ui/WindowActivation.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // Without its data folder the program has nowhere to keep anything: end without a word.
    if (!PrepareDataFolder(ApplicationTitle, false))
        return 0;

    TSingleInstance Instance(QStringLiteral(PALMORA_APP_ID));
    // Read beside the connection to the window system rather than after it.
    TSystemFontLoader SystemFonts;
    InstallAudioWarningFilter();
    PreferPlacingWindowPlatform(argc, argv);
    QApplication Application(argc, argv);
    // One Palmora per user: a second start has brought the first forward, and ends, once the
    // font configuration is read: the application's end must not tear it down beneath the reader.
    const bool First = Instance.ClaimFirst();
    SystemFonts.Wait();
    if (!First)
        return 0;
    QApplication::setApplicationName(ApplicationTitle);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PALMORA_APP_ID));
    // Every text in the carried face, message boxes too.
    LoadCarriedFonts();
    QFont Font = QApplication::font();
    Font.setFamilies({CarriedFontFamily});
    QApplication::setFont(Font);

    TSystemSound Sound;
    TMainForm MainForm(Sound.Service());
    // The session over, terminated, hung up or interrupted: it saves as if closed, and ends.
    TEndRequestWatcher EndRequests;
    QObject::connect(&EndRequests, &TEndRequestWatcher::EndRequested, &MainForm,
                     &TMainForm::EndSession);
    QObject::connect(&Instance, &TSingleInstance::ActivationRequested, &MainForm,
                     [&MainForm](const QString &Token) { BringWindowForward(&MainForm, Token); });
    MainForm.show();
    RunAfterFirstPaint(MainForm.windowHandle(), &MainForm, [&Sound] { Sound.Start(); });
    // The icon only once the window is painted: reading it wakes the image format plugins. The
    // small sizes a title bar or task switcher shows; larger ones come from the icon theme.
    RunAfterFirstPaint(MainForm.windowHandle(), &MainForm, [] {
        QIcon Icon;
        for (const int Size : {16, 32, 48})
            Icon.addFile(QStringLiteral(":/icons/palmora-%1.png").arg(Size), QSize(Size, Size));
        QApplication::setWindowIcon(Icon);
    });
    return Application.exec();
}
