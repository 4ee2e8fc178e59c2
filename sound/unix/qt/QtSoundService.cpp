#include "sound/unix/qt/QtSoundService.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace {

const QString ResourceFolder = QStringLiteral(":/WAVE/");

} // namespace

TQtSoundService::TQtSoundService(QObject *Parent) : QObject(Parent) {}

QString TQtSoundService::ResourcePath(const QString &Name)
{
    // Resource names are stored in upper case, as the system's resource compiler stores them.
    return ResourceFolder + Name.toUpper();
}

void TQtSoundService::RetireCurrent()
{
    if (!MCurrent)
        return;
    MCurrent->stop();
    // Its audio output may still be winding down its stream.
    MCurrent->deleteLater();
    MCurrent = nullptr;
}

void TQtSoundService::PlayResource(const QString &Name)
{
    RetireCurrent();
    const QString Path = ResourcePath(Name);
    if (!QFile::exists(Path))
        return;
    // A fresh effect for every play: on PulseAudio, Qt 6.4's effect that was stopped just after
    // it started often stays silent when it is played again. Qt keeps every clip it decoded,
    // so only the first play of a clip waits for decoding.
    MCurrent = new QSoundEffect(this);
    MCurrent->setSource(QUrl(QStringLiteral("qrc") + Path));
    MCurrent->play();
}
