// Any bytes as "DayTime.log": reading never fails, no line keeps a line break, and the lines
// read, written back the way the program writes them, read back the same.

#include "storage/HistoryFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArrayView Bytes(reinterpret_cast<const char *>(Data), qsizetype(Size));
    const QStringList Lines = DecodeHistory(Bytes);
    for (const QString &Line : Lines) {
        if (Line.contains(u'\r') || Line.contains(u'\n'))
            std::abort();
    }
    const QByteArray Written = EncodeHistory(Lines);
    if (DecodeHistory(Written) != Lines)
        std::abort();
    return 0;
}
