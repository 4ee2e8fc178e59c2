#include "ui/MainForm.h"

#include "core/HistoryFile.h"
#include "core/Orvel.h"
#include "core/SpokenText.h"
#include "core/TickTimer.h"
#include "core/WorkoutStep.h"
#include "sound/SoundService.h"
#include "ui/CarriedFonts.h"
#include "ui/CentredCaptionButton.h"
#include "ui/ErrorBox.h"
#include "ui/FittedTextLabel.h"
#include "ui/FixedHeightDelegate.h"
#include "ui/FormColours.h"
#include "ui/SessionEnd.h"
#include "ui/SessionEndService.h"
#include "ui/SystemAwake.h"
#include "ui/WindowSettings.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString StartCaption = QStringLiteral("開始");
const QString RunningCaption = QStringLiteral("計測中…");
const QString ResetText = QStringLiteral("まずは右：1回目");

// What a screen reader says besides the visible texts.
const QString CountName = QStringLiteral("手順");
const QString TimeName = QStringLiteral("残り時間");
const QString HistoryName = QStringLiteral("履歴");
const QString HistoryDescription = QStringLiteral("完了した運動の日時、新しい順");
const QString StartDescription = QStringLiteral("押すと運動を始めます");
const QString StopDescription = QStringLiteral("押すと運動を止めます");

// Design sizes, in pixels at 96 dpi; Qt scales them to the screen.
constexpr int ClientWidth = 1392;
constexpr int ClientHeight = 469;
constexpr int TimeBandHeight = 136;
constexpr int ButtonHeight = 125;
constexpr int ListWidth = 250;
constexpr int ListItemHeight = 33;
constexpr int FormFontSize = 11;
constexpr int BigFontSize = 113;
constexpr int ListFontSize = 27;

QFont MakeFont(int PixelSize, bool Bold)
{
    // Only the carried face: asking for one the system lacks costs a search at start-up.
    QFont Font(CarriedFontFamily);
    Font.setPixelSize(PixelSize);
    Font.setBold(Bold);
    return Font;
}

// Only real changes: every description change is an event a screen reader may announce.
void SetAccessibleDescription(QWidget *Widget, const QString &Description)
{
    if (Widget->accessibleDescription() != Description)
        Widget->setAccessibleDescription(Description);
}

Qt::Alignment ToQtAlignment(TStepAlignment Alignment)
{
    switch (Alignment) {
    case saLeft:
        return Qt::AlignLeft;
    case saRight:
        return Qt::AlignRight;
    case saCenter:
        break;
    }
    return Qt::AlignHCenter;
}

// Screen readers take a top-level window for a frame named by its title only when it says it is
// a window: a plain widget says it is a client area, which they read as a filler.
QAccessibleInterface *MainFormAccessible(const QString &ClassName, QObject *Object)
{
    if (ClassName == QLatin1String(TMainForm::staticMetaObject.className()) &&
        Object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(Object), QAccessible::Window);
    return nullptr;
}

} // namespace

TMainForm::TMainForm(TSoundService &Sound, QWidget *Parent)
    : QWidget(Parent), MSound(Sound), MClock(&QDateTime::currentDateTime),
      MRegional(TRegionalFormat::FromSystemLocale()),
      MSessionEnd(new TSessionEnd(this,
                                  [this] {
                                      bool CanClose = true;
                                      FormCloseQuery(CanClose);
                                  })),
      MAwake(std::make_unique<TSystemAwake>())
{
    LoadCarriedFonts();
    CreateComponents();
    RunHandlerReportingErrors(this, [this] { FormCreate(); });
}

void TMainForm::CreateComponents()
{
    QAccessible::installFactory(&MainFormAccessible);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ApplicationTitle);
    setFont(MakeFont(FormFontSize, false));
    resize(ClientWidth, ClientHeight);

    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));

    LabelCount = new TFittedTextLabel(Panel);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    LabelCount->setFont(MakeFont(BigFontSize, true));
    LabelCount->setAlignment(Qt::AlignTop | Qt::AlignRight);
    // The text may be wider than a small window; it must never hold the window open.
    LabelCount->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    LabelTime = new TFittedTextLabel(Panel);
    LabelTime->setObjectName(QStringLiteral("LabelTime"));
    LabelTime->setFont(MakeFont(BigFontSize, true));
    // Centred both ways, on the digits themselves, as the button's caption.
    LabelTime->setAlignment(Qt::AlignCenter);
    LabelTime->setFixedHeight(TimeBandHeight);
    LabelTime->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    Button = new TCentredCaptionButton(StartCaption, Panel);
    Button->setObjectName(QStringLiteral("Button"));
    Button->setFont(MakeFont(BigFontSize, true));
    Button->setFixedHeight(ButtonHeight);
    Button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Button->setDefault(true);

    auto *PanelLayout = new QVBoxLayout(Panel);
    PanelLayout->setContentsMargins(0, 0, 0, 0);
    PanelLayout->setSpacing(0);
    PanelLayout->addWidget(LabelCount, 1);
    PanelLayout->addWidget(LabelTime);
    PanelLayout->addWidget(Button);

    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setFont(MakeFont(ListFontSize, false));
    ListBox->setFrameShape(QFrame::NoFrame);
    ListBox->setFixedWidth(ListWidth);
    ListBox->setFocusPolicy(Qt::NoFocus);
    ListBox->setItemDelegate(new TFixedHeightDelegate(ListItemHeight, ListBox));
    ListBox->setUniformItemSizes(true);
    ListBox->setEnabled(false);

    ApplyFormColours(this, LabelCount, LabelTime, Button, ListBox);

    auto *FormLayout = new QHBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    FormLayout->setSpacing(0);
    FormLayout->addWidget(Panel, 1);
    FormLayout->addWidget(ListBox);

    Timer = new TTickTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));

    connect(Button, &QPushButton::clicked, this, &TMainForm::ButtonClick);
    connect(Timer, &TTickTimer::Timeout, this, &TMainForm::TimerTimer);

    LabelCount->setAccessibleName(CountName);
    LabelTime->setAccessibleName(TimeName);
    ListBox->setAccessibleName(HistoryName);
    ListBox->setAccessibleDescription(HistoryDescription);

    Button->setFocus();
}

TMainForm::~TMainForm()
{
    ReleaseAwake();
}

void TMainForm::SetSessionEndService(std::unique_ptr<TSessionEndService> Service)
{
    MSessionEnd->SetService(std::move(Service));
}

void TMainForm::SetAwakeService(std::unique_ptr<TAwakeService> Service)
{
    ReleaseAwake();
    MAwake = std::move(Service);
}

void TMainForm::SetClock(std::function<QDateTime()> Clock)
{
    MClock = std::move(Clock);
}

void TMainForm::SetSteadyClock(std::function<std::chrono::steady_clock::time_point()> Clock)
{
    Timer->SetClock(Clock);
    Button->SetClock(std::move(Clock));
}

void TMainForm::FormCreate()
{
    LoadHistory();
    RestoreWindowSettings(this, DataFolder + SettingsFileName);
}

void TMainForm::FormActivate()
{
    setWindowTitle(ApplicationTitle + u' ' + MRegional.FormatDate(MClock().date()));
    ResetWorkout();
}

void TMainForm::FormCloseQuery(bool &CanClose)
{
    Q_UNUSED(CanClose);
    SaveHistory();
    SaveWindowSettings(this, DataFolder + SettingsFileName);
}

void TMainForm::HoldAwake()
{
    if (!std::exchange(MHoldingAwake, true))
        MAwake->HoldAwake();
}

void TMainForm::ReleaseAwake()
{
    if (std::exchange(MHoldingAwake, false))
        MAwake->ReleaseAwake();
}

void TMainForm::EndSession()
{
    ReleaseAwake();
    MSessionEnd->EndSession();
}

void TMainForm::LoadHistory()
{
    ListBox->clear();
    MHistoryUnread = true;
    ListBox->addItems(LoadHistoryFile(DataFolder + HistoryFileName));
    MHistoryUnread = false;
}

void TMainForm::SaveHistory()
{
    // A history that could not be read is never replaced by a list without its lines: left
    // alone while there is nothing to add, else read again under this session's runs.
    if (MHistoryUnread) {
        if (ListBox->count() == 0)
            return;
        ListBox->addItems(LoadHistoryFile(DataFolder + HistoryFileName));
        MHistoryUnread = false;
    }
    QStringList Lines;
    for (int I = 0; I < ListBox->count(); ++I)
        Lines.append(ListBox->item(I)->text());
    SaveHistoryFile(DataFolder + HistoryFileName, Lines);
    // The list keeps what the file now holds.
    while (ListBox->count() > Lines.size())
        delete ListBox->takeItem(ListBox->count() - 1);
}

void TMainForm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // The window has no sibling to take focus from, so its activation happens once, when it
    // first appears, with or without a window manager to give it focus.
    if (!MActivated) {
        MActivated = true;
        RunHandlerReportingErrors(this, [this] { FormActivate(); });
    }
}

void TMainForm::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    // The desktop's colours changed while the program runs: at once, a run going on untouched.
    if (IsColourChange(Event))
        ApplyFormColours(this, LabelCount, LabelTime, Button, ListBox);
}

void TMainForm::closeEvent(QCloseEvent *Event)
{
    // Saved already, as the session ended.
    if (MSessionEnd->IsEnding()) {
        Event->accept();
        return;
    }
    bool CanClose = true;
    const bool Saved =
        RunHandlerReportingErrors(this, [this, &CanClose] { FormCloseQuery(CanClose); });
    if (Saved && CanClose) {
        // The program ends with its window.
        MSessionEnd->WindowClosed();
        ReleaseAwake();
        Event->accept();
    } else {
        Event->ignore();
    }
}

void TMainForm::SetCountAlignment(Qt::Alignment Horizontal)
{
    LabelCount->setAlignment(Qt::AlignTop | Horizontal);
}

void TMainForm::ResetWorkout()
{
    Button->setText(StartCaption);
    LabelCount->setText(ResetText);
    SetCountAlignment(Qt::AlignRight);
    LabelTime->setText(FormatTimeText(0));
    Timer->Stop();
    ReleaseAwake();
    MMode = -1;
    UpdateAccessibleTexts();
}

void TMainForm::ButtonClick()
{
    const auto Describe = qScopeGuard([this] { UpdateAccessibleTexts(); });
    if (Button->text() == StartCaption) {
        Button->setText(RunningCaption);
        MMode = FirstStep;
        MCount = FindWorkoutStep(FirstStep)->Length;
        LabelTime->setText(FormatTimeText(MCount));
        // The seconds count from the click itself, not from after the button has drawn it.
        Timer->Start(Button->ClickMoment());
        HoldAwake();
        PlayMessage(StartPrompt);
    } else {
        ResetWorkout();
    }
}

void TMainForm::TimerTimer()
{
    const auto Describe = qScopeGuard([this] { UpdateAccessibleTexts(); });
    --MCount;
    bool StepChanged = false;
    if (MCount <= 0) {
        ++MMode;
        if (MMode > LastStep)
            ResetWorkout();
        StepChanged = true;
    }
    LabelTime->setText(FormatTimeText(MCount));
    if (!StepChanged)
        return;

    PlayMessage(StartPrompt);
    const TWorkoutStep *Step = FindWorkoutStep(MMode);
    if (!Step)
        return;
    if (Step->Prompt >= 0)
        PlayMessage(Step->Prompt);
    if (Step->Text)
        LabelCount->setText(QString::fromUtf16(Step->Text));
    if (Step->ClearTime)
        LabelTime->clear();
    SetCountAlignment(ToQtAlignment(Step->Alignment));
    MCount = Step->Length;
    if (Step->AddsHistory) {
        AddHistoryEntry();
        SaveCompletedRun();
    }
}

void TMainForm::PlayMessage(int N)
{
    MSound.PlayResource(QStringLiteral("MessageSound") + QString::number(N));
}

void TMainForm::AddHistoryEntry()
{
    ListBox->insertItem(0, MRegional.FormatDateTime(MClock()));
}

void TMainForm::SaveCompletedRun()
{
    // Kept the moment it completes, not only at the close: a crash or a kill must not lose it.
    // Once the session has ended nothing is saved again.
    if (MSessionEnd->IsEnding())
        return;
    const std::optional<QString> Error = RunHandlerCatchingError([this] { SaveHistory(); });
    // The box after the tick, so that the run goes on to its reset beneath it; the close
    // tries the save again.
    if (Error)
        QTimer::singleShot(0, this, [this, Message = *Error] { ShowErrorBox(this, Message); });
}

void TMainForm::UpdateAccessibleTexts()
{
    SetAccessibleDescription(LabelCount, FormatSpokenStep(LabelCount->text()));
    SetAccessibleDescription(LabelTime, FormatSpokenTime(LabelTime->text()));
    SetAccessibleDescription(Button,
                             Button->text() == StartCaption ? StartDescription : StopDescription);
}
