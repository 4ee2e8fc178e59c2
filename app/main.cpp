#include "app/MainForm.h"
#include "platform/AudioWarningFilter.h"
#include "platform/EndRequestWatcher.h"
#include "platform/SoundService.h"
#include "support/Orvel.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Without its data folder the program has nowhere to keep anything: end without a word.
    if (!PrepareDataFolder(ApplicationTitle, false))
        return 0;

    InstallAudioWarningFilter();
    QApplication Application(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PALMORA_APP_ID));
    QIcon Icon;
    for (const int Size : {16, 32, 48, 256})
        Icon.addFile(QStringLiteral(":/icons/palmora-%1.png").arg(Size));
    QApplication::setWindowIcon(Icon);

    const std::unique_ptr<TSoundService> Sound = CreateSoundService();
    TMainForm MainForm(*Sound);
    // Terminated, hung up or interrupted, it saves as if closed, and ends.
    TEndRequestWatcher EndRequests;
    QObject::connect(&EndRequests, &TEndRequestWatcher::EndRequested, &MainForm,
                     &TMainForm::EndSession);
    MainForm.show();
    // The clips are made ready from the event loop, after the window has been shown, so the
    // first paint does not wait for them.
    QTimer::singleShot(0, &MainForm, [&Sound] { Sound->PrepareClips(); });
    return Application.exec();
}
