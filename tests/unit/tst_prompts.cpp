#include "core/WorkoutStep.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <chrono>

// The clips both systems carry, against the step table they play in.
class TPromptsTest : public QObject
{
    Q_OBJECT

private slots:
    void EveryStepsLastClipEndsWithinIt_data();
    void EveryStepsLastClipEndsWithinIt();
};

namespace {

using namespace std::chrono;

// A sound server may start a clip this much after it was asked for.
constexpr milliseconds StartLatency(100);

// The clip's length from its WAVE header: its data's size over its byte rate; zero for a file
// that is no PCM clip.
microseconds ClipLength(int N)
{
    QFile File(QStringLiteral(PALMORA_PROMPTS_FOLDER "/MESSAGESOUND%1.wav").arg(N));
    if (!File.open(QIODevice::ReadOnly))
        return {};
    const QByteArray Data = File.readAll();
    if (!Data.startsWith("RIFF") || Data.mid(8, 4) != "WAVE")
        return {};
    quint32 ByteRate = 0;
    for (qsizetype Pos = 12; Pos + 8 <= Data.size();) {
        const QByteArray Kind = Data.mid(Pos, 4);
        const quint32 Size = qFromLittleEndian<quint32>(Data.constData() + Pos + 4);
        if (Kind == "fmt " && Size >= 16 && Pos + 24 <= Data.size())
            ByteRate = qFromLittleEndian<quint32>(Data.constData() + Pos + 16);
        else if (Kind == "data" && ByteRate)
            return microseconds(qint64(Size) * 1000000 / ByteRate);
        Pos += 8 + qsizetype(Size) + (Size & 1);
    }
    return {};
}

} // namespace

void TPromptsTest::EveryStepsLastClipEndsWithinIt_data()
{
    QTest::addColumn<int>("Mode");
    for (int Mode = FirstStep; Mode <= LastStep; ++Mode)
        QTest::newRow(qPrintable(QStringLiteral("step %1").arg(Mode))) << Mode;
}

// A step that has a prompt of its own replaces the change cue with it at once; any other lets
// the cue play out. Either must end before the next step's cue replaces it.
void TPromptsTest::EveryStepsLastClipEndsWithinIt()
{
    QFETCH(int, Mode);
    const TWorkoutStep *Step = FindWorkoutStep(Mode);
    QVERIFY(Step);
    const int Clip = Step->Prompt >= 0 ? Step->Prompt : StartPrompt;
    const microseconds Length = ClipLength(Clip);
    QVERIFY2(Length > microseconds::zero(), qPrintable(QStringLiteral("prompt %1").arg(Clip)));
    QVERIFY2(Length + StartLatency <= seconds(Step->Length),
             qPrintable(QStringLiteral("prompt %1 lasts %2 ms in a step of %3 s")
                            .arg(Clip)
                            .arg(duration_cast<milliseconds>(Length).count())
                            .arg(Step->Length)));
}

QTEST_GUILESS_MAIN(TPromptsTest)
#include "tst_prompts.moc"
