/*
 * Adds an arrow button to the edit's right end and passes its clicks to OnButtonClick when one is
 * set.
 */
#include "database/controls/TRxDBComboEdit.h"

#include <QAction>
#include <QStyle>

TRxDBComboEdit::TRxDBComboEdit(QWidget* parent) : TDBEdit(parent)
{
    FButton = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(FButton, &QAction::triggered, this, [this] {
        if (OnButtonClick)
            OnButtonClick();
    });
}
