#include "ui/FormColours.h"

#include "ui/HighContrast.h"
#include "ui/ReadableColours.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <tuple>

namespace {

// Only these roles are the widget's own; the others follow the desktop's palette as it changes.
// Setting a palette equal to the widget's own sends no change: a second call is free.
void SetColours(
    QWidget *Widget,
    std::initializer_list<std::tuple<QPalette::ColorGroup, QPalette::ColorRole, QColor>> Roles)
{
    QPalette Palette = QApplication::palette(Widget);
    Palette.setResolveMask(0);
    for (const auto &[Group, Role, Colour] : Roles) {
        if (Group == QPalette::All)
            Palette.setColor(Role, Colour);
        else
            Palette.setColor(Group, Role, Colour);
    }
    Widget->setPalette(Palette);
}

// The middle of the button's face as its style draws it, with no caption.
QColor MeasureButtonFace(const QAbstractButton *Button)
{
    const QSize Size(64, 32);
    QImage Face(Size, QImage::Format_ARGB32_Premultiplied);
    Face.fill(Button->palette().color(QPalette::Window));
    QStyleOptionButton Option;
    Option.initFrom(Button);
    Option.rect = QRect(QPoint(), Size);
    QPainter Painter(&Face);
    Button->style()->drawControl(QStyle::CE_PushButtonBevel, &Option, &Painter, Button);
    Painter.end();
    return Face.pixelColor(Size.width() / 2, Size.height() / 2);
}

void MakeOpaque(QWidget *Label, const QColor &Background, const QColor &Text)
{
    SetColours(Label, {{QPalette::All, QPalette::Window, Background},
                       {QPalette::All, QPalette::WindowText, Text}});
    Label->setAutoFillBackground(true);
}

} // namespace

void ApplyFormColours(QWidget *Form, QWidget *LabelCount, QWidget *LabelTime,
                      QAbstractButton *Button, QAbstractItemView *ListBox)
{
    const TFormColours Colours =
        ChooseFormColours(QApplication::palette(), QApplication::palette(ListBox),
                          MeasureButtonFace(Button), IsHighContrastOn());
    // The face of a button behind everything, as in the classic desktop forms; set as the
    // window colour, since a background role would pass to the labels.
    SetColours(Form, {{QPalette::All, QPalette::Window, Colours.Form}});
    MakeOpaque(LabelCount, Colours.CountBack, Colours.CountText);
    MakeOpaque(LabelTime, Colours.TimeBack, Colours.TimeText);
    SetColours(Button, {{QPalette::All, QPalette::ButtonText, Colours.ButtonText}});
    SetColours(ListBox, {{QPalette::Disabled, QPalette::Text, Colours.HistoryText}});
}

bool IsColourChange(const QEvent *Event)
{
    switch (Event->type()) {
    // A new application palette reaches the form as its own palette's change.
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
        return true;
    default:
        return false;
    }
}
