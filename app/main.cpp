#include "app/CarriedFonts.h"
#include "app/MainForm.h"
#include "platform/AfterFirstPaint.h"
#include "platform/AudioWarningFilter.h"
#include "platform/EndRequestWatcher.h"
#include "platform/SystemFontLoader.h"
#include "platform/WindowPlatform.h"
#include "support/Orvel.h"

#if defined(Q_OS_WIN)
#include "platform/windows/WindowsSoundService.h"
#elif defined(PALMORA_QT_SOUND)
#include "platform/DeferredSoundService.h"
#else
#error "no sound service for this system: add one behind TSoundService"
#endif

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char *argv[])
{
    // Without its data folder the program has nowhere to keep anything: end without a word.
    if (!PrepareDataFolder(ApplicationTitle, false))
        return 0;

    // Read beside the connection to the window system rather than after it.
    TSystemFontLoader SystemFonts;
    InstallAudioWarningFilter();
    PreferPlacingWindowPlatform(argc, argv);
    QApplication Application(argc, argv);
    SystemFonts.Wait();
    QApplication::setApplicationName(ApplicationTitle);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PALMORA_APP_ID));
    // Every text in the carried face, message boxes too.
    LoadCarriedFonts();
    QFont Font = QApplication::font();
    Font.setFamilies({CarriedFontFamily});
    QApplication::setFont(Font);

#if defined(Q_OS_WIN)
    // The system plays the clips from the program file itself: nothing to load.
    TWindowsSoundService Sound;
#else
    // The plugin is in a private folder under lib/ once installed, beside the program in the
    // build tree.
    const QString ProgramFolder = QCoreApplication::applicationDirPath();
    TDeferredSoundService Sound(
        QStringLiteral(PALMORA_SOUND_PLUGIN),
        {QDir(ProgramFolder).filePath(QStringLiteral(PALMORA_PLUGIN_RELATIVE_DIR)), ProgramFolder});
#endif
    TMainForm MainForm(Sound);
    // The session over, terminated, hung up or interrupted: it saves as if closed, and ends.
    TEndRequestWatcher EndRequests;
    QObject::connect(&EndRequests, &TEndRequestWatcher::EndRequested, &MainForm,
                     &TMainForm::EndSession);
    MainForm.show();
#if !defined(Q_OS_WIN)
    Sound.LoadAfterFirstPaint(MainForm.windowHandle());
#endif
    // The icon only once the window is painted: reading it wakes the image format plugins. The
    // small sizes a title bar or task switcher shows; larger ones come from the icon theme.
    RunAfterFirstPaint(MainForm.windowHandle(), 0, &MainForm, [] {
        QIcon Icon;
        for (const int Size : {16, 32, 48})
            Icon.addFile(QStringLiteral(":/icons/palmora-%1.png").arg(Size), QSize(Size, Size));
        QApplication::setWindowIcon(Icon);
    });
    return Application.exec();
}
