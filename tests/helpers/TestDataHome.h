#pragma once

#include "core/Orvel.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// A home of a test's own for Orvel's folder routines: a fresh temporary folder whose data/ is
// the XDG data home, made, and no data folder prepared yet.
class TTestDataHome
{
public:
    // Before each test; false when the folders can't be made.
    bool Renew()
    {
        MDir = std::make_unique<QTemporaryDir>();
        if (!MDir->isValid())
            return false;
        qputenv("XDG_DATA_HOME", FilePath(QStringLiteral("data")).toLocal8Bit());
        DataFolder.clear();
        return QDir().mkpath(FilePath(QStringLiteral("data")));
    }

    QString FilePath(const QString &Name) const { return MDir->filePath(Name); }

private:
    std::unique_ptr<QTemporaryDir> MDir;
};
