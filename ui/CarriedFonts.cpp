#include "ui/CarriedFonts.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>

namespace {

bool LoadCarriedFont(const QString &Path)
{
    // The faces are stored uncompressed in the program: handed over in place, without a copy
    // (each new page costs at start-up). Anything else is read out as usual.
    const QResource Face(Path);
    if (!Face.isValid())
        return false;
    const QByteArray Data =
        Face.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char *>(Face.data()), Face.size())
            : Face.uncompressedData();
    return QFontDatabase::addApplicationFontFromData(Data) >= 0;
}

} // namespace

bool LoadCarriedFonts()
{
    static const bool Loaded = [] {
        bool All = true;
        for (const char *Face : {":/fonts/PalmoraSans-Regular.otf", ":/fonts/PalmoraSans-Bold.otf"})
            All = LoadCarriedFont(QString::fromLatin1(Face)) && All;
        return All;
    }();
    return Loaded;
}
