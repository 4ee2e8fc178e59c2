#pragma once

#include "PalmoraIdentity.h"
#include "core/RegionalFormat.h"
#include "ui/CentredCaptionButton.h"

#include <QDateTime>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class TAwakeService;
class TTickTimer;
class TSessionEnd;
class TSessionEndService;
class TSoundService;

inline const QString ApplicationTitle = QStringLiteral(PALMORA_NAME);

// The one window: the step text, the time left, the start button and the list of
// completed runs, with the workout's step machine behind them.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    explicit TMainForm(TSoundService &Sound, QWidget *Parent = nullptr);
    ~TMainForm() override;

    QWidget *Panel;
    QLabel *LabelCount;
    QLabel *LabelTime;
    TCentredCaptionButton *Button;
    QListWidget *ListBox;
    TTickTimer *Timer;

    void FormCreate();
    void FormActivate();
    void FormCloseQuery(bool &CanClose);
    void ButtonClick();
    void TimerTimer();

    // The session ends or the system asks the program to end: the saves of closing, with no box
    // that would hold up the session; then the program ends. Once.
    void EndSession();

    // The clock that dates the caption and the history; tests put in their own.
    void SetClock(std::function<QDateTime()> Clock);
    // The steady clock that a run's seconds are counted on; tests put in their own.
    void SetSteadyClock(std::function<std::chrono::steady_clock::time_point()> Clock);
    // What the session's question asks of the session and the system; tests put in their own.
    void SetSessionEndService(std::unique_ptr<TSessionEndService> Service);
    // What keeps the screen on while a run goes on; tests put in their own.
    void SetAwakeService(std::unique_ptr<TAwakeService> Service);
    int WorkoutMode() const { return MMode; }
    int WorkoutCount() const { return MCount; }

protected:
    void showEvent(QShowEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    void CreateComponents();
    void ResetWorkout();
    void PlayMessage(int N);
    void AddHistoryEntry();
    void SaveCompletedRun();
    void HoldAwake();
    void ReleaseAwake();
    void LoadHistory();
    void SaveHistory();
    void SetCountAlignment(Qt::Alignment Horizontal);
    void UpdateAccessibleTexts();

    TSoundService &MSound;
    std::function<QDateTime()> MClock;
    TRegionalFormat MRegional;
    // The step of the run, FirstStep to LastStep, or -1 when idle; the seconds it has left.
    int MMode = -1;
    int MCount = 0;
    bool MActivated = false;
    TSessionEnd *MSessionEnd;
    std::unique_ptr<TAwakeService> MAwake;
    // From the click that starts a run until the run ends, however it ends.
    bool MHoldingAwake = false;
    // The history file was there but could not be read: the list lacks its lines.
    bool MHistoryUnread = false;
};
