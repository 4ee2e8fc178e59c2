#include "ui/ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>

// Qt's box is the desktop's own: it takes the desktop's style and its platform theme's buttons.
void ShowSystemErrorBox(QWidget *Parent, const QString &Message)
{
    QMessageBox::critical(Parent, QCoreApplication::applicationName(), Message);
}
