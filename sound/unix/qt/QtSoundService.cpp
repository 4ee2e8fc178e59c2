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

QSoundEffect *TQtSoundService::FindEffect(const QString &Path)
{
    if (QSoundEffect *Effect = MEffects.value(Path))
        return Effect;
    if (!QFile::exists(Path))
        return nullptr;
    auto *Effect = new QSoundEffect(this);
    Effect->setSource(QUrl(QStringLiteral("qrc") + Path));
    MEffects.insert(Path, Effect);
    return Effect;
}

void TQtSoundService::PlayResource(const QString &Name)
{
    QSoundEffect *Effect = FindEffect(ResourcePath(Name));
    if (MCurrent && MCurrent != Effect)
        MCurrent->stop();
    MCurrent = Effect;
    if (Effect) {
        Effect->stop();
        Effect->play();
    }
}
