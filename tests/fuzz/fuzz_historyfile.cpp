// Any bytes as "DayTime.log": reading never fails, no line keeps a line break, and the lines
// read, written back the way the program writes them, read back the same. Read only up to a
// point chosen by the last byte, as the head of a larger file is, they are the first lines of
// the whole.

#include "core/HistoryFile.h"

#include <algorithm>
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
    const qsizetype Cut = Size ? qsizetype(Data[Size - 1]) * qsizetype(Size) / 256 : 0;
    const QStringList Head = DecodeHistory(Bytes.first(Cut), false);
    if (Head != Lines.first(std::min(Head.size(), Lines.size())) || Head.size() > Lines.size())
        std::abort();
    return 0;
}
