// Plays the prompts of a whole run through the program's own sound service, as the window asks
// for them: the change cue at the click, at every step change and after the final reset, each
// step's own prompt at once after the cue. Each step lasts as long as in the step table, but no
// longer than LONGEST seconds: a check records the sound server and hears whether every clip
// due is heard. Tells on stdout, as it asks for each clip, "CLIP SECONDS": the clip's number
// and the time since the run began.
//
//   play_run LONGEST   plays the run, after the sound service has had a second to start
//   play_run --plan    prints the plays of a whole run at its own pace, playing nothing

#include "core/WorkoutStep.h"
#include "sound/SystemSound.h"

#include <QCoreApplication>
#include <QList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

struct TPlay
{
    std::chrono::milliseconds At;
    int Clip;
};

QList<TPlay> PlanRun(std::chrono::milliseconds Longest)
{
    using namespace std::chrono;
    QList<TPlay> Plays{{milliseconds::zero(), StartPrompt}};
    milliseconds At = milliseconds::zero();
    for (int Mode = FirstStep; Mode <= LastStep; ++Mode) {
        const TWorkoutStep *Step = FindWorkoutStep(Mode);
        if (Mode > FirstStep) {
            Plays.append({At, StartPrompt});
            if (Step->Prompt >= 0)
                Plays.append({At, Step->Prompt});
        }
        At += std::min<milliseconds>(seconds(Step->Length), Longest);
    }
    // The final reset's.
    Plays.append({At, StartPrompt});
    return Plays;
}

void Tell(int Clip, std::chrono::nanoseconds At)
{
    std::printf("%d %.6f\n", Clip, std::chrono::duration<double>(At).count());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    using namespace std::chrono;
    QCoreApplication App(argc, argv);
    const QStringList Arguments = App.arguments();
    if (Arguments.size() == 2 && Arguments[1] == QLatin1String("--plan")) {
        for (const TPlay &Play : PlanRun(hours(1)))
            Tell(Play.Clip, Play.At);
        return 0;
    }
    bool Ok = false;
    const double Longest = Arguments.size() == 2 ? Arguments[1].toDouble(&Ok) : 0;
    if (!Ok || Longest < 1) {
        std::fprintf(stderr, "usage: play_run LONGEST | --plan\n");
        return 2;
    }
    const QList<TPlay> Plays = PlanRun(duration_cast<milliseconds>(duration<double>(Longest)));

    TSystemSound Sound;
    // As the program starts it: once its window is on screen, a second before a click.
    Sound.Start();
    steady_clock::time_point Begin;
    qsizetype Next = 0;
    QTimer Timer;
    Timer.setSingleShot(true);
    Timer.setTimerType(Qt::PreciseTimer);
    // The clips due at one moment are asked for in one go, as the window asks in one tick.
    QObject::connect(&Timer, &QTimer::timeout, &App, [&] {
        const milliseconds Due = Plays[Next].At;
        while (Next < Plays.size() && Plays[Next].At == Due) {
            Tell(Plays[Next].Clip, steady_clock::now() - Begin);
            Sound.Service().PlayResource(QStringLiteral("MessageSound") +
                                         QString::number(Plays[Next].Clip));
            ++Next;
        }
        if (Next < Plays.size()) {
            const nanoseconds Now = steady_clock::now() - Begin;
            Timer.start(std::max(duration_cast<milliseconds>(Plays[Next].At - Now), 0ms));
            return;
        }
        // The final cue plays out before the service goes.
        QTimer::singleShot(seconds(3), &App, &QCoreApplication::quit);
    });
    QTimer::singleShot(seconds(1), &App, [&] {
        Begin = steady_clock::now();
        Timer.start(0);
    });
    return App.exec();
}
