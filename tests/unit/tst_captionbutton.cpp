#include "ui/CentredCaptionButton.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

namespace {

const QSize ButtonSize(300, 80);

enum TButtonState
{
    bsIdle,
    bsDefault,
    bsPressed,
    bsFocused,
    bsDisabled
};

void SetState(QPushButton &Button, TButtonState State)
{
    Button.resize(ButtonSize);
    Button.setDefault(State == bsDefault || State == bsPressed);
    Button.setDown(State == bsPressed);
    Button.setEnabled(State != bsDisabled);
    if (State == bsFocused) {
        // Focus the style shows: moved there by the keyboard, in an active window.
        Button.show();
        Button.activateWindow();
        Button.setFocus(Qt::TabFocusReason);
    }
}

QImage Grab(QPushButton &Button)
{
    return Button.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rows of the image that hold any pixel the other image does not.
QPair<int, int> DifferingRows(const QImage &A, const QImage &B)
{
    int First = -1, Last = -1;
    for (int Y = 0; Y < A.height(); ++Y) {
        for (int X = 0; X < A.width(); ++X) {
            if (A.pixel(X, Y) != B.pixel(X, Y)) {
                if (First < 0)
                    First = Y;
                Last = Y;
                break;
            }
        }
    }
    return {First, Last};
}

} // namespace

class TCaptionButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void PlatformStyleIsBuiltIn();
    void PanelIsTheStylesOwn_data();
    void PanelIsTheStylesOwn();
    void CaptionSitsInTheMiddleOfThePanel();
};

void TCaptionButtonTest::PlatformStyleIsBuiltIn()
{
#ifdef PALMORA_PLATFORM_STYLE
    // A static build has only the styles it was linked with: the program would fall back to
    // one that does not draw through the system's theme.
    QVERIFY2(
        QStyleFactory::keys().contains(QStringLiteral(PALMORA_PLATFORM_STYLE), Qt::CaseInsensitive),
        qPrintable(QStyleFactory::keys().join(u' ')));
    // On the system's own window platform it is the style the application takes.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QCOMPARE(QApplication::style()->name(), QStringLiteral(PALMORA_PLATFORM_STYLE));
#else
    QSKIP("the platform's style comes with its Qt");
#endif
}

void TCaptionButtonTest::PanelIsTheStylesOwn_data()
{
    QTest::addColumn<QString>("Style");
    QTest::addColumn<int>("State");
    const QList<QPair<const char *, TButtonState>> States = {{"idle", bsIdle},
                                                             {"default", bsDefault},
                                                             {"pressed", bsPressed},
                                                             {"keyboard focus", bsFocused},
                                                             {"disabled", bsDisabled}};
    for (const QString &Style : QStyleFactory::keys())
        for (const auto &[Name, State] : States)
            QTest::addRow("%s, %s", qPrintable(Style), Name) << Style << int(State);
}

void TCaptionButtonTest::PanelIsTheStylesOwn()
{
    // With no caption, the button is pixel for pixel the style's push button in each state,
    // as every other button of the desktop looks.
    QFETCH(QString, Style);
    QFETCH(int, State);
    std::unique_ptr<QStyle> Drawing(QStyleFactory::create(Style));
    QVERIFY(Drawing);
    TCentredCaptionButton Button(QString(), nullptr);
    QPushButton Plain;
    Button.setStyle(Drawing.get());
    Plain.setStyle(Drawing.get());
    SetState(Button, TButtonState(State));
    const QImage Drawn = Grab(Button);
    SetState(Plain, TButtonState(State));
    QCOMPARE(Drawn, Grab(Plain));

    // And what every style tells apart shows.
    if (State == bsPressed || State == bsDisabled) {
        QPushButton Idle;
        Idle.setStyle(Drawing.get());
        SetState(Idle, bsIdle);
        QVERIFY2(Drawn != Grab(Idle), "the state does not show");
    }
}

void TCaptionButtonTest::CaptionSitsInTheMiddleOfThePanel()
{
    TCentredCaptionButton Button(QStringLiteral("開始"), nullptr);
    TCentredCaptionButton Empty(QString(), nullptr);
    QFont Font = Button.font();
    Font.setPixelSize(60);
    Button.setFont(Font);
    Empty.setFont(Font);
    SetState(Button, bsDefault);
    SetState(Empty, bsDefault);

    // The caption is all that differs from the bare panel, and its ink is centred top to
    // bottom, whatever the face's line box.
    const auto [Top, Bottom] = DifferingRows(Grab(Button), Grab(Empty));
    QVERIFY2(Top >= 0, "no caption drawn");
    const int Above = Top;
    const int Below = ButtonSize.height() - 1 - Bottom;
    // The ink's middle within 2 pixels of the panel's: Windows' rasteriser puts the drawn glyphs
    // up to that far from the outlines they were measured by.
    QVERIFY2(qAbs(Above - Below) <= 4,
             qPrintable(QStringLiteral("ink from row %1 to %2").arg(Top).arg(Bottom)));
}

QTEST_MAIN(TCaptionButtonTest)
#include "tst_captionbutton.moc"
