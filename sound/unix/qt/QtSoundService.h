#pragma once

#include "sound/SoundService.h"

#include <QObject>
#include <QPointer>

class QSoundEffect;

// Clips are carried as Qt resources under ":/WAVE/", named in upper case.
class TQtSoundService : public QObject, public TSoundService
{
    Q_OBJECT

public:
    explicit TQtSoundService(QObject *Parent = nullptr);

    void PlayResource(const QString &Name) override;

    static QString ResourcePath(const QString &Name);

private:
    void RetireCurrent();

    QPointer<QSoundEffect> MCurrent;
};
