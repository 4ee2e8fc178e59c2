#pragma once

class QAbstractButton;
class QAbstractItemView;
class QEvent;
class QWidget;

// Gives the form and its widgets the colours of ChooseFormColours from the desktop's palette
// as it is now. Called again on every change of palette, style or theme, it changes only
// what has changed.
void ApplyFormColours(QWidget *Form, QWidget *LabelCount, QWidget *LabelTime,
                      QAbstractButton *Button, QAbstractItemView *ListBox);

// Whether Event tells of a change that may have changed the desktop's colours.
bool IsColourChange(const QEvent *Event);
