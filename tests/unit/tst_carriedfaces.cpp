#include "core/HistoryFile.h"
#include "core/Orvel.h"
#include "core/RegionalFormat.h"
#include "core/SpokenText.h"
#include "core/WorkoutStep.h"
#include "helpers/RecordingSoundService.h"
#include "ui/CarriedFonts.h"
#include "ui/MainForm.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRawFont>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The program carries cut faces and asks the system for no other: a character of its texts
// missing from them would show as an empty box on every system.

namespace {

const char *const FacePaths[] = {":/fonts/PalmoraSans-Regular.otf", ":/fonts/PalmoraSans-Bold.otf"};

QString StepTexts()
{
    QString Texts;
    for (int Mode = FirstStep; Mode <= LastStep; ++Mode)
        if (const TWorkoutStep *Step = FindWorkoutStep(Mode); Step->Text)
            Texts += QString::fromUtf16(Step->Text);
    return Texts;
}

QString SpokenStepTexts()
{
    QString Texts;
    for (int Mode = FirstStep; Mode <= LastStep; ++Mode)
        if (const TWorkoutStep *Step = FindWorkoutStep(Mode); Step->Text)
            Texts += FormatSpokenStep(QString::fromUtf16(Step->Text));
    return Texts;
}

// Past the longest step, and into three digits of minutes.
QString TimeTexts()
{
    QString Texts;
    for (int Count = 0; Count <= 6000; Count += 7)
        Texts += FormatTimeText(Count) + FormatSpokenTime(FormatTimeText(Count));
    return Texts;
}

// What the screen reader is told of a widget, and what it shows.
QString TextsOf(QWidget *Widget)
{
    QString Texts = Widget->windowTitle();
    if (QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Widget))
        Texts += Interface->text(QAccessible::Name) + Interface->text(QAccessible::Description);
    if (auto *Label = qobject_cast<QLabel *>(Widget))
        Texts += Label->text();
    if (auto *Button = qobject_cast<QAbstractButton *>(Widget))
        Texts += Button->text();
    if (auto *List = qobject_cast<QListWidget *>(Widget))
        for (int I = 0; I < List->count(); ++I)
            Texts += List->item(I)->text();
    return Texts;
}

} // namespace

class TCarriedFacesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void FacesHoldTheTexts_data();
    void FacesHoldTheTexts();
    void FacesHoldAllTheWindowShowsAndSays();

private:
    // The characters of Texts that a face lacks, with the face's name; empty when none.
    QString FindMissing(const QString &Texts) const;

    QTemporaryDir MHome;
    std::vector<QRawFont> MFaces;
};

void TCarriedFacesTest::initTestCase()
{
    QVERIFY(MHome.isValid());
    qputenv("XDG_DATA_HOME", MHome.path().toLocal8Bit());
    QVERIFY(PrepareDataFolder(ApplicationTitle, false));
    // From no history: on Windows the data folder is the Wine prefix's roaming AppData, which
    // the suites before share.
    QFile::remove(DataFolder + HistoryFileName);
    for (const char *Path : FacePaths) {
        QFile File(QString::fromLatin1(Path));
        QVERIFY2(File.open(QIODevice::ReadOnly), Path);
        MFaces.emplace_back(File.readAll(), 20);
        QVERIFY2(MFaces.back().isValid(), Path);
        QCOMPARE(MFaces.back().familyName(), CarriedFontFamily);
    }
}

QString TCarriedFacesTest::FindMissing(const QString &Texts) const
{
    QSet<char32_t> Distinct;
    for (const uint Ch : Texts.toUcs4())
        Distinct.insert(char32_t(Ch));
    QString Missing;
    for (const QRawFont &Face : MFaces) {
        for (const char32_t Ch : Distinct) {
            // Line breaks are never drawn.
            if (QChar::category(Ch) == QChar::Other_Control)
                continue;
            if (!Face.supportsCharacter(Ch))
                Missing += QStringLiteral(" %1 (U+%2) in %3")
                               .arg(QString::fromUcs4(&Ch, 1))
                               .arg(uint(Ch), 4, 16, QChar(u'0'))
                               .arg(Face.styleName());
        }
    }
    return Missing;
}

void TCarriedFacesTest::FacesHoldTheTexts_data()
{
    QTest::addColumn<QString>("Texts");
    QTest::newRow("steps") << StepTexts();
    QTest::newRow("steps as spoken") << SpokenStepTexts();
    QTest::newRow("times, shown and spoken") << TimeTexts();
    // The history's and the title's dates in the regional formats the program can meet.
    const QDateTime Moment(QDate(2024, 3, 5), QTime(23, 59));
    for (const auto &[Name, Date, Time] :
         {std::tuple{"C", "d/M/yy", "HH:mm:ss"}, std::tuple{"German", "dd.MM.yy", "HH:mm"},
          std::tuple{"ISO", "yyyy-MM-dd", "HH:mm"}, std::tuple{"Finnish time", "d.M.yyyy", "H.mm"}})
        QTest::addRow("history, %s", Name)
            << TRegionalFormat::FromPatterns(Date, Time).FormatDateTime(Moment);
}

void TCarriedFacesTest::FacesHoldTheTexts()
{
    QFETCH(QString, Texts);
    QVERIFY(!Texts.isEmpty());
    const QString Missing = FindMissing(Texts);
    QVERIFY2(Missing.isEmpty(), qPrintable(QStringLiteral("not in the faces:") + Missing));
}

void TCarriedFacesTest::FacesHoldAllTheWindowShowsAndSays()
{
    TRecordingSoundService Sound;
    TMainForm Form(Sound);
    Form.SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(23, 50)); });
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));

    // Every step of a whole run, and the run over, read from the widgets themselves.
    QString Texts;
    const auto Collect = [&] {
        Texts += TextsOf(&Form);
        for (QWidget *Child : Form.findChildren<QWidget *>())
            Texts += TextsOf(Child);
    };
    Collect();
    QTest::mouseClick(Form.Button, Qt::LeftButton);
    while (Form.WorkoutMode() >= 0) {
        Collect();
        Form.TimerTimer();
    }
    Collect();
    QCOMPARE(Form.ListBox->count(), 1);
    for (const char *Shown : {"開始", "計測中…", "まずは右：1回目", "お疲れ様でした", "1分59秒",
                              "押すと運動を止めます", "完了した運動の日時、新しい順"})
        QVERIFY2(Texts.contains(QString::fromUtf8(Shown)), Shown);

    const QString Missing = FindMissing(Texts);
    QVERIFY2(Missing.isEmpty(), qPrintable(QStringLiteral("not in the faces:") + Missing));
}

QTEST_MAIN(TCarriedFacesTest)
#include "tst_carriedfaces.moc"
