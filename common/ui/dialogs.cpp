#include "common/ui/dialogs.h"

#include "common/ui/ui_test_handler.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace {

// Qt's file dialog writes the files' dates in the machine's locale; this list writes them in the
// program's, as every other date.
class TProgramLocaleFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int kDateColumn = 3;
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole && index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

void UseProgramLocale(QDialog& dialog)
{
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (files && !files->proxyModel())
        files->setProxyModel(new TProgramLocaleFileList(files));
}

int DriveModal(QDialog& dialog, TUiTestHandler& handler)
{
    QPointer<QDialog> guard(&dialog);
    bool handled = false;
    std::exception_ptr error;
    const auto drive = [&] {
        handled = true;
        try {
            handler.driveDialog(dialog);
        } catch (...) {
            error = std::current_exception();
        }
        if (!guard || !guard->isVisible())
            return;
        if (!error)
            ReportUiTestFailure(QStringLiteral("dialog %1 is still open after the test handler acted; the ui layer rejects it")
                                    .arg(DialogName(dialog)));
        guard->reject();
    };

    // A zero timer: it fires inside the modal loop that exec() starts, with the dialog shown. The timer
    // belongs to this call, so it cannot fire later for a dialog that closed itself before its turn.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, drive);
    timer.start(0);
    const int result = dialog.exec();
    timer.stop();
    if (!handled && guard)
        drive();   // the dialog closed itself before the handler's turn: the handler still sees it
    if (error)
        std::rethrow_exception(error);
    return guard ? guard->result() : result;
}

} // namespace

int ShowModal(QDialog& dialog)
{
    UseProgramLocale(dialog);
    if (TUiTestHandler* handler = CurrentUiTestHandler())
        return DriveModal(dialog, *handler);
    if (UiTestMode()) {
        ReportUiTestFailure(QStringLiteral("unexpected dialog %1 (%2)")
                                .arg(DialogName(dialog), QString::fromLatin1(dialog.metaObject()->className())));
        dialog.setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return dialog.exec();
}
