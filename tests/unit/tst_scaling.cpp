// The window at scale factors 1 and 2. The factor can only be chosen before the application
// object exists, so the test runs itself once per factor as a child that lays out the window,
// grabs it and writes what it measured; the test proper compares the two. More children take
// the window through a whole run at the design size, a smaller and a larger one, and report
// where every text they show put its ink.

#include "core/Orvel.h"
#include "core/WorkoutStep.h"
#include "helpers/RecordingSoundService.h"
#include "ui/FittedTextLabel.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const QStringList PartNames = {QStringLiteral("LabelCount"), QStringLiteral("LabelTime"),
                               QStringLiteral("Button"), QStringLiteral("ListBox"),
                               QStringLiteral("ListItem")};
const QString HistoryLine = QStringLiteral("2024/03/05 22:07");

// A screen large enough for the window at either factor.
const char ScreenConfig[] = R"({"screens":[{"name":"Wide","x":0,"y":0,"width":3840,"height":2160,
"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";

QJsonArray ToJson(const QRect &Rect)
{
    return {Rect.x(), Rect.y(), Rect.width(), Rect.height()};
}

QRect RectFromJson(const QJsonValue &Value)
{
    const QJsonArray A = Value.toArray();
    return QRect(A.at(0).toInt(), A.at(1).toInt(), A.at(2).toInt(), A.at(3).toInt());
}

// A child's window, made and shown at the factor of its environment, then handed to Body. The
// exit codes 2 and 3 are the window's; Body's own start at 4.
int WithShownForm(int Argc, char **Argv, const std::function<int(TMainForm &)> &Body)
{
    QApplication Application(Argc, Argv);
    if (!PrepareDataFolder(ApplicationTitle, false))
        return 2;
    TRecordingSoundService Sound;
    TMainForm Form(Sound);
    Form.show();
    if (!QTest::qWaitForWindowExposed(&Form))
        return 3;
    return Body(Form);
}

bool WriteJson(const QString &Path, const QJsonObject &Object)
{
    QFile File(Path);
    return File.open(QIODevice::WriteOnly) && File.write(QJsonDocument(Object).toJson()) >= 0;
}

// The child of the first kind: where each part of the window lies, and a picture of it.
int MeasureForm(TMainForm &Form, const QString &OutDir)
{
    Form.ListBox->insertItem(0, HistoryLine);

    QJsonObject Parts;
    auto InForm = [&Form](QWidget *Widget) {
        return QRect(Widget->mapTo(&Form, QPoint(0, 0)), Widget->size());
    };
    Parts[QStringLiteral("LabelCount")] = ToJson(InForm(Form.LabelCount));
    Parts[QStringLiteral("LabelTime")] = ToJson(InForm(Form.LabelTime));
    Parts[QStringLiteral("Button")] = ToJson(InForm(Form.Button));
    Parts[QStringLiteral("ListBox")] = ToJson(InForm(Form.ListBox));
    const QRect Item = Form.ListBox->visualItemRect(Form.ListBox->item(0));
    Parts[QStringLiteral("ListItem")] =
        ToJson(QRect(Form.ListBox->viewport()->mapTo(&Form, Item.topLeft()), Item.size()));

    QJsonObject Fonts;
    Fonts[QStringLiteral("LabelTime")] = Form.LabelTime->font().pixelSize();
    Fonts[QStringLiteral("Button")] = Form.Button->font().pixelSize();
    Fonts[QStringLiteral("ListBox")] = Form.ListBox->font().pixelSize();

    QJsonObject Layout;
    Layout[QStringLiteral("Ratio")] = Form.devicePixelRatioF();
    Layout[QStringLiteral("Form")] = ToJson(Form.rect());
    Layout[QStringLiteral("Parts")] = Parts;
    Layout[QStringLiteral("Fonts")] = Fonts;

    if (!WriteJson(OutDir + QStringLiteral("/layout.json"), Layout))
        return 4;
    return Form.grab().toImage().save(OutDir + QStringLiteral("/form.png")) ? 0 : 5;
}

// The most common colour along the edge of Area: the background of a text.
QRgb FindBackground(const QImage &Shot, const QRect &Area)
{
    QHash<QRgb, int> Counts;
    for (int X = Area.left(); X <= Area.right(); ++X) {
        ++Counts[Shot.pixel(X, Area.top()) & RGB_MASK];
        ++Counts[Shot.pixel(X, Area.bottom()) & RGB_MASK];
    }
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
        ++Counts[Shot.pixel(Area.left(), Y) & RGB_MASK];
        ++Counts[Shot.pixel(Area.right(), Y) & RGB_MASK];
    }
    QRgb Background = 0;
    int Most = -1;
    for (auto It = Counts.cbegin(); It != Counts.cend(); ++It)
        if (It.value() > Most) {
            Most = It.value();
            Background = It.key();
        }
    return Background;
}

// The ink in Area, the pixels that differ by more than Contrast from its background: its
// bounding box, and the bands of rows that hold ink, top to bottom. In Shot's pixels.
struct TInk
{
    QRect Box;
    QList<QPair<int, int>> Bands; // first and last row of each band
};

TInk ScanInk(const QImage &Shot, const QRect &Area, int Contrast)
{
    const QImage Image = Shot.convertToFormat(QImage::Format_RGB32);
    const QRgb Background = FindBackground(Image, Area);
    TInk Ink;
    int Left = INT_MAX, Right = -1;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
        const auto *Line = reinterpret_cast<const QRgb *>(Image.constScanLine(Y));
        bool RowHasInk = false;
        for (int X = Area.left(); X <= Area.right(); ++X) {
            const QRgb Pixel = Line[X];
            if (qAbs(qRed(Pixel) - qRed(Background)) + qAbs(qGreen(Pixel) - qGreen(Background)) +
                    qAbs(qBlue(Pixel) - qBlue(Background)) >
                Contrast) {
                RowHasInk = true;
                Left = qMin(Left, X);
                Right = qMax(Right, X);
            }
        }
        if (!RowHasInk)
            continue;
        if (!Ink.Bands.isEmpty() && Ink.Bands.last().second == Y - 1)
            Ink.Bands.last().second = Y;
        else
            Ink.Bands.append({Y, Y});
    }
    if (Right >= 0)
        Ink.Box =
            QRect(QPoint(Left, Ink.Bands.first().first), QPoint(Right, Ink.Bands.last().second));
    return Ink;
}

QStringList SplitLines(const QString &Text)
{
    return Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

// The child of the second kind: the window at Size, taken through a whole run; at every step
// each text is grabbed and where its ink lies is written down.
int RunThroughForm(TMainForm &Form, const QString &OutDir, QSize Size)
{
    Form.resize(Size);
    if (!QTest::qWaitFor([&] { return Form.size() == Size; }))
        return 4;
    Form.ListBox->insertItem(0, HistoryLine);
    QCoreApplication::sendPostedEvents();

    QJsonArray Entries;
    auto Record = [&](const QString &Step, const QString &Part, QWidget *Widget,
                      const QString &Text, int FittedSize, const QRect &Area, int Inset,
                      int Contrast) {
        const QImage Shot = Widget->grab(Area).toImage();
        const QRect Inner = Shot.rect().adjusted(Inset, Inset, -Inset, -Inset);
        const TInk Ink = ScanInk(Shot, Inner, Contrast);
        QJsonArray Bands;
        for (const auto &Band : Ink.Bands)
            Bands.append(QJsonArray{Band.first, Band.second});
        QJsonObject Entry;
        Entry[QStringLiteral("Step")] = Step;
        Entry[QStringLiteral("Part")] = Part;
        Entry[QStringLiteral("Text")] = Text;
        Entry[QStringLiteral("Lines")] = int(SplitLines(Text).size());
        Entry[QStringLiteral("FittedSize")] = FittedSize;
        Entry[QStringLiteral("Shot")] = ToJson(Shot.rect());
        Entry[QStringLiteral("Inset")] = Inset;
        Entry[QStringLiteral("Ink")] = ToJson(Ink.Box);
        Entry[QStringLiteral("Bands")] = Bands;
        Entries.append(Entry);
    };
    auto FittedSize = [](QLabel *Label) {
        return static_cast<TFittedTextLabel *>(Label)->Fitted().Font.pixelSize();
    };
    auto RecordStep = [&](const QString &Step) {
        Record(Step, QStringLiteral("LabelCount"), Form.LabelCount, Form.LabelCount->text(),
               FittedSize(Form.LabelCount), Form.LabelCount->rect(), 0, 192);
        if (!Form.LabelTime->text().isEmpty())
            Record(Step, QStringLiteral("LabelTime"), Form.LabelTime, Form.LabelTime->text(),
                   FittedSize(Form.LabelTime), Form.LabelTime->rect(), 0, 192);
        // The button's frame and shading are not ink.
        const int Frame = qRound(4 * Form.devicePixelRatioF());
        Record(Step, QStringLiteral("Button"), Form.Button, Form.Button->text(), 0,
               Form.Button->rect(), Frame, 192);
    };

    RecordStep(QStringLiteral("idle"));
    const QRect Item = Form.ListBox->visualItemRect(Form.ListBox->item(0));
    Record(QStringLiteral("idle"), QStringLiteral("ListItem"), Form.ListBox->viewport(),
           HistoryLine, 0, Item, 0, 96);
    Form.ButtonClick();
    RecordStep(QStringLiteral("step 0"));
    for (int Mode = FirstStep + 1; Mode <= LastStep; ++Mode) {
        while (Form.WorkoutMode() != Mode)
            Form.TimerTimer();
        RecordStep(QStringLiteral("step %1").arg(Mode));
    }

    QJsonObject Result;
    Result[QStringLiteral("Ratio")] = Form.devicePixelRatioF();
    Result[QStringLiteral("Form")] = ToJson(Form.rect());
    Result[QStringLiteral("Entries")] = Entries;
    return WriteJson(OutDir + QStringLiteral("/texts.json"), Result) ? 0 : 5;
}

// A window size the texts are checked at, and the factor.
struct TTextRun
{
    QString Name;
    int Factor;
    QSize Size;
};

const TTextRun TextRuns[] = {
    {QStringLiteral("design size"), 1, QSize(1392, 469)},
    {QStringLiteral("design size"), 2, QSize(1392, 469)},
    // Narrower than the longest step at its design size, lower than two lines of it.
    {QStringLiteral("smaller"), 1, QSize(900, 380)},
    {QStringLiteral("smaller"), 2, QSize(900, 380)},
    {QStringLiteral("larger"), 1, QSize(1800, 760)},
    {QStringLiteral("larger"), 2, QSize(1800, 760)},
};

struct TMeasured
{
    qreal Ratio = 0;
    QRect Form;
    QHash<QString, QRect> Parts;
    QJsonObject Fonts;
    QImage Shot;
};

// The bounding box of the pixels that differ by more than Contrast (summed over red, green and
// blue) from the most common colour along the edge of Area: the ink of the text on its
// background. In device-independent pixels, relative to Area.
QRectF FindInk(const QImage &Shot, const QRect &Area, qreal Ratio, int Inset, int Contrast)
{
    const QRect Pixels(QPoint(qRound(Area.x() * Ratio), qRound(Area.y() * Ratio)),
                       QSize(qRound(Area.width() * Ratio), qRound(Area.height() * Ratio)));
    const QRect Inner = Pixels.adjusted(Inset, Inset, -Inset, -Inset);
    const QRgb Background = FindBackground(Shot, Inner);
    auto Differs = [Background, Contrast](QRgb Pixel) {
        return qAbs(qRed(Pixel) - qRed(Background)) + qAbs(qGreen(Pixel) - qGreen(Background)) +
                   qAbs(qBlue(Pixel) - qBlue(Background)) >
               Contrast;
    };
    int Left = INT_MAX, Top = INT_MAX, Right = -1, Bottom = -1;
    for (int Y = Inner.top(); Y <= Inner.bottom(); ++Y)
        for (int X = Inner.left(); X <= Inner.right(); ++X)
            if (Differs(Shot.pixel(X, Y))) {
                Left = qMin(Left, X);
                Right = qMax(Right, X);
                Top = qMin(Top, Y);
                Bottom = qMax(Bottom, Y);
            }
    if (Right < 0)
        return {};
    return QRectF((Left - Pixels.x()) / Ratio, (Top - Pixels.y()) / Ratio,
                  (Right - Left + 1) / Ratio, (Bottom - Top + 1) / Ratio);
}

} // namespace

class TScalingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void WindowGrowsWithTheFactor();
    void LayoutKeepsItsProportions_data();
    void LayoutKeepsItsProportions();
    void FontsKeepTheirDesignSize();
    void TextsFitAndScale_data();
    void TextsFitAndScale();
    void EveryTextShowsWhole_data();
    void EveryTextShowsWhole();

private:
    TMeasured Measure(int Factor);
    QJsonObject RunThrough(const TTextRun &Run);
    QProcessEnvironment ChildEnvironment(int Factor) const;

    QTemporaryDir MWork;
    TMeasured MOne;
    TMeasured MTwo;
    QList<QJsonObject> MTextRuns; // as TextRuns
};

QProcessEnvironment TScalingTest::ChildEnvironment(int Factor) const
{
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // Named from the child's working folder: on Windows the colon of a drive letter would end
    // the platform's option.
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=screens.json"));
    Environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(Factor));
    Environment.insert(QStringLiteral("XDG_DATA_HOME"), MWork.filePath(QStringLiteral("data")));
    return Environment;
}

QJsonObject TScalingTest::RunThrough(const TTextRun &Run)
{
    const QString Dir = MWork.filePath(QStringLiteral("texts-%1x%2-%3")
                                           .arg(Run.Size.width())
                                           .arg(Run.Size.height())
                                           .arg(Run.Factor));
    QDir().mkpath(Dir);
    QProcess Child;
    Child.setProcessEnvironment(ChildEnvironment(Run.Factor));
    Child.setWorkingDirectory(MWork.path());
    Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--run-through"), Dir, QString::number(Run.Size.width()),
                 QString::number(Run.Size.height())});
    if (!Child.waitForFinished(90000) || Child.exitStatus() != QProcess::NormalExit ||
        Child.exitCode() != 0) {
        qWarning("the child for %s at factor %d failed: exit code %d", qPrintable(Run.Name),
                 Run.Factor, Child.exitCode());
        return {};
    }
    QFile File(Dir + QStringLiteral("/texts.json"));
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(File.readAll()).object();
}

TMeasured TScalingTest::Measure(int Factor)
{
    const QString Dir = MWork.filePath(QStringLiteral("scale-%1").arg(Factor));
    QDir().mkpath(Dir);
    QProcess Child;
    Child.setProcessEnvironment(ChildEnvironment(Factor));
    Child.setWorkingDirectory(MWork.path());
    Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), Dir});
    if (!Child.waitForFinished(60000) || Child.exitStatus() != QProcess::NormalExit ||
        Child.exitCode() != 0) {
        qWarning("the child at factor %d failed: exit code %d", Factor, Child.exitCode());
        return {};
    }

    QFile File(Dir + QStringLiteral("/layout.json"));
    if (!File.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject Layout = QJsonDocument::fromJson(File.readAll()).object();
    TMeasured Measured;
    Measured.Ratio = Layout[QStringLiteral("Ratio")].toDouble();
    Measured.Form = RectFromJson(Layout[QStringLiteral("Form")]);
    const QJsonObject Parts = Layout[QStringLiteral("Parts")].toObject();
    for (const QString &Name : PartNames)
        Measured.Parts[Name] = RectFromJson(Parts[Name]);
    Measured.Fonts = Layout[QStringLiteral("Fonts")].toObject();
    Measured.Shot = QImage(Dir + QStringLiteral("/form.png"));
    return Measured;
}

void TScalingTest::initTestCase()
{
    QVERIFY(MWork.isValid());
    QFile Screens(MWork.filePath(QStringLiteral("screens.json")));
    QVERIFY(Screens.open(QIODevice::WriteOnly));
    QVERIFY(Screens.write(ScreenConfig) > 0);
    Screens.close();

    MOne = Measure(1);
    MTwo = Measure(2);
    QVERIFY(!MOne.Shot.isNull());
    QVERIFY(!MTwo.Shot.isNull());
    for (const TTextRun &Run : TextRuns) {
        MTextRuns.append(RunThrough(Run));
        QVERIFY(!MTextRuns.last().isEmpty());
    }
}

void TScalingTest::WindowGrowsWithTheFactor()
{
    QCOMPARE(MOne.Ratio, 1.0);
    QCOMPARE(MTwo.Ratio, 2.0);
    // The same window in device-independent pixels, drawn with twice the pixels each way.
    QCOMPARE(MTwo.Form.size(), MOne.Form.size());
    QCOMPARE(MOne.Shot.size(), MOne.Form.size());
    QCOMPARE(MTwo.Shot.size(), MOne.Form.size() * 2);
}

void TScalingTest::LayoutKeepsItsProportions_data()
{
    QTest::addColumn<QString>("Part");
    for (const QString &Name : PartNames)
        QTest::newRow(qPrintable(Name)) << Name;
}

void TScalingTest::LayoutKeepsItsProportions()
{
    QFETCH(QString, Part);
    const QRect One = MOne.Parts.value(Part);
    const QRect Two = MTwo.Parts.value(Part);
    QVERIFY(!One.isEmpty());
    QVERIFY2(MOne.Form.contains(One), "the part reaches beyond the window");
    QVERIFY2(MTwo.Form.contains(Two), "the part reaches beyond the window");
    // Each edge at the same fraction of the window, to within one design pixel.
    const qreal Width = MOne.Form.width(), Height = MOne.Form.height();
    const qreal Slack = 1.0 / qMin(Width, Height);
    QVERIFY(qAbs(One.left() / Width - Two.left() / Width) <= Slack);
    QVERIFY(qAbs(One.right() / Width - Two.right() / Width) <= Slack);
    QVERIFY(qAbs(One.top() / Height - Two.top() / Height) <= Slack);
    QVERIFY(qAbs(One.bottom() / Height - Two.bottom() / Height) <= Slack);
}

void TScalingTest::FontsKeepTheirDesignSize()
{
    // Sizes in device-independent pixels: the same numbers at both factors, and the design's.
    QCOMPARE(MOne.Fonts, MTwo.Fonts);
    QCOMPARE(MOne.Fonts[QStringLiteral("Button")].toInt(), 113);
    QCOMPARE(MOne.Fonts[QStringLiteral("LabelTime")].toInt(), 113);
    QCOMPARE(MOne.Fonts[QStringLiteral("ListBox")].toInt(), 27);
    QCOMPARE(MOne.Parts.value(QStringLiteral("ListItem")).height(), 33);
}

void TScalingTest::TextsFitAndScale_data()
{
    QTest::addColumn<QString>("Part");
    QTest::addColumn<int>("Inset");    // pixels at factor 1 left out: the button's frame
    QTest::addColumn<int>("Contrast"); // below it a colour counts as background: the button's
                                       // shading
    QTest::newRow("step text") << "LabelCount" << 0 << 192;
    QTest::newRow("time") << "LabelTime" << 0 << 192;
    QTest::newRow("button caption") << "Button" << 4 << 192;
    // Black on grey, the faintest edge of the digits at factor 2 reaches the item's last row.
    QTest::newRow("history line") << "ListItem" << 0 << 384;
}

void TScalingTest::TextsFitAndScale()
{
    QFETCH(QString, Part);
    QFETCH(int, Inset);
    QFETCH(int, Contrast);
    const QRect Area = MOne.Parts.value(Part);
    const QRectF One = FindInk(MOne.Shot, Area, 1, Inset, Contrast);
    const QRectF Two = FindInk(MTwo.Shot, MTwo.Parts.value(Part), 2, 2 * Inset, Contrast);
    QVERIFY2(!One.isEmpty(), "no text drawn at factor 1");
    QVERIFY2(!Two.isEmpty(), "no text drawn at factor 2");

    // Clipped text runs into the edge of its widget; whole text keeps clear of it.
    const QRectF Clear = QRectF(QPointF(0, 0), QSizeF(Area.size()))
                             .adjusted(Inset + 1, Inset + 1, -Inset - 1, -Inset - 1);
    QVERIFY2(Clear.contains(One), "text at factor 1 touches the edge");
    QVERIFY2(Clear.contains(Two), "text at factor 2 touches the edge");

    // Drawn at twice the size, in the same place: the ink boxes agree to within two design
    // pixels (glyph hinting differs a little between the sizes).
    const qreal Slack = 2;
    QVERIFY(qAbs(One.left() - Two.left()) <= Slack);
    QVERIFY(qAbs(One.top() - Two.top()) <= Slack);
    QVERIFY(qAbs(One.right() - Two.right()) <= Slack);
    QVERIFY(qAbs(One.bottom() - Two.bottom()) <= Slack);
}

void TScalingTest::EveryTextShowsWhole_data()
{
    QTest::addColumn<int>("Factor");
    QTest::addColumn<QSize>("Size");
    QTest::addColumn<QJsonObject>("Entry");
    for (qsizetype I = 0; I < MTextRuns.size(); ++I) {
        const TTextRun &Run = TextRuns[I];
        for (const QJsonValue Value : MTextRuns[I][QStringLiteral("Entries")].toArray()) {
            const QJsonObject Entry = Value.toObject();
            QTest::addRow("%s, factor %d, %s, %s", qPrintable(Run.Name), Run.Factor,
                          qPrintable(Entry[QStringLiteral("Step")].toString()),
                          qPrintable(Entry[QStringLiteral("Part")].toString()))
                << Run.Factor << Run.Size << Entry;
        }
    }
}

void TScalingTest::EveryTextShowsWhole()
{
    QFETCH(int, Factor);
    QFETCH(QSize, Size);
    QFETCH(QJsonObject, Entry);
    const QString Text = Entry[QStringLiteral("Text")].toString().replace(QStringLiteral("\r\n"),
                                                                          QStringLiteral(" / "));
    const QRect Shot = RectFromJson(Entry[QStringLiteral("Shot")]);
    const QRect Ink = RectFromJson(Entry[QStringLiteral("Ink")]);
    const int Inset = Entry[QStringLiteral("Inset")].toInt();
    const QJsonArray Bands = Entry[QStringLiteral("Bands")].toArray();
    QVERIFY2(!Ink.isEmpty(), qPrintable(Text + QStringLiteral(": no ink")));

    // A cut line runs into the edge of its part; a whole one keeps clear of it.
    const QRect Clear = Shot.adjusted(Inset + 1, Inset + 1, -Inset - 1, -Inset - 1);
    QVERIFY2(Clear.contains(Ink), qPrintable(Text + QStringLiteral(": the ink touches the edge")));

    // Every line a band of its own: lines that overlap run into one.
    QCOMPARE(Bands.size(), Entry[QStringLiteral("Lines")].toInt());
    int Tallest = 0;
    for (const QJsonValue Band : Bands)
        Tallest = qMax(Tallest, Band[1].toInt() - Band[0].toInt() + 1);
    // Two lines of the same kind: neither may be a sliver of the other.
    for (const QJsonValue Band : Bands)
        QVERIFY2(Band[1].toInt() - Band[0].toInt() + 1 > Tallest * 2 / 3,
                 qPrintable(Text + QStringLiteral(": a line is cut")));

    // The design size wherever it fits: every one-line step at the design size and larger.
    const int Fitted = Entry[QStringLiteral("FittedSize")].toInt();
    if (Fitted > 0) {
        QVERIFY(Fitted >= 27);
        QVERIFY(Fitted <= 113);
        if (Size.height() >= 469 && Size.width() >= 1392 &&
            Entry[QStringLiteral("Lines")].toInt() == 1)
            QCOMPARE(Fitted, 113);
    }
    Q_UNUSED(Factor);
}

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--run-through") == 0) {
        const QString OutDir = QString::fromLocal8Bit(argv[2]);
        const QSize Size(QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
        return WithShownForm(argc, argv,
                             [&](TMainForm &Form) { return RunThroughForm(Form, OutDir, Size); });
    }
    if (argc == 3 && qstrcmp(argv[1], "--measure") == 0) {
        const QString OutDir = QString::fromLocal8Bit(argv[2]);
        return WithShownForm(argc, argv,
                             [&](TMainForm &Form) { return MeasureForm(Form, OutDir); });
    }
    QCoreApplication Application(argc, argv);
    TScalingTest Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_scaling.moc"
