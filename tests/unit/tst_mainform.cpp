#include "TestSystem.h"
#include "core/HistoryFile.h"
#include "core/Orvel.h"
#include "core/TickTimer.h"
#include "core/WorkoutStep.h"
#include "helpers/RecordingAwakeService.h"
#include "helpers/RecordingSoundService.h"
#include "system/EndRequestWatcher.h"
#include "ui/ErrorBox.h"
#include "ui/MainForm.h"
#include "ui/SessionEndService.h"
#include "ui/WindowSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSessionManager>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace {

const QString Reset = QStringLiteral("まずは右：1回目");
const QDateTime Morning(QDate(2024, 3, 5), QTime(22, 7, 30));
constexpr std::chrono::microseconds TickLateness(1500);

QString Prompt(int N)
{
    return QStringLiteral("MessageSound%1").arg(N);
}

using TMakeHistory = std::function<bool(const QString &Path, const QStringList &Newest)>;

// How a run comes to its end.
enum TRunEnd
{
    reStopClick,
    reFinalReset,
    reClose,
    reRefusedClose,
    reSessionEnd,
    reFormGone,
};

// The session and the system as the form's answer to the session's question reaches them.
class TRecordingSessionEnd final : public TSessionEndService
{
public:
    bool Interaction = true;
    QStringList Calls;
    // What the system is told holds up the end; empty when nothing does.
    QString Reason;
    QStringList Shown;

    QStringList TakeCalls() { return std::exchange(Calls, {}); }

    bool AllowsInteraction(QSessionManager &) override
    {
        Calls << "AllowsInteraction";
        return Interaction;
    }
    void Cancel(QSessionManager &) override { Calls << "Cancel"; }
    void SetBlockReason(QWidget *, const QString &Text) override
    {
        Calls << "SetBlockReason";
        Reason = Text;
    }
    void ClearBlockReason(QWidget *) override
    {
        Calls << "ClearBlockReason";
        Reason.clear();
    }
    void ShowError(QWidget *, const QString &Message) override
    {
        Calls << "ShowError";
        Shown << Message;
    }
};

} // namespace

Q_DECLARE_METATYPE(TMakeHistory)
Q_DECLARE_METATYPE(TRunEnd)

class TMainFormTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ActivationShowsTheDateAndIdles();
    void ActivationHappensOnce();
    void StartShowsFiveSecondsAndPlaysTheCue();
    void TicksKeepToTheClicksOwnSeconds();
    void AStallCountsAsOneTick_data();
    void AStallCountsAsOneTick();
    void StepChanges_data();
    void StepChanges();
    void WholeRunPlaysEveryPromptInOrder();
    void ClickWhileRunningResets_data();
    void ClickWhileRunningResets();
    void EachCompletedRunAddsOneEntryAtTheTop();
    void FirstRunStartsEmptyAndSavesOneLine();
    void HistoryKeepsThisRunsEntriesFirst();
    void UnreadableHistoryIsReportedAndTheWindowOpens();
    void ACompletedRunIsSavedAtOnce_data();
    void ACompletedRunIsSavedAtOnce();
    void AFailedSaveAtTheRunsEndIsShownAndRetried();
    void UnreadableHistoryIsNeverWrittenOver();
    void UnwritableHistoryIsReportedAndTheWindowStays();
    void AHistoryErrorSkipsTheSettings_data();
    void AHistoryErrorSkipsTheSettings();
    void LogOffQuestionSavesAndGoesOn_data();
    void LogOffQuestionSavesAndGoesOn();
    void SessionEndSavesOnceAndEnds();
    void ClosingTheWindowStillEndsTheProgram();
    void LogOffQuestionWithAFailedSave_data();
    void LogOffQuestionWithAFailedSave();
    void AHeldLogOffIsLetGoByAClose();
    void ANewPaletteRecoloursAtOnceAndTheRunGoesOn();
    void ARunHoldsTheScreenOnUntilItEnds_data();
    void ARunHoldsTheScreenOnUntilItEnds();

private:
    void CreateForm();
    void StartRun();
    void Tick(int Times);
    void CompleteRunAt(const QDateTime &Moment);
    struct TTimedRun
    {
        QStringList Seconds;                  // what each tick shows and plays
        std::chrono::nanoseconds EntryAt{-1}; // from the click
        std::chrono::nanoseconds ShortestWait{std::chrono::hours(1)};
    };
    TTimedRun RunOnTheClock(int StalledTick, std::chrono::nanoseconds Stall);
    QString HistoryPath() const { return DataFolder + HistoryFileName; }
    TRecordingSessionEnd &RecordSessionEnd();
    void AskWhetherTheSessionMayEnd();
    Qt::Alignment CountAlignment() const
    {
        return MForm->LabelCount->alignment() & Qt::AlignHorizontal_Mask;
    }

    QTemporaryDir MHome;
    TRecordingSoundService MSound;
    std::unique_ptr<TMainForm> MForm;
    QDateTime MNow;
    QStringList MErrors;
    QStringList MAwakeCalls;
};

void TMainFormTest::initTestCase()
{
    QVERIFY(MHome.isValid());
    qputenv("XDG_DATA_HOME", MHome.path().toLocal8Bit());
    QVERIFY(PrepareDataFolder(ApplicationTitle, false));
}

void TMainFormTest::init()
{
    SetErrorBoxHook([this](const QString &Message) { MErrors.append(Message); });
    CreateForm();
}

void TMainFormTest::cleanup()
{
    MForm.reset();
    SetErrorBoxHook({});
    MErrors.clear();
    QDir Data(DataFolder);
    for (const QString &Name :
         Data.entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot))
        QVERIFY(QFileInfo(Data.filePath(Name)).isDir()
                    ? QDir(Data.filePath(Name)).removeRecursively()
                    : Data.remove(Name));
}

void TMainFormTest::CreateForm()
{
    MForm.reset();
    MNow = Morning;
    MForm = std::make_unique<TMainForm>(MSound);
    MForm->SetClock([this] { return MNow; });
    MForm->show();
    MSound.TakePlayed();
}

void TMainFormTest::CompleteRunAt(const QDateTime &Moment)
{
    MNow = Moment;
    StartRun();
    Tick(667);
}

void TMainFormTest::StartRun()
{
    QTest::mouseClick(MForm->Button, Qt::LeftButton);
}

void TMainFormTest::Tick(int Times)
{
    for (int I = 0; I < Times; ++I)
        MForm->TimerTimer();
}

void TMainFormTest::ActivationShowsTheDateAndIdles()
{
    const QString Date = TRegionalFormat::FromSystemLocale().FormatDate(Morning.date());
    QCOMPARE(MForm->windowTitle(), "Palmora " + Date);
    QCOMPARE(MForm->Button->text(), "開始");
    QCOMPARE(MForm->LabelCount->text(), Reset);
    QCOMPARE(CountAlignment(), Qt::AlignRight);
    QCOMPARE(MForm->LabelTime->text(), "00:00");
    QVERIFY(!MForm->Timer->IsActive());
    QCOMPARE(MForm->WorkoutMode(), -1);
    QVERIFY(MSound.TakePlayed().isEmpty());
}

void TMainFormTest::ActivationHappensOnce()
{
    const QString Title = MForm->windowTitle();
    StartRun();
    Tick(7);
    MNow = Morning.addDays(1);
    // Leaving for another program and coming back, or being hidden and shown again.
    QEvent Deactivate(QEvent::WindowDeactivate);
    QEvent Activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(MForm.get(), &Deactivate);
    QCoreApplication::sendEvent(MForm.get(), &Activate);
    MForm->hide();
    MForm->show();
    QCOMPARE(MForm->windowTitle(), Title);
    QCOMPARE(MForm->WorkoutMode(), 1);
    QVERIFY(MForm->Timer->IsActive());
    QCOMPARE(MForm->Button->text(), "計測中…");
}

void TMainFormTest::StartShowsFiveSecondsAndPlaysTheCue()
{
    StartRun();
    QCOMPARE(MForm->Button->text(), QString::fromUtf16(u"計測中\u2026"));
    QCOMPARE(MForm->WorkoutMode(), 0);
    QCOMPARE(MForm->LabelTime->text(), "00:05");
    QCOMPARE(MForm->LabelCount->text(), Reset);
    QVERIFY(MForm->Timer->IsActive());
    QCOMPARE(MSound.TakePlayed(), QStringList{Prompt(0)});

    Tick(4);
    QCOMPARE(MForm->LabelTime->text(), "00:01");
    QCOMPARE(MForm->WorkoutMode(), 0);
    QVERIFY(MSound.TakePlayed().isEmpty());
}

void TMainFormTest::StepChanges_data()
{
    QTest::addColumn<int>("Ticks"); // from the click to the step's first second
    QTest::addColumn<int>("Mode");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("Alignment");
    QTest::addColumn<QStringList>("Prompts");
    QTest::addColumn<QString>("FirstSecond");
    QTest::addColumn<QString>("SecondSecond");

    const int R = Qt::AlignRight, L = Qt::AlignLeft, C = Qt::AlignHCenter;
    const QStringList Cue{Prompt(0)};
    auto With = [](int N) {
        return QStringList{Prompt(0), Prompt(N)};
    };

    QTest::newRow("1 right set 1") << 5 << 1 << "右：1回目" << R << With(1) << "00:00"
                                   << "01:59";
    QTest::newRow("2 next right rest") << 125 << 2 << "次は右：1回目\r\n休憩" << R << Cue << "00:00"
                                       << "00:04";
    QTest::newRow("3 right rest") << 130 << 3 << "右：1回目休憩" << R << With(2) << "00:00"
                                  << "00:49";
    QTest::newRow("4 next left") << 180 << 4 << "次は左：1回目" << L << Cue << "00:00"
                                 << "00:04";
    QTest::newRow("5 left set 1") << 185 << 5 << "左：1回目" << L << With(3) << "00:00"
                                  << "01:59";
    QTest::newRow("6 next left rest") << 305 << 6 << "次は左：1回目\r\n休憩" << L << Cue << "00:00"
                                      << "00:04";
    QTest::newRow("7 left rest") << 310 << 7 << "左：1回目休憩" << L << With(4) << "00:00"
                                 << "00:49";
    QTest::newRow("8 next right 2") << 360 << 8 << "次は右：2回目" << R << Cue << "00:00"
                                    << "00:04";
    QTest::newRow("9 right set 2") << 365 << 9 << "右：2回目" << R << With(5) << "00:00"
                                   << "01:59";
    QTest::newRow("10 next right rest 2")
        << 485 << 10 << "次は右：2回目\r\n休憩" << R << Cue << "00:00"
        << "00:04";
    QTest::newRow("11 right rest 2") << 490 << 11 << "右：2回目休憩" << R << With(6) << "00:00"
                                     << "00:49";
    QTest::newRow("12 next left 2") << 540 << 12 << "次は左：2回目" << L << Cue << "00:00"
                                    << "00:04";
    QTest::newRow("13 left set 2") << 545 << 13 << "左：2回目" << L << With(7) << "00:00"
                                   << "01:59";
    QTest::newRow("14 well done") << 665 << 14 << "お疲れ様でした" << C << Cue << ""
                                  << "";
    QTest::newRow("15 finished") << 666 << 15 << "終了" << C << With(8) << ""
                                 << "00:00";
}

void TMainFormTest::StepChanges()
{
    QFETCH(int, Ticks);
    QFETCH(int, Mode);
    QFETCH(QString, Text);
    QFETCH(int, Alignment);
    QFETCH(QStringList, Prompts);
    QFETCH(QString, FirstSecond);
    QFETCH(QString, SecondSecond);

    StartRun();
    Tick(Ticks - 1);
    QCOMPARE(MForm->WorkoutMode(), Mode - 1);
    MSound.TakePlayed();

    Tick(1);
    QCOMPARE(MForm->WorkoutMode(), Mode);
    QCOMPARE(MForm->LabelCount->text(), Text);
    QCOMPARE(int(CountAlignment()), Alignment);
    QCOMPARE(MForm->LabelTime->text(), FirstSecond);
    QCOMPARE(MSound.TakePlayed(), Prompts);
    QCOMPARE(MForm->ListBox->count(), Mode == 15 ? 1 : 0);

    Tick(1);
    QCOMPARE(MForm->LabelTime->text(), SecondSecond);
}

void TMainFormTest::WholeRunPlaysEveryPromptInOrder()
{
    StartRun();
    Tick(666);
    QVERIFY(MForm->Timer->IsActive());
    Tick(1);

    // The cue at the click; a cue at every change, cut short by the step's own prompt where it
    // has one; the cue after the final reset.
    QStringList Expected;
    for (const int N : {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0, 0, 7, 0, 0, 8, 0})
        Expected << Prompt(N);
    QCOMPARE(MSound.TakePlayed(), Expected);

    QCOMPARE(MForm->WorkoutMode(), -1);
    QVERIFY(!MForm->Timer->IsActive());
    QCOMPARE(MForm->Button->text(), "開始");
    QCOMPARE(MForm->LabelCount->text(), Reset);
    QCOMPARE(CountAlignment(), Qt::AlignRight);
    QCOMPARE(MForm->LabelTime->text(), "00:00");
    QCOMPARE(MForm->ListBox->count(), 1);
}

void TMainFormTest::ClickWhileRunningResets_data()
{
    QTest::addColumn<int>("Ticks");
    QTest::newRow("at the start") << 0;
    QTest::newRow("in the first set") << 77;
    QTest::newRow("announcing the left side") << 182;
    QTest::newRow("well done") << 665;
    QTest::newRow("finished") << 666;
}

void TMainFormTest::ClickWhileRunningResets()
{
    QFETCH(int, Ticks);
    StartRun();
    Tick(Ticks);
    const int Entries = MForm->ListBox->count();
    MSound.TakePlayed();

    StartRun();
    QCOMPARE(MForm->Button->text(), "開始");
    QCOMPARE(MForm->LabelCount->text(), Reset);
    QCOMPARE(CountAlignment(), Qt::AlignRight);
    QCOMPARE(MForm->LabelTime->text(), "00:00");
    QVERIFY(!MForm->Timer->IsActive());
    QCOMPARE(MForm->WorkoutMode(), -1);
    QVERIFY(MSound.TakePlayed().isEmpty());
    QCOMPARE(MForm->ListBox->count(), Entries);

    // The next click starts afresh from step 0, under the reset text.
    StartRun();
    QCOMPARE(MForm->WorkoutMode(), 0);
    QCOMPARE(MForm->LabelTime->text(), "00:05");
    QCOMPARE(MForm->LabelCount->text(), Reset);
    Tick(5);
    QCOMPARE(MForm->LabelCount->text(), "右：1回目");
}

void TMainFormTest::EachCompletedRunAddsOneEntryAtTheTop()
{
    const TRegionalFormat Regional = TRegionalFormat::FromSystemLocale();
    StartRun();
    Tick(667);
    MNow = Morning.addSecs(3600);
    StartRun();
    Tick(300);
    StartRun(); // abandoned: no entry
    StartRun();
    Tick(667);
    QCOMPARE(MForm->ListBox->count(), 2);
    QCOMPARE(MForm->ListBox->item(0)->text(), Regional.FormatDateTime(Morning.addSecs(3600)));
    QCOMPARE(MForm->ListBox->item(1)->text(), Regional.FormatDateTime(Morning));
}

void TMainFormTest::FirstRunStartsEmptyAndSavesOneLine()
{
    QCOMPARE(MForm->ListBox->count(), 0);
    CompleteRunAt(Morning);
    QVERIFY(MForm->close());
    const QString Entry = TRegionalFormat::FromSystemLocale().FormatDateTime(Morning);
    QCOMPARE(LoadHistoryFile(HistoryPath()), QStringList{Entry});
    QFile File(HistoryPath());
    QVERIFY(File.open(QIODevice::ReadOnly));
    QVERIFY(File.readAll().startsWith("\xFF\xFE"));
    QVERIFY(MErrors.isEmpty());
}

void TMainFormTest::HistoryKeepsThisRunsEntriesFirst()
{
    QStringList Old;
    for (int I = 0; I < 20; ++I)
        Old << QStringLiteral("2023/01/%1 08:00").arg(20 - I, 2, 10, QChar(u'0'));
    // A file of twenty lines, as an older version or a hand edit might leave it.
    QFile File(HistoryPath());
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write(EncodeHistory(Old));
    File.close();

    CreateForm();
    QCOMPARE(MForm->ListBox->count(), 20);
    const TRegionalFormat Regional = TRegionalFormat::FromSystemLocale();
    CompleteRunAt(Morning);
    CompleteRunAt(Morning.addSecs(900));
    QVERIFY(MForm->close());

    QStringList Expected{Regional.FormatDateTime(Morning.addSecs(900)),
                         Regional.FormatDateTime(Morning)};
    Expected += Old.mid(0, 12);
    QCOMPARE(LoadHistoryFile(HistoryPath()), Expected);
    QCOMPARE(MForm->ListBox->count(), 14);
}

void TMainFormTest::UnreadableHistoryIsReportedAndTheWindowOpens()
{
    if (!HaveSpecialFiles)
        QSKIP("no named pipes here");
    QVERIFY(MakePipe(HistoryPath()));
    CreateForm();
    QCOMPARE(MErrors.size(), 1);
    QVERIFY2(MErrors.front().contains(HistoryFileName), qPrintable(MErrors.front()));
    QVERIFY(MForm->isVisible());
    QCOMPARE(MForm->ListBox->count(), 0);
    QCOMPARE(MForm->Button->text(), "開始");
}

void TMainFormTest::ACompletedRunIsSavedAtOnce_data()
{
    // Ticks from the click, and whether the button is clicked again after them.
    QTest::addColumn<int>("Ticks");
    QTest::addColumn<bool>("Stopped");
    QTest::addColumn<bool>("Saved");
    QTest::newRow("completed") << 667 << false << true;
    QTest::newRow("stopped in the last step before the entry") << 665 << true << false;
    QTest::newRow("stopped early") << 300 << true << false;
    QTest::newRow("left running") << 400 << false << false;
}

void TMainFormTest::ACompletedRunIsSavedAtOnce()
{
    QFETCH(int, Ticks);
    QFETCH(bool, Stopped);
    QFETCH(bool, Saved);
    QStringList Old;
    for (int I = 0; I < MaxHistoryLines; ++I)
        Old << QStringLiteral("2024/02/%1 07:30").arg(28 - I);
    QStringList Lines = Old;
    SaveHistoryFile(HistoryPath(), Lines);
    CreateForm();
    // Every save is seen as the file it leaves: taken away once read, after each tick.
    QVERIFY(QFile::remove(HistoryPath()));
    struct TSave
    {
        int Mode;
        QStringList Lines;
    };
    std::vector<TSave> Saves;
    StartRun();
    for (int I = 0; I < Ticks; ++I) {
        MForm->TimerTimer();
        if (QFile::exists(HistoryPath())) {
            Saves.push_back({MForm->WorkoutMode(), LoadHistoryFile(HistoryPath())});
            QVERIFY(QFile::remove(HistoryPath()));
        }
    }
    if (Stopped)
        StartRun();
    QVERIFY(MErrors.isEmpty());
    const QString Entry = TRegionalFormat::FromSystemLocale().FormatDateTime(Morning);
    const QStringList Kept = QStringList{Entry} + Old.mid(0, MaxHistoryLines - 1);
    if (Saved) {
        // Once, as step 15 begins, cut to fourteen lines as a close cuts them.
        QCOMPARE(Saves.size(), size_t(1));
        QCOMPARE(Saves.front().Mode, LastStep);
        QCOMPARE(Saves.front().Lines, Kept);
        QCOMPARE(MForm->ListBox->count(), MaxHistoryLines);
    } else {
        QCOMPARE(Saves.size(), size_t(0));
    }
    // The close saves as ever.
    QVERIFY(MForm->close());
    QCOMPARE(LoadHistoryFile(HistoryPath()), Saved ? Kept : Old);
}

void TMainFormTest::AFailedSaveAtTheRunsEndIsShownAndRetried()
{
    // A folder where the history goes: it can't be written.
    QVERIFY(QDir().mkdir(HistoryPath()));
    StartRun();
    Tick(666);
    QCOMPARE(MForm->WorkoutMode(), LastStep);
    // Not from within the tick: the run goes on to its reset beneath the box.
    QVERIFY(MErrors.isEmpty());
    Tick(1);
    QCOMPARE(MForm->WorkoutMode(), -1);
    QTRY_COMPARE(MErrors.size(), 1);
    QVERIFY2(MErrors.front().contains(HistoryFileName), qPrintable(MErrors.front()));
    QCOMPARE(MForm->ListBox->count(), 1);

    // The close tries again: it fails while the folder is there, and saves once it is gone.
    QVERIFY(!MForm->close());
    QCOMPARE(MErrors.size(), 2);
    QVERIFY(QDir().rmdir(HistoryPath()));
    QVERIFY(MForm->close());
    const QString Entry = TRegionalFormat::FromSystemLocale().FormatDateTime(Morning);
    QCOMPARE(LoadHistoryFile(HistoryPath()), QStringList{Entry});
}

void TMainFormTest::UnreadableHistoryIsNeverWrittenOver()
{
    if (!HaveSpecialFiles)
        QSKIP("no named pipes here");
    const auto IsPipe = [this] {
        const QFileInfo Info(HistoryPath());
        return Info.exists() && !Info.isFile();
    };
    QVERIFY(MakePipe(HistoryPath()));
    // Nothing to add: the close leaves what it could not read alone.
    CreateForm();
    QCOMPARE(MErrors.size(), 1);
    QVERIFY(MForm->close());
    QVERIFY(IsPipe());

    // A run to keep: neither its own save nor a close puts it in the pipe's place.
    CreateForm();
    MErrors.clear();
    CompleteRunAt(Morning);
    QTRY_COMPARE(MErrors.size(), 1);
    QVERIFY(!MForm->close());
    QCOMPARE(MErrors.size(), 2);
    QVERIFY(IsPipe());

    // Readable again: the run goes on top of the lines the file holds.
    QVERIFY(QFile::remove(HistoryPath()));
    QStringList Old{QStringLiteral("2024/02/28 07:30"), QStringLiteral("2024/02/27 07:30")};
    QStringList Lines = Old;
    SaveHistoryFile(HistoryPath(), Lines);
    QVERIFY(MForm->close());
    const QString Entry = TRegionalFormat::FromSystemLocale().FormatDateTime(Morning);
    QCOMPARE(LoadHistoryFile(HistoryPath()), QStringList{Entry} + Old);
}

void TMainFormTest::UnwritableHistoryIsReportedAndTheWindowStays()
{
    CompleteRunAt(Morning);
    QVERIFY(QFile::remove(HistoryPath()));
    QVERIFY(QDir().mkdir(HistoryPath()));
    QVERIFY(!MForm->close());
    QVERIFY(MForm->isVisible());
    QCOMPARE(MErrors.size(), 1);
    QCOMPARE(MForm->ListBox->count(), 1);

    // Once the way is clear, closing saves and succeeds.
    QVERIFY(QDir().rmdir(HistoryPath()));
    QVERIFY(MForm->close());
    QCOMPARE(LoadHistoryFile(HistoryPath()).size(), 1);
}

void TMainFormTest::AHistoryErrorSkipsTheSettings_data()
{
    // What is put where the history should be, given its newest lines; false when it can't be.
    QTest::addColumn<TMakeHistory>("Make");
    QTest::addColumn<bool>("Special"); // a file only some systems can make
    QTest::addColumn<bool>("Error");
    // The list shows the file's head, and closing keeps its newest lines.
    QTest::addColumn<bool>("HeadShown");
    // Closing can't write the history: it fails before the settings are written.
    QTest::addColumn<bool>("CloseFails");
    QTest::newRow("a folder is no history")
        << TMakeHistory([](const QString &Path, const QStringList &) { return QDir().mkdir(Path); })
        << false << false << false << true;
    QTest::newRow("a huge file: its head") << TMakeHistory([](const QString &Path,
                                                              const QStringList &Newest) {
        QFile Huge(Path);
        return Huge.open(QIODevice::WriteOnly) &&
               Huge.write(EncodeHistory(Newest) +
                          EncodeHistory({QString(1000, u'#')}).sliced(2).repeated(10000)) > 0;
    }) << false << false << true << false;
    QTest::newRow("a pipe can't be read")
        << TMakeHistory([](const QString &Path, const QStringList &) { return MakePipe(Path); })
        << true << true << false << false;
}

void TMainFormTest::AHistoryErrorSkipsTheSettings()
{
    QFETCH(TMakeHistory, Make);
    QFETCH(bool, Special);
    QFETCH(bool, Error);
    QFETCH(bool, HeadShown);
    QFETCH(bool, CloseFails);
    const QString Settings = DataFolder + SettingsFileName;
    const QByteArray Stored =
        "[Window]\r\nTop=30\r\nLeft=40\r\nHeight=300\r\nWidth=500\r\nMAX=0\r\n";
    QFile File(Settings);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write(Stored);
    File.close();

    CreateForm();
    QCOMPARE(MForm->frameGeometry().topLeft(), QPoint(40, 30));
    MForm.reset();

    QStringList Newest;
    for (int I = 0; I < MaxHistoryLines; ++I)
        Newest << QStringLiteral("2024/02/%1 07:30").arg(28 - I);
    if (Special && !HaveSpecialFiles)
        QSKIP("no named pipes here");
    QVERIFY(Make(HistoryPath(), Newest));
    // An unreadable history ends the creation step before the settings are applied; what is
    // no history, or more than one, does not.
    CreateForm();
    QCOMPARE(MErrors.size(), Error ? 1 : 0);
    QCOMPARE(MForm->frameGeometry().topLeft() == QPoint(40, 30), !Error);
    MErrors.clear();
    if (HeadShown) {
        QVERIFY(MForm->ListBox->count() > MaxHistoryLines);
        QCOMPARE(MForm->ListBox->item(0)->text(), Newest.first());
        QVERIFY(MForm->close());
        QCOMPARE(LoadHistoryFile(HistoryPath()), Newest);
    }
    if (CloseFails) {
        MForm->move(100, 50);
        QVERIFY(!MForm->close());
        QCOMPARE(MErrors.size(), 1);
        MErrors.clear();
        QVERIFY(File.open(QIODevice::ReadOnly));
        QCOMPARE(File.readAll(), Stored);
    }
}

void TMainFormTest::LogOffQuestionSavesAndGoesOn_data()
{
    QTest::addColumn<bool>("Writable");
    QTest::newRow("saved") << true;
    QTest::newRow("the history can't be written") << false;
}

void TMainFormTest::LogOffQuestionSavesAndGoesOn()
{
    QFETCH(bool, Writable);
    const QString Settings = DataFolder + SettingsFileName;
    const QString First = TRegionalFormat::FromSystemLocale().FormatDateTime(Morning);
    CompleteRunAt(Morning);
    StartRun();
    Tick(3);
    if (!Writable) {
        QVERIFY(QFile::remove(HistoryPath()));
        QVERIFY(QDir().mkdir(HistoryPath()));
        // Told on stderr, once: no box may hold up the session.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(HistoryFileName));
        QTest::failOnWarning(QRegularExpression(HistoryFileName));
    }

    // What Qt emits as the session asks whether it may end; on Windows for WM_QUERYENDSESSION.
    // Whatever the answer, the program must still be running afterwards.
    auto *Manager = qApp->findChild<QSessionManager *>();
    QVERIFY(Manager);
    QTimer::singleShot(0, qApp, [Manager] { emit qApp->commitDataRequest(*Manager); });
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 7);
    QVERIFY(MErrors.isEmpty());
    if (Writable) {
        QCOMPARE(LoadHistoryFile(HistoryPath()), QStringList{First});
        QVERIFY(QFile::exists(Settings));
    } else {
        // As at close, a failed history save ends the saving.
        QVERIFY(!QFile::exists(Settings));
        QVERIFY(QDir().rmdir(HistoryPath()));
    }

    // Someone cancelled the log-off: the workout goes on where it was and the window stays.
    QVERIFY(MForm->isVisible());
    QVERIFY(MForm->Timer->IsActive());
    QCOMPARE(MForm->WorkoutMode(), 0);
    QCOMPARE(MForm->WorkoutCount(), 2);
    MNow = Morning.addSecs(900);
    Tick(664);
    QCOMPARE(MForm->WorkoutMode(), -1);

    // A later close saves again, with the run finished after the question.
    const QString Second = TRegionalFormat::FromSystemLocale().FormatDateTime(MNow);
    QVERIFY(MForm->close());
    QCOMPARE(LoadHistoryFile(HistoryPath()), (QStringList{Second, First}));
}

void TMainFormTest::SessionEndSavesOnceAndEnds()
{
    const QString Settings = DataFolder + SettingsFileName;
    TEndRequestWatcher EndRequests;
    connect(&EndRequests, &TEndRequestWatcher::EndRequested, MForm.get(), &TMainForm::EndSession);
    auto *Manager = qApp->findChild<QSessionManager *>();
    QVERIFY(Manager);
    emit qApp->commitDataRequest(*Manager);
    QVERIFY(QFile::exists(HistoryPath()));
    QCOMPARE(LoadHistoryFile(HistoryPath()), QStringList{});

    // A run finished between the question and the end is kept.
    CompleteRunAt(Morning);
    // The end of the session as Qt delivers it, on Windows for WM_ENDSESSION: the application's
    // Quit event, which would otherwise close the window as the user does.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QTimer Stuck;
    connect(&Stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    Stuck.start(60000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(MErrors.isEmpty());
    const QString Entry = TRegionalFormat::FromSystemLocale().FormatDateTime(Morning);
    QCOMPARE(LoadHistoryFile(HistoryPath()), QStringList{Entry});
    QVERIFY(QFile::exists(Settings));

    // Once: neither a second end nor the close that ends the program saves again.
    CompleteRunAt(Morning.addSecs(900));
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 7);
    QVERIFY(MForm->close());
    QCOMPARE(LoadHistoryFile(HistoryPath()), QStringList{Entry});
}

void TMainFormTest::TicksKeepToTheClicksOwnSeconds()
{
    using namespace std::chrono;
    const steady_clock::time_point Origin(hours(1));
    steady_clock::time_point Now = Origin;
    MForm->SetSteadyClock([&Now] { return Now; });

    // Held 20 ms by the window system's stamps, and drawn pressed and released for another
    // 10 before the click reaches the form: the run counts from the release.
    QTest::mousePress(MForm->Button, Qt::LeftButton);
    Now = Origin + milliseconds(30);
    QTest::mouseRelease(MForm->Button, Qt::LeftButton, {}, {}, 20);
    QVERIFY(MForm->Timer->IsActive());
    QCOMPARE(MForm->Timer->Wait().count(), nanoseconds(milliseconds(990)).count());

    // However late a tick arrives, the next is due at the next second of the run.
    Now = Origin + milliseconds(20) + seconds(1) + microseconds(2400);
    MForm->Timer->SystemTimerTimeout();
    QCOMPARE(MForm->Timer->Wait().count(), nanoseconds(microseconds(997600)).count());
    Now = Origin + milliseconds(20) + seconds(2) + microseconds(300);
    MForm->Timer->SystemTimerTimeout();
    QCOMPARE(MForm->Timer->Wait().count(), nanoseconds(microseconds(999700)).count());
    QCOMPARE(MForm->WorkoutCount(), 3);

    // Stopped by a click, it is idle again.
    QTest::mouseClick(MForm->Button, Qt::LeftButton);
    QVERIFY(!MForm->Timer->IsActive());
}

TMainFormTest::TTimedRun TMainFormTest::RunOnTheClock(int StalledTick,
                                                      std::chrono::nanoseconds Stall)
{
    using namespace std::chrono;
    const steady_clock::time_point Origin(hours(1));
    steady_clock::time_point Now = Origin;
    MForm->SetSteadyClock([&Now] { return Now; });
    StartRun();
    MSound.TakePlayed();
    TTimedRun Run;
    for (int Tick = 1; MForm->Timer->IsActive(); ++Tick) {
        const nanoseconds Wait = MForm->Timer->Wait();
        Run.ShortestWait = std::min(Run.ShortestWait, Wait);
        // Every tick comes a little late, as from a busy event loop; one comes after a stall.
        Now += Wait + TickLateness + (Tick == StalledTick ? Stall : nanoseconds::zero());
        const int Entries = MForm->ListBox->count();
        MForm->Timer->SystemTimerTimeout();
        if (MForm->ListBox->count() != Entries)
            Run.EntryAt = Now - Origin;
        Run.Seconds.append(QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(MForm->WorkoutMode())
                               .arg(MForm->LabelCount->text(), MForm->LabelTime->text(),
                                    MSound.TakePlayed().join(u','))
                               .arg(MForm->ListBox->count() - Entries));
    }
    return Run;
}

void TMainFormTest::AStallCountsAsOneTick_data()
{
    QTest::addColumn<int>("StalledTick");
    QTest::addColumn<qint64>("StallMilliseconds");
    QTest::newRow("1.2 s in the announcement") << 2 << qint64(1200);
    QTest::newRow("5 s in a work interval") << 60 << qint64(5000);
    QTest::newRow("15 min asleep in a rest") << 150 << qint64(15 * 60 * 1000);
    // Due with two seconds of the announcement left, it comes after the step would have ended.
    QTest::newRow("across a step's end") << 3 << qint64(7000);
    QTest::newRow("15 min asleep before the last step") << 666 << qint64(15 * 60 * 1000);
}

void TMainFormTest::AStallCountsAsOneTick()
{
    QFETCH(int, StalledTick);
    QFETCH(qint64, StallMilliseconds);
    using namespace std::chrono;
    const nanoseconds Stall = milliseconds(StallMilliseconds);

    const TTimedRun Steady = RunOnTheClock(0, {});
    QCOMPARE(Steady.Seconds.size(), 667);
    // Without a stall every tick keeps to the click's seconds: no lateness adds up.
    QCOMPARE(Steady.EntryAt.count(), nanoseconds(seconds(666) + TickLateness).count());

    const TTimedRun Stalled = RunOnTheClock(StalledTick, Stall);
    // One second a tick, every step and prompt in its place, as if nothing had happened...
    QCOMPARE(Stalled.Seconds, Steady.Seconds);
    // ...and no tick made up at once: the run is done only once it has been done.
    QVERIFY2(Stalled.ShortestWait > milliseconds(500),
             qPrintable(QString::number(Stalled.ShortestWait.count())));
    // The seconds after the stall count from when its tick came, its small lateness included.
    QVERIFY(Stalled.EntryAt >= Steady.EntryAt + Stall);
    QVERIFY(Stalled.EntryAt <= Steady.EntryAt + Stall + TickLateness);
}

void TMainFormTest::ClosingTheWindowStillEndsTheProgram()
{
    // Qt ends the event loop with a Quit of its own once the last window has closed: only the
    // session's end may be taken for a request to end.
    TEndRequestWatcher EndRequests;
    connect(&EndRequests, &TEndRequestWatcher::EndRequested, MForm.get(), &TMainForm::EndSession);
    QTimer::singleShot(0, MForm.get(), [this] { MForm->close(); });
    QTimer Stuck;
    connect(&Stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    Stuck.start(60000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(QFile::exists(HistoryPath()));
}

TRecordingSessionEnd &TMainFormTest::RecordSessionEnd()
{
    auto Session = std::make_unique<TRecordingSessionEnd>();
    TRecordingSessionEnd &Recorder = *Session;
    MForm->SetSessionEndService(std::move(Session));
    return Recorder;
}

void TMainFormTest::AskWhetherTheSessionMayEnd()
{
    auto *Manager = qApp->findChild<QSessionManager *>();
    QVERIFY(Manager);
    emit qApp->commitDataRequest(*Manager);
}

void TMainFormTest::LogOffQuestionWithAFailedSave_data()
{
    QTest::addColumn<bool>("Interaction");
    QTest::addColumn<QStringList>("Calls");
    QTest::newRow("the session lets a box be shown: held up")
        << true << QStringList{"AllowsInteraction", "SetBlockReason", "Cancel", "ShowError"};
    QTest::newRow("no box allowed: logged, and yes") << false << QStringList{"AllowsInteraction"};
}

void TMainFormTest::LogOffQuestionWithAFailedSave()
{
    QFETCH(bool, Interaction);
    QFETCH(QStringList, Calls);
    TRecordingSessionEnd &Session = RecordSessionEnd();
    Session.Interaction = Interaction;
    CompleteRunAt(Morning);
    StartRun();

    // A save that works answers yes and tells nobody anything, as ever.
    AskWhetherTheSessionMayEnd();
    QCOMPARE(Session.TakeCalls(), QStringList{});

    // A folder where the history goes: it can't be written.
    QVERIFY(QFile::remove(HistoryPath()));
    QVERIFY(QDir().mkdir(HistoryPath()));
    if (!Interaction)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(HistoryFileName));
    QTest::failOnWarning(QRegularExpression(HistoryFileName));
    AskWhetherTheSessionMayEnd();
    QCOMPARE(Session.TakeCalls(), Calls);
    if (Interaction) {
        // The reason names the file that could not be written; the box says why.
        QVERIFY2(Session.Reason.contains(HistoryFileName), qPrintable(Session.Reason));
        QCOMPARE(Session.Shown.size(), 1);
        QVERIFY2(Session.Shown.front().contains(HistoryFileName), qPrintable(Session.Shown[0]));
    }
    QVERIFY(MErrors.isEmpty());
    // The program goes on either way, the run too.
    QVERIFY(MForm->isVisible());
    QVERIFY(MForm->Timer->IsActive());
    QCOMPARE(MForm->WorkoutMode(), 0);

    // The next question, with the file free again: saved, yes, and nothing holds the end up.
    QVERIFY(QDir().rmdir(HistoryPath()));
    AskWhetherTheSessionMayEnd();
    QCOMPARE(Session.TakeCalls(), Interaction ? QStringList{"ClearBlockReason"} : QStringList{});
    QVERIFY(Session.Reason.isEmpty());
    QCOMPARE(LoadHistoryFile(HistoryPath()).size(), 1);
    QVERIFY(QFile::exists(DataFolder + SettingsFileName));
    AskWhetherTheSessionMayEnd();
    QCOMPARE(Session.TakeCalls(), QStringList{});
}

void TMainFormTest::AHeldLogOffIsLetGoByAClose()
{
    TRecordingSessionEnd &Session = RecordSessionEnd();
    QVERIFY(QDir().mkdir(HistoryPath()));
    AskWhetherTheSessionMayEnd();
    QVERIFY(Session.TakeCalls().contains("Cancel"));
    QVERIFY(!Session.Reason.isEmpty());

    // Closed while the file is still in the way: the box, the window stays and so does the hold.
    QVERIFY(!MForm->close());
    QCOMPARE(MErrors.size(), 1);
    QCOMPARE(Session.TakeCalls(), QStringList{});
    QVERIFY(!Session.Reason.isEmpty());

    QVERIFY(QDir().rmdir(HistoryPath()));
    QVERIFY(MForm->close());
    QCOMPARE(Session.TakeCalls(), QStringList{"ClearBlockReason"});
}

void TMainFormTest::ANewPaletteRecoloursAtOnceAndTheRunGoesOn()
{
    const QPalette Before = QApplication::palette();
    const auto Restore = qScopeGuard([&Before] { QApplication::setPalette(Before); });
    // The history lines are the list's text, not its faded disabled one.
    QCOMPARE(MForm->ListBox->palette().color(QPalette::Disabled, QPalette::Text),
             Before.color(QPalette::Active, QPalette::Text));
    StartRun();
    Tick(7);
    const QString Step = MForm->LabelCount->text();
    const int Mode = MForm->WorkoutMode(), Count = MForm->WorkoutCount();

    // A dark desktop whose tooltip text is white: on cream it would not show.
    QPalette Dark(QColor(42, 46, 50));
    Dark.setColor(QPalette::Window, QColor(42, 46, 50));
    Dark.setColor(QPalette::Button, QColor(49, 54, 59));
    Dark.setColor(QPalette::ToolTipText, QColor(252, 252, 252));
    Dark.setColor(QPalette::WindowText, QColor(252, 252, 252));
    Dark.setColor(QPalette::Text, QColor(252, 252, 252));
    Dark.setColor(QPalette::Base, QColor(27, 30, 32));
    QApplication::setPalette(Dark);
    // Qt tells the widgets from its event loop.
    QTRY_COMPARE(MForm->palette().color(QPalette::Window), QColor(49, 54, 59));
    QCOMPARE(MForm->LabelCount->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(MForm->LabelCount->palette().color(QPalette::Window), QColor(255, 251, 240));
    QCOMPARE(MForm->LabelTime->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(MForm->ListBox->palette().color(QPalette::Disabled, QPalette::Text),
             QColor(252, 252, 252));

    QCOMPARE(MForm->LabelCount->text(), Step);
    QCOMPARE(MForm->WorkoutMode(), Mode);
    QCOMPARE(MForm->WorkoutCount(), Count);
    QVERIFY(MForm->Timer->IsActive());
    Tick(1);
    QCOMPARE(MForm->WorkoutCount(), Count - 1);
}

void TMainFormTest::ARunHoldsTheScreenOnUntilItEnds_data()
{
    QTest::addColumn<TRunEnd>("End");
    QTest::addColumn<int>("Ticks");
    QTest::newRow("stop click, then a new start") << reStopClick << 77;
    QTest::newRow("stop click at once, then a new start") << reStopClick << 0;
    QTest::newRow("final reset, then a new start") << reFinalReset << 666;
    QTest::newRow("close while running") << reClose << 300;
    QTest::newRow("close refused by a failed save, then one that works") << reRefusedClose << 30;
    QTest::newRow("end of the session") << reSessionEnd << 500;
    QTest::newRow("window destroyed while running") << reFormGone << 5;
}

void TMainFormTest::ARunHoldsTheScreenOnUntilItEnds()
{
    QFETCH(TRunEnd, End);
    QFETCH(int, Ticks);
    // In place before the window's activation, which resets the idle workout.
    MForm.reset();
    MAwakeCalls.clear();
    MForm = std::make_unique<TMainForm>(MSound);
    MForm->SetClock([this] { return MNow; });
    MForm->SetAwakeService(std::make_unique<TRecordingAwakeService>(MAwakeCalls));
    MForm->show();
    QCOMPARE(MAwakeCalls, QStringList{});

    StartRun();
    Tick(Ticks);
    QCOMPARE(MAwakeCalls, QStringList{"Hold"});
    const QStringList OneRun{"Hold", "Release"};
    switch (End) {
    case reStopClick:
        StartRun();
        break;
    case reFinalReset:
        Tick(1);
        QCOMPARE(MForm->Button->text(), "開始");
        break;
    case reClose:
        QVERIFY(MForm->close());
        break;
    case reRefusedClose:
        QVERIFY(QDir().mkdir(HistoryPath()));
        QVERIFY(!MForm->close());
        QCOMPARE(MErrors.size(), 1);
        // The run goes on, and so does its hold.
        QCOMPARE(MAwakeCalls, QStringList{"Hold"});
        QVERIFY(QDir().rmdir(HistoryPath()));
        QVERIFY(MForm->close());
        break;
    case reSessionEnd:
        MForm->EndSession();
        break;
    case reFormGone:
        MForm.reset();
        break;
    }
    QCOMPARE(MAwakeCalls, OneRun);

    if (End == reStopClick || End == reFinalReset) {
        // The next run takes a hold of its own.
        StartRun();
        QCOMPARE(MAwakeCalls, OneRun + QStringList{"Hold"});
        StartRun();
        QCOMPARE(MAwakeCalls, OneRun + OneRun);
    }
    // Nothing more as the window goes.
    const QStringList Before = MAwakeCalls;
    MForm.reset();
    QCOMPARE(MAwakeCalls, Before);
}

QTEST_MAIN(TMainFormTest)
#include "tst_mainform.moc"
