// The window at scale factors 1 and 2. The factor can only be chosen before the application
// object exists, so the test runs itself once per factor as a child that lays out the window,
// grabs it and writes what it measured; the test proper compares the two.

#include "app/MainForm.h"
#include "helpers/RecordingSoundService.h"
#include "support/Orvel.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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

// The child: one window at the factor of its environment.
int MeasureForm(int Argc, char **Argv, const QString &OutDir)
{
    QApplication Application(Argc, Argv);
    if (!PrepareDataFolder(ApplicationTitle, false))
        return 2;
    TRecordingSoundService Sound;
    TMainForm Form(Sound);
    Form.show();
    if (!QTest::qWaitForWindowExposed(&Form))
        return 3;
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

    QFile File(OutDir + QStringLiteral("/layout.json"));
    if (!File.open(QIODevice::WriteOnly) || File.write(QJsonDocument(Layout).toJson()) < 0)
        return 4;
    return Form.grab().toImage().save(OutDir + QStringLiteral("/form.png")) ? 0 : 5;
}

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
    QHash<QRgb, int> Counts;
    for (int X = Inner.left(); X <= Inner.right(); ++X) {
        ++Counts[Shot.pixel(X, Inner.top()) & RGB_MASK];
        ++Counts[Shot.pixel(X, Inner.bottom()) & RGB_MASK];
    }
    for (int Y = Inner.top(); Y <= Inner.bottom(); ++Y) {
        ++Counts[Shot.pixel(Inner.left(), Y) & RGB_MASK];
        ++Counts[Shot.pixel(Inner.right(), Y) & RGB_MASK];
    }
    QRgb Background = 0;
    int Most = -1;
    for (auto It = Counts.cbegin(); It != Counts.cend(); ++It)
        if (It.value() > Most) {
            Most = It.value();
            Background = It.key();
        }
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

private:
    TMeasured Measure(int Factor);

    QTemporaryDir MWork;
    TMeasured MOne;
    TMeasured MTwo;
};

TMeasured TScalingTest::Measure(int Factor)
{
    const QString Dir = MWork.filePath(QStringLiteral("scale-%1").arg(Factor));
    QDir().mkpath(Dir);
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") +
                           MWork.filePath(QStringLiteral("screens.json")));
    Environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(Factor));
    Environment.insert(QStringLiteral("XDG_DATA_HOME"), MWork.filePath(QStringLiteral("data")));
    QProcess Child;
    Child.setProcessEnvironment(Environment);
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
                                       // shading, not the list's grey text
    QTest::newRow("step text") << "LabelCount" << 0 << 192;
    QTest::newRow("time") << "LabelTime" << 0 << 192;
    QTest::newRow("button caption") << "Button" << 4 << 192;
    QTest::newRow("history line") << "ListItem" << 0 << 96;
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

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--measure") == 0)
        return MeasureForm(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication Application(argc, argv);
    TScalingTest Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_scaling.moc"
