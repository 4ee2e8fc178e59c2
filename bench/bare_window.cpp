// The toolkit's floor: an empty Qt Widgets window as large as Palmora's, and nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication Application(argc, argv);
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("Bare window"));
    Window.resize(1392, 469);
    Window.show();
    return Application.exec();
}
