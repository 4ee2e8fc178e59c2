/*
 * Puts a message handler in front of the current one; it folds the missing-device warnings into a
 * single line and forwards the rest.
 */
#include "sound/AudioWarningFilter.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace {

QtMessageHandler PreviousHandler = nullptr;
// Set by the first such warning; later ones are dropped.
std::atomic_bool NoAudioTold = false;

bool IsNoAudioWarning(QtMsgType Type, const QString &Message)
{
    return Type == QtWarningMsg &&
           (Message == QLatin1String("No audio device detected") ||
            Message.startsWith(QLatin1String("PulseAudioService: pa_context_connect()")));
}

void FilterMessage(QtMsgType Type, const QMessageLogContext &Context, const QString &Message)
{
    if (!IsNoAudioWarning(Type, Message)) {
        PreviousHandler(Type, Context, Message);
        return;
    }
    // The clips are loaded on more than one thread.
    if (!NoAudioTold.exchange(true))
        PreviousHandler(Type, Context, QStringLiteral("No audio device: the prompts stay silent."));
}

} // namespace

void InstallAudioWarningFilter()
{
    // A second install would get FilterMessage back as the previous handler, which would then call
    // itself without end.
    if (!PreviousHandler)
        PreviousHandler = qInstallMessageHandler(FilterMessage);
}
