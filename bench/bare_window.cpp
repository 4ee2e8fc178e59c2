// The toolkit's floor: an empty Qt Widgets window as large as Palmora's, and nothing else.
// With --label it shows one line of text in the desktop's font as well: the floor of any
// window with words in it, which has to start the system's fonts before it can paint.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication Application(argc, argv);
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("Bare window"));
    if (QApplication::arguments().contains(QStringLiteral("--label"))) {
        auto *Layout = new QVBoxLayout(&Window);
        Layout->addWidget(new QLabel(QStringLiteral("00:00")));
    }
    Window.resize(1392, 469);
    Window.show();
    return Application.exec();
}
