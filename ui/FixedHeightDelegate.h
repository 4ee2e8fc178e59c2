#pragma once

#include <QStyledItemDelegate>

// Gives every row of a list the same height, whatever its font asks for.
class TFixedHeightDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TFixedHeightDelegate(int Height, QObject *Parent) : QStyledItemDelegate(Parent), MHeight(Height)
    {}

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize Size = QStyledItemDelegate::sizeHint(Option, Index);
        Size.setHeight(MHeight);
        return Size;
    }

private:
    int MHeight;
};
