/*
 * Drives the real main window and checks what the keyboard and a screen reader get from it. Each
 * test has a new form, while the data folder and the recording sound service are shared by the
 * whole suite. Speak reads a widget through Qt's accessibility interface, and Tick moves a run
 * forward by calling the form's timer handler, so a whole run takes no real time.
 */
#include "core/HistoryFile.h"
#include "core/Orvel.h"
#include "core/TickTimer.h"
#include "helpers/RecordingSoundService.h"
#include "ui/MainForm.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct TSpoken
{
    QString Name;
    QString Description;
    QAccessible::Role Role;
};

// Asks the accessibility interface rather than the widget's own properties, so the answer includes
// what Qt derives, such as a button's name from its caption. Without an interface the result is
// empty strings and a zero role, which makes the comparisons fail instead of crashing.
TSpoken Speak(QWidget *Widget)
{
    QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Widget);
    if (!Interface)
        return {};
    return {Interface->text(QAccessible::Name), Interface->text(QAccessible::Description),
            Interface->role()};
}

} // namespace

class TAccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ButtonHasFocusAtStart();
    void KeysPressTheButton_data();
    void KeysPressTheButton();

    void ScreenReaderNamesTheParts();
    void DescriptionsFollowTheRun();

private:
    void Tick(int Times)
    {
        for (int I = 0; I < Times; ++I)
            MForm->TimerTimer();
    }

    QTemporaryDir MHome;
    TRecordingSoundService MSound;
    // Declared after MSound, which the form is given by reference, so that the form is destroyed
    // first.
    std::unique_ptr<TMainForm> MForm;
};

void TAccessibilityTest::initTestCase()
{
    QVERIFY(MHome.isValid());
    // Has to be set before PrepareDataFolder, which works out the folder from it where the XDG
    // variable applies.
    qputenv("XDG_DATA_HOME", MHome.path().toLocal8Bit());
    QVERIFY(PrepareDataFolder(ApplicationTitle, false));
}

void TAccessibilityTest::init()
{
    MForm = std::make_unique<TMainForm>(MSound);
    MForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MForm.get()));
}

void TAccessibilityTest::cleanup()
{
    // The form goes first, so the file is removed once no window is left that could use it.
    MForm.reset();
    // A completed run is saved as it completes. On Windows the data folder is the Wine
    // prefix's roaming AppData, which the next suite reads.
    QFile::remove(DataFolder + HistoryFileName);
}

void TAccessibilityTest::ButtonHasFocusAtStart()
{
    QApplication::setActiveWindow(MForm.get());
    // An application has a focus widget only while one of its windows is active, so the focus
    // checks must wait for this.
    QVERIFY(QTest::qWaitForWindowActive(MForm.get()));
    QCOMPARE(QApplication::focusWidget(), MForm->Button);
    // The list only displays: Tab finds nothing else to go to.
    QTest::keyClick(MForm->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), MForm->Button);
}

void TAccessibilityTest::KeysPressTheButton_data()
{
    QTest::addColumn<int>("Key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
}

void TAccessibilityTest::KeysPressTheButton()
{
    QFETCH(int, Key);
    QApplication::setActiveWindow(MForm.get());
    QVERIFY(QTest::qWaitForWindowActive(MForm.get()));

    // Through the window, as the keyboard delivers it, not straight to the button.
    QTest::keyClick(MForm->windowHandle(), Qt::Key(Key));
    QCOMPARE(MForm->Button->text(), "計測中…");
    QVERIFY(MForm->Timer->IsActive());

    // The same key pressed again stops the run, which also shows that the button kept the focus
    // after the first press.
    QTest::keyClick(MForm->windowHandle(), Qt::Key(Key));
    QCOMPARE(MForm->Button->text(), "開始");
    QVERIFY(!MForm->Timer->IsActive());
}

void TAccessibilityTest::ScreenReaderNamesTheParts()
{
    // A frame named by its title, as every application's main window, with the parts under it.
    const TSpoken Window = Speak(MForm.get());
    QCOMPARE(Window.Role, QAccessible::Window);
    QCOMPARE(Window.Name, MForm->windowTitle());
    QVERIFY(Window.Name.startsWith("Palmora "));
    QAccessibleInterface *Form = QAccessible::queryAccessibleInterface(MForm.get());
    QAccessibleInterface *Panel = QAccessible::queryAccessibleInterface(MForm->Panel);
    QAccessibleInterface *List = QAccessible::queryAccessibleInterface(MForm->ListBox);
    // indexOfChild gives -1 for anything that is not a direct child. The list is checked in both
    // directions, since a screen reader can walk the tree up as well as down.
    QVERIFY(Form->indexOfChild(Panel) >= 0);
    QVERIFY(Form->indexOfChild(List) >= 0);
    QCOMPARE(List->parent(), Form);

    const TSpoken Count = Speak(MForm->LabelCount);
    QCOMPARE(Count.Name, "手順");
    QCOMPARE(Count.Description, "まずは右：1回目");

    const TSpoken Time = Speak(MForm->LabelTime);
    QCOMPARE(Time.Name, "残り時間");
    // Before a run the time is still described as zero seconds, unlike the closing steps, where
    // the description is empty.
    QCOMPARE(Time.Description, "0秒");

    const TSpoken Button = Speak(MForm->Button);
    QCOMPARE(Button.Role, QAccessible::Button);
    QCOMPARE(Button.Name, "開始");
    QCOMPARE(Button.Description, "押すと運動を始めます");

    const TSpoken History = Speak(MForm->ListBox);
    QCOMPARE(History.Name, "履歴");
    QCOMPARE(History.Description, "完了した運動の日時、新しい順");
}

// Follows one run from start to end. The tick counts add up: 5 enters step 1, 6 is its next
// second, 126 is the second second of step 2, 665 is in step 14 and 667 ends the run. Changing the
// length of a step shifts the later counts.
void TAccessibilityTest::DescriptionsFollowTheRun()
{
    QTest::mouseClick(MForm->Button, Qt::LeftButton);
    QCOMPARE(Speak(MForm->Button).Name, "計測中…");
    QCOMPARE(Speak(MForm->Button).Description, "押すと運動を止めます");
    QCOMPARE(Speak(MForm->LabelTime).Description, "5秒");

    Tick(5); // step 1, first second
    QCOMPARE(Speak(MForm->LabelCount).Description, "右：1回目");
    // The step text changes on the tick that brings the countdown to zero, and the new step's time
    // appears one tick later, as 1:59.
    QCOMPARE(Speak(MForm->LabelTime).Description, "0秒");
    Tick(1);
    QCOMPARE(Speak(MForm->LabelTime).Description, "1分59秒");

    Tick(120); // step 2, its second second: the announcement on two lines
    QCOMPARE(Speak(MForm->LabelCount).Description, "次は右：1回目、休憩");

    Tick(539); // step 14: no time shown, none said
    QCOMPARE(MForm->WorkoutMode(), 14);
    QCOMPARE(Speak(MForm->LabelCount).Description, "お疲れ様でした");
    QCOMPARE(Speak(MForm->LabelTime).Description, "");

    Tick(2); // the run is over
    // WorkoutMode is -1 when no run is in progress, and the texts return to those checked before a
    // start.
    QCOMPARE(MForm->WorkoutMode(), -1);
    QCOMPARE(Speak(MForm->Button).Name, "開始");
    QCOMPARE(Speak(MForm->Button).Description, "押すと運動を始めます");
    QCOMPARE(Speak(MForm->LabelCount).Description, "まずは右：1回目");
}

QTEST_MAIN(TAccessibilityTest)
#include "tst_accessibility.moc"
