// F5 and F8 on the sales screen: the shift's sales and the shift handover, each with its till right.
#include "pos/sale/form1.h"

#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "pos/shift/f_jb.h"
#include "pos/shift/f_xsjl.h"
#include "pos/till_globals.h"

#include <QLineEdit>

#include <memory>

void TForm1::Dbxs()
{
    AdvEdit1->setFocus();
    if (!CheckPosRight(8)) return;
    TF_xsjl dialog(this);
    ShowModal(dialog);
    AdvEdit1->setFocus();
}

void TForm1::Czyjb()
{
    AdvEdit1->setFocus();
    if (!CheckPosRight(9)) return;
    std::unique_ptr<TF_jb> dialog;
    {
        TCursorGuard cursor;
        dialog = std::make_unique<TF_jb>(*this, this);
    }
    ShowModal(*dialog);
    AdvEdit1->setFocus();
}
